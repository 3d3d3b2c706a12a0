/*
 * Covers the device's stored identifier, the format such an identifier must have, and the safe
 * area insets. The fixture points Device at a scratch folder, and tests set the same folder again
 * to act out a new run that has to read the file.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace engine {
namespace {

using testing::ReadText;
using testing::ScratchFolder;
using testing::WriteText;

class DeviceIdentifier : public ::testing::Test {
protected:
    void SetUp() override { Device::SetDataDirectory(_data.Path()); }
    // The data directory is static, so it is reset before the scratch folder goes away and later
    // tests don't inherit its path.
    void TearDown() override { Device::SetDataDirectory({}); }

    std::filesystem::path IdFile() const { return _data.Path() / Device::ID_FILE; }

    ScratchFolder _data;
    ScopedLogCapture _log;
};

TEST_F(DeviceIdentifier, IsMadeOnceAndKeptInTheDataDirectory) {
    std::string first = Device::UniqueIdentifier();
    EXPECT_TRUE(Device::IsValidIdentifier(first)) << first;
    EXPECT_EQ(ReadText(IdFile()), first + "\n");
    EXPECT_EQ(Device::UniqueIdentifier(), first);

    // A later run reads the same file.
    Device::SetDataDirectory(_data.Path());
    EXPECT_EQ(Device::UniqueIdentifier(), first);
    // One message for three requests shows that the later two reused the identifier instead of
    // making another.
    EXPECT_EQ(_log->CountContaining("made identifier"), 1u);
}

TEST_F(DeviceIdentifier, AStoredIdentifierIsUsedAsItIs) {
    // A trailing line end is accepted, even a carriage return and newline, and isn't part of the
    // identifier.
    WriteText(IdFile(), "0123456789abcdef0123456789abcdef\r\n");
    EXPECT_EQ(Device::UniqueIdentifier(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(_log->Count(LogLevel::Warning), 0u);
}

TEST_F(DeviceIdentifier, AGarbledFileIsReplacedByANewIdentifier) {
    // Each text breaks the format in its own way: empty, not hexadecimal, upper case, 16 digits,
    // 33 digits, or a second line after a valid first one.
    for (const char* garbled : {"", "not an id", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef",
                                "0123456789abcdef0123456789abcdef0", "0123456789abcdef\n0123456789abcdef"}) {
        WriteText(IdFile(), garbled);
        // Makes Device read the file again; otherwise it could answer with the identifier from the
        // previous round.
        Device::SetDataDirectory(_data.Path());
        _log->Clear();
        std::string made = Device::UniqueIdentifier();
        EXPECT_TRUE(Device::IsValidIdentifier(made)) << garbled;
        EXPECT_EQ(ReadText(IdFile()), made + "\n") << garbled;
        EXPECT_TRUE(_log->Contains(LogLevel::Warning, "does not hold")) << garbled;
    }
}

TEST_F(DeviceIdentifier, AnUnwritableDirectoryStillGivesAnIdentifierForThisRun) {
    // A regular file stands where a parent folder is needed, so creating the directory fails
    // whatever permissions the user has, root included.
    WriteText(_data.Path() / "blocked", "a file where a folder should be");
    Device::SetDataDirectory(_data.Path() / "blocked" / "data");
    std::string made = Device::UniqueIdentifier();
    EXPECT_TRUE(Device::IsValidIdentifier(made));
    EXPECT_EQ(Device::UniqueIdentifier(), made);
    // Two requests, one error: the identifier is kept in memory after the failed write, and the
    // failure isn't reported again.
    EXPECT_EQ(_log->Count(LogLevel::Error), 1u);
}

TEST(DeviceIdentifierText, IsThirtyTwoLowercaseHexDigits) {
    struct Case {
        const char* text;
        bool valid;
    };
    for (Case c : {Case{"0123456789abcdef0123456789abcdef", true}, Case{"ffffffffffffffffffffffffffffffff", true},
                   Case{"0123456789abcdef0123456789abcdeg", false}, Case{"0123456789ABCDEF0123456789abcdef", false},
                   Case{"0123456789abcdef0123456789abcde", false}, Case{"", false},
                   Case{"0123456789abcdef-0123456789abcde", false}}) {
        EXPECT_EQ(Device::IsValidIdentifier(c.text), c.valid) << c.text;
    }
}

TEST(DeviceIdentifierText, NewIdentifiersAreValidAndDiffer) {
    std::string a = Device::NewIdentifier();
    std::string b = Device::NewIdentifier();
    EXPECT_TRUE(Device::IsValidIdentifier(a)) << a;
    EXPECT_TRUE(Device::IsValidIdentifier(b)) << b;
    EXPECT_NE(a, b);
}

TEST(DeviceSafeArea, IsNoneOnTheDesktopUntilSetAndNeverNegative) {
    EXPECT_EQ(Device::SafeArea(), SafeAreaInsets{});
    Device::SetSafeArea({88, 0, 44, 21});
    EXPECT_EQ(Device::SafeArea(), (SafeAreaInsets{88, 0, 44, 21}));
    // Each side is clamped to 0 separately, so -5 and -1 become 0 while the 3 stays.
    Device::SetSafeArea({-5, 3, 0, -1});
    EXPECT_EQ(Device::SafeArea(), (SafeAreaInsets{0, 3, 0, 0}));
    // The insets are static; putting them back to none keeps them out of other tests.
    Device::SetSafeArea({});
}

}  // namespace
}  // namespace engine
