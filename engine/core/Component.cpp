/*
 * Forwards a component's calls to its GameObject, and through it to the Engine for routines and
 * for switching on and off. The forwarding calls need gameObject_ to be set; SetEnabled also works
 * without it.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace kvx {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

bool Component::isActiveAndEnabled() const { return live_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an object, or on a template, the flag is stored but no OnEnable or OnDisable is
    // sent.
    if (!gameObject_ || gameObject_->isTemplate()) return;
    if (enabled) gameObject_->engine_->EnableComponent(*this);
    else gameObject_->engine_->DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return gameObject_->engine_->StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { gameObject_->engine_->StopRoutine(handle); }
void Component::StopAllRoutines() { gameObject_->engine_->StopAllRoutines(*this); }

} // namespace kvx
