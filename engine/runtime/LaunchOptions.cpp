/*
 * Turns the command line into a LaunchOptions value, or into nothing plus an error text for the
 * user. Parse walks the words once, and each option that needs a value takes the following word,
 * which small strict parsers then check as a whole. Options unknown here are offered to the linked
 * launch drivers and collected for them unchecked. Rules that involve two options wait until the
 * walk is over, so the order on the command line does not matter to them.
 */
#include "engine/runtime/LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/runtime/LaunchDriver.h"

namespace engine {

namespace {
// Succeeds only if the whole text is one number that fits an int: "12x", "+5", " 7" and an empty
// text are all refused. `out` may already be written when it fails ("12x" leaves 12), so callers
// must go by the result.
bool ParseInt(std::string_view text, int& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
// Four whole numbers from 0, separated by commas.
bool ParseInsets(std::string_view text, int (&out)[4]) {
    // The first three rounds read up to a comma and the last takes all that remains. "10,0,20"
    // fails for want of a third comma, and "1,2,3,4,5" fails because its last piece is "4,5".
    for (int i = 0; i < 4; ++i) {
        size_t comma = i < 3 ? text.find(',') : text.size();
        if (comma == std::string_view::npos || !ParseInt(text.substr(0, comma), out[i]) || out[i] < 0 || out[i] > 16384)
            return false;
        text = i < 3 ? text.substr(comma + 1) : std::string_view{};
    }
    return true;
}
// A finite number: "nan" and "inf" read as numbers too, and NaN passes every
// range check by comparing false.
bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The end check refuses trailing characters, as in "0.5s". A value too large for a double
    // comes back from strtod as infinity, so isfinite refuses that as well.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}
}  // namespace

// Covers the common options only; the lines for driver options come from LaunchDrivers::Usage.
const char* LaunchOptions::Usage() {
    return "options: --content DIR --data DIR --headless --offscreen --frames N --fixed-dt S --log FILE "
           "--scene N --screenshot-at FRAME:PATH.png --input-script FILE --record FILE --size WxH --stats FILE|- "
           "--uncapped --unbatched --log-time --offline --ad-fault no-fill|failed-loads|failed-displays --safe-area L,T,R,B";
}

// When a single-valued option is repeated the last one wins, while screenshots and driver options
// add up. `error` is written only when nothing is returned.
std::optional<LaunchOptions> LaunchOptions::Parse(int argc, const char* const* argv, std::string& error) {
    LaunchOptions options;
    // Copied in full before parsing, values included; index 0 is the program's name.
    for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next word whatever it looks like, so "--stats -" works, and "--log --headless"
        // names a log file "--headless". Moving `i` on keeps the loop from reading the value as an
        // option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a malformed option later in the line still gives an
            // error instead of the help.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--uncapped") {
            options.uncapped = true;
        } else if (arg == "--unbatched") {
            options.unbatched = true;
        } else if (arg == "--log-time") {
            options.logTime = true;
        } else if (arg == "--stats") {
            if (!value(options.statsFile)) return std::nullopt;
            // An empty name is how the options say that no summary is wanted, so accepting it
            // would silently drop the request.
            if (options.statsFile.empty()) {
                error = "--stats needs a file to write (or - for standard output)";
                return std::nullopt;
            }
        } else if (arg == "--offline") {
            options.offline = true;
        } else if (arg == "--ad-fault") {
            // Its names belong to the ad network; the launch session checks them.
            if (!value(options.adFault)) return std::nullopt;
        } else if (arg == "--content") {
            if (!value(options.contentDir)) return std::nullopt;
        } else if (arg == "--data") {
            if (!value(options.dataDir)) return std::nullopt;
        } else if (arg == "--log") {
            if (!value(options.logFile)) return std::nullopt;
        } else if (arg == "--input-script") {
            if (!value(options.inputScript)) return std::nullopt;
        } else if (arg == "--record") {
            if (!value(options.recordFile)) return std::nullopt;
            // Empty likewise stands for "nothing recorded" and cannot be accepted as a file name.
            if (options.recordFile.empty()) {
                error = "--record needs a file to write";
                return std::nullopt;
            }
        } else if (const LaunchDriverDeclaration* driver = LaunchDrivers::Owning(arg)) {
            if (!value(v)) return std::nullopt;
            // Options of one driver share a list under its name: with a driver "autoplay" that
            // owns "--autoplay", the words "--autoplay right" add the pair ("--autoplay",
            // "right"). The value is left for the driver's own `prepare` to judge.
            options.drivers[driver->name].emplace_back(arg, v);
        } else if (arg == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, options.frames) || options.frames < 1) {
                // 0 would read as "forever", which is what leaving the option out means.
                error =
                    "--frames needs a whole number of frames, at least 1 (leave it out to run until closed), got '" +
                    v + "'";
                return std::nullopt;
            }
        } else if (arg == "--scene") {
            if (!value(v)) return std::nullopt;
            // ParseInt accepts a minus sign, hence the check for negatives. Whether a scene with
            // this index exists is not checked here.
            if (!ParseInt(v, options.startScene) || options.startScene < 0) {
                error = "--scene needs a build index, got '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            // The test for a missing 'x' must come first: npos + 1 wraps to 0, and the height
            // would be read from the whole text. "640x" fails on its empty height.
            if (x == std::string::npos || !ParseInt(std::string_view(v).substr(0, x), w) ||
                !ParseInt(std::string_view(v).substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--size needs WIDTHxHEIGHT in pixels (16 to 16384), got '" + v + "'";
                return std::nullopt;
            }
            // Stored only once both numbers have passed.
            options.width = w;
            options.height = h;
        } else if (arg == "--safe-area") {
            if (!value(v)) return std::nullopt;
            int insets[4] = {};
            if (!ParseInsets(v, insets)) {
                error = "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels (whole numbers from 0), got '" + v + "'";
                return std::nullopt;
            }
            // The order must match SafeArea's fields: left, top, right, bottom.
            options.safeArea = {insets[0], insets[1], insets[2], insets[3]};
        } else if (arg == "--fixed-dt") {
            if (!value(v)) return std::nullopt;
            // 0 has to be refused because `fixedDt` uses it to mean real time.
            if (!ParseDouble(v, options.fixedDt) || options.fixedDt <= 0 || options.fixedDt > 1) {
                error = "--fixed-dt needs seconds per frame (0 < S <= 1), got '" + v + "'";
                return std::nullopt;
            }
        } else if (arg == "--screenshot-at") {
            if (!value(v)) return std::nullopt;
            // Only the first colon separates, so the path may hold more of them: "3:C:/shot.png"
            // is frame 3 and path "C:/shot.png". An empty path, as in "3:", is refused.
            auto colon = v.find(':');
            int frame = 0;
            if (colon == std::string::npos || !ParseInt(std::string_view(v).substr(0, colon), frame) || frame < 1 ||
                colon + 1 >= v.size()) {
                error =
                    "--screenshot-at needs FRAME:PATH.png with FRAME from 1 (the first frame drawn), got '" + v + "'";
                return std::nullopt;
            }
            options.screenshots.emplace_back(frame, v.substr(colon + 1));
        } else {
            // An option the program does not know may be a typo of one it does: never ignore it.
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop because --frames may come after --screenshot-at. With --frames 10, a
    // shot at 10 is accepted and one at 11 refused; `frames` at 0 means no limit, so any frame
    // will do.
    for (const auto& [frame, path] : options.screenshots)
        if (options.frames > 0 && frame > options.frames) {
            error = "--screenshot-at " + std::to_string(frame) + " is beyond --frames " +
                    std::to_string(options.frames) + ": that frame is never drawn";
            return std::nullopt;
        }
    if (options.headless && options.offscreen) {
        error = "--headless and --offscreen exclude each other";
        return std::nullopt;
    }
    return options;
}

}  // namespace engine
