#pragma once
// Helpers the validator's checks share for templates named by settings: build
// one to look at its root, and require a component at the root.
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/TypeName.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"

namespace tools {

// Builds the template, hands its root to `inspect`, and takes it down again.
template <class F>
void WithInstance(const engine::Template& tmpl, F&& inspect) {
    engine::GameObject* root = engine::Instantiate(tmpl);
    if (!root) return;
    inspect(*root);
    engine::DestroyImmediate(root);
}

// Reports a missing template, or one whose root carries no T; `where` names the field.
template <class T>
void RequireRootComponent(const std::string& where, const std::shared_ptr<engine::Template>& tmpl) {
    if (!tmpl) {
        engine::Log::Error("{0}: no template", where);
        return;
    }
    WithInstance(*tmpl, [&](engine::GameObject& root) {
        if (!root.GetComponent<T>())
            engine::Log::Error("{0} ({1}): no {2} at the template's root", where, tmpl->SourceName(),
                               engine::TypeName<T>());
    });
}

}  // namespace tools
