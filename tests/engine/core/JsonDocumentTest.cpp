/*
 * Tests the parsing of JSON text into a document that remembers where its values begin. A refusal
 * is a null document plus a ContentError that reads file:line:column: reason, with lines and
 * columns counted from 1. An accepted document answers Where by the address of a value, so a
 * lookup needs a reference into the document's own tree.
 */
#include "engine/resources/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

struct RefusedCase {
    std::string text;
    std::string error;  // the start of ContentError::ToString()
};

TEST(JsonDocument, RefusesWhatNoLoaderCanUseWithOneMessageFormat) {
    // The column is that of the character that cannot be accepted. In 100000 brackets it is the
    // 257th, the first past 256 levels; after {"a": the object is already one level and takes five
    // columns, so the 256th bracket, at column 261, is refused. Numbers out of range are reported
    // with one significant digit: 12.5e400 becomes 1e401, and -0.0071e999 becomes -7e996.
    const RefusedCase cases[] = {
        {"{\n  \"name\": \"X\",\n  \"children\": [ }\n",
         "f.json:3:17: malformed JSON: syntax error while parsing value"},
        {"{ \"x\": 1e400 }", "f.json:1:8: number out of range: 1e400"},
        {"[1,\n -1e999]", "f.json:2:2: number out of range: -1e999"},
        {std::string(100000, '['), "f.json:1:257: nesting deeper than 256 levels"},
        {"{\"a\":" + std::string(300, '[') + std::string(300, ']') + "}", "f.json:1:261: nesting deeper than 256"},
        {"\"\xC3\"", "f.json:1:3: malformed JSON: syntax error while parsing value - invalid string: ill-formed UTF-8"},
        {"", "f.json:1:1: malformed JSON: syntax error while parsing value - unexpected end of input"},
        // The text the parser stopped in is never quoted (it may be a key): the place says where it is.
        {"{\"key\": \"Kx7Qp2\" x}",
         "f.json:1:18: malformed JSON: syntax error while parsing object - invalid literal; "
         "expected '}'"},
        {"[\"Kx7Qp2\\q\"]",
         "f.json:1:10: malformed JSON: syntax error while parsing value - invalid string: "
         "forbidden character after backslash\n"},
        {"[12.5e400]", "f.json:1:2: number out of range: 1e401\n"},
        {"[-0.0071e999]", "f.json:1:2: number out of range: -7e996\n"},
    };
    for (const RefusedCase& c : cases) {
        ContentError error;
        auto document = JsonDocument::Parse(c.text, "f.json", error);
        EXPECT_EQ(document, nullptr) << c.error;
        // A case ending in a line break is the whole message.
        const std::string message = error.ToString() + (c.error.back() == '\n' ? "\n" : "");
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(message.rfind(c.error, 0), 0u) << error.ToString();
    }
}

TEST(JsonDocument, AcceptsNestingUpToTheLimit) {
    ContentError error;
    // Pins the limit from the accepting side; the cases above pin it from the other.
    std::string deepest = std::string(JsonDocument::MAX_DEPTH, '[') + std::string(JsonDocument::MAX_DEPTH, ']');
    EXPECT_NE(JsonDocument::Parse(deepest, "f.json", error), nullptr) << error.ToString();
}

TEST(JsonDocument, KnowsWhereEachValueAndMemberBegins) {
    ContentError error;
    auto document = JsonDocument::Parse("{ \"a\": [10, {\"b\": true}],\n\t\"c\" :\"x\" }", "f.json", error);
    ASSERT_NE(document, nullptr) << error.ToString();
    // Kept as a reference, since a copy would have addresses the document does not know. A
    // member's place is that of its key: "a" is found at column 3, though its array opens at
    // column 8. The tab on the second line counts as one column.
    const auto& root = document->Root();
    EXPECT_EQ(document->Where(&root), "f.json:1:1");
    EXPECT_EQ(document->Where(&root["a"]), "f.json:1:3");
    EXPECT_EQ(document->Where(&root["a"][0]), "f.json:1:9");
    EXPECT_EQ(document->Where(&root["a"][1]), "f.json:1:13");
    EXPECT_EQ(document->Where(&root["a"][1]["b"]), "f.json:1:14");
    EXPECT_EQ(document->Where(&root["c"]), "f.json:2:2");
    // A value from outside the document has no known place, so the answer is the file name alone.
    nlohmann::json elsewhere = 1;
    EXPECT_EQ(document->Where(&elsewhere), "f.json");
}

}  // namespace
}  // namespace engine
