/*
 * Creates, activates, searches and copies scene objects, leaving registration and enabling to the
 * engine. A new object comes from Engine::NewObject with its transform already in place, and
 * AddComponent goes through Attach. Copying runs in fixed phases: nodes, components, handle
 * remapping, placement, and last the wake-up, so callbacks meet a finished tree.
 */
#include "engine/core/GameObject.h"

#include <typeinfo>

#include "engine/core/Log.h"

namespace kvx {

// The transform takes index 0 of components_, which the destructor and the copy loop in
// InstantiateTree rely on. Nothing is registered or woken here.
GameObject::GameObject(Engine& engine, std::string name, bool isTemplate)
    : engine_(&engine), name_(std::move(name)), template_(isTemplate), serial_(engine.NextSerial()) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->serial_ = engine.NextSerial();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go before the object; the transform last, since others may read it.
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

// A template parent makes the new object a template too. Only without a parent is the object woken
// from here; otherwise activation is left to SetParent.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Current();
    const bool asTemplate = parent && parent->gameObject().template_;
    GameObject* o = e.NewObject(std::move(name), asTemplate);
    if (parent) o->transform_->SetParent(parent, false);
    else e.AwakeAndEnable(*o);
    return o;
}

GameObject* GameObject::CreateTemplate(std::string name, Transform* parent) {
    Engine& e = Engine::Current();
    if (parent && !parent->gameObject().template_) {
        Log::Warning("a template's parent must be a template; created at the root");
        parent = nullptr;
    }
    GameObject* o = e.NewObject(std::move(name), true);
    if (parent) o->transform_->SetParent(parent, false);
    return o;
}

// A template only records the flag. InstantiateTree copies it, so an object switched off in a
// template starts switched off in the copy.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (template_) return;
    if (active) engine_->AwakeAndEnable(*this);
    else engine_->DisableTree(*this);
}

// On a template or inactive object the component is only stored. Otherwise Awake runs before this
// returns, so values a caller sets through AddComponent's result come too late for it.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->serial_ = engine_->NextSerial();
    components_.push_back(std::move(c));
    if (template_ || !activeInHierarchy_) return;
    raw->awoken_ = true;
    engine_->RegisterComponent(*raw);
    raw->Awake();
    engine_->EnableComponent(*raw);
}

// With duplicate names the first in SceneObjects order wins.
GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* o : Engine::Current().SceneObjects())
        if (o->activeInHierarchy_ && o->name_ == name) return o;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* o : Engine::Current().SceneObjects())
        if (o->activeInHierarchy_ && o->tag_ == tag) return o;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* o : Engine::Current().SceneObjects())
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o);
    return out;
}

// ---- copying --------------------------------------------------------------------

namespace {
// Copies one node, without children or components. Object and transform both enter the map because
// a handle may refer to either.
GameObject* CloneTree(Engine& e, const GameObject& src, CloneContext& ctx) {
    GameObject* copy = e.NewObject(src.name(), false);
    copy->SetTag(src.tag());
    copy->SetLayer(src.layer());
    Transform& dt = copy->transform();
    const Transform& st = src.transform();
    dt.SetLocalPosition(st.localPosition());
    dt.SetLocalRotation(st.localRotation());
    dt.SetLocalScale(st.localScale());
    ctx.copies[&src] = copy;
    ctx.copies[&st] = &dt;
    return copy;
}
} // namespace

GameObject* Engine::InstantiateTree(const GameObject& original, Transform* parent, bool worldPositionStays,
                                   const std::pair<Vector3, Quaternion>* pose) {
    CloneContext ctx;
    CloneContext*& current = CloneContext::Current();
    // Restored afterwards, so an Instantiate call made while components are being cloned does not
    // lose the outer context.
    CloneContext* saved = current;
    current = &ctx;

    // Objects first, then components, so handles can be remapped in one pass.
    struct Pair {
        const GameObject* src;
        GameObject* dst;
    };
    std::vector<Pair> pairs;
    // Links parent_ and children_ directly instead of through SetParent, and goes depth first, so
    // children keep their order.
    std::function<GameObject*(const GameObject&, Transform*)> copyNode = [&](const GameObject& src, Transform* into) {
        GameObject* dst = CloneTree(*this, src, ctx);
        dst->activeSelf_ = src.activeSelf_;
        if (into) {
            dst->transform_->parent_ = into;
            into->children_.push_back(dst->transform_);
        }
        pairs.push_back({&src, dst});
        for (Transform* child : src.transform().children()) copyNode(child->gameObject(), dst->transform_);
        return dst;
    };
    // The root stays unlinked until copying is done; with a parent inside the original tree, the
    // walk would otherwise run into its own copy.
    GameObject* root = copyNode(original, nullptr);
    // Starts at 1 because the copy already has its own transform. Handles copied inside Clone
    // register with ctx.
    for (auto& [src, dst] : pairs)
        for (std::size_t i = 1; i < src->components_.size(); ++i) {
            const Component& sc = *src->components_[i];
            std::unique_ptr<Component> dc = sc.Clone();
            if (typeid(*dc) != typeid(sc))
                Log::Error(std::string("component copied as a different type (missing KVX_COMPONENT?): ") + sc.TypeName());
            dc->gameObject_ = dst;
            dc->serial_ = NextSerial();
            ctx.copies[&sc] = dc.get();
            dst->components_.push_back(std::move(dc));
        }
    current = saved;
    // Needs all components copied first, since a handle may point at one cloned later, and must
    // precede Awake, which would otherwise see handles to the originals.
    ctx.RemapAll();

    // A template keeps its local values whatever the flag says: local position (5,0,0) stays
    // (5,0,0) under the new parent unless a pose is given.
    const bool stays = worldPositionStays && !original.template_;
    if (parent) {
        if (parent->gameObject().template_) {
            Log::Warning("instantiate under a template parent: placed at the root");
        } else {
            // SetParent on an inactive-by-parent copy must not fire callbacks yet.
            root->transform_->parent_ = parent;
            parent->children_.push_back(root->transform_);
            if (stays) {
                root->transform_->SetPosition(original.transform().position());
                root->transform_->SetRotation(original.transform().rotation());
            }
        }
    }
    if (pose) {
        root->transform_->SetPosition(pose->first);
        root->transform_->SetRotation(pose->second);
    }
    AwakeAndEnable(*root);
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return Engine::Current().InstantiateTree(original, parent, worldPositionStays);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    const std::pair<Vector3, Quaternion> pose{position, rotation};
    return Engine::Current().InstantiateTree(original, parent, false, &pose);
}

void Destroy(GameObject* object, float delay) { Engine::Current().ScheduleDestroy(object, delay); }
void Destroy(Component* component, float delay) { Engine::Current().ScheduleDestroy(component, delay); }

// Marks the topmost ancestor: in a chain root, arm, hand, passing hand flags root alone.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* t = &object->transform();
    while (t->parent()) t = t->parent();
    t->gameObject().persistent_ = true;
}

} // namespace kvx
