// Fabula's entry point: reads the common options, sets the engine up for the
// chosen back-end and runs the frame loop.
#include <cstdio>
#include <memory>

#include "app/ExpectedServices.h"
#include "app/Launcher.h"

int main(int argc, char** argv) {
    return app::RunGame(argc, argv, app::ExpectedServices());
}
