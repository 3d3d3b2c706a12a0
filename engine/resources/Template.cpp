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

constexpr int MAX_NESTING = 16;

std::shared_ptr<void> LoadTemplate(const std::filesystem::path& base, std::string_view) {
    auto file = Resources::FindFile(base, {".json"});
    if (!file) return nullptr;
    return Template::FromFile(*file);
}

const bool g_templateLoaderRegistered = (Resources::RegisterLoader<Template>(LoadTemplate), true);

// Where paths of one template resolve: its root, or the roots of a scene.
struct Scope {
    GameObject* root = nullptr;
    std::vector<GameObject*> sceneRoots;
    bool isScene = false;

    GameObject* Resolve(std::string_view path) const {
        if (!isScene) {
            if (!root) return nullptr;
            if (path.empty() || path == ".") return root;
            Transform* t = root->GetTransform()->Find(path);
            return t ? t->GetGameObject() : nullptr;
        }
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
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

std::shared_ptr<Template> Template::FromFile(const std::filesystem::path& file, std::vector<ContentError>* errors) {
    (void)g_templateLoaderRegistered;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ContentError e{file.string(), "", "", "cannot open the file"};
        Log::Error(e.ToString());
        if (errors) errors->push_back(e);
        return nullptr;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    try {
        return FromJson(nlohmann::json::parse(text), file.string());
    } catch (const nlohmann::json::parse_error& e) {
        std::string message = DescribeParseError(file.string(), text, e);
        Log::Error(message);
        if (errors) errors->push_back({file.string(), "", "", message});
        return nullptr;
    }
}

std::shared_ptr<Template> Template::FromJson(nlohmann::json root, std::string sourceName) {
    auto t = std::make_shared<Template>();
    t->_json = std::move(root);
    t->_source = std::move(sourceName);
    return t;
}

// Builds objects from template nodes. Objects are created dormant (no hooks)
// and woken together once everything is set.
class TemplateInstantiator {
public:
    explicit TemplateInstantiator(ReadContext& ctx) : _ctx(ctx) {}

    GameObject* Build(const nlohmann::json& node, Transform* parent, const std::shared_ptr<Scope>& scope,
                      const std::string& path, int depth) {
        if (!node.is_object()) {
            _ctx.objectPath = path;
            _ctx.field.clear();
            _ctx.Error("expected an object node, got " + DescribeJson(node));
            return nullptr;
        }
        if (node.contains("template")) return BuildNested(node, parent, scope, path, depth);
        return BuildPlain(node, parent, scope, path, depth);
    }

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
    static std::string NodeName(const nlohmann::json& node, ReadContext& ctx, const std::string& parentPath) {
        auto it = node.find("name");
        if (it == node.end()) return "GameObject";
        if (!it->is_string()) {
            ctx.objectPath = parentPath;
            ctx.field = "name";
            ctx.Error("expected a string, got " + DescribeJson(*it));
            return "GameObject";
        }
        return it->get<std::string>();
    }

    void CheckKeys(const nlohmann::json& node, std::initializer_list<std::string_view> allowed) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            bool known = false;
            for (auto a : allowed) known = known || it.key() == a;
            if (!known) {
                _ctx.field.clear();
                std::string list;
                for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
                _ctx.Error("unknown key '" + it.key() + "' (expected " + list + ")");
            }
        }
    }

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

