#pragma once
// Which services each subsystem creates, and in which place. A service
// declares its line once, next to its class, so the core never needs to know
// the services built on top of it:
//
//   FABULA_SERVICE(core::AudioSubsystem, 1, services::audio::SoundService);
//
// When a subsystem is added it creates, in ascending place, every service
// declared for its exact class. Places must be unique within a subsystem.
//
// A service whose library is not linked into a program is simply not
// declared there. A program states the services it expects (Expectation) and
// asks Missing() at start, so such a gap is an error instead of a service
// that silently does not exist.
#include <string>
#include <typeindex>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/scene/GameObject.h"

namespace core {

class IService;

class ServiceCatalogue {
public:
    struct Entry {
        std::type_index subsystem;
        std::string subsystemName;
        int place;
        std::string serviceName;
        IService* (*create)(engine::GameObject& owner);
    };

    // The services a program expects one subsystem to have, by full class name.
    struct Expectation {
        std::type_index subsystem;
        std::string subsystemName;
        std::vector<std::string> services;

        template <class SubsystemType>
        static Expectation Of(std::vector<std::string> services) {
            return {std::type_index(typeid(SubsystemType)), engine::TypeName<SubsystemType>(), std::move(services)};
        }
    };

    static void Add(Entry entry);
    // The entries of one subsystem class, in place order, without those left out.
    static std::vector<Entry> For(std::type_index subsystem);
    // Services, by full class name, that subsystems created from now on leave
    // out although they are declared: a test that brings a stand-in of its own
    // under the same interface, or runs without the service. Empty by default.
    static void LeaveOut(std::vector<std::string> serviceNames);
    // One message per subsystem that lacks expected services, naming them;
    // empty when every expected service is declared.
    static std::vector<std::string> Missing(const std::vector<Expectation>& expected);
};

template <class SubsystemType, class ServiceType>
struct ServiceRegistrar {
    explicit ServiceRegistrar(int place) {
        ServiceCatalogue::Add({std::type_index(typeid(SubsystemType)), engine::TypeName<SubsystemType>(), place,
                               engine::TypeName<ServiceType>(), [](engine::GameObject& owner) -> IService* {
                                   return owner.AddComponent<ServiceType>();
                               }});
    }
};

}  // namespace core

#define FABULA_SERVICE_CONCAT2(a, b) a##b
#define FABULA_SERVICE_CONCAT(a, b) FABULA_SERVICE_CONCAT2(a, b)
// clang-format off
#define FABULA_SERVICE(SubsystemType, place, ServiceType)                                               \
    namespace {                                                                                         \
    const ::core::ServiceRegistrar<SubsystemType, ServiceType> FABULA_SERVICE_CONCAT(fabulaService_,    \
                                                                                     __LINE__)(place);  \
    }
// clang-format on
