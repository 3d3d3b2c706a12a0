#pragma once
// Which views the game's code shows, declared once next to the code that
// shows each, so fabula-validate can check that the UiSystemSettings asset
// links a template to every one of them:
//
//   FABULA_SHOWS_VIEW(core::ViewName::WinDialog, game::GameController);
#include <string>
#include <vector>

#include "core/ViewName.h"
#include "engine/base/TypeName.h"

namespace ui {

class ShownViews {
public:
    struct Entry {
        core::ViewName name;
        std::string shownBy;  // the class that shows it
    };

    static void Add(Entry entry);
    // Every declaration, in registration order (a view shown by several parts appears once per part).
    static const std::vector<Entry>& All();
};

template <class ShownBy>
struct ShownViewRegistrar {
    explicit ShownViewRegistrar(core::ViewName name) { ShownViews::Add({name, engine::TypeName<ShownBy>()}); }
};

}  // namespace ui

#define FABULA_SHOWS_VIEW_CONCAT2(a, b) a##b
#define FABULA_SHOWS_VIEW_CONCAT(a, b) FABULA_SHOWS_VIEW_CONCAT2(a, b)
// clang-format off
#define FABULA_SHOWS_VIEW(viewName, ShownBy)                                                          \
    namespace {                                                                                       \
    const ::ui::ShownViewRegistrar<ShownBy> FABULA_SHOWS_VIEW_CONCAT(fabulaShownView_, __LINE__)(     \
        viewName);                                                                                    \
    }
// clang-format on
