#pragma once
// One plain web request (GET, body discarded) that never blocks the caller:
// the transfer advances a little at each Poll, so a stepped routine can poll
// it once a frame:
//
//   engine::WebRequest request(url, std::chrono::seconds(10));
//   while (!request.Poll()) co_await engine::NextFrame();
//   bool reachable = request.Succeeded();
//
// Only http and https addresses are requested. A request succeeds when it
// finished without a transport error and with a status below 400; it fails
// when it takes longer than its timeout.
//
// Offline (the --offline launch option, or FABULA_OFFLINE set to anything but
// "" or "0" in the environment) nothing leaves this machine: a request to any
// host but a loopback one (localhost, 127.x.x.x, ::1) fails at once, inside
// the constructor, without a socket. The first such request of a run logs it.
#include <chrono>
#include <string>

namespace engine {

class WebRequest {
public:
    WebRequest(const std::string& url, std::chrono::milliseconds timeout);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Advances the transfer without waiting; true once it has finished, either way.
    bool Poll();
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _error.empty(); }
    // The HTTP status, 0 when none arrived.
    long StatusCode() const { return _status; }
    // Why it failed (empty while running and after a success).
    const std::string& Error() const { return _error; }

    static bool IsWebAddress(const std::string& url);
    // Whether `url` names this machine (a loopback host).
    static bool IsLoopbackAddress(const std::string& url);

    // Read from FABULA_OFFLINE until set.
    static bool IsOffline();
    static void SetOffline(bool offline);

private:
    void Finish(std::string error);

    void* _multi = nullptr;
    void* _easy = nullptr;
    bool _done = false;
    long _status = 0;
    std::string _error;
};

}  // namespace engine
