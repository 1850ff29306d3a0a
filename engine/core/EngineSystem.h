#pragma once
// A facility driven by the frame loop (input, user interface, physics, audio, rendering).
// The engine calls these in this order every frame; see Engine::Frame.
namespace kvx {

class GameObject;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}                 // first thing in a frame
    virtual void UiEvents() {}                  // after input
    virtual void PhysicsStep(float /*dt*/) {}   // after the FixedUpdate calls
    virtual void AfterPhysicsStep() {}          // deliver that step's contact calls
    virtual void PreRender(float /*alpha*/) {}  // after LateUpdate; alpha = step interpolation
    virtual void Render() {}
    virtual void EndFrame() {}                  // after destruction and scene loads
    virtual void SceneUnloading() {}            // before the previous scene's objects go
};

} // namespace kvx
