/*
 * Turns JSON descriptions into trees of live objects. The From functions produce a Template that
 * holds the JSON, and InstantiateWithReport walks it with a TemplateInstantiator, which creates
 * objects, fills transforms and components through the type registry, and recurses into children
 * and included templates. Errors and the current location gather in a ReadContext, while a Scope
 * shared with its path resolver records the roots as they are built. The order matters: build the
 * tree, run the fixups, attach it to the parent, and only then wake it, so that hooks meet
 * finished objects.
 */
#include "engine/resources/Template.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TypeRegistry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

std::shared_ptr<void> LoadTemplate(const std::filesystem::path& base, std::string_view) {
    auto file = Resources::FindFile(base, {".json"});
    if (!file) return nullptr;
    return Template::FromFile(*file);
}

// The comma expression registers the loader during static initialization and leaves true as the
// value of the flag.
const bool g_templateLoaderRegistered = (Resources::RegisterLoader<Template>(LoadTemplate), true);

// Where paths of one template resolve: its root, or the roots of a scene.
struct Scope {
    GameObject* root = nullptr;
    std::vector<GameObject*> sceneRoots;
    bool isScene = false;

    // Turns a path into an object, or null when nothing matches. In a template the path starts
    // below the root, so the root's own name is not part of it. In a scene the first segment picks
    // a root object by name and the remainder is looked up below it.
    GameObject* Resolve(std::string_view path) const {
        if (!isScene) {
            if (!root) return nullptr;
            if (path.empty() || path == ".") return root;
            Transform* t = root->GetTransform()->Find(path);
            return t ? t->GetGameObject() : nullptr;
        }
        // "/Canvas/Panel" and "Canvas/Panel" mean the same in a scene: both give first = "Canvas"
        // and rest = "Panel". Without a second slash, rest is empty and the root itself is meant.
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Root names may repeat. A root with the right name that lacks the rest of the path does
        // not end the search, so a later namesake can still match.
        for (GameObject* r : sceneRoots) {
            if (r->Name() != first) continue;
            Transform* t = rest.empty() ? r->GetTransform() : r->GetTransform()->Find(rest);
            if (t) return t->GetGameObject();
        }
        return nullptr;
    }
};

std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

}  // namespace

namespace {

// Shared failure path of the parsing functions: logs the error, hands it to the caller if a list
// was given, and returns the null that the caller passes on.
std::shared_ptr<Template> Refused(const ContentError& error, std::vector<ContentError>* errors) {
    Log::Error(error.ToString());
    if (errors) errors->push_back(error);
    return nullptr;
}

}  // namespace

std::shared_ptr<Template> Template::FromFile(const std::filesystem::path& file, std::vector<ContentError>* errors) {
    (void)g_templateLoaderRegistered;
    ContentError error;
    auto document = JsonDocument::Load(file, error);
    if (!document) return Refused(error, errors);
    return FromDocument(std::move(document));
}

std::shared_ptr<Template> Template::FromText(std::string_view text, std::string sourceName,
                                             std::vector<ContentError>* errors) {
    ContentError error;
    auto document = JsonDocument::Parse(text, std::move(sourceName), error);
    if (!document) return Refused(error, errors);
    return FromDocument(std::move(document));
}

// Leaves _document null, which makes Json() fall back to the copy stored in _json.
std::shared_ptr<Template> Template::FromJson(nlohmann::json root, std::string sourceName) {
    auto t = std::make_shared<Template>();
    t->_json = std::move(root);
    t->_source = std::move(sourceName);
    return t;
}

std::shared_ptr<Template> Template::FromDocument(std::shared_ptr<const JsonDocument> document) {
    auto t = std::make_shared<Template>();
    // The name has to be taken before the next line moves the document away.
    t->_source = document->File();
    t->_document = std::move(document);
    return t;
}

// Builds objects from template nodes. Objects are created dormant (no hooks)
// and woken together once everything is set.
class TemplateInstantiator {
public:
    // Only a reference to the context is kept, so it must outlive the builder.
    explicit TemplateInstantiator(ReadContext& ctx) : _ctx(ctx) {}

