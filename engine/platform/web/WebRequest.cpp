// Web requests in a browser: the browser's own fetch, which the page's event
// loop advances between frames; Poll reads how it went. No libcurl in the
// web build.
//
// The request is made in "no-cors" mode: a host of another origin that sends
// no CORS headers (the connectivity probe's) still answers, with a response
// whose status the page may not read, which counts as reached. Same-origin
// requests get a readable status, checked as on the desktop.
#include "engine/platform/WebRequest.h"

#include <emscripten.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// clang-format off
EM_JS(int, FetchStart, (const char* url, int timeoutMs), {
    const requests = Module.fabulaRequests || (Module.fabulaRequests = {next: 1, running: new Map()});
    const id = requests.next++;
    const controller = new AbortController();
    const request = {done: false, status: 0, error: "", controller: controller};
    requests.running.set(id, request);
    const timer = setTimeout(() => controller.abort(), timeoutMs);
    const end = (status, error) => {
        clearTimeout(timer);
        request.done = true;
        request.status = status;
        request.error = error;
    };
    fetch(UTF8ToString(url), {mode: "no-cors", cache: "no-store", redirect: "follow", signal: controller.signal})
        .then(response => {
            if (response.type === "opaque") return end(0, "");
            end(response.status, response.status >= 400 ? "the server answered " + response.status : "");
        })
        .catch(e => end(0, controller.signal.aborted ? "timed out" : "no connection (" + e.message + ")"));
    return id;
});

// 1 when done (status and error filled in), 0 while running.
EM_JS(int, FetchPoll, (int id, int* status, char* error, int errorBytes), {
    const request = Module.fabulaRequests && Module.fabulaRequests.running.get(id);
    if (!request) return 1;
    if (!request.done) return 0;
    HEAP32[status >> 2] = request.status;
    stringToUTF8(request.error, error, errorBytes);
    return 1;
});

EM_JS(void, FetchForget, (int id), {
    const requests = Module.fabulaRequests;
    const request = requests && requests.running.get(id);
    if (!request) return;
    if (!request.done) request.controller.abort();
    requests.running.delete(id);
});

EM_JS(int, HostIsLoopback, (const char* url), {
    let host;
    try {
        host = new URL(UTF8ToString(url)).hostname.toLowerCase();
    } catch (e) {
        return 0;
    }
    if (host === "localhost" || host === "[::1]") return 1;
    const parts = host.split(".");
    return parts.length === 4 && parts[0] === "127" && parts.every(p => p !== "" && !isNaN(Number(p))) ? 1 : 0;
});
// clang-format on

bool OfflineFromEnvironment() {
    const char* value = std::getenv("FABULA_OFFLINE");
    return value && *value && std::string(value) != "0";
}

std::atomic<bool>& Offline() {
    static std::atomic<bool> offline{OfflineFromEnvironment()};
    return offline;
}

std::atomic<bool> g_offlineLogged{false};

// The request's id in the page, kept where the desktop keeps its transfer.
int RequestId(void* handle) {
    return static_cast<int>(reinterpret_cast<intptr_t>(handle));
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
    return IsWebAddress(url) && HostIsLoopback(url.c_str()) != 0;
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
    _multi = nullptr;  // one fetch per request: nothing to group it in
    _easy = reinterpret_cast<void*>(static_cast<intptr_t>(FetchStart(url.c_str(), static_cast<int>(timeout.count()))));
}

WebRequest::~WebRequest() {
    if (_easy) FetchForget(RequestId(_easy));
}

bool WebRequest::Poll() {
    if (_done) return true;
    int status = 0;
    char error[256] = {};
    if (!FetchPoll(RequestId(_easy), &status, error, sizeof error)) return false;
    _status = status;
    Finish(error);
    return true;
}

void WebRequest::Finish(std::string error) {
    _done = true;
    _error = std::move(error);
}

}  // namespace engine
