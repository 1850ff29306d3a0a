#pragma once
// Shared set-up for the user-interface tests: an engine with scripted input and the event
// system, canvases and rectangles placed by their lower-left corner, and a component that
// records the pointer events it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace kvx::test {

// Starts the input frame, as the window layer does.
class InputPump final : public EngineSystem {
public:
    explicit InputPump(Input& input) : input_(input) {}
    void PollInput() override { input_.BeginFrame(); }

private:
    Input& input_;
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine.AddSystem<InputPump>(input);
        events = &engine.AddSystem<EventSystem>();
        events->SetScreenSize({1600, 900});
    }

    // A canvas whose units are screen pixels.
    Canvas* PixelCanvas(int sortingOrder = 0) {
        GameObject* go = GameObject::Create("Canvas");
        auto* c = go->AddComponent<Canvas>();
        c->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        c->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        c->UpdateLayout(Vector2(events->screenSize()));
        return c;
    }

    // A rectangle whose lower-left corner is (x, y) from the parent's lower left.
    static RectTransform* Place(const std::string& name, Component* parent, float x, float y, float w, float h) {
        RectTransform* rt = RectTransform::Create(name, &parent->transform());
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return rt;
    }
    static Image* Panel(const std::string& name, Component* parent, float x, float y, float w, float h) {
        return Place(name, parent, x, y, w, h)->gameObject().AddComponent<Image>();
    }

    void Frame(int n = 1) { engine.RunFrames(n); }
    void Tap(Vector2 p) {
        input.PressMouseButton(0, p);
        Frame();
        input.ReleaseMouseButton(0, p);
        Frame();
    }

    Engine engine;
    Input input;
    EventSystem* events = nullptr;
};

// Records "event:object" for every pointer event it gets.
class EventRecorder final : public Component,
                            public IPointerEnterHandler,
                            public IPointerExitHandler,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IPointerClickHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler {
    KVX_COMPONENT(EventRecorder)
public:
    explicit EventRecorder(std::vector<std::string>* log = nullptr) : log_(log) {}
    void OnPointerEnter(PointerEventData& e) override { Add("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Add("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Add("down", e); }
    void OnPointerUp(PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(PointerEventData& e) override { Add("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Add("begindrag", e); }
    void OnDrag(PointerEventData& e) override { Add("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Add("enddrag", e); }

private:
    void Add(const char* what, const PointerEventData& e) {
        if (log_) log_->push_back(std::string(what) + ":" + name() + ":" + std::to_string(e.pointerId));
    }
    std::vector<std::string>* log_;
};

} // namespace kvx::test