    // `depth` counts templates included in templates, `level` objects above this one.
    GameObject* Build(const nlohmann::json& node, Transform* parent, const std::shared_ptr<Scope>& scope,
                      const std::string& path, int depth, int level) {
        // Set before the checks so that an error raised below points at this node.
        _ctx.value = &node;
        if (!node.is_object()) {
            _ctx.objectPath = path;
            _ctx.field.clear();
            _ctx.Error("expected an object node, got " + DescribeJson(node));
            return nullptr;
        }
        // The root is level 0 and its children level 1, so levels 0 to 63 are built and level 64
        // is refused. An included template's root takes the level of the node that includes it, so
        // including does not restart the count.
        if (level >= Template::MAX_HIERARCHY_DEPTH) {
            _ctx.objectPath = path;
            _ctx.field = "children";
            _ctx.Error("objects nest more than " + std::to_string(Template::MAX_HIERARCHY_DEPTH) +
                       " levels deep; this object and everything below it are left out");
            return nullptr;
        }
        if (node.contains("template")) return BuildNested(node, parent, scope, path, depth, level);
        return BuildPlain(node, parent, scope, path, depth, level);
    }

    // Clears the dormant mark on the whole tree before the first refresh, because a refresh can
    // run hooks and those may reach objects under another root. The roots are held as Ref and
    // tested one by one, since a hook may destroy a root whose turn has not come.
    void Wake(const std::vector<GameObject*>& roots) {
        for (GameObject* o : _created) o->_dormant = false;
        std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
        for (auto& r : refs)
            if (r) r->RefreshActiveInHierarchy();
    }

    void Discard() {
        for (auto& ref : std::vector<Ref<GameObject>>(_created.begin(), _created.end()))
            if (ref) DestroyImmediate(ref.Get());
    }

private:
    // A missing name gives "GameObject" silently; a name that is not a string gives the same
    // default with an error, so the object is still built. The error carries the parent's path
    // because this object has no usable name yet.
    static std::string NodeName(const nlohmann::json& node, ReadContext& ctx, const std::string& parentPath) {
        auto it = node.find("name");
        if (it == node.end()) return "GameObject";
        if (!it->is_string()) {
            ctx.objectPath = parentPath;
            ctx.field = "name";
            ctx.value = &*it;
            ctx.Error("expected a string, got " + DescribeJson(*it));
            return "GameObject";
        }
        return it->get<std::string>();
    }

