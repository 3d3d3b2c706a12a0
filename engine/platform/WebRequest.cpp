#include "engine/platform/WebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// libcurl and the libraries it brings (TLS, HTTP/2, IDN, LDAP, Kerberos: about
// 25) would cost every launch some 6 ms if the program linked them, and a run
// makes its first request seconds in, if at all. So the library is loaded at
// the first request that needs it, and its functions are looked up by name.
struct Curl {
    // decltype only reads the declaration in curl's header, which gives the exact signature
    // without linking to the function. A member added here also needs a Resolve line in LoadCurl,
    // or it stays null.
    decltype(&curl_global_init) globalInit;
    decltype(&curl_url) url;
    decltype(&curl_url_set) urlSet;
    decltype(&curl_url_get) urlGet;
    decltype(&curl_url_cleanup) urlCleanup;
    decltype(&curl_free) free;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_cleanup) multiCleanup;
};

// The library's run-time name: its ABI has been version 4 since 2006.
constexpr const char* CURL_LIBRARY = "libcurl.so.4";

std::string LoaderError() {
    // dlerror gives null when there is no error to report, and a std::string cannot be built from
    // null.
    const char* error = dlerror();
    return error ? error : "no reason given";
}

template <class F>
bool Resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

struct LoadedCurl {
    const Curl* api = nullptr;  // null when the library cannot be used
    std::string problem;        // why not
};

LoadedCurl LoadCurl() {
    LoadedCurl loaded;
    // RTLD_NOW binds every symbol at once, so an unresolved function shows up here and not in the
    // middle of a request; RTLD_LOCAL keeps the library's symbols out of the lookups of libraries
    // loaded later.
    void* library = dlopen(CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        loaded.problem = "the web library cannot be loaded: " + LoaderError();
        return loaded;
    }
    // Static because the returned result keeps a pointer to it.
    static Curl curl;
    // The chain stops at the first name not found, so the loader error reported below is about
    // that one.
    bool found = Resolve(library, "curl_global_init", curl.globalInit) && Resolve(library, "curl_url", curl.url) &&
                 Resolve(library, "curl_url_set", curl.urlSet) && Resolve(library, "curl_url_get", curl.urlGet) &&
                 Resolve(library, "curl_url_cleanup", curl.urlCleanup) && Resolve(library, "curl_free", curl.free) &&
                 Resolve(library, "curl_easy_init", curl.easyInit) &&
                 Resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                 Resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                 Resolve(library, "curl_easy_strerror", curl.easyStrerror) &&
                 Resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                 Resolve(library, "curl_multi_init", curl.multiInit) &&
                 Resolve(library, "curl_multi_add_handle", curl.multiAddHandle) &&
                 Resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
                 Resolve(library, "curl_multi_perform", curl.multiPerform) &&
                 Resolve(library, "curl_multi_info_read", curl.multiInfoRead) &&
                 Resolve(library, "curl_multi_cleanup", curl.multiCleanup);
    if (!found) {
        loaded.problem = std::string("the web library ") + CURL_LIBRARY + " lacks a function: " + LoaderError();
        return loaded;
    }
    if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.problem = "the web library could not be initialised";
        return loaded;
    }
    loaded.api = &curl;
    return loaded;
}

// Loaded at the first call; a library that cannot be used is logged once.
const LoadedCurl& Library() {
    // A static local is initialised once even when several threads arrive together, so loading,
    // curl's global set-up and the log line happen once.
    static const LoadedCurl loaded = [] {
        LoadedCurl result = LoadCurl();
        if (!result.api) Log::Error("WebRequest: {0}", result.problem);
        return result;
    }();
    return loaded;
}

size_t DiscardBody(char*, size_t size, size_t count, void*) {
    // Reporting every byte as consumed keeps the transfer going; a smaller number would make curl
    // abort it with a write error.
    return size * count;
}

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}
CURL* Easy(void* p) {
    return static_cast<CURL*>(p);
}

bool OfflineFromEnvironment() {
    const char* value = std::getenv("FABULA_OFFLINE");
    // Unset, empty and "0" mean online; any other text, even "false", means offline.
    return value && *value && std::string(value) != "0";
}

std::atomic<bool>& Offline() {
    // The environment is read once, at first use; from then on only SetOffline changes the mode.
    static std::atomic<bool> offline{OfflineFromEnvironment()};
    return offline;
}

// Whether the offline refusal has been logged since offline mode was last set.
std::atomic<bool> g_offlineLogged{false};

