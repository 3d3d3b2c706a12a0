/*
 * Hands the arguments and standard streams over and returns the exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/fabula-prefs/PrefsCommand.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tools::RunPrefsCommand(args, std::cout, std::cerr);
}
