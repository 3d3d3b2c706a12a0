#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/ExternalCommand.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

#ifndef FABULA_VERSION
#define FABULA_VERSION "0.0.0"
#endif

namespace engine {

const char* const ApplicationInfo::DEFAULT_VERSION = FABULA_VERSION;

namespace {

struct State {
    std::optional<ApplicationInfo> info;
    std::optional<std::string> openerSearchPath;
    std::chrono::milliseconds openerWait{5000};
};

State& GetState() {
    static State state;
    return state;
}

constexpr std::array<std::string_view, 4> ALLOWED_SCHEMES = {"http", "https", "mailto", "market"};

// The link as it may appear in a log line: control characters written as \xNN
// so a hostile link cannot forge extra lines.
std::string Printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            constexpr const char* HEX = "0123456789ABCDEF";
            out += "\\x";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<std::string> Application::CheckURL(std::string_view url) {
    if (url.empty()) return "the link is empty";
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "the link holds a control character";
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "the link has no scheme";
    std::string scheme = Lower(url.substr(0, colon));
    if (std::find(ALLOWED_SCHEMES.begin(), ALLOWED_SCHEMES.end(), scheme) == ALLOWED_SCHEMES.end()) {
        return "the scheme \"" + scheme + "\" is not one of http, https, mailto, market";
    }
    std::string_view rest = url.substr(colon + 1);
    // A mail link may be bare ("mailto:" plus a query); the others name a place.
    if (scheme != "mailto" && (!rest.starts_with("//") || rest.size() == 2)) {
        return "a " + scheme + " link needs \"//\" and a place after the scheme";
    }
    return std::nullopt;
}

std::string Application::DesktopLink(std::string_view url) {
    constexpr std::string_view MARKET = "market://";
    if (url.size() < MARKET.size() || Lower(url.substr(0, MARKET.size())) != MARKET) return std::string(url);
    std::string_view place = url.substr(MARKET.size());
    // The store keeps an app's page under apps/; searches and the rest sit at its top.
    constexpr std::string_view DETAILS = "details";
    const bool details = place.starts_with(DETAILS) && (place.size() == DETAILS.size() ||
                                                        place[DETAILS.size()] == '?' || place[DETAILS.size()] == '/');
    return std::string(STORE_WEB_PAGE) + (details ? "apps/" : "") + std::string(place);
}

bool Application::OpenURL(std::string_view url) {
    if (auto problem = CheckURL(url)) {
        Log::Warning("Application: refused to open \"{0}\": {1}", Printable(url), *problem);
        return false;
    }
    std::string link = DesktopLink(url);
#if defined(__linux__) && !defined(__ANDROID__)  // Android is Linux to the compiler, without a desktop opener
    State& state = GetState();
    const char* processPath = std::getenv("PATH");
    std::string pathList = state.openerSearchPath ? *state.openerSearchPath : (processPath ? processPath : "");
    auto opener = ExternalCommand::FindOnPath(OPENER, pathList);
    if (!opener) {
        Log::Warning("Application: cannot open \"{0}\": no {1} on PATH", link, OPENER);
        return false;
    }
    ExternalCommand::Result run = ExternalCommand::Run(*opener, {OPENER, link}, state.openerWait);
    if (!run.started || (!run.stillRunning && run.exitCode != 0)) {
        std::string why =
            !run.error.empty() ? run.error : Format("{0} exited with status {1}", opener->string(), *run.exitCode);
        Log::Warning("Application: cannot open \"{0}\": {1}", link, why);
        return false;
    }
    Log::Info("Application: opened \"{0}\"", link);
    return true;
#else
    if (SDL_OpenURL(link.c_str()) != 0) {
        Log::Warning("Application: cannot open \"{0}\": {1}", link, SDL_GetError());
        return false;
    }
    Log::Info("Application: opened \"{0}\"", link);
    return true;
#endif
}

const ApplicationInfo& Application::Info() {
    State& state = GetState();
    if (!state.info) {
        auto loaded = Resources::Load<ApplicationInfo>(INFO_ASSET);
        ApplicationInfo info = loaded ? *loaded : ApplicationInfo{};
        // An empty value would make broken store links and mail subjects; the default is better.
        if (info.identifier.empty()) {
            Log::Warning("Application: {0} has an empty \"identifier\"; using {1}", INFO_ASSET,
                         ApplicationInfo::DEFAULT_IDENTIFIER);
            info.identifier = ApplicationInfo::DEFAULT_IDENTIFIER;
        }
        if (info.version.empty()) {
            Log::Warning("Application: {0} has an empty \"version\"; using {1}", INFO_ASSET,
                         ApplicationInfo::DEFAULT_VERSION);
            info.version = ApplicationInfo::DEFAULT_VERSION;
        }
        state.info = std::move(info);
    }
    return *state.info;
}

void Application::SetInfo(ApplicationInfo info) {
    GetState().info = std::move(info);
}

void Application::ReloadInfo() {
    GetState().info.reset();
}

void Application::SetOpenerSearchPath(std::optional<std::string> pathList) {
    GetState().openerSearchPath = std::move(pathList);
}

void Application::SetOpenerWait(std::chrono::milliseconds wait) {
    GetState().openerWait = wait;
}

}  // namespace engine

FABULA_RECORD(engine::ApplicationInfo, {
    field("identifier", &engine::ApplicationInfo::identifier);
    field("version", &engine::ApplicationInfo::version);
});
