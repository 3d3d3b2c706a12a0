// Text tables: parse as the locale service does and apply to a table, then
// look every text up again.
#include "services/localization/LocaleTable.h"
#include "tests/fuzz/support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::vector<std::string> notices;
    auto entries = services::localization::LocaleTable::Parse(fuzz::AsText(data, size), "fuzz/text_XX.json", &notices);
    if (!entries) return 0;
    services::localization::LocaleTable table;
    table.Apply(*entries);
    for (const auto& entry : *entries)
        if (!table.Find(entry.LocaleId)) __builtin_trap();  // an applied id must be found
    return 0;
}
