/*
 * Checks that services registered for a subsystem class under numbered places are created in the
 * order of those numbers. The registrations stand at file scope, so they exist before any test
 * body runs. The catalogue and its leave-out list are reached through static calls, so what one
 * test changes there is visible to the next.
 */
#include <gtest/gtest.h>

#include "core/Service.h"
#include "core/ServiceCatalogue.h"
#include "core/Subsystem.h"
#include "engine/runtime/Engine.h"

namespace cataloguetest {

// Overrides nothing, so the services it ends up with come from the catalogue.
class Catalogued final : public core::Subsystem {};
class First final : public core::Service {};
class Second final : public core::Service {};
class Third final : public core::Service {};
class Intruder final : public core::Service {};

}  // namespace cataloguetest

// Declared out of order on purpose: places decide, not the order of declaration.
FABULA_SERVICE(cataloguetest::Catalogued, 3, cataloguetest::Third);
FABULA_SERVICE(cataloguetest::Catalogued, 1, cataloguetest::First);
FABULA_SERVICE(cataloguetest::Catalogued, 2, cataloguetest::Second);

namespace cataloguetest {
namespace {

TEST(ServiceCatalogueTest, ASubsystemCreatesItsServicesInPlaceOrder) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    auto* subsystem = engine::GameObject::Create("App")->AddComponent<Catalogued>();
    auto services = subsystem->GetAllServices();
    ASSERT_EQ(services.size(), 3u);
    EXPECT_NE(dynamic_cast<First*>(services[0]), nullptr);
    EXPECT_NE(dynamic_cast<Second*>(services[1]), nullptr);
    EXPECT_NE(dynamic_cast<Third*>(services[2]), nullptr);
}

TEST(ServiceCatalogueTest, TwoServicesClaimingOnePlaceIsAnErrorAndTheFirstKeepsIt) {
    engine::ScopedLogCapture capture;
    // Built after the capture so that its error is caught. The record is refused, which keeps the
    // count at three for the other tests.
    core::ServiceRegistrar<Catalogued, Intruder> intruder(2);
    EXPECT_TRUE(capture->Contains(engine::LogLevel::Error, "both claim place 2 of cataloguetest::Catalogued"));
    auto entries = core::ServiceCatalogue::For(std::type_index(typeid(Catalogued)));
    ASSERT_EQ(entries.size(), 3u);
    // Places start at 1 and entries are sorted, so place 2 is index 1.
    EXPECT_EQ(entries[1].serviceName, "cataloguetest::Second");
}

TEST(ServiceCatalogueTest, AServiceLeftOutIsNotCreatedUntilTheListIsEmptiedAgain) {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    core::ServiceCatalogue::LeaveOut({"cataloguetest::Second"});
    auto* without = engine::GameObject::Create("App")->AddComponent<Catalogued>();
    // The list is consulted while AddComponent creates the services, so emptying it now leaves the
    // first subsystem with two.
    core::ServiceCatalogue::LeaveOut({});
    auto* with = engine::GameObject::Create("App")->AddComponent<Catalogued>();
    auto services = without->GetAllServices();
    ASSERT_EQ(services.size(), 2u);
    EXPECT_NE(dynamic_cast<First*>(services[0]), nullptr);
    EXPECT_NE(dynamic_cast<Third*>(services[1]), nullptr);
    EXPECT_EQ(with->GetAllServices().size(), 3u);
}

}  // namespace
}  // namespace cataloguetest