bool IsLoopbackHost(std::string host) {
    // An IPv6 host in a URL stands in brackets, which inet_pton does not accept: "[::1]" becomes
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    // Other host names are not resolved; they fail to parse as an address and give false.
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Whether an address could name this machine, judged from its text alone:
// false only when its host is plainly a name other than "localhost" (no
// digits first, no brackets, no escapes). Offline, such an address is refused
// without loading the web library, which costs some 6 MB of memory; anything
// else is left to the library's own parser.
bool MayNameThisMachine(const std::string& url) {
    size_t begin = url.find("://");
    if (begin == std::string::npos) return true;
    begin += 3;
    std::string authority = url.substr(begin, url.find_first_of("/?#", begin) - begin);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host = authority.substr(0, authority.find(':'));
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host.empty() || std::isdigit(static_cast<unsigned char>(host.front())) || host.front() == '[' ||
           host.find('%') != std::string::npos || host.rfind("localhost", 0) == 0;
}

}  // namespace

bool WebRequest::IsOffline() {
    return Offline();
}

void WebRequest::SetOffline(bool offline) {
    Offline() = offline;
    // Lets the refusal be logged once more after each call.
    g_offlineLogged = false;
}

bool WebRequest::IsLoopbackAddress(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    const Curl* curl = Library().api;
    if (!curl) return false;
    CURLU* parsed = curl->url();
    char* host = nullptr;
    bool loopback = false;
    // curl's own parser picks out the host, so a user name before an '@' is not mistaken for it:
    // in "localhost@other" the host is "other".
    if (parsed && curl->urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl->urlGet(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
        loopback = IsLoopbackHost(host);
    // Both clean-up calls accept null, so a failure at any step above needs no branch of its own.
    curl->free(host);
    curl->urlCleanup(parsed);
    return loopback;
}

bool WebRequest::IsWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

WebRequest::WebRequest(const std::string& url, std::chrono::milliseconds timeout) {
    if (!IsWebAddress(url)) {
        Finish("not an http or https address");
        return;
    }
    if (IsOffline() && (!MayNameThisMachine(url) || !IsLoopbackAddress(url))) {
        if (!g_offlineLogged.exchange(true))
            Log::Info("WebRequest: offline; requests to hosts off this machine fail without connecting");
        Finish("offline");
        return;
    }
    const Curl* curl = Library().api;
    if (!curl) {
        Finish(Library().problem);
        return;
    }
    _multi = curl->multiInit();
    _easy = curl->easyInit();
    if (!_multi || !_easy) {
        Finish("the web request could not be set up");
        return;
    }
    CURL* easy = Easy(_easy);
    curl->easySetopt(easy, CURLOPT_URL, url.c_str());
    curl->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl->easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(easy, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl->multiAddHandle(Multi(_multi), easy);
}

WebRequest::~WebRequest() {
    // Handles exist only once the library was loaded.
    if (!_multi && !_easy) return;
    const Curl* curl = Library().api;
    // The transfer is detached before either handle is freed, because the multi handle still
    // refers to it.
    if (_multi && _easy) curl->multiRemoveHandle(Multi(_multi), Easy(_easy));
    if (_easy) curl->easyCleanup(Easy(_easy));
    if (_multi) curl->multiCleanup(Multi(_multi));
}

bool WebRequest::Poll() {
    if (_done) return true;
    const Curl* curl = Library().api;  // loaded: the request was set up
    int running = 0;
    // Does the work that is possible now and returns without waiting; how the transfer ended is
    // learnt from the message queue below, not from the running count.
    if (curl->multiPerform(Multi(_multi), &running) != CURLM_OK) {
        Finish("the transfer stopped");
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl->multiInfoRead(Multi(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Read before the result is judged, so a transfer that broke off after the response began
        // still has its status; it is 0 when no response came.
        curl->easyGetinfo(Easy(_easy), CURLINFO_RESPONSE_CODE, &_status);
        if (message->data.result != CURLE_OK) {
            Finish(curl->easyStrerror(message->data.result));
        } else if (_status >= 400) {
            // curl counts an error page as a completed transfer, so the status is tested
            // separately: 404 gives "the server answered 404", while 200 falls through to success.
            Finish("the server answered " + std::to_string(_status));
        } else {
            Finish("");
        }
    }
    return _done;
}

void WebRequest::Finish(std::string error) {
    _done = true;
    _error = std::move(error);
}

}  // namespace engine