    // Reports unknown keys but does not stop the build. A misspelled "childs" produces an error
    // that lists the allowed keys, and the rest of the node is still read.
    void CheckKeys(const nlohmann::json& node, std::initializer_list<std::string_view> allowed) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            bool known = false;
            for (auto a : allowed) known = known || it.key() == a;
            if (!known) {
                _ctx.field.clear();
                _ctx.value = &it.value();
                std::string list;
                for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                _ctx.Error("unknown key '" + it.key() + "' (expected " + list + ")");
            }
        }
    }

    // Finds a registered type that content may create at this spot, or reports why not and returns
    // null. wantTransform keeps the two kinds apart: transforms are accepted only under
    // "transform", other components only in "components".
    const TypeInfo* FindComponentType(const nlohmann::json& typeJson, bool wantTransform) {
        if (!typeJson.is_string()) {
            _ctx.field = "type";
            _ctx.Error("expected a component type name, got " + DescribeJson(typeJson));
            return nullptr;
        }
        std::string name = typeJson.get<std::string>();
        bool ambiguous = false;
        const TypeInfo* info = TypeRegistry::Instance().FindByName(name, &ambiguous);
        _ctx.field = "type";
        // Tested before the null check, because an ambiguous name also comes back as null and
        // would otherwise be reported as unknown.
        if (ambiguous) {
            _ctx.Error("component type '" + name + "' is ambiguous; use its full name");
            return nullptr;
        }
        if (!info || !info->isComponent) {
            _ctx.Error("unknown component type '" + name + "'");
            return nullptr;
        }
        if (info->isTransform != wantTransform) {
            _ctx.Error(wantTransform ? "'" + name + "' is not a transform type"
                                     : "'" + name + "' is a transform; set it under \"transform\"");
            return nullptr;
        }
        if (!info->createComponent) {
            _ctx.Error("component type '" + name + "' cannot be created from content");
            return nullptr;
        }
        return info;
    }

    // Builds one object from its own node, top down: the object with its transform, then the
    // transform's fields, the active flag, components and children. The object exists before its
    // children because they attach to its transform. Errors in these parts are recorded and the
    // object is returned anyway.
    GameObject* BuildPlain(const nlohmann::json& node, Transform* parent, const std::shared_ptr<Scope>& scope,
                           const std::string& parentPath, int depth, int level) {
        std::string name = NodeName(node, _ctx, parentPath);
        std::string path = JoinPath(parentPath, name);
        _ctx.objectPath = path;
        _ctx.field.clear();
        CheckKeys(node, {"name", "active", "transform", "components", "children"});

        // The transform kind comes first: it is made with the object.
        const nlohmann::json* transformJson = nullptr;
        // Plain Transform is the default and also the fallback: if the node's "type" is refused,
        // the fields are still read, but against this type.
        const TypeInfo* transformInfo = TypeRegistry::Instance().Find(TypeId::Of<Transform>());
        std::unique_ptr<Component> transform;
        void* transformExact = nullptr;
        if (auto it = node.find("transform"); it != node.end()) {
            transformJson = &*it;
            _ctx.value = transformJson;
            if (auto type = it->find("type"); it->is_object() && type != it->end()) {
                if (const TypeInfo* info = FindComponentType(*type, true)) transformInfo = info;
            }
        }
        if (transformInfo && transformInfo->createComponent) {
            auto created = transformInfo->createComponent();
            // The factory returns an owning base pointer and the address as the exact type. Field
            // access needs the second one, which stays valid while ownership moves on, because the
            // component itself does not move.
            transform = std::move(created.first);
            transformExact = created.second;
        } else {
            transform = std::make_unique<Transform>();
            transformExact = transform.get();
        }
        // The cast relies on FindComponentType, which was called with wantTransform true and so
        // lets through only types registered as transforms.
        std::unique_ptr<Transform> typedTransform(static_cast<Transform*>(transform.release()));
        GameObject* object = Transform::CreateObject(name, std::move(typedTransform), parent, true);
        _created.push_back(object);
        // Parents are created before children, so the first object made for a template is its
        // root. Later objects find the slot taken. In a scene, each object without a parent is a
        // root instead.
        if (scope && !scope->isScene && !scope->root) scope->root = object;
        if (scope && scope->isScene && !parent) scope->sceneRoots.push_back(object);

        if (transformJson && transformInfo) {
            _ctx.objectPath = path;
            ReadRecordFields(*transformInfo, transformExact, *transformJson, _ctx, {"type"});
        }
        if (auto it = node.find("active"); it != node.end()) {
            _ctx.field = "active";
            _ctx.value = &*it;
            bool active = true;
            // Written straight to the member while the object is dormant; the refresh in Wake acts
            // on it later. If the value cannot be read, the object keeps its default.
            if (ReadValue(*it, active, _ctx)) object->_activeSelf = active;
        }
        if (auto it = node.find("components"); it != node.end()) AddComponents(object, *it, path);
        if (auto it = node.find("children"); it != node.end())
            BuildChildren(object, *it, scope, path, depth, level + 1);
        return object;
    }

    // Adds the listed components in order. A bad entry is reported and skipped, so the ones after
    // it are still added.
    void AddComponents(GameObject* object, const nlohmann::json& list, const std::string& path) {
        _ctx.objectPath = path;
        _ctx.field = "components";
        _ctx.value = &list;
        if (!list.is_array()) {
            _ctx.Error("expected an array of components, got " + DescribeJson(list));
            return;
        }
        for (const auto& spec : list) {
            _ctx.objectPath = path;
            _ctx.field = "components";
            _ctx.value = &spec;
            if (!spec.is_object() || !spec.contains("type")) {
                _ctx.Error("a component needs a \"type\", got " + DescribeJson(spec));
                continue;
            }
            const TypeInfo* info = FindComponentType(spec["type"], false);
            if (!info) continue;
            // As with transforms, exact is the address to write fields through; it remains usable
            // after the object takes ownership of the component.
            auto [component, exact] = info->createComponent();
            Component* added = object->AddComponent(std::move(component));
            _ctx.field.clear();
            if (auto enabled = spec.find("enabled"); enabled != spec.end()) {
                _ctx.field = info->name + ".enabled";
                _ctx.value = &*enabled;
                bool value = true;
                if (ReadValue(*enabled, value, _ctx)) added->_enabled = value;
            }
            _ctx.field.clear();
            // "type" and "enabled" sit beside the component's own fields and were handled above,
            // so they are kept out of the field lookup.
            ReadRecordFields(*info, exact, spec, _ctx, {"type", "enabled"});
        }
    }

    void BuildChildren(GameObject* object, const nlohmann::json& list, const std::shared_ptr<Scope>& scope,
                       const std::string& path, int depth, int level) {
        if (!list.is_array()) {
            _ctx.objectPath = path;
            _ctx.field = "children";
            _ctx.value = &list;
            _ctx.Error("expected an array of child objects, got " + DescribeJson(list));
            return;
        }
        // The result can be ignored: a child attaches itself to the parent when created, and a
        // failed one has already reported its error while its siblings go on.
        for (const auto& child : list) Build(child, object->GetTransform(), scope, path, depth, level);
    }

    // Matches the exact runtime type, so a component derived from the wanted type is not found.
    // With several of the same type, the first one wins.
    Component* FindComponentByTypeName(GameObject* object, const TypeInfo& info) {
        for (auto& c : object->Components())
            if (DemangleTypeName(typeid(*c)) == info.name) return c.get();
        return nullptr;
    }

    // Builds an included template in place of the node, then applies what the node itself says on
    // top: name, active flag, transform fields, overrides, extra components and extra children.
    // Returns null if the template cannot be loaded or yields no root.
    GameObject* BuildNested(const nlohmann::json& node, Transform* parent, const std::shared_ptr<Scope>& outerScope,
                            const std::string& parentPath, int depth, int level) {
        std::string name = NodeName(node, _ctx, parentPath);
        // The included root's name is not known yet, so errors up to that point use the node's
        // name or a placeholder.
        _ctx.objectPath = JoinPath(parentPath, node.contains("name") ? name : std::string("(template)"));
        _ctx.field = "template";
        CheckKeys(node, {"template", "name", "active", "transform", "components", "children", "overrides"});
        const auto& ref = node["template"];
        _ctx.value = &ref;
        if (!ref.is_string()) {
            _ctx.Error("expected a template resource path, got " + DescribeJson(ref));
            return nullptr;
        }
        // Nodes of the outermost template have depth 0, so includes at depths 0 to 15 proceed and
        // one at depth 16 is refused. This ends the recursion when a template includes itself.
        if (depth >= Template::MAX_TEMPLATE_NESTING) {
            _ctx.Error("templates nest more than " + std::to_string(Template::MAX_TEMPLATE_NESTING) +
                       " deep (does a template include itself?)");
            return nullptr;
        }
        const std::string& resourcePath = ref.get_ref<const std::string&>();
        auto nested = Resources::Load<Template>(resourcePath);
        if (!nested) {
            _ctx.Error("unresolved reference: no template at resource path '" + resourcePath + "'",
                       Resources::DescribeFailure(TypeId::Of<Template>(), TypeName<Template>(), resourcePath));
            return nullptr;
        }

        // The nested template is read in its own context: its errors name its own file,
        // its paths resolve from its own root.
        ReadContext inner(nested->SourceName(), nested->Document());
        auto innerScope = std::make_shared<Scope>();
        // The resolver shares ownership of the scope and looks into it when called, so it sees the
        // root that Build records later.
        inner.resolvePath = [innerScope](std::string_view p) { return innerScope->Resolve(p); };
        TemplateInstantiator builder(inner);
        // The included root hangs under the same parent and at the same level as this node; only
        // the template depth grows.
        GameObject* root = builder.Build(nested->Json(), parent, innerScope, parentPath, depth + 1, level);
        // Runs before the outer node changes anything, so the included template's references
        // settle on its own objects and not on children added below.
        inner.RunFixups();
        _ctx.Absorb(inner);
        // Only the outermost builder calls Wake. Without handing the list up, the included objects
        // would stay dormant.
        _created.insert(_created.end(), builder._created.begin(), builder._created.end());
        if (!root) return nullptr;
        if (outerScope && outerScope->isScene && !parent) {
            // The nested root stands in the scene under its own name.
            auto& roots = outerScope->sceneRoots;
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        // Covers a template whose top node is itself an include: the included root then serves as
        // the root of the outer template too.
        if (outerScope && !outerScope->isScene && !outerScope->root) outerScope->root = root;

        // Without this test, the default "GameObject" from NodeName would replace the name the
        // included template gave its root.
        if (node.contains("name")) root->SetName(name);
        std::string path = JoinPath(parentPath, root->Name());
        _ctx.objectPath = path;
        if (auto it = node.find("active"); it != node.end()) {
            _ctx.field = "active";
            _ctx.value = &*it;
            bool active = true;
            if (ReadValue(*it, active, _ctx)) root->_activeSelf = active;
        }
        if (auto it = node.find("transform"); it != node.end()) {
            const TypeInfo* info = nullptr;
            // The transform kind was fixed when the included root was built. Its registered type
            // is looked up from the live object, and a "type" in the node is passed over.
            for (const TypeInfo* t : TypeRegistry::Instance().All())
                if (t->isComponent && t->name == DemangleTypeName(typeid(*root->GetTransform()))) info = t;
            if (info) {
                _ctx.field.clear();
                ReadRecordFields(*info, root->GetTransform(), *it, _ctx, {"type"});
            }
        }
        // Overrides come before the node's own components and children, so they address what the
        // included template built. Their values are read with the outer context, so references in
        // them resolve from the outer template's root.
        if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(*it, *innerScope, path);
        if (auto it = node.find("components"); it != node.end()) AddComponents(root, *it, path);
        if (auto it = node.find("children"); it != node.end())
            BuildChildren(root, *it, outerScope, path, depth, level + 1);
        return root;
    }

    void ApplyOverrides(const nlohmann::json& list, const Scope& innerScope, const std::string& path) {
        _ctx.objectPath = path;
        _ctx.field = "overrides";
        _ctx.value = &list;
        if (!list.is_array()) {
            _ctx.Error("expected an array of overrides, got " + DescribeJson(list));
            return;
        }
        for (const auto& o : list) {
            _ctx.objectPath = path;
            _ctx.field = "overrides";
            _ctx.value = &o;
            // "path" is optional. For an entry that is not an object this is just a placeholder,
            // since the test below stops before using it.
            auto pathJson = o.is_object() ? o.find("path") : o.end();
            if (!o.is_object() || !o.contains("type") || !o.contains("fields") ||
                (pathJson != o.end() && !pathJson->is_string())) {
                _ctx.Error(
                    "an override needs \"type\" and \"fields\" (and a \"path\" string below the template root), "
                    "got " +
                    DescribeJson(o));
                continue;
            }
            // A missing path becomes an empty one, which Resolve maps to the root of the included
            // template.
            std::string targetPath = pathJson == o.end() ? std::string() : pathJson->get<std::string>();
            GameObject* target = innerScope.Resolve(targetPath);
            if (!target) {
                _ctx.Error("override path '" + targetPath + "' names no object of the template");
                continue;
            }
            _ctx.objectPath = JoinPath(path, targetPath);
            bool ambiguous = false;
            std::string typeName = o["type"].is_string() ? o["type"].get<std::string>() : "";
            const TypeInfo* info = TypeRegistry::Instance().FindByName(typeName, &ambiguous);
            if (!info || !info->isComponent) {
                _ctx.field = "type";
                _ctx.Error(ambiguous ? "component type '" + typeName + "' is ambiguous; use its full name"
                                     : "unknown component type '" + typeName + "'");
                continue;
            }
            Component* component = info->isTransform ? target->GetTransform() : FindComponentByTypeName(target, *info);
            if (!component) {
                _ctx.field = "type";
                _ctx.Error("object has no " + info->name + " to override");
                continue;
            }
            _ctx.field.clear();
            // The pointer must be of the exact registered type: the registry recorded how to get it.
            void* exact = ExactPointer(component, *info);
            // Only the keys under "fields" are written; the component's other values stay as the
            // included template set them.
            if (exact) ReadRecordFields(*info, exact, o["fields"], _ctx);
        }
    }

    // A component's address as its registered type: for single inheritance from
    // Component this is the same address; the factory tells us the offset otherwise.
    static void* ExactPointer(Component* component, const TypeInfo& info) {
        // Creates a throwaway component to measure the distance between its Component address and
        // its exact address, then applies that distance to the real one. If both addresses are
        // equal the offset is 0 and the pointer is unchanged. The probe is destroyed on return.
        auto probe = info.createComponent();
        auto offset = reinterpret_cast<char*>(probe.second) - reinterpret_cast<char*>(probe.first.get());
        return reinterpret_cast<char*>(component) + offset;
    }

    ReadContext& _ctx;
    // Non-owning list of the objects built here and in included templates, kept for waking.
    std::vector<GameObject*> _created;
};

