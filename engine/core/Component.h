#pragma once
// Base of all behaviour attached to a scene object.
//
// Calls, in order within a frame: FixedUpdate (each physics step, before the step, then
// that step's contact calls), Update, routines, LateUpdate. Awake runs once when the
// component is created on an active object (inside AddComponent / Instantiate), OnEnable
// whenever it becomes active and enabled, Start once before its first FixedUpdate or
// Update, OnDisable when it stops being active, OnDestroy at the end of the frame in which
// it was destroyed.
//
// Concrete components put KVX_COMPONENT(ClassName) in their body so that templates can be
// copied with their field values (copy construction). Handle<> fields that point into the
// copied tree are remapped to the copies.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace kvx {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Engine;

class Component : public Trackable {
public:
    Component() = default;
    Component(const Component& other) : Trackable(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Sorting key for every per-frame phase; lower runs first, ties in creation order.
    virtual int ExecutionOrder() const { return 0; }
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual const char* TypeName() const = 0;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Engine calls; override what you need.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // Application notices, sent to active and enabled components only: the run is ending
    // (before the last frame ends), the window gained or lost the input focus, the
    // application was sent to the background (paused) or came back.
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    bool started() const { return started_; }
    bool destroyed() const { return destroyPending_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;            // OnEnable delivered and OnDisable not yet
    bool registered_ = false;      // in the engine's phase lists
    bool destroyPending_ = false;
    std::uint64_t serial_ = 0;     // creation order
};

#define KVX_COMPONENT(Type)                                                                       \
public:                                                                                           \
    std::unique_ptr<::kvx::Component> Clone() const override { return std::make_unique<Type>(*this); } \
    const char* TypeName() const override { return #Type; }                                       \
                                                                                                  \
private:

} // namespace kvx
