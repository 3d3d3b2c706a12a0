#pragma once
// Payloads of bus notifications. A notification without payload carries a
// null pointer; handlers of such types must accept that.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/AlertTypes.h"
#include "core/ViewName.h"
#include "engine/base/TypeName.h"
#include "engine/ui/TextAnchor.h"

namespace core {

class NotificationParams;
using NotificationParamsPtr = std::shared_ptr<NotificationParams>;

// The integer an `any` holds, whatever integer type was stored (bool and the
// character types are not integers here); nothing when it holds no integer.
struct StoredInteger {
    bool isUnsigned = false;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
};
std::optional<StoredInteger> IntegerIn(const std::any& value);

// A plain payload: one value of any type in `data`.
class NotificationParams {
public:
    NotificationParams() = default;
    explicit NotificationParams(std::any value) : data(std::move(value)) {}
    virtual ~NotificationParams() = default;

    static NotificationParamsPtr Get(std::any data);

    // For an integer T: the data as a T (a copy), read from whatever integer
    // type was stored; nothing when the data is no integer or does not fit in
    // a T (that case is logged, since the sender and the handler disagree).
    // For any other T: a pointer to the data if it holds exactly a T, else null.
    // Either way the result tests false when there is nothing to read.
    template <class T>
    auto DataAs() const {
        if constexpr (IS_INTEGER<T>) {
            return IntegerDataAs<T>();
        } else {
            return std::any_cast<T>(&data);
        }
    }

    virtual std::string ToString() const;

    std::any data;

private:
    template <class T>
    static constexpr bool IS_INTEGER =
        std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
        !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

    template <class T>
    std::optional<T> IntegerDataAs() const {
        std::optional<StoredInteger> stored = IntegerIn(data);
        if (!stored) return std::nullopt;
        bool fits =
            stored->isUnsigned ? std::in_range<T>(stored->unsignedValue) : std::in_range<T>(stored->signedValue);
        if (!fits) {
            ReportIntegerOutOfRange(engine::TypeName<T>());
            return std::nullopt;
        }
        return stored->isUnsigned ? static_cast<T>(stored->unsignedValue) : static_cast<T>(stored->signedValue);
    }
    void ReportIntegerOutOfRange(const std::string& wanted) const;
};

class ShowViewNotificationParams : public NotificationParams {
public:
    static std::shared_ptr<ShowViewNotificationParams> Get(core::ViewName viewName,
                                                           ViewCreationOptions options = ViewCreationOptions::None,
                                                           std::any data = {});
    std::string ToString() const override;

    core::ViewName ViewName = core::ViewName::Alert;
    ViewCreationOptions Options = ViewCreationOptions::None;
    std::any Data;  // handed to the new view
};

class CloseViewNotificationParams : public NotificationParams {
public:
    static std::shared_ptr<CloseViewNotificationParams> Get(core::ViewName viewName, bool instant = false);
    std::string ToString() const override;

    core::ViewName ViewName = core::ViewName::Alert;
    bool Instant = false;  // close without the hide animation
};

class ShowAlertNotificationParams : public NotificationParams {
public:
    // "[ShowAlertNotificationParams: AlertType=..., CloseDelegate=..., ...]", used in the view manager's log.
    std::string ToString() const override;

    AlertDialogType AlertType = AlertDialogType::Ok;
    std::string Title;
    engine::ui::TextAnchor TitleAlignment = engine::ui::TextAnchor::UpperLeft;
    std::string Body;
    engine::ui::TextAnchor BodyAlignment = engine::ui::TextAnchor::UpperLeft;
    std::string PositiveButtonText;
    std::string NegativeButtonText;   // empty: no negative button
    std::any Payload;                 // handed back to CloseDelegate
    AlertCloseHandler CloseDelegate;  // may be empty
};

class UiBlockingNotificationParams : public NotificationParams {
public:
    explicit UiBlockingNotificationParams(std::string description = {})
        : OperationDescription(std::move(description)) {}
    std::string ToString() const override;

    std::string OperationDescription;
};

class ShakeCameraNotificationParams : public NotificationParams {
public:
    explicit ShakeCameraNotificationParams(float duration = 0) : Duration(duration) {}
    std::string ToString() const override;

    float Duration = 0;  // seconds
};

// Text form of a payload value: text as is, numbers in decimal, other values by type name; "" when empty.
std::string AnyToText(const std::any& value);

}  // namespace core
