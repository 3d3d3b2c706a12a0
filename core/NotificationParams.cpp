/*
 * Builds notification payloads, reads integers out of them and turns them into text for logs. The
 * integer path starts in the header: DataAs calls IntegerIn, which widens the stored value to 64
 * bits, and the header then narrows it to the wanted type if it fits. AnyToText uses the same
 * IntegerIn, so it prints the integer types that DataAs can read.
 */
#include "core/NotificationParams.h"

#include <cstdint>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/TypeName.h"

namespace core {

namespace {
// Succeeds only when the any holds exactly a T. It fills just the field that `isUnsigned` selects
// and leaves `out` untouched on a mismatch, so IntegerIn can offer the same object to the next
// type.
template <class T>
bool Take(const std::any& value, StoredInteger& out) {
    const T* stored = std::any_cast<T>(&value);
    if (!stored) return false;
    out.isUnsigned = std::is_unsigned_v<T>;
    if constexpr (std::is_unsigned_v<T>) {
        out.unsignedValue = *stored;
    } else {
        out.signedValue = *stored;
    }
    return true;
}
}  // namespace

std::optional<StoredInteger> IntegerIn(const std::any& value) {
    // std::any_cast does not convert between types, so each integer type has to be tried by name;
    // a stored short is not found by asking for an int. An empty any matches none of them.
    StoredInteger out;
    if (Take<int>(value, out) || Take<unsigned>(value, out) || Take<long>(value, out) ||
        Take<unsigned long>(value, out) || Take<long long>(value, out) || Take<unsigned long long>(value, out) ||
        Take<short>(value, out) || Take<unsigned short>(value, out) || Take<signed char>(value, out) ||
        Take<unsigned char>(value, out))
        return out;
    return std::nullopt;
}

void NotificationParams::ReportIntegerOutOfRange(const std::string& wanted) const {
    // For example, an int of -1 read with DataAs<unsigned> ends here: it is out of range for
    // unsigned, so the handler gets nullopt instead of a wrapped 4294967295.
    engine::Log::Warning("A notification payload holds {0} ({1}), which does not fit in {2}; read as no payload",
                         AnyToText(data), engine::DemangleTypeName(data.type()), wanted);
}

std::string AnyToText(const std::any& value) {
    if (!value.has_value()) return {};
    if (auto* s = std::any_cast<std::string>(&value)) return *s;
    // A string literal put into an any is held as const char*, so it needs its own case beside
    // std::string. A null pointer becomes "", since a std::string must not be built from null.
    if (auto* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
    if (auto integer = IntegerIn(value))
        return integer->isUnsigned ? std::to_string(integer->unsignedValue) : std::to_string(integer->signedValue);
    if (auto* f = std::any_cast<float>(&value)) return engine::FloatToString(*f);
    if (auto* d = std::any_cast<double>(&value)) return engine::FloatToString(*d);
    if (auto* b = std::any_cast<bool>(&value)) return *b ? "True" : "False";
    return engine::DemangleTypeName(value.type());
}

NotificationParamsPtr NotificationParams::Get(std::any data) {
    return std::make_shared<NotificationParams>(std::move(data));
}

std::string NotificationParams::ToString() const {
    return engine::Format("[NotificationParams: data={0}]", AnyToText(data));
}

// The value goes into `Data`, not the inherited `data`, so DataAs on the result finds nothing; a
// handler has to cast to this class and read `Data`.
std::shared_ptr<ShowViewNotificationParams> ShowViewNotificationParams::Get(core::ViewName viewName,
                                                                            ViewCreationOptions options,
                                                                            std::any data) {
    auto params = std::make_shared<ShowViewNotificationParams>();
    params->ViewName = viewName;
    params->Options = options;
    params->Data = std::move(data);
    return params;
}

std::string ShowViewNotificationParams::ToString() const {
    return engine::Format("[ShowViewNotificationParams: ViewName={0}, Options={1}, Data={2}]", ViewNameText(ViewName),
                          static_cast<int32_t>(Options), AnyToText(Data));
}

std::shared_ptr<CloseViewNotificationParams> CloseViewNotificationParams::Get(core::ViewName viewName, bool instant) {
    auto params = std::make_shared<CloseViewNotificationParams>();
    params->ViewName = viewName;
    params->Instant = instant;
    return params;
}

std::string CloseViewNotificationParams::ToString() const {
    return engine::Format("[CloseViewNotificationParams: ViewName={0}, Instant={1}]", ViewNameText(ViewName),
                          Instant ? "True" : "False");
}

std::string ShowAlertNotificationParams::ToString() const {
    // Shows the handler's type name or nothing, so the log tells whether a close handler is set
    // but not which one.
    std::string closeDelegate = CloseDelegate ? engine::TypeName<AlertCloseHandler>() : std::string();
    return engine::Format(
        "[ShowAlertNotificationParams: AlertType={0}, CloseDelegate={1}, Payload={2}, Title={3}, Body={4}, "
        "PositiveButtonText={5}, NegativeButtonText={6}]",
        AlertDialogTypeName(AlertType), closeDelegate, AnyToText(Payload), Title, Body, PositiveButtonText,
        NegativeButtonText);
}

std::string UiBlockingNotificationParams::ToString() const {
    return engine::Format("[UiBlockingNotificationParams: OperationDescription={0}]", OperationDescription);
}

std::string ShakeCameraNotificationParams::ToString() const {
    return engine::Format("[ShakeCameraNotificationParams: Duration={0}]", Duration);
}

}  // namespace core
