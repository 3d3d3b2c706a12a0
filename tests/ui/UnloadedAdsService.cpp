/*
 * Registers the ad-free service for injection under its interface.
 */
#include "tests/ui/UnloadedAdsService.h"

#include "core/Inject.h"

FABULA_INJECTION(ui::testing::UnloadedAdsService, {
    inject.Base<core::Service>();
    inject.Alias<services::ads::IAdsService>();
});
