#pragma once
#include "core/Delegate.h"
#include "core/NotificationParams.h"
#include "core/NotificationType.h"

namespace core {

// A bus handler. Build it from (object, member function) so that subscribing
// the same method of the same object twice is recognised:
//   Subscribe(NotificationType::GameOnAnswer, {this, &GameController::OnAnswerHandler});
using NotificationHandler =
    Delegate<void(NotificationType notificationType, const NotificationParamsPtr& notificationParams)>;

}  // namespace core
