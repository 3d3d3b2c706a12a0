#pragma once
// A small HTTP server on 127.0.0.1 (a free port) for tests of web requests.
// Every request gets the same canned answer: a status after an optional
// delay, or no answer at all (the connection is held open until the server
// stops). It serves until destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct HttpAnswer {
    int status = 200;
    std::chrono::milliseconds delay{0};
    bool silent = false;  // accept, then never answer
};

class LocalHttpServer {
public:
    using Answer = HttpAnswer;

    LocalHttpServer() : LocalHttpServer(Answer{}) {}
    explicit LocalHttpServer(Answer answer) : _answer(answer) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        _stop = true;
        _thread.join();
        for (int client : _held) ::close(client);
        ::close(_listener);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    int Port() const { return _port; }
    int Requests() const { return _requests; }

    // A loopback address where nothing listens (a port just freed).
    static std::string ClosedUrl() {
        int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(probe);
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    }

private:
    void Serve() {
        while (!_stop) {
            pollfd ready{_listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            ReadRequest(client);
            ++_requests;
            if (_answer.silent) {
                _held.push_back(client);
                continue;
            }
            std::this_thread::sleep_for(_answer.delay);
            std::string response = "HTTP/1.1 " + std::to_string(_answer.status) +
                                   " Canned\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }
    // Reads up to the end of the request's headers (bounded in size and time).
    static void ReadRequest(int client) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 1000) <= 0) return;
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<size_t>(got));
        }
    }

    Answer _answer;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::vector<int> _held;
    std::thread _thread;
};

}  // namespace testsupport
