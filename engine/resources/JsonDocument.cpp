/*
 * Parses JSON into a tree that remembers where its values start in the text, so that errors can
 * give a line and column. Parse indexes the line starts, then runs the library's event parser over
 * CountingIterators; Builder receives the events and compares the shared read count with the text
 * to find each token's start. Offsets are filed by the address of the value in the finished tree,
 * and PositionOf looks them up by that address. Load adds reading the file, and LoadOrLog adds
 * logging the failure.
 */
#include "engine/resources/JsonDocument.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "engine/base/FileContents.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Walks the text for the parser and counts what it has read, so the builder
// knows how far the parser is when it reports a value.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The count lives outside the iterator because the parser works on copies; they all have to
    // advance the same number that Builder reads.
    CountingIterator(const char* at, size_t* read) : _at(at), _read(read) {}
    reference operator*() const { return *_at; }
    CountingIterator& operator++() {
        ++_at;
        ++*_read;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return _at == other._at; }
    bool operator!=(const CountingIterator& other) const { return _at != other._at; }

private:
    const char* _at;
    size_t* _read;
};

// How the library names what it expected ("...; expected '}'").
constexpr std::string_view EXPECTED_TOKENS[] = {"<uninitialized>",
                                                "true literal",
                                                "false literal",
                                                "null literal",
                                                "string literal",
                                                "number literal",
                                                "'['",
                                                "'{'",
                                                "']'",
                                                "'}'",
                                                "':'",
                                                "','",
                                                "<parse error>",
                                                "end of input",
                                                "'[', '{', or a literal",
                                                "unknown token"};

// The library's message without its "[json.exception...] parse error at line
// 1, column 5: " prefix, which would repeat our own position, and without
// the text it stopped in ("; last read: '...'"): that may be a key or an
// account id, and the position already says where to look.
std::string Explanation(const json::exception& e) {
    std::string what = e.what();
    // Parser errors are cut at their "syntax error" text; other exceptions only lose the bracketed
    // name in front.
    if (auto pos = what.find(": syntax error"); pos != std::string::npos)
        what = what.substr(pos + 2);
    else if (auto bracket = what.find("] "); bracket != std::string::npos)
        what = what.substr(bracket + 2);
    const size_t excerpt = what.find("; last read: '");
    if (excerpt == std::string::npos) return what;
    std::string expected;
    // Puts back what was expected, which follows the excerpt: "invalid literal; last read: 'nul1';
    // expected '}'" becomes "invalid literal; expected '}'". The excerpt may itself contain ";
    // expected ", so the tail is kept only if it equals a known token exactly.
    if (const size_t at = what.rfind("; expected "); at != std::string::npos && at > excerpt) {
        const std::string_view token = std::string_view(what).substr(at + std::strlen("; expected "));
        for (std::string_view known : EXPECTED_TOKENS)
            if (token == known) expected = what.substr(at);
    }
    return what.substr(0, excerpt) + expected;
}

// A number's size without its digits, "1e400" for 1e400 and "9e409" for
// 9436272075e400: the number could be an account id given an exponent.
std::string Magnitude(std::string_view number) {
    const bool negative = !number.empty() && number.front() == '-';
    const size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(negative ? 1 : 0, e == std::string_view::npos ? e : e - negative);
    // Without a decimal point, the point is taken to stand after the last digit.
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t lead = mantissa.find_first_of("123456789");
    // A mantissa of zeros has no leading digit, and no exponent changes its value.
    if (lead == std::string_view::npos) return negative ? "-0" : "0";
    // The power of ten of the leading digit, before the exponent.
    long long power = lead < point ? static_cast<long long>(point - lead) - 1 : -static_cast<long long>(lead - point);
    // For 9436272075e400 the point is at 10 and the lead at 0, so power is 9 and becomes 409 here.
    // For 0.00123e400 the point is at 1 and the lead at 4, so power goes from -3 to 397.
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool down = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
        long long exponent = 0;
        // Capped at each step, so an exponent with very many digits cannot overflow.
        for (char c : digits) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        power += down ? -exponent : exponent;
    }
    return std::string(negative ? "-" : "") + mantissa[lead] + "e" + std::to_string(power);
}

}  // namespace

