/*
 * Checks how the application opens links and where its identifier and version come from. A link
 * goes through CheckURL, then store links are mapped to a web address, and the result is handed to
 * an external opener program, whose exit status decides whether OpenURL succeeds. The tests put a
 * small shell script in the opener's place and read back the arguments it got. The identifier and
 * version come from a settings asset with built-in defaults, loaded from a scratch folder. The
 * opener path, the resource root and the loaded record are static, so the fixtures set them up and
 * put them back.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace engine {
namespace {

using testing::ReadText;
using testing::ScratchFolder;
using testing::WriteText;

TEST(ApplicationUrl, AcceptsOnlyWellFormedLinksOfTheFourSchemes) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://fabula.example/privacy", true},
        {"http://fabula.example", true},
        {"HTTPS://fabula.example", true},
        {"https://user@fabula.example:8443/a?b#c", true},
        {"https://[::1]:8080/", true},
        {"https://fabula.example/?q=a;b&c=$(rm -rf ~)", true},  // odd, but only data to the opener
        {"https://пример.example/путь", true},
        {"mailto:team@fabula.example?subject=Hi%20there", true},
        {"mailto:?subject=x", true},
        {"mailto:a@fabula.example?to=b@fabula.example&cc=c@fabula.example&subject=S&body=Line%0D%0ALine", true},
        {"mailto:a@fabula.example?SUBJECT=x", true},
        {"market://details?id=com.fabula.game", true},
        {"market://details?hl=en&id=com.fabula.game", true},
        {"https://fabula.example/" + std::string(Application::MAX_URL_BYTES - 23, 'a'), true},
        // not a link of the four schemes
        {"", false},
        {"fabula.example", false},
        {":https//x", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://x", false},
        {"-https://x", false},
        // http(s) without a host
        {"https:", false},
        {"https://", false},
        {"https:fabula.example", false},
        {"http:///etc/passwd", false},
        {"https://user@/x", false},
        {"https://:443/x", false},
        {"https://fabula.example:44x3/", false},
        // mail fields beyond to, cc, subject, body
        {"mailto:?attach=/etc/passwd", false},
        {"mailto:a@fabula.example?subject=x&attach=/etc/passwd", false},
        {"mailto:a@fabula.example?%61ttach=/etc/passwd", false},
        {"mailto:a@fabula.example?bcc=spy@evil.example", false},
        {"mailto:a@fabula.example?subject", false},
        {"mailto:a@fabula.example?subject=x&", false},
        {"mailto:a@fabula.example?%zzsubject=x", false},
        // market links without an id
        {"market://details", false},
        {"market://details?id=", false},
        {"market://details?q=fabula", false},
        // control and bidirectional characters, and overlong links
        {"https://fabula.example/\nX-Injected: 1", false},
        {"https://fabula.example/\t", false},
        {"mailto:a@b\x7F", false},
        {"https://fabula.example/\xC2\x85", false},
        {"https://fabula.example/\xE2\x80\xAEtxt.exe", false},
        {"https://fabula.example/\xE2\x81\xA6x\xE2\x81\xA9", false},
        {"https://fabula.example/\xE2\x80\x8B", false},
        {"https://fabula.example/\xC3", false},
        {"https://fabula.example/" + std::string(Application::MAX_URL_BYTES - 22, 'a'), false},
    };
    for (const Case& c : cases) {
        auto problem = Application::CheckURL(c.url);
        // CheckURL returns the problem it found, so an empty result means the link is accepted.
        // The message shows 80 bytes at most because two of the links are about as long as the
        // limit.
        EXPECT_EQ(!problem.has_value(), c.accepted)
            << "url \"" << c.url.substr(0, 80) << "\": " << problem.value_or("accepted");
    }
}

class ApplicationOpenURL : public ::testing::Test {
protected:
    // The opener is looked up in this folder alone, so a test can't start the real one and open a
    // browser.
    void SetUp() override { Application::SetOpenerSearchPath(_bin.Path().string()); }
    // The search path outlives the fixture, so it must not go on pointing into a scratch folder
    // that belonged to one test.
    void TearDown() override { Application::SetOpenerSearchPath(std::nullopt); }

    std::filesystem::path ArgumentsFile() const { return _bin.Path() / "arguments.txt"; }

    // Writes a script that puts each argument on a line of its own and then exits with the given
    // code. A link split into two arguments would show as two lines. Each run overwrites the
    // arguments file, and the file's existence shows that the opener ran at all.
    void InstallOpener(int exitCode) {
        std::filesystem::path opener = _bin.Path() / Application::OPENER;
        WriteText(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + ArgumentsFile().string() +
                              "'\nexit " + std::to_string(exitCode) + "\n");
        ::chmod(opener.c_str(), 0755);
    }

    ScratchFolder _bin;
    ScopedLogCapture _log;
};

TEST_F(ApplicationOpenURL, HandsTheLinkToTheOpenerAsOneArgument) {
    InstallOpener(0);
    // Shell syntax in the link must arrive as text: no shell ever sees it.
    std::string url = "https://fabula.example/a b?q=1;touch '" + (_bin.Path() / "ran").string() + "'&x=$(id)`id`";
    // Makes sure the odd link passes the check, so that a failure further down is about the
    // hand-over. The message dereferences the result only when there is a problem to show.
    ASSERT_FALSE(Application::CheckURL(url)) << *Application::CheckURL(url);

    EXPECT_TRUE(Application::OpenURL(url));
    // One line with the space still in it means the link arrived as a single argument.
    EXPECT_EQ(ReadText(ArgumentsFile()), url + "\n");
    // The file would exist if a shell had run the touch command inside the link.
    EXPECT_FALSE(std::filesystem::exists(_bin.Path() / "ran"));
}

TEST_F(ApplicationOpenURL, MailLinksReachTheOpenerAndStoreLinksAsTheStoresWebPage) {
    InstallOpener(0);
    struct Case {
        const char* url;
        const char* opened;
    };
    // The escapes in the mail link must arrive as they are; decoding them would change the link
    // the mail program parses.
    for (Case c : {Case{"mailto:team@fabula.example?subject=Fabula%20%5Bv.0.1.0%5D&body=Hello",
                        "mailto:team@fabula.example?subject=Fabula%20%5Bv.0.1.0%5D&body=Hello"},
                   Case{"market://details?id=com.fabula.game",
                        "https://play.google.com/store/apps/details?id=com.fabula.game"}}) {
        EXPECT_TRUE(Application::OpenURL(c.url)) << c.url;
        EXPECT_EQ(ReadText(ArgumentsFile()), std::string(c.opened) + "\n");
    }
}

TEST(ApplicationUrl, TheDesktopMapsStoreLinksToTheStoresWebPageOnly) {
    struct Case {
        const char* url;
        const char* desktop;
    };
    // Just the scheme at the start is replaced, in upper or lower case, and the rest is carried
    // over. The mapping doesn't ask for an id, which is left to CheckURL, and a market link inside
    // a mail subject stays as it is.
    for (Case c :
         {Case{"market://details?id=com.fabula.game", "https://play.google.com/store/apps/details?id=com.fabula.game"},
          Case{"MARKET://details?id=a.b", "https://play.google.com/store/apps/details?id=a.b"},
          Case{"market://search?q=fabula", "https://play.google.com/store/search?q=fabula"},
          Case{"market://detailsx?id=a", "https://play.google.com/store/detailsx?id=a"},
          Case{"https://fabula.example/privacy", "https://fabula.example/privacy"},
          Case{"mailto:a@b.c?subject=market://details", "mailto:a@b.c?subject=market://details"}}) {
        EXPECT_EQ(Application::DesktopLink(c.url), c.desktop) << c.url;
    }
}

TEST_F(ApplicationOpenURL, AFailingOpenerIsReportedAsFailure) {
    InstallOpener(3);  // xdg-open's "no program for this kind of link"
    EXPECT_FALSE(Application::OpenURL("https://fabula.example"));
    // The opener did run, so the failure comes from its exit status; OpenURL therefore has to wait
    // for it to end.
    EXPECT_TRUE(std::filesystem::exists(ArgumentsFile()));
    EXPECT_TRUE(_log->Contains(LogLevel::Warning, "exited with status 3"))
        << ::testing::PrintToString(_log->Messages());
}

TEST_F(ApplicationOpenURL, NoOpenerOnPathIsReportedAsFailure) {
    // No opener was installed, so the folder searched is empty.
    EXPECT_FALSE(Application::OpenURL("https://fabula.example"));
    EXPECT_TRUE(_log->Contains(LogLevel::Warning, "no xdg-open on PATH"));
}

TEST_F(ApplicationOpenURL, AnOpenerThatIsNotExecutableDoesNotCount) {
    // The script itself would succeed; mode 0644 just lacks the execute bits, so the lookup must
    // test for those and not for existence alone.
    WriteText(_bin.Path() / Application::OPENER, "#!/bin/sh\nexit 0\n");
    ::chmod((_bin.Path() / Application::OPENER).c_str(), 0644);
    EXPECT_FALSE(Application::OpenURL("https://fabula.example"));
    EXPECT_TRUE(_log->Contains(LogLevel::Warning, "no xdg-open on PATH"));
}

TEST_F(ApplicationOpenURL, ARefusedLinkNeverReachesTheOpener) {
    InstallOpener(0);
    for (const char* url : {"file:///etc/passwd", "https://fabula.example/\r\nHost: evil", "javascript:alert(1)"}) {
        EXPECT_FALSE(Application::OpenURL(url)) << url;
    }
    // The opener is installed and would have written this file, so its absence shows that the
    // check comes before the launch.
    EXPECT_FALSE(std::filesystem::exists(ArgumentsFile()));
    // One warning for each of the three refused links.
    EXPECT_EQ(_log->Count(LogLevel::Warning), 3u);
    // The control characters are shown escaped, so the warning stays one line.
    EXPECT_TRUE(_log->Contains("https://fabula.example/\\r\\nHost: evil"));
}

class ApplicationInfoTest : public ::testing::Test {
protected:
    // The order matters: the new root and the empty cache have to be in place before the record is
    // loaded again. ReloadInfo doesn't read the asset at once; that happens when the identifier or
    // version is next asked for, which lets a test write its asset after this method.
    void SetUp() override {
        _oldRoot = Resources::Root();
        Resources::SetRoot(_content.Path());
        Resources::ClearCache();
        Application::ReloadInfo();
    }
    // Repeats the steps with the old root, so that later tests don't see this folder's asset or a
    // record given to SetInfo.
    void TearDown() override {
        Resources::SetRoot(_oldRoot);
        Resources::ClearCache();
        Application::ReloadInfo();
    }

    // INFO_ASSET is a resource name without an extension, so the file on disk needs it added. Call
    // this before the first question for the identifier or version, or the defaults will already
    // be loaded.
    void WriteAsset(const std::string& json) {
        WriteText(_content.Path() / (std::string(Application::INFO_ASSET) + ".json"), json);
    }

    ScratchFolder _content;
    std::filesystem::path _oldRoot;
};

TEST_F(ApplicationInfoTest, WithoutAnAssetTheDefaultsAreTheGameIdAndTheProjectVersion) {
    EXPECT_EQ(Application::Identifier(), "com.fabula.game");
    // The version is the one the build declares for the project.
    std::string cmake = ReadText(std::filesystem::path(FABULA_SOURCE_DIR) / "CMakeLists.txt");
    std::smatch match;
    // The expected version is read from the build file, so raising the project version needs no
    // change here. ASSERT stops the test if the project line isn't found, since there would be
    // nothing to compare.
    ASSERT_TRUE(std::regex_search(cmake, match, std::regex(R"(project\(\s*Fabula\s+VERSION\s+([0-9.]+))")));
    EXPECT_EQ(Application::Version(), match[1].str());
}

TEST_F(ApplicationInfoTest, TheSettingsAssetNamesIdentifierAndVersion) {
    WriteAsset(R"({"type": "engine::ApplicationInfo", "identifier": "org.example.story", "version": "2.3.4"})");
    EXPECT_EQ(Application::Identifier(), "org.example.story");
    EXPECT_EQ(Application::Version(), "2.3.4");
}

TEST_F(ApplicationInfoTest, AMissingOrEmptyFieldKeepsItsDefault) {
    WriteAsset(R"({"type": "engine::ApplicationInfo", "identifier": "", "version": "9.9"})");
    // The capture has to start before the identifier is asked for, because loading, and with it
    // the warning, happens there.
    ScopedLogCapture log;
    EXPECT_EQ(Application::Identifier(), "com.fabula.game");
    // A field that can't be used costs only itself: the version beside it is still taken from the
    // asset.
    EXPECT_EQ(Application::Version(), "9.9");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "empty \"identifier\""));
}

TEST_F(ApplicationInfoTest, ABrokenAssetIsAnErrorAndTheDefaultsStay) {
    // The JSON ends in the middle, so no field can be used and the load is reported with a single
    // error.
    WriteAsset(R"({"type": "engine::ApplicationInfo", "identifier": )");
    ScopedLogCapture log;
    EXPECT_EQ(Application::Identifier(), "com.fabula.game");
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
}

TEST_F(ApplicationInfoTest, SetInfoReplacesTheLoadedRecord) {
    // The given record is used as it is, without reading an asset, and lasts until TearDown
    // reloads.
    Application::SetInfo({"com.fabula.beta", "0.2.0-beta"});
    EXPECT_EQ(Application::Identifier(), "com.fabula.beta");
    EXPECT_EQ(Application::Version(), "0.2.0-beta");
}

}  // namespace
}  // namespace engine
