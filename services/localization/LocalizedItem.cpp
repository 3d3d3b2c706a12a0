/*
 * Keeps one text field in step with the current language. It looks up its id once the app is
 * initialized and again on each LanguageChanged notification, both times through Apply.
 */
#include "services/localization/LocalizedItem.h"

#include "engine/resources/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace services::localization {

void LocalizedItem::OnAppInitialized() {
    core::DIBehaviour::OnAppInitialized();
    Subscribe(core::NotificationType::LanguageChanged, {this, &LocalizedItem::LanguageChangedHandler});
    // The subscription only brings later changes, so the first text is set here.
    Apply();
}

void LocalizedItem::Apply() {
    if (StringId.empty()) return;
    std::string text = _localeService ? _localeService->GetString(StringId) : std::string();
    // A lookup gives an empty text for an unknown id, so an id stored with an empty text also
    // shows the id.
    SetString(text.empty() ? StringId : text);
}

void LocalizedItem::SetString(const std::string& text) {
    if (auto* field = GetComponent<engine::ui::Text>()) field->SetText(text);
}

void LocalizedItem::LanguageChangedHandler(core::NotificationType, const core::NotificationParamsPtr&) {
    Apply();
}

}  // namespace services::localization

FABULA_COMPONENT(services::localization::LocalizedItem,
                 { field("StringId", &services::localization::LocalizedItem::StringId); });

FABULA_INJECTION(services::localization::LocalizedItem, {
    inject.Base<core::DIBehaviour>();
    inject.Private("_localeService", &services::localization::LocalizedItem::_localeService);
});