// Builds the document from the parser's events (the same way the library's
// own builder does), refusing nesting beyond MAX_DEPTH and recording where
// each value starts. A value's address is final once its container closes:
// elements never move after that, even when the container itself does.
class JsonDocument::Builder {
public:
    // Keeps references to the text and the counter, so both must outlive the parse.
    Builder(JsonDocument& document, std::string_view text, const size_t& read)
        : _document(document), _text(text), _read(read) {}

    bool null() { return Add(json(nullptr)); }
    bool boolean(bool value) { return Add(json(value)); }
    bool number_integer(json::number_integer_t value) { return Add(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Add(json(value)); }
    bool number_float(json::number_float_t value, const std::string&) { return Add(json(value)); }
    bool string(std::string& value) { return Add(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Add(json(std::move(value))); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool key(std::string& name) {
        // The name is copied here before the next line moves it away. This offset, the key's own,
        // becomes the position of the member's value.
        _frames.back().members.emplace_back(name, TokenStart());
        // One key is enough even with nesting: the value's event comes next and uses it before any
        // inner key can replace it.
        _key = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Returning false stops the parser. The position counts characters read, so one less is the
    // offset of the last one read; 0 is kept as it is to avoid wrapping round.
    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
        if (e.id == 406)  // number overflow: the number itself is the place
            _error = _document.ErrorAt(TokenStart(), "number out of range: " + Magnitude(token));
        else
            _error = _document.ErrorAt(position > 0 ? position - 1 : 0, "malformed JSON: " + Explanation(e));
        return false;
    }

    const std::optional<ContentError>& Error() const { return _error; }

private:
    struct Frame {
        // Stays valid while the frame is open, because new values go only into the innermost
        // container and its parents do not grow meanwhile.
        json* container;
        std::vector<uint32_t> elements;                         // arrays
        std::vector<std::pair<std::string, uint32_t>> members;  // objects, by key
    };

    // Between two events the parser only passes white space, ',' and ':'.
    uint32_t TokenStart() {
        // In {"a": 5} the brace leaves _scanFrom at 1, where the key starts. After the key it is
        // 4, and skipping ':' and the space puts the value at 6. Each event that begins a token
        // must call this exactly once, since the call also moves _scanFrom on.
        size_t at = std::min(_scanFrom, _text.size());
        while (at < _text.size() && (_text[at] == ' ' || _text[at] == '\t' || _text[at] == '\n' || _text[at] == '\r' ||
                                     _text[at] == ',' || _text[at] == ':'))
            ++at;
        _scanFrom = _read;
        return static_cast<uint32_t>(at);
    }

    // Puts the value into the innermost open container, or makes it the root if none is open, and
    // returns its address in the tree so that Open can go on filling it.
    json* Place(json&& value, uint32_t start) {
        if (_frames.empty()) {
            _document._root = std::move(value);
            _document._rootOffset = start;
            return &_document._root;
        }
        Frame& frame = _frames.back();
        if (frame.container->is_array()) {
            frame.elements.push_back(start);
            frame.container->get_ref<json::array_t&>().push_back(std::move(value));
            return &frame.container->get_ref<json::array_t&>().back();
        }
        // A repeated key finds the existing slot, so the last value wins.
        json& slot = (*frame.container)[_key];
        slot = std::move(value);
        return &slot;
    }

    // An object member's place is its key's, recorded with the key; Place ignores `start` for it.
    bool Add(json&& value) {
        Place(std::move(value), TokenStart());
        return true;
    }

    bool Open(json&& container) {
        uint32_t start = TokenStart();
        // Checked before the container is placed: MAX_DEPTH open containers are allowed and the
        // next one is refused. This also bounds the recursion of code that walks the tree later.
        if (_frames.size() >= static_cast<size_t>(MAX_DEPTH)) {
            _error = _document.ErrorAt(start, "nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
            return false;
        }
        json* placed = Place(std::move(container), start);
        _frames.push_back(Frame{placed, {}, {}});
        return true;
    }

    bool Close() {
        // Closing brackets do not go through TokenStart, so the scan point is moved past them
        // here; otherwise the next token would appear to start at the bracket.
        _scanFrom = _read;
        Frame frame = std::move(_frames.back());
        _frames.pop_back();
        auto& offsets = _document._offsets;
        // Addresses are taken only now because push_back may have moved earlier elements while the
        // array was growing.
        if (frame.container->is_array()) {
            auto& elements = frame.container->get_ref<json::array_t&>();
            for (size_t i = 0; i < elements.size() && i < frame.elements.size(); ++i)
                offsets[&elements[i]] = frame.elements[i];
        } else {
            auto& members = frame.container->get_ref<json::object_t&>();
            // A repeated key is listed once for each appearance, in text order, so the last offset
            // written belongs to the value that was kept.
            for (const auto& [name, start] : frame.members)
                if (auto it = members.find(name); it != members.end()) offsets[&it->second] = start;
        }
        return true;
    }

    JsonDocument& _document;
    std::string_view _text;
    const size_t& _read;
    size_t _scanFrom = 0;
    std::vector<Frame> _frames;
    std::string _key;
    std::optional<ContentError> _error;
};

// Returns null with error filled in on failure. The document is handed out as const, which keeps
// the addresses in _offsets valid for as long as it lives.
std::shared_ptr<const JsonDocument> JsonDocument::Parse(std::string_view text, std::string file, ContentError& error) {
    if (text.size() > MAX_FILE_BYTES) {
        error = ContentError(file, "", "",
                             Format("{0} bytes of JSON; content files are at most {1}", text.size(), MAX_FILE_BYTES));
        return nullptr;
    }
    auto document = std::make_shared<JsonDocument>();
    document->_file = std::move(file);
    // Has to be complete before parsing starts, because Builder turns offsets into lines through
    // ErrorAt as soon as something fails.
    document->_lineStarts.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') document->_lineStarts.push_back(static_cast<uint32_t>(i + 1));

    size_t read = 0;
    Builder builder(*document, text, read);
    bool parsed = false;
    try {
        parsed = json::sax_parse(CountingIterator(text.data(), &read),
                                 CountingIterator(text.data() + text.size(), &read), &builder);
    } catch (const json::exception& e) {
        error = ContentError(document->_file, "", "", "malformed JSON: " + Explanation(e));
        return nullptr;
    }
    if (!parsed) {
        // Builder's error carries a position; the plain one covers a parse that stopped without
        // recording any.
        error = builder.Error().value_or(ContentError(document->_file, "", "", "malformed JSON"));
        return nullptr;
    }
    return document;
}

std::optional<std::string> JsonDocument::ReadFile(const std::filesystem::path& file, size_t maxBytes,
                                                  ContentError& error) {
    std::string why;
    auto bytes = ReadFileContents(file, maxBytes, why);
    if (!bytes) error = ContentError(file.string(), "", "", why);
    return bytes;
}

std::shared_ptr<const JsonDocument> JsonDocument::Load(const std::filesystem::path& file, ContentError& error) {
    auto text = ReadFile(file, MAX_FILE_BYTES, error);
    if (!text) return nullptr;
    return Parse(*text, file.string(), error);
}

std::shared_ptr<const JsonDocument> JsonDocument::LoadOrLog(const std::filesystem::path& file) {
    ContentError error;
    auto document = Load(file, error);
    if (!document) Log::Error(error.ToString());
    return document;
}

TextPosition JsonDocument::PositionOfOffset(size_t offset) const {
    auto after = std::upper_bound(_lineStarts.begin(), _lineStarts.end(), offset);
    size_t line = static_cast<size_t>(after - _lineStarts.begin());
    return {line, offset - _lineStarts[line - 1] + 1};
}

std::optional<TextPosition> JsonDocument::PositionOf(const nlohmann::json* value) const {
    // The root sits in no container, so Close never files it in _offsets; its offset is kept
    // apart.
    if (value == &_root) return PositionOfOffset(_rootOffset);
    auto it = _offsets.find(value);
    if (it == _offsets.end()) return std::nullopt;
    return PositionOfOffset(it->second);
}

// Falls back to the file name alone for a value that is not part of this tree.
std::string JsonDocument::Where(const nlohmann::json* value) const {
    auto position = PositionOf(value);
    if (!position) return _file;
    return Format("{0}:{1}:{2}", _file, position->line, position->column);
}

// Leaves objectPath and field empty, since at this level only the text position is known.
ContentError JsonDocument::ErrorAt(size_t offset, std::string message) const {
    TextPosition position = PositionOfOffset(offset);
    ContentError error(_file, "", "", std::move(message));
    error.line = position.line;
    error.column = position.column;
    return error;
}

}  // namespace engine
