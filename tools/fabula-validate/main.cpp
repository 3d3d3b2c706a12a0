/*
 * Process entry point: the validator command's result becomes the exit code.
 */
#include "tools/fabula-validate/ContentValidator.h"

int main(int argc, char** argv) {
    return tools::RunValidateCommand(argc, argv);
}
