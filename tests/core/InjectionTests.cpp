/*
 * Checks how objects become injectable and how their pointers reach the members that ask for them.
 * The parser turns a list of objects into a map from type to pointer, and the injector asks a
 * resolver, here a lookup in that map, for each registered member. The tables at file scope tell
 * both sides what to use: members and base classes for the injector, aliases for the parser.
 * Missing bindings, failing resolvers and faulty aliases each end differently, and the tests pin
 * down which are logged, thrown or ignored.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Inject.h"
#include "core/InjectionAliasesParser.h"
#include "core/Injector.h"
#include "core/Service.h"
#include "engine/base/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace injection_test {

class IDialogs {
public:
    virtual ~IDialogs() = default;
};
class IOther {
public:
    virtual ~IOther() = default;
};
class Dialogs : public core::Service, public IDialogs {};
class DerivedDialogs : public Dialogs {};  // no table of its own: inherits the alias
class Aliased : public core::Service {};   // alias it does not implement
class Plain : public engine::Component {};

class BaseView : public engine::Component {
    // The table further down takes the addresses of protected and private members, so the class
    // has to grant it access with this macro.
    FABULA_INJECTABLE(BaseView);

public:
    IDialogs* Shared() const { return _shared.Get(); }
    Plain* Hidden() const { return _hidden.Get(); }

protected:
    // Registered without Private, so objects of derived classes have it filled too.
    core::Inject<IDialogs> _shared;

private:
    // Registered with Private, so it is filled only when the object's own class is BaseView.
    core::Inject<Plain> _hidden;
};
class DerivedView : public BaseView {
    FABULA_INJECTABLE(DerivedView);

public:
    Dialogs* Own() const { return _own.Get(); }

private:
    core::Inject<Dialogs> _own;
};
// Has no table, so the injector goes on to the one of BaseView and treats the object as one of a
// derived class.
class Unregistered : public BaseView {};

class WithProperty : public engine::Component {
public:
    void SetDialogs(IDialogs* d) { dialogs = d; }
    IDialogs* dialogs = nullptr;
};

}  // namespace injection_test

using namespace injection_test;

// The alias replaces the class as the key: objects of this class are stored under IDialogs and not
// under Dialogs.
FABULA_INJECTION(injection_test::Dialogs, {
    inject.Base<core::Service>();
    inject.Alias<injection_test::IDialogs>();
});
// Compiles although the class does not derive from IOther, because the match is checked only when
// a map is built.
FABULA_INJECTION(injection_test::Aliased, { inject.Alias<injection_test::IOther>(); });
FABULA_INJECTION(injection_test::BaseView, {
    inject("_shared", &injection_test::BaseView::_shared);
    inject.Private("_hidden", &injection_test::BaseView::_hidden);
});
// The Base entry is what leads the injector from this table to the members of BaseView.
FABULA_INJECTION(injection_test::DerivedView, {
    inject.Base<injection_test::BaseView>();
    inject.Private("_own", &injection_test::DerivedView::_own);
});
FABULA_INJECTION(injection_test::WithProperty,
                 { inject.Property("Dialogs", &injection_test::WithProperty::SetDialogs); });

namespace {

class InjectionTest : public ::testing::Test {
protected:
    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    engine::GameObject* object = engine::GameObject::Create("Holder");
    core::InjectionMap map;
    // Reads the fixture's map at the time of each request, so a test may fill or replace the map
    // after the injector exists. A type that is not in the map gives null, which the injector
    // treats as a missing binding.
    core::Injector injector{[this](std::type_index type) -> void* {
        auto it = map.find(type);
        return it == map.end() ? nullptr : it->second.pointer;
    }};
    engine::ScopedLogCapture log;

    template <class T>
    T* Add() {
        return object->AddComponent<T>();
    }
};

TEST_F(InjectionTest, AliasedServiceIsFoundByItsInterfaceOnly) {
    auto* dialogs = Add<Dialogs>();
    auto* plain = Add<Plain>();
    core::InjectionAliasesParser::AppendInjectionMap(
        {core::InjectableObject::Of(*dialogs), core::InjectableObject::Of(*plain)}, map, true);
    EXPECT_EQ(map.count(typeid(IDialogs)), 1u);
    EXPECT_EQ(map.count(typeid(Dialogs)), 0u);
    EXPECT_EQ(map.count(typeid(Plain)), 1u);

    auto* view = Add<DerivedView>();
    injector.InjectFields(*view, true);
    // The map holds untyped pointers, and with two base classes the IDialogs part may lie at a
    // different address than the object itself. The pointer must therefore be converted to the
    // alias type before it is stored.
    EXPECT_EQ(view->Shared(), static_cast<IDialogs*>(dialogs));
    // Asking for the concrete class finds nothing, since the alias took its place as the key.
    EXPECT_EQ(view->Own(), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Could not resolve value for type: injection_test::Dialogs"));
}

TEST_F(InjectionTest, ProtectedBaseFieldsReachSubclassesAndPrivateOnesDoNot) {
    auto* plain = Add<Plain>();
    map = core::InjectionAliasesParser::GenerateInjectionMap({core::InjectableObject::Of(*plain)}, true);
    auto* base = Add<BaseView>();
    auto* derived = Add<DerivedView>();
    auto* unregistered = Add<Unregistered>();
    // All three are passed as the common base class, so the injector has to find the real class at
    // run time.
    for (engine::Object* o : {static_cast<engine::Object*>(base), static_cast<engine::Object*>(derived),
                              static_cast<engine::Object*>(unregistered)})
        injector.InjectFields(*o, true);
    EXPECT_EQ(base->Hidden(), plain);
    EXPECT_EQ(derived->Hidden(), nullptr);
    EXPECT_EQ(unregistered->Hidden(), nullptr);
    ASSERT_NE(injector.GetInjectableFields(*derived), nullptr);
    // BaseView registers two members and DerivedView one, but _hidden stays with BaseView, which
    // leaves two.
    EXPECT_EQ(injector.GetInjectableFields(*derived)->size(), 2u);  // _own, then _shared
    EXPECT_EQ(injector.GetInjectableFields(*derived)->front()->name, "_own");
}

TEST_F(InjectionTest, MissingBindingsLogOncePerFieldAndLeaveFieldsEmpty) {
    auto* view = Add<DerivedView>();
    // Even with the flag set, a missing binding for a field does not throw: it is logged and the
    // next field is tried. With an empty map both visible fields fail, hence two lines.
    injector.InjectFields(*view, true);
    EXPECT_EQ(log->CountContaining("Could not resolve value for type: "), 2u);
    EXPECT_TRUE(log->Contains("Could not resolve value for type: injection_test::IDialogs"));
    EXPECT_EQ(view->Shared(), nullptr);
}

TEST_F(InjectionTest, EachClassIsExaminedOnceAndClassesWithoutMembersAreCachedAsNone) {
    size_t before = injector.ExaminedClassCount();
    auto* first = Add<DerivedView>();
    auto* second = Add<DerivedView>();
    auto* plain = Add<Plain>();
    injector.InjectFields(*first, false);
    injector.InjectFields(*second, false);
    injector.InjectFields(*plain, false);
    injector.InjectFields(*plain, false);
    // Four calls but two classes: DerivedView and Plain are examined once each. That Plain has no
    // members is remembered too, so its second call costs no search.
    EXPECT_EQ(injector.ExaminedClassCount() - before, 2u);
    EXPECT_EQ(injector.GetInjectableFields(*plain), nullptr);
}

TEST_F(InjectionTest, MissingPropertyBindingRaisesWrappedOnlyWithTheFlag) {
    auto* target = Add<WithProperty>();
    try {
        // A missing property binding throws, unlike a missing field binding. The outer message
        // names the wanted type and the target class, and the inner one keeps the cause.
        injector.InjectProperties(*target, true);
        FAIL() << "expected an InjectionException";
    } catch (const core::InjectionException& e) {
        EXPECT_STREQ(e.what(),
                     "Injection Error: Can't inject 'injection_test::IDialogs' into 'injection_test::WithProperty'");
        EXPECT_EQ(e.InnerMessage(), "Could not resolve value for type: injection_test::IDialogs");
    }
    EXPECT_NO_THROW(injector.InjectProperties(*target, false));
    EXPECT_FALSE(log->Contains("Could not resolve"));
}

TEST_F(InjectionTest, ResolverFailureIsWrappedForFields) {
    // A resolver that throws is not the same as one that returns null: with the flag set, its
    // exception is wrapped and passed on for fields as well.
    core::Injector failing([](std::type_index) -> void* { throw std::runtime_error("map broken"); });
    auto* view = Add<BaseView>();
    try {
        failing.InjectFields(*view, true);
        FAIL();
    } catch (const core::InjectionException& e) {
        EXPECT_STREQ(e.what(),
                     "Injection Error: Can't inject 'injection_test::IDialogs' into 'injection_test::BaseView'");
        EXPECT_EQ(e.InnerMessage(), "map broken");
    }
    EXPECT_NO_THROW(failing.InjectFields(*view, false));
}

TEST_F(InjectionTest, InjectWithArgumentsMatchesExactDeclaredTypes) {
    auto* dialogs = Add<Dialogs>();
    auto* view = Add<DerivedView>();
    // The values come from the argument list and not from the map. A field is filled only if its
    // declared type is exactly an argument's class, and the others are left alone without a log
    // line.
    injector.Inject(*view, {core::InjectableObject::Of(*dialogs)});
    EXPECT_EQ(view->Own(), dialogs);
    EXPECT_EQ(view->Shared(), nullptr);  // IDialogs is not the argument's class
    EXPECT_FALSE(log->Contains("Could not resolve"));
}

TEST_F(InjectionTest, AliasFaultsAreGeneralErrorsWithTheClassNames) {
    auto* first = Add<Dialogs>();
    // Inherits the alias of Dialogs, so both objects claim IDialogs.
    auto* second = Add<DerivedDialogs>();
    try {
        core::InjectionAliasesParser::AppendInjectionMap(
            {core::InjectableObject::Of(*first), core::InjectableObject::Of(*second)}, map, true);
        // This handler comes first so that an injection error cannot pass for the plain runtime
        // error expected below.
        FAIL();
    } catch (const core::InjectionException&) {
        FAIL() << "alias faults are not injection errors";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Alias type 'injection_test::IDialogs' is duplicated in classes 'injection_test::Dialogs' and "
                     "'injection_test::DerivedDialogs'");
    }
    // The first object was stored before the second one clashed, and the failed append does not
    // take it out again.
    EXPECT_EQ(map.count(typeid(IDialogs)), 1u);  // what was stored stays

    auto* wrong = Add<Aliased>();
    try {
        core::InjectionAliasesParser::GenerateInjectionMap({core::InjectableObject::Of(*wrong)}, true);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Alias type 'injection_test::IOther' is not assignable from 'injection_test::Aliased'");
    }
}

TEST_F(InjectionTest, ObjectsWithoutAliasAreSkippedUnlessTheirOwnClassIsTheDefault) {
    auto* plain = Add<Plain>();
    auto withoutDefault =
        core::InjectionAliasesParser::GenerateInjectionMap({core::InjectableObject::Of(*plain)}, false);
    EXPECT_TRUE(withoutDefault.empty());
    // With the class itself as the key, passing one object twice is already a duplicate.
    EXPECT_THROW(core::InjectionAliasesParser::GenerateInjectionMap(
                     {core::InjectableObject::Of(*plain), core::InjectableObject::Of(*plain)}, true),
                 std::runtime_error);
}

}  // namespace
