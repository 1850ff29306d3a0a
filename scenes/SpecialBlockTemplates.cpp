/*
 * Makes the play objects of two catalogue items from the plain play template, changing the
 * collider and renderer and adding the behaviour component. The function at the end ties the two
 * builders to their item numbers.
 */
#include "scenes/SpecialBlockTemplates.h"

#include "_Scripts/data/Item.h"
#include "_Scripts/objects/hazards/HiddenBlock.h"
#include "_Scripts/objects/hazards/PhaseBlock.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/PlayTemplates.h"

using namespace kvx;

namespace scenes {
namespace {

constexpr int kHiddenBlock = 53, kPhaseMarker = 294;

GameObject* HiddenBlockTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetSize({1, 1});
    t->AddComponent<HiddenBlock>();
    return t;
}

GameObject* PhaseBlockTemplate(const Item& item) {
    GameObject* t = PlainPlayTemplate(item);
    // Collider and renderer stay on the object, switched off, so code that looks them up still
    // finds them. The tests cover an item whose plain template has neither.
    if (auto* box = t->GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto* r = t->GetComponent<SpriteRenderer>()) r->SetEnabled(false);
    t->AddComponent<PhaseBlock>();
    return t;
}

} // namespace

void RegisterSpecialBlockTemplates(ObjectTemplates& templates) {
    templates.Register(kHiddenBlock, HiddenBlockTemplate);
    templates.Register(kPhaseMarker, PhaseBlockTemplate);
}

} // namespace scenes
