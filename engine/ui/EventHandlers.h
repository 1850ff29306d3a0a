#pragma once
// Interfaces a component implements to receive user-interface events, and the helpers
// that deliver them. A component gets an event only while it is active and enabled.
//
// Delivery to an object calls every handler component on it. "Hierarchy" delivery looks
// from the object up through its parents for the first one that has a handler.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace kvx {

struct IPointerEnterHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
protected:
    ~IPointerEnterHandler() = default;
};
struct IPointerExitHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
protected:
    ~IPointerExitHandler() = default;
};
struct IPointerDownHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
protected:
    ~IPointerDownHandler() = default;
};
struct IPointerUpHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
protected:
    ~IPointerUpHandler() = default;
};
struct IPointerClickHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
protected:
    ~IPointerClickHandler() = default;
};
// At the press, on the object that would take a drag.
struct IInitializePotentialDragHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
protected:
    ~IInitializePotentialDragHandler() = default;
};
struct IBeginDragHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
protected:
    ~IBeginDragHandler() = default;
};
struct IDragHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
protected:
    ~IDragHandler() = default;
};
struct IEndDragHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
protected:
    ~IEndDragHandler() = default;
};
struct IScrollHandler {
    virtual void OnScroll(PointerEventData& e) = 0;
protected:
    ~IScrollHandler() = default;
};
struct ISelectHandler {
    virtual void OnSelect() = 0;
protected:
    ~ISelectHandler() = default;
};
struct IDeselectHandler {
    virtual void OnDeselect() = 0;
protected:
    ~IDeselectHandler() = default;
};

namespace ui {

// Calls `call(handler)` on every live handler of H on the object; true when there was one.
template <class H, class F>
bool Execute(GameObject* target, F&& call) {
    if (!target || target->destroyed()) return false;
    std::vector<Handle<Component>> found;
    for (const auto& c : target->components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) found.emplace_back(c.get());
    for (const auto& h : found) // a handler may disable or destroy another one
        if (Component* c = h.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<H*>(c));
    return !found.empty();
}

template <class H>
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The object itself or its nearest ancestor with a live handler of H.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (!o->destroyed() && HasHandler<H>(*o)) return o;
    return nullptr;
}

template <class H, class F>
GameObject* ExecuteHierarchy(GameObject* object, F&& call) {
    GameObject* handler = GetEventHandler<H>(object);
    if (handler) Execute<H>(handler, call);
    return handler;
}

} // namespace ui
} // namespace kvx
