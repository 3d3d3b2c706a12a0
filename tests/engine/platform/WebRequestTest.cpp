/*
 * Drives WebRequest against a local HTTP server and against addresses it has to refuse. A request
 * gets its URL and timeout when it is made and is then polled until it is done, after which its
 * outcome, status code and error text are checked. The later tests turn on the static offline
 * switch through a scope object, so that hosts off this machine fail without a connection while
 * loopback ones still answer.
 */
#include "engine/platform/WebRequest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "tests/support/LocalHttpServer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using testsupport::LocalHttpServer;

// Polls as a routine would once a frame (a short sleep stands for the frame);
// the number of polls it took.
int PollUntilDone(WebRequest& request) {
    // The cap keeps a request that never finishes from hanging the run: 2000 polls with 5 ms
    // between them last at least about 10 s, twice the longest timeout used here. The count comes
    // back either way, so callers check IsDone themselves.
    int polls = 0;
    while (polls < 2000) {
        ++polls;
        if (request.Poll()) break;
        std::this_thread::sleep_for(5ms);
    }
    return polls;
}

TEST(WebRequestTest, AnswersBelow400SucceedAndOthersFail) {
    struct Case {
        int status;
        bool succeeds;
    };
    for (Case c : {Case{200, true}, Case{204, true}, Case{301, true}, Case{404, false}, Case{500, false}}) {
        LocalHttpServer server({.status = c.status});
        // A redirect without a location is simply the answer.
        WebRequest request(server.Url("/probe"), 5s);
        PollUntilDone(request);
        ASSERT_TRUE(request.IsDone()) << c.status;
        EXPECT_EQ(request.Succeeded(), c.succeeds) << c.status;
        EXPECT_EQ(request.StatusCode(), c.status);
        // An answer that counts as a failure must carry an error text too: a 404 sets both the
        // status code and the message, a 301 only the code.
        EXPECT_EQ(request.Error().empty(), c.succeeds) << request.Error();
        // The server is new for each case, so a count of 1 shows that nothing was retried.
        EXPECT_EQ(server.Requests(), 1);
    }
}

TEST(WebRequestTest, ASlowAnswerTakesSeveralPollsBecauseNoPollWaitsForIt) {
    LocalHttpServer server({.status = 200, .delay = 150ms});
    WebRequest request(server.Url(), 5s);
    // The answer is held back for 150 ms, so a first poll that returned true would have waited for
    // it.
    EXPECT_FALSE(request.Poll());
    int polls = PollUntilDone(request);
    // At 5 ms a poll the delay lasts some 30 polls; asking for more than 3 leaves room for sleeps
    // that overrun on a busy machine.
    EXPECT_GT(polls, 3);
    EXPECT_TRUE(request.Succeeded());
}

TEST(WebRequestTest, NoServerListeningIsAFailure) {
    WebRequest request(LocalHttpServer::ClosedUrl(), 5s);
    PollUntilDone(request);
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    EXPECT_FALSE(request.Error().empty());
}

TEST(WebRequestTest, AServerThatNeverAnswersFailsAtTheTimeout) {
    LocalHttpServer server({.silent = true});
    // 200 ms is far below the 10 s that PollUntilDone allows, so it is the request's own timeout
    // that ends the loop.
    WebRequest request(server.Url(), 200ms);
    PollUntilDone(request);
    EXPECT_TRUE(request.IsDone());
    EXPECT_FALSE(request.Succeeded());
    // Without its first letter the word matches in either case.
    EXPECT_NE(request.Error().find("imeout"), std::string::npos) << request.Error();
}

TEST(WebRequestTest, OnlyWebAddressesAreRequested) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1", ""}) {
        WebRequest request(url, 1s);
        // Refused while being constructed: the request is done before any poll, and a poll
        // afterwards just says so.
        EXPECT_TRUE(request.IsDone()) << url;
        EXPECT_FALSE(request.Succeeded()) << url;
        EXPECT_TRUE(request.Poll());
    }
    EXPECT_TRUE(WebRequest::IsWebAddress("https://example.com/"));
    EXPECT_FALSE(WebRequest::IsWebAddress("HTTP:/x"));
}

