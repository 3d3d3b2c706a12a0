#include "engine/platform/WebRequest.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

void InitializeCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t DiscardBody(char*, size_t size, size_t count, void*) {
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
    return value && *value && std::string(value) != "0";
}

std::atomic<bool>& Offline() {
    static std::atomic<bool> offline{OfflineFromEnvironment()};
    return offline;
}

// Whether the offline refusal has been logged since offline mode was last set.
std::atomic<bool> g_offlineLogged{false};

bool IsLoopbackHost(std::string host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost") return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

bool WebRequest::IsOffline() {
    return Offline();
}

void WebRequest::SetOffline(bool offline) {
    Offline() = offline;
    g_offlineLogged = false;
}

bool WebRequest::IsLoopbackAddress(const std::string& url) {
    if (!IsWebAddress(url)) return false;
    CURLU* parsed = curl_url();
    char* host = nullptr;
    bool loopback = false;
    if (parsed && curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
        loopback = IsLoopbackHost(host);
    curl_free(host);
    curl_url_cleanup(parsed);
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
    if (IsOffline() && !IsLoopbackAddress(url)) {
        if (!g_offlineLogged.exchange(true))
            Log::Info("WebRequest: offline; requests to hosts off this machine fail without connecting");
        Finish("offline");
        return;
    }
    InitializeCurlOnce();
    _multi = curl_multi_init();
    _easy = curl_easy_init();
    if (!_multi || !_easy) {
        Finish("the web request could not be set up");
        return;
    }
    CURL* easy = Easy(_easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_multi_add_handle(Multi(_multi), easy);
}

WebRequest::~WebRequest() {
    if (_multi && _easy) curl_multi_remove_handle(Multi(_multi), Easy(_easy));
    if (_easy) curl_easy_cleanup(Easy(_easy));
    if (_multi) curl_multi_cleanup(Multi(_multi));
}

bool WebRequest::Poll() {
    if (_done) return true;
    int running = 0;
    if (curl_multi_perform(Multi(_multi), &running) != CURLM_OK) {
        Finish("the transfer stopped");
        return true;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        curl_easy_getinfo(Easy(_easy), CURLINFO_RESPONSE_CODE, &_status);
        if (message->data.result != CURLE_OK) {
            Finish(curl_easy_strerror(message->data.result));
        } else if (_status >= 400) {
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