    GameObject* BuildPlain(const nlohmann::json& node, Transform* parent, const std::shared_ptr<Scope>& scope,
                           const std::string& parentPath, int depth) {
        std::string name = NodeName(node, _ctx, parentPath);
        std::string path = JoinPath(parentPath, name);
        _ctx.objectPath = path;
        _ctx.field.clear();
        CheckKeys(node, {"name", "active", "transform", "components", "children"});

        // The transform kind comes first: it is made with the object.
        const nlohmann::json* transformJson = nullptr;
        const TypeInfo* transformInfo = TypeRegistry::Instance().Find(TypeId::Of<Transform>());
        std::unique_ptr<Component> transform;
        void* transformExact = nullptr;
        if (auto it = node.find("transform"); it != node.end()) {
            transformJson = &*it;
            if (auto type = it->find("type"); it->is_object() && type != it->end()) {
                if (const TypeInfo* info = FindComponentType(*type, true)) transformInfo = info;
            }
        }
        if (transformInfo && transformInfo->createComponent) {
            auto created = transformInfo->createComponent();
            transform = std::move(created.first);
            transformExact = created.second;
        } else {
            transform = std::make_unique<Transform>();
            transformExact = transform.get();
        }
        std::unique_ptr<Transform> typedTransform(static_cast<Transform*>(transform.release()));
        GameObject* object = Transform::CreateObject(name, std::move(typedTransform), parent, true);
        _created.push_back(object);
        if (scope && !scope->isScene && !scope->root) scope->root = object;
        if (scope && scope->isScene && !parent) scope->sceneRoots.push_back(object);

        if (transformJson && transformInfo) {
            _ctx.objectPath = path;
            ReadRecordFields(*transformInfo, transformExact, *transformJson, _ctx, {"type"});
        }
        if (auto it = node.find("active"); it != node.end()) {
            _ctx.field = "active";
            bool active = true;
            if (ReadValue(*it, active, _ctx)) object->_activeSelf = active;
        }
        if (auto it = node.find("components"); it != node.end()) AddComponents(object, *it, path);
        if (auto it = node.find("children"); it != node.end()) BuildChildren(object, *it, scope, path, depth);
        return object;
    }

    void AddComponents(GameObject* object, const nlohmann::json& list, const std::string& path) {
        _ctx.objectPath = path;
        _ctx.field = "components";
        if (!list.is_array()) {
            _ctx.Error("expected an array of components, got " + DescribeJson(list));
            return;
        }
        for (const auto& spec : list) {
            _ctx.objectPath = path;
            _ctx.field = "components";
            if (!spec.is_object() || !spec.contains("type")) {
                _ctx.Error("a component needs a \"type\", got " + DescribeJson(spec));
                continue;
            }
            const TypeInfo* info = FindComponentType(spec["type"], false);
            if (!info) continue;
            auto [component, exact] = info->createComponent();
            Component* added = object->AddComponent(std::move(component));
            _ctx.field.clear();
            if (auto enabled = spec.find("enabled"); enabled != spec.end()) {
                _ctx.field = info->name + ".enabled";
                bool value = true;
                if (ReadValue(*enabled, value, _ctx)) added->_enabled = value;
            }
            _ctx.field.clear();
            ReadRecordFields(*info, exact, spec, _ctx, {"type", "enabled"});
        }
    }

    void BuildChildren(GameObject* object, const nlohmann::json& list, const std::shared_ptr<Scope>& scope,
                       const std::string& path, int depth) {
        if (!list.is_array()) {
            _ctx.objectPath = path;
            _ctx.field = "children";
            _ctx.Error("expected an array of child objects, got " + DescribeJson(list));
            return;
        }
        for (const auto& child : list) Build(child, object->GetTransform(), scope, path, depth);
    }

    Component* FindComponentByTypeName(GameObject* object, const TypeInfo& info) {
        for (auto& c : object->Components())
            if (DemangleTypeName(typeid(*c)) == info.name) return c.get();
        return nullptr;
    }

