/*
 * Hands the command line on unchanged; the tool's result becomes the exit code.
 */
#include "tools/fabula-strip/FrameStrip.h"

int main(int argc, char** argv) {
    return tools::RunStripCommand(argc, argv);
}
