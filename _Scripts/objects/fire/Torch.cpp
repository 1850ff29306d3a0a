/*
 * Switches a torch's light object and sprite together through SetLit, which Start calls for the
 * initial state and Update calls once flames reach an unlit torch.
 */
#include "_Scripts/objects/fire/Torch.h"

#include "_Scripts/data/GameVar.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

void Torch::Start() {
    sr = gameObject().GetComponent<SpriteRenderer>();
    sa = gameObject().GetComponent<SpriteAnimation>();
    fi = gameObject().GetComponent<FireInput>();
    // This comes after the lookups because SetLit draws through sa; without an animation only the
    // light and the flag change.
    SetLit(lit);
}

void Torch::SetLit(bool newLit) {
    if (GameObject* light = lightSource.get()) light->SetActive(newLit);
    lit = newLit;
    SpriteAnimation* a = sa.get();
    if (!a) return;
    if (newLit) {
        a->Animate("01", 0.09f, -1);
    } else {
        a->StopAnimation();
        a->SetSprite(kUnlitSprite);
    }
}

void Torch::Update() {
    if (GameVar::paused) return;
    if (const FireInput* f = fi.get(); f && f->flaming && !lit) SetLit(true);
}
