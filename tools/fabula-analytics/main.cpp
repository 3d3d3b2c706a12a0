/*
 * Passes the words after the program name on and exits with the returned code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/fabula-analytics/AnalyticsReport.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tools::RunAnalyticsCommand(args, std::cout, std::cerr);
}
