/*
 * Vets links before handing them to the system, and keeps the application's identifier and
 * version. OpenURL runs CheckURL on the link as given, passes it through DesktopLink, and only
 * then gives it to the opener program or to SDL. The checking functions share one convention: a
 * returned string is the reason for refusal, and no value means the link is accepted. The record,
 * the opener's search path and its wait live in one State object; Info fills the record on first
 * use, and SetInfo and ReloadInfo replace or drop it.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/base/ControlCharacters.h"
#include "engine/base/Log.h"
#include "engine/platform/ExternalCommand.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"

#ifndef FABULA_VERSION
#define FABULA_VERSION "0.0.0"
#endif

namespace engine {

// A pointer to a literal is set before any dynamic initialisation runs, so a global
// ApplicationInfo in another source file can already use it for its default version.
const char* const ApplicationInfo::DEFAULT_VERSION = FABULA_VERSION;

namespace {

// An info without a value means "not loaded yet", and an openerSearchPath without one means "use
// the process's PATH".
struct State {
    std::optional<ApplicationInfo> info;
    std::optional<std::string> openerSearchPath;
    std::chrono::milliseconds openerWait{5000};
};

// Built on the first call, so it can be used during start-up whatever order the source files are
// initialised in.
State& GetState() {
    static State state;
    return state;
}

constexpr std::array<std::string_view, 4> ALLOWED_SCHEMES = {"http", "https", "mailto", "market"};
// RFC 6068 lets a mail link set any header; a mail program may honour
// "attach" or "bcc", so only these reach it.
constexpr std::array<std::string_view, 4> MAIL_FIELDS = {"to", "cc", "subject", "body"};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gives no value on a cut-off or non-hex escape instead of passing it through. "%41" becomes 4 *
// 16 + 1 = 65, the letter A; "%4" and "%G1" fail.
std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) return std::nullopt;
        out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
    }
    return out;
}

// The "name=value" pairs of a query, names percent-decoded and lower case;
// nothing when a pair or an escape is malformed.
std::optional<std::vector<std::pair<std::string, std::string>>> QueryFields(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> fields;
    // No query at all is an empty list, not an error, so a bare mail link passes.
    if (query.empty()) return fields;
    while (true) {
        size_t amp = query.find('&');
        std::string_view field = query.substr(0, amp);
        size_t equals = field.find('=');
        // An empty piece has no '=' either, so "a=1&" and "a=1&&b=2" are both malformed.
        if (equals == std::string_view::npos) return std::nullopt;
        auto name = PercentDecode(field.substr(0, equals));
        if (!name) return std::nullopt;
        // Names are decoded before they are compared, so "%61ttach" is seen as "attach" and cannot
        // slip past the list of mail fields. The value keeps its escapes, and only the first '='
        // splits: "id=a=b" has the value "a=b".
        fields.emplace_back(Lower(*name), std::string(field.substr(equals + 1)));
        if (amp == std::string_view::npos) return fields;
        query.remove_prefix(amp + 1);
    }
}

std::string_view QueryOf(std::string_view rest) {
    size_t question = rest.find('?');
    if (question == std::string_view::npos) return {};
    std::string_view query = rest.substr(question + 1);
    // Drops the fragment: "details?id=x#top" yields "id=x". Without a '#', find gives npos and
    // substr keeps the whole query.
    return query.substr(0, query.find('#'));
}

// The host of "//user@host:port/...", empty when there is none.
std::string_view HostOf(std::string_view rest) {
    // The caller must have checked that rest starts with "//"; substr(2) throws on anything
    // shorter than two characters.
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User information goes first, up to the last '@', so that a name before it does not count as
    // the host.
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // A bracketed IPv6 address holds colons itself, so it must be taken before the port search.
    // With no closing bracket, npos + 1 wraps to 0 and the host comes out empty.
    if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
    if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        std::string_view port = authority.substr(colon + 1);
        // A port with anything but digits makes the host empty, which CheckURL refuses. "host:80"
        // and "host:" both give "host", and ":80" gives nothing.
        if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
        authority = authority.substr(0, colon);
    }
    return authority;
}

// One field outside MAIL_FIELDS refuses the whole link; nothing is stripped to make it pass.
std::optional<std::string> CheckMailLink(std::string_view rest) {
    auto fields = QueryFields(QueryOf(rest));
    if (!fields) return "the mail link's query is not a list of name=value fields";
    for (const auto& [name, value] : *fields) {
        if (std::find(MAIL_FIELDS.begin(), MAIL_FIELDS.end(), name) == MAIL_FIELDS.end())
            return "the mail link field \"" + name + "\" is not one of to, cc, subject, body";
    }
    return std::nullopt;
}

}  // namespace

// Runs from the cheap general checks to those for one scheme. Size and control characters come
// before any parsing, so the later steps work on bounded text, and the scheme is lowered first so
// that "HTTPS:" matches the list.
std::optional<std::string> Application::CheckURL(std::string_view url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > MAX_URL_BYTES)
        return Format("the link is {0} bytes long; at most {1} are opened", url.size(), MAX_URL_BYTES);
    if (auto found = FindControlCharacter(url)) return "the link holds a control character (" + *found + ")";
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "the link has no scheme";
    std::string scheme = Lower(url.substr(0, colon));
    if (std::find(ALLOWED_SCHEMES.begin(), ALLOWED_SCHEMES.end(), scheme) == ALLOWED_SCHEMES.end()) {
        return "the scheme \"" + scheme + "\" is not one of http, https, mailto, market";
    }
    std::string_view rest = url.substr(colon + 1);
    // A mail link may be bare ("mailto:" plus a query); the others name a place.
    if (scheme == "mailto") return CheckMailLink(rest);
    if (!rest.starts_with("//") || rest.size() == 2) {
        return "a " + scheme + " link needs \"//\" and a place after the scheme";
    }
    if (scheme == "market") {
        auto fields = QueryFields(QueryOf(rest));
        // The id may stand anywhere in the query but must have a value: "id=" alone is refused,
        // and so is a query that does not parse.
        bool hasId = fields && std::any_of(fields->begin(), fields->end(),
                                           [](const auto& f) { return f.first == "id" && !f.second.empty(); });
        if (!hasId) return "a market link needs an application \"id\" (market://details?id=...)";
        return std::nullopt;
    }
    if (HostOf(rest).empty()) return "a " + scheme + " link needs a host after \"//\"";
    return std::nullopt;
}

// Only the prefix is compared in lower case; the remainder is copied unchanged, so the case of an
// id survives.
std::string Application::DesktopLink(std::string_view url) {
    constexpr std::string_view MARKET = "market://";
    if (url.size() < MARKET.size() || Lower(url.substr(0, MARKET.size())) != MARKET) return std::string(url);
    std::string_view place = url.substr(MARKET.size());
    // The store keeps an app's page under apps/; searches and the rest sit at its top.
    constexpr std::string_view DETAILS = "details";
    // The character after "details" must end the word: "details?id=x" gets "apps/" in front, while
    // "detailsx" does not. The size test comes first, so place is not read past its end.
    const bool details = place.starts_with(DETAILS) && (place.size() == DETAILS.size() ||
                                                        place[DETAILS.size()] == '?' || place[DETAILS.size()] == '/');
    return std::string(STORE_WEB_PAGE) + (details ? "apps/" : "") + std::string(place);
}

bool Application::OpenURL(std::string_view url) {
    if (auto problem = CheckURL(url)) {
        // The log escapes the link's control characters; a refused link is cut short to keep the line readable.
        std::string shown(url.substr(0, 200));
        if (url.size() > shown.size()) shown += "...";
        Log::Warning("Application: refused to open \"{0}\": {1}", shown, *problem);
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
    // The link is one argument of its own after argv[0]. It starts with an accepted scheme, so the
    // opener cannot take it for an option.
    ExternalCommand::Result run = ExternalCommand::Run(*opener, {OPENER, link}, state.openerWait);
    // Exit status 0 or an opener still running after the wait counts as opened; a failed start or
    // a status such as 4 is logged and gives false.
    if (!run.started || (!run.stillRunning && run.exitCode != 0)) {
        std::string why =
            !run.error.empty() ? run.error : Format("{0} exited with status {1}", opener->string(), *run.exitCode);
        Log::Warning("Application: cannot open \"{0}\": {1}", link, why);
        return false;
    }
    Log::Info("Application: opened \"{0}\"", link);
    return true;
#else
    // SDL returns 0 on success; otherwise SDL_GetError holds the reason.
    if (SDL_OpenURL(link.c_str()) != 0) {
        Log::Warning("Application: cannot open \"{0}\": {1}", link, SDL_GetError());
        return false;
    }
    Log::Info("Application: opened \"{0}\"", link);
    return true;
#endif
}

// The reference points into the shared State, so do not keep it, or the strings from Identifier
// and Version, across ReloadInfo.
const ApplicationInfo& Application::Info() {
    State& state = GetState();
    if (!state.info) {
        auto loaded = Resources::Load<ApplicationInfo>(INFO_ASSET);
        // Works on a copy, so the fallbacks below do not alter the loaded asset. A failed load
        // gives the defaults, and these are kept too: the asset is not tried again until
        // ReloadInfo.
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

// Stored as given; the fallbacks for empty values run only when Info loads the asset.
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

// These names are the keys of the settings asset, so renaming one means changing the content as
// well.
FABULA_RECORD(engine::ApplicationInfo, {
    field("identifier", &engine::ApplicationInfo::identifier);
    field("version", &engine::ApplicationInfo::version);
});
