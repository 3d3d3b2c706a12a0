#pragma once
// Shared by the fuzz targets: the input as text, and a log that drops its
// lines (the targets exercise the logging code, but printing every rejected
// input would drown the fuzzer's own output).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Log.h"

namespace fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void QuietLog() {
    static const bool quiet = (engine::Log::ClearSinks(), true);
    (void)quiet;
}

}  // namespace fuzz
