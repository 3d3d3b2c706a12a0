// A file's bytes, mapped: the same bytes a read gives, the same refusals, and
// the files that cannot be mapped read instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/FileContents.h"
#include "engine/base/MappedFile.h"
#include "tests/support/TempDirectory.h"

namespace engine {
namespace {

// Takes the length from Bytes() instead of stopping at a terminator, because the test data holds a
// zero byte at each multiple of 256.
std::string Text(const MappedFile& file) {
    return std::string(reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size());
}

TEST(MappedFileTest, GivesTheFilesBytesAsAReadDoes) {
    testsupport::TempDirectory dir("fabula-mapped");
    std::string bytes(100000, '\0');
    // Since 7 is odd, the pattern passes through all 256 byte values before it repeats: i = 37
    // gives 259, stored as 3.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the file is opened for mapping.
    std::ofstream(dir.Path() / "data.bin", std::ios::binary) << bytes;
    std::ofstream(dir.Path() / "empty.bin");
    struct Case {
        const char* name;
        bool mapped;
    };
    // An empty file opens without an error but is not mapped: POSIX refuses a mapping of length
    // zero.
    for (const Case& c : {Case{"data.bin", true}, Case{"empty.bin", false}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto file = MappedFile::Open(dir.Path() / c.name, 1 << 20, error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->IsMapped(), c.mapped);
        EXPECT_EQ(Text(*file), *ReadFileContents(dir.Path() / c.name, 1 << 20, error));
    }
}

TEST(MappedFileTest, RefusesWhatAReadRefusesWithTheSameReason) {
    testsupport::TempDirectory dir("fabula-mapped");
    std::ofstream(dir.Path() / "large.bin") << std::string(2000, 'x');
    for (const char* name : {"large.bin", "missing.bin"}) {
        SCOPED_TRACE(name);
        std::string mapError, readError;
        EXPECT_FALSE(MappedFile::Open(dir.Path() / name, 1000, mapError));
        EXPECT_FALSE(ReadFileContents(dir.Path() / name, 1000, readError));
        // The two reasons are compared with each other, so the wording may change as long as both
        // ways of reading change together.
        EXPECT_EQ(mapError, readError);
        EXPECT_FALSE(mapError.empty());
    }
}

}  // namespace
}  // namespace engine
