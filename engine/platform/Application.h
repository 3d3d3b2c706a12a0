#pragma once
// The running application as the device sees it: its identifier and version,
// and handing links to the system (browser, mail program, app store).
//
// Identifier and version come from the settings asset
// "Settings/ApplicationInfo" when the content has one:
//   { "type": "engine::ApplicationInfo", "identifier": "com.fabula.game", "version": "0.1.0" }
// A missing asset or field keeps the default: "com.fabula.game", and the
// project version the engine was built with.
//
// OpenURL accepts http, https, mailto and market links only, since the link
// is data that ends up on another program's command line: at most
// MAX_URL_BYTES, no control or bidirectional formatting characters (see
// ControlCharacters.h), a host for http(s), an "id" for market links, and in
// mailto links only the fields to, cc, subject and body (a mail program may
// honour "attach"). On a Linux desktop it runs `xdg-open` found on PATH (the lookup is done
// here, because the system's own URL call reports success even when nothing
// can open the link) and reports false when there is no opener or it fails;
// elsewhere (Android) it hands the link to SDL.
//
// No desktop program opens the phone store's market: links, so the desktop
// hands the store's web page for the same place instead:
// market://details?id=ID goes out as https://play.google.com/store/apps/details?id=ID
// (DesktopLink). It is a mapping of this platform; callers keep asking for the
// market: link a phone opens in its store.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ApplicationInfo {
    static constexpr const char* DEFAULT_IDENTIFIER = "com.fabula.game";
    static const char* const DEFAULT_VERSION;

    std::string identifier = DEFAULT_IDENTIFIER;
    std::string version = DEFAULT_VERSION;
};

class Application {
public:
    static constexpr const char* INFO_ASSET = "Settings/ApplicationInfo";
    static constexpr const char* OPENER = "xdg-open";
    static constexpr size_t MAX_URL_BYTES = 2048;

    // Hands the link to the system. False (and a warning in the log) when the
    // link is refused, no program can open it, or the opener fails.
    static bool OpenURL(std::string_view url);
    // Why the link would be refused; empty when it may be opened.
    static std::optional<std::string> CheckURL(std::string_view url);
    // The link as the desktop opener gets it: a market: link becomes the
    // store's web page, every other link stays as it is.
    static std::string DesktopLink(std::string_view url);

    static constexpr const char* STORE_WEB_PAGE = "https://play.google.com/store/";

    static const std::string& Identifier() { return Info().identifier; }
    static const std::string& Version() { return Info().version; }
    // Loaded from INFO_ASSET on first use.
    static const ApplicationInfo& Info();
    // Replaces the loaded record (a launcher option, or tests).
    static void SetInfo(ApplicationInfo info);
    // Forgets the record, so the next use loads the asset again.
    static void ReloadInfo();

    // The PATH list searched for the opener; empty means the process's PATH.
    // Lets tests point the lookup at a folder holding a stand-in opener.
    static void SetOpenerSearchPath(std::optional<std::string> pathList);
    // How long OpenURL waits for the opener's exit status before taking a
    // still-running opener as success.
    static void SetOpenerWait(std::chrono::milliseconds wait);
};

}  // namespace engine
