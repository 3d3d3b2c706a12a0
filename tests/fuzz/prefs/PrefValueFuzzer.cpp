// Preference values: how a stored row decodes (its kind, the value column's
// type and contents), and the one structured value the game keeps, the
// options record. Decoded values must read back the same once stored again.
//
// Input: 1 byte column type, 8 bytes integer (little endian), the kind text up
// to a newline, then the text column.
#include <bit>
#include <cstring>
#include <sqlite3.h>

#include "engine/prefs/PrefsStore.h"
#include "services/player/GameOptions.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    if (size < 9) return 0;
    static constexpr int TYPES[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL};
    const int type = TYPES[data[0] % 5];
    uint64_t bits = 0;
    for (int i = 8; i >= 1; --i) bits = (bits << 8) | data[i];
    int64_t integer = 0;
    std::memcpy(&integer, &bits, sizeof integer);
    std::string_view rest = fuzz::AsText(data + 9, size - 9);
    size_t newline = rest.find('\n');
    std::string_view kind = rest.substr(0, newline);
    std::string_view text = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

    using engine::PrefsStore;
    auto value = PrefsStore::DecodeValue(kind, type, integer, text);
    if (value) {
        // Stored again the way the store writes it, the value must decode to itself.
        std::optional<PrefsStore::Value> again;
        if (auto* i = std::get_if<int32_t>(&*value)) again = PrefsStore::DecodeValue("int", SQLITE_INTEGER, *i, "");
        if (auto* f = std::get_if<float>(&*value))
            again = PrefsStore::DecodeValue("float", SQLITE_INTEGER, std::bit_cast<uint32_t>(*f), "");
        if (auto* s = std::get_if<std::string>(&*value)) again = PrefsStore::DecodeValue("string", SQLITE_TEXT, 0, *s);
        // Floats compare by their bits: a stored NaN must come back as that NaN.
        auto bitsOf = [](const PrefsStore::Value& v) {
            return v.index() == 1 ? PrefsStore::Value(static_cast<int32_t>(std::bit_cast<uint32_t>(std::get<float>(v))))
                                  : v;
        };
        if (!again || again->index() != value->index() || bitsOf(*again) != bitsOf(*value)) __builtin_trap();
    }
    auto parsed = services::player::GameOptions::FromJson(text);
    if (services::player::GameOptions::FromJson(parsed.options.ToJson()).options != parsed.options) __builtin_trap();
    return 0;
}
