#pragma once
// A run can be driven by a driver that a library brings along (the game's
// autoplay bot): the driver owns command-line options of its own, each taking
// a value, which a program linking that library then understands beside the
// common ones (LaunchOptions). A library declares its driver once, beside it:
//
//   const bool g_declared = (engine::LaunchDrivers::Declare({"autoplay",
//       {{"--autoplay", "MODE", "play by itself: right, wrong or random[:SEED]"}},
//       &Prepare, &Create}), true);
//
// When a command line gives one of its options, the launch session has the
// driver check them (Prepare may also settle launch options the driver needs),
// creates it before the folders are opened, adds it to the engine before the
// first frame and, after the frame loop, takes a Finish() other than 0 as the
// program's exit code.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/runtime/LaunchOptions.h"

namespace engine {

class LaunchDriver : public EngineExtension {
public:
    // After the frame loop: 0 when the run went as the driver wanted, else the program's exit code.
    virtual int Finish() = 0;
};

struct LaunchDriverOption {
    std::string name;   // "--autoplay"
    std::string value;  // what the value is, for the usage: "MODE"
    std::string help;
};

struct LaunchDriverDeclaration {
    std::string name;
    std::vector<LaunchDriverOption> options;
    // Empty when the driver can run with these arguments and launch options
    // (which it may adjust), else why not: the command line is then refused.
    std::function<std::string(const LaunchOptions::DriverArguments&, LaunchOptions&)> prepare;
    std::function<std::unique_ptr<LaunchDriver>(const LaunchOptions::DriverArguments&, const LaunchOptions&)> create;
};

class LaunchDrivers {
public:
    static void Declare(LaunchDriverDeclaration declaration);
    static const LaunchDriverDeclaration* Find(std::string_view name);
    // The driver owning an option, or null.
    static const LaunchDriverDeclaration* Owning(std::string_view option);
    // One line per option of every declared driver, for the usage text ("" when none is declared).
    static std::string Usage();
};

}  // namespace engine
