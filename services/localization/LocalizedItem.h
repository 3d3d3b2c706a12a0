#pragma once
#include <string>

#include "core/DIBehaviour.h"
#include "core/Inject.h"
#include "services/localization/ILocaleService.h"

namespace services::localization {

// Gives the text component of its object the text of `StringId`, and again
// after every language change. An id the table lacks shows the id itself, so
// a missing text is visible instead of blank.
class LocalizedItem : public core::DIBehaviour {
public:
    std::string StringId;  // set by the template

    // Sets the text now (the id itself when the table has no text for it).
    void Apply();
    // Shows `text` as it is, not looked up.
    void SetString(const std::string& text);

protected:
    void OnAppInitialized() override;
    bool WantsFrameUpdates() const override { return false; }

private:
    FABULA_INJECTABLE(services::localization::LocalizedItem);

    void LanguageChangedHandler(core::NotificationType notificationType,
                                const core::NotificationParamsPtr& notificationParams);

    core::Inject<ILocaleService> _localeService;
};

}  // namespace services::localization
