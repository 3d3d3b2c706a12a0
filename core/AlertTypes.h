#pragma once
// What an alert offers and how it was closed; carried by the ShowAlert payload.
#include <any>
#include <cstdint>
#include <string_view>

#include "core/Delegate.h"

namespace core {

enum class AlertDialogType : int32_t {
    Ok = 0,     // one button
    YesNo = 1,  // positive and negative buttons
    None = 2,   // no buttons, a waiting wheel
};

enum class AlertCloseResult : int32_t {
    Positive = 0,
    Negative = 1,
};

// Called when an alert closes, with the payload the sender attached.
using AlertCloseHandler = Delegate<void(AlertCloseResult result, const std::any& payload)>;

std::string_view AlertDialogTypeName(AlertDialogType type);

}  // namespace core