    GameObject* BuildNested(const nlohmann::json& node, Transform* parent, const std::shared_ptr<Scope>& outerScope,
                            const std::string& parentPath, int depth) {
        std::string name = NodeName(node, _ctx, parentPath);
        _ctx.objectPath = JoinPath(parentPath, node.contains("name") ? name : std::string("(template)"));
        _ctx.field = "template";
        CheckKeys(node, {"template", "name", "active", "transform", "components", "children", "overrides"});
        const auto& ref = node["template"];
        if (!ref.is_string()) {
            _ctx.Error("expected a template resource path, got " + DescribeJson(ref));
            return nullptr;
        }
        if (depth >= MAX_NESTING) {
            _ctx.Error("templates nest more than " + std::to_string(MAX_NESTING) +
                       " deep (does a template include itself?)");
            return nullptr;
        }
        auto nested = Resources::Load<Template>(ref.get<std::string>());
        if (!nested) {
            _ctx.Error("unresolved reference: no template at resource path '" + ref.get<std::string>() + "'");
            return nullptr;
        }

        // The nested template is read in its own context: its errors name its own file,
        // its paths resolve from its own root.
        ReadContext inner(nested->SourceName());
        auto innerScope = std::make_shared<Scope>();
        inner.resolvePath = [innerScope](std::string_view p) { return innerScope->Resolve(p); };
        TemplateInstantiator builder(inner);
        GameObject* root = builder.Build(nested->Json(), parent, innerScope, parentPath, depth + 1);
        inner.RunFixups();
        _ctx.Absorb(inner);
        _created.insert(_created.end(), builder._created.begin(), builder._created.end());
        if (!root) return nullptr;
        if (outerScope && outerScope->isScene && !parent) {
            // The nested root stands in the scene under its own name.
            auto& roots = outerScope->sceneRoots;
            if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
        }
        if (outerScope && !outerScope->isScene && !outerScope->root) outerScope->root = root;

        if (node.contains("name")) root->SetName(name);
        std::string path = JoinPath(parentPath, root->Name());
        _ctx.objectPath = path;
        if (auto it = node.find("active"); it != node.end()) {
            _ctx.field = "active";
            bool active = true;
            if (ReadValue(*it, active, _ctx)) root->_activeSelf = active;
        }
        if (auto it = node.find("transform"); it != node.end()) {
            const TypeInfo* info = nullptr;
            for (const TypeInfo* t : TypeRegistry::Instance().All())
                if (t->isComponent && t->name == DemangleTypeName(typeid(*root->GetTransform()))) info = t;
            if (info) {
                _ctx.field.clear();
                ReadRecordFields(*info, root->GetTransform(), *it, _ctx, {"type"});
            }
        }
        if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(*it, *innerScope, path);
        if (auto it = node.find("components"); it != node.end()) AddComponents(root, *it, path);
        if (auto it = node.find("children"); it != node.end()) BuildChildren(root, *it, outerScope, path, depth);
        return root;
    }

    void ApplyOverrides(const nlohmann::json& list, const Scope& innerScope, const std::string& path) {
        _ctx.objectPath = path;
        _ctx.field = "overrides";
        if (!list.is_array()) {
            _ctx.Error("expected an array of overrides, got " + DescribeJson(list));
            return;
        }
        for (const auto& o : list) {
            _ctx.objectPath = path;
            _ctx.field = "overrides";
            if (!o.is_object() || !o.contains("type") || !o.contains("fields")) {
                _ctx.Error("an override needs \"type\" and \"fields\" (and \"path\" below the template root), got " +
                           DescribeJson(o));
                continue;
            }
            std::string targetPath = o.value("path", std::string());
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
            if (exact) ReadRecordFields(*info, exact, o["fields"], _ctx);
        }
    }

    // A component's address as its registered type: for single inheritance from
    // Component this is the same address; the factory tells us the offset otherwise.
    static void* ExactPointer(Component* component, const TypeInfo& info) {
        auto probe = info.createComponent();
        auto offset = reinterpret_cast<char*>(probe.second) - reinterpret_cast<char*>(probe.first.get());
        return reinterpret_cast<char*>(component) + offset;
    }

    ReadContext& _ctx;
    std::vector<GameObject*> _created;
};

InstantiateResult InstantiateWithReport(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    InstantiateResult result;
    ReadContext ctx(tmpl.SourceName());
    auto scope = std::make_shared<Scope>();
    scope->isScene = tmpl.IsScene();
    ctx.resolvePath = [scope](std::string_view p) { return scope->Resolve(p); };
    TemplateInstantiator builder(ctx);

    if (tmpl.IsScene()) {
        const auto& objects = tmpl.Json()["objects"];
        if (!objects.is_array()) {
            ctx.Error("\"objects\" must be an array of object nodes, got " + DescribeJson(objects));
        } else {
            for (const auto& node : objects) builder.Build(node, nullptr, scope, "", 0);
        }
        ctx.RunFixups();
        result.roots = scope->sceneRoots;
    } else {
        GameObject* root = builder.Build(tmpl.Json(), nullptr, scope, "", 0);
        ctx.RunFixups();
        if (root) {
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

GameObject* Instantiate(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    return InstantiateWithReport(tmpl, parent, worldPositionStays).root;
}

}  // namespace engine