InstantiateResult InstantiateWithReport(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    InstantiateResult result;
    ReadContext ctx(tmpl.SourceName(), tmpl.Document());
    auto scope = std::make_shared<Scope>();
    scope->isScene = tmpl.IsScene();
    ctx.resolvePath = [scope](std::string_view p) { return scope->Resolve(p); };
    TemplateInstantiator builder(ctx);
    // A shape no reader foresaw is an error of this template, never a crash:
    // what was built before it stays and wakes.
    auto guarded = [&ctx](auto&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            ctx.Error(std::string("unreadable template data: ") + e.what());
        }
    };

    if (tmpl.IsScene()) {
        // The const lookup requires the key to exist, which IsScene has just confirmed.
        const auto& objects = tmpl.Json()["objects"];
        if (!objects.is_array()) {
            ctx.value = &objects;
            ctx.Error("\"objects\" must be an array of object nodes, got " + DescribeJson(objects));
        } else {
            guarded([&] {
                // One guard spans the whole loop, so an exception in one node also leaves out the
                // nodes after it.
                for (const auto& node : objects) builder.Build(node, nullptr, scope, "", 0, 0);
            });
        }
        // Runs after the last root is built, so an object can refer to one that comes later in the
        // file.
        guarded([&] { ctx.RunFixups(); });
        result.roots = scope->sceneRoots;
    } else {
        guarded([&] { builder.Build(tmpl.Json(), nullptr, scope, "", 0, 0); });
        guarded([&] { ctx.RunFixups(); });
        // Taken from the scope and not from Build's result, so a root that was created before an
        // exception is still attached, woken and returned.
        if (GameObject* root = scope->root) {
            // The tree is built without a parent and attached afterwards, so worldPositionStays
            // applies to the finished transform. The scene branch does not use the parent.
            if (parent) root->GetTransform()->SetParent(parent, worldPositionStays);
            result.roots.push_back(root);
        }
    }
    builder.Wake(result.roots);
    result.root = result.roots.empty() ? nullptr : result.roots.front();
    if (result.root && !result.root->Control()->object) result.root = nullptr;
    result.errors = ctx.Errors();
    return result;
}

// Returns just the root, which for a scene is the first one; callers who need the error list use
// InstantiateWithReport.
GameObject* Instantiate(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    return InstantiateWithReport(tmpl, parent, worldPositionStays).root;
}

}  // namespace engine