// Offline for the life of the object, then as before.
class ScopedOffline {
public:
    // The old value is saved before the switch is set. Putting that back, instead of plain false,
    // keeps an offline run offline for the tests that follow.
    ScopedOffline() : _was(WebRequest::IsOffline()) { WebRequest::SetOffline(true); }
    ~ScopedOffline() { WebRequest::SetOffline(_was); }

private:
    bool _was;
};

TEST(WebRequestTest, TheTestsRunOffline) {
    EXPECT_TRUE(WebRequest::IsOffline());
}

TEST(WebRequestTest, OfflineARequestOffThisMachineFailsAtOnceAndIsLoggedOnce) {
    ScopedOffline offline;
    ScopedLogCapture log;
    for (const char* url : {"https://example.com/", "http://192.0.2.1/probe", "http://10.0.0.1:8080/",
                            "http://[2001:db8::1]/", "http://localhost.example.com/"}) {
        WebRequest request(url, 5s);
        EXPECT_TRUE(request.IsDone()) << url;  // before any poll: no transfer was started
        EXPECT_FALSE(request.Succeeded()) << url;
        EXPECT_EQ(request.Error(), "offline") << url;
        EXPECT_TRUE(request.Poll()) << url;
    }
    // Five refused requests, one message: the whole list is compared, so a repeated line would
    // fail.
    EXPECT_EQ(log->Messages(), std::vector<std::string>{
                                   "WebRequest: offline; requests to hosts off this machine fail without connecting"});
}

// The web library and the two dozen libraries it brings cost some 6 MB: an
// offline run whose requests all name other hosts never loads it.
TEST(WebRequestTest, OfflineARequestToAnotherHostNameLoadsNoWebLibrary) {
    ScopedOffline offline;
    // Linux lists the files mapped into the process here, so a loaded shared library shows up by
    // its path.
    auto curlLoaded = [] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("libcurl") != std::string::npos) return true;
        return false;
    };
    if (curlLoaded()) GTEST_SKIP() << "an earlier test of this process loaded it";
    for (const char* url :
         {"https://example.com/", "http://user@probe.example.org:8080/x?y#z", "https://Example.NET:443/"}) {
        WebRequest request(url, 5s);
        EXPECT_EQ(request.Error(), "offline") << url;
    }
    // Has to come before the numeric address below, which goes to the library's parser and may
    // load it.
    EXPECT_FALSE(curlLoaded());
    WebRequest numeric("http://192.0.2.1/probe", 5s);
    EXPECT_EQ(numeric.Error(), "offline") << "left to the library's parser, and refused all the same";
}

TEST(WebRequestTest, OfflineALocalServerStillAnswers) {
    ScopedOffline offline;
    LocalHttpServer server;
    for (const std::string& url : {server.Url("/probe"), "http://localhost:" + std::to_string(server.Port()) + "/"}) {
        WebRequest request(url, 5s);
        PollUntilDone(request);
        EXPECT_TRUE(request.Succeeded()) << url << ": " << request.Error();
    }
    EXPECT_EQ(server.Requests(), 2);
}

TEST(WebRequestTest, LoopbackAddressesAreTheOnesNamingThisMachine) {
    struct Case {
        const char* url;
        bool loopback;
    };
    for (Case c : {Case{"http://127.0.0.1/", true}, Case{"https://127.8.9.10:99/x", true}, Case{"http://[::1]/", true},
                   Case{"http://LocalHost:8000/", true}, Case{"http://128.0.0.1/", false},
                   Case{"http://localhost.example.com/", false}, Case{"https://example.com/127.0.0.1", false},
                   Case{"ftp://127.0.0.1/", false}, Case{"http://", false}})
        EXPECT_EQ(WebRequest::IsLoopbackAddress(c.url), c.loopback) << c.url;
}

}  // namespace
}  // namespace engine
