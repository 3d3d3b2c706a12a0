#pragma once
// Payloads of bus notifications. A notification without payload carries a
// null pointer; handlers of such types must accept that.
#include <any>
#include <memory>
#include <string>

#include "core/AlertTypes.h"
#include "core/ViewName.h"

namespace core {

class NotificationParams;
using NotificationParamsPtr = std::shared_ptr<NotificationParams>;

// A plain payload: one value of any type in `data` (integers are stored as int).
class NotificationParams {
public:
    NotificationParams() = default;
    explicit NotificationParams(std::any value) : data(std::move(value)) {}
    virtual ~NotificationParams() = default;

    static NotificationParamsPtr Get(std::any data);

    // The data as a T, or null when it holds something else (or nothing).
    template <class T>
    const T* DataAs() const {
        return std::any_cast<T>(&data);
    }

    virtual std::string ToString() const;

    std::any data;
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

// The value a text component takes for its alignment.
using TextAlignmentValue = int32_t;

class ShowAlertNotificationParams : public NotificationParams {
public:
    // "[ShowAlertNotificationParams: AlertType=..., CloseDelegate=..., ...]", used in the view manager's log.
    std::string ToString() const override;

    AlertDialogType AlertType = AlertDialogType::Ok;
    std::string Title;
    TextAlignmentValue TitleAlignment = 0;
    std::string Body;
    TextAlignmentValue BodyAlignment = 0;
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
