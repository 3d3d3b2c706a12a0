#pragma once
// Helpers the validator's checks share for templates named by settings: build
// one to look at its root, say where its root or a component of the root
// stands, and require a component at the root. A template that lacks what its
// use needs is one cause ("template.json:1:1: no ui::Shroud at the
// template's root") with the settings fields that use it as its places.
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/TypeName.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "tools/fabula-validate/ContentValidator.h"

namespace tools {

// Builds the template, hands its root to `inspect`, and takes it down again.
template <class F>
void WithInstance(const engine::Template& tmpl, F&& inspect) {
    engine::GameObject* root = engine::Instantiate(tmpl);
    if (!root) return;
    inspect(*root);
    engine::DestroyImmediate(root);
}

// "file:line:column" of the template's root object (its name alone when it has no file).
std::string RootPlace(const engine::Template& tmpl);
// The root's component of type `type` (or of a type derived from it) as the
// template gives it; null when the template has none.
const nlohmann::json* RootComponentJson(const engine::Template& tmpl, engine::TypeId type);
// Where that component stands, or its `field` when the template sets it; the
// root's place when the template has no such component.
std::string ComponentPlace(const engine::Template& tmpl, engine::TypeId type, const std::string& field = {});
// Whether content sets a reference there: a value other than null or "".
// (A reference that is set but did not resolve was reported, with its cause,
// when the content was read.)
bool SetsReference(const nlohmann::json* value);

// Reports a template reference at `place` ("file:line:column: field") that
// names no template, unless `set` says content named one, or whose template
// has no T at its root.
template <class T>
void RequireRootComponent(ValidationCollector& collector, const std::string& place, bool set,
                          const std::shared_ptr<engine::Template>& tmpl) {
    if (!tmpl) {
        if (!set) engine::Log::Error("{0}: no template", place);
        return;
    }
    WithInstance(*tmpl, [&](engine::GameObject& root) {
        if (!root.GetComponent<T>())
            collector.ErrorAt(RootPlace(*tmpl) + ": no " + engine::TypeName<T>() + " at the template's root", place);
    });
}

}  // namespace tools
