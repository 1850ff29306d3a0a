/*
 * Links a modifier both ways, to the PlayObject on its own game object and to the object it
 * modifies, whose loadAttach flag it takes over.
 */
#include "_Scripts/play/PlayModifier.h"

#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"

void PlayModifier::Awake() {
    if (PlayObject* po = Own()) po->modif = this;
}

PlayObject* PlayModifier::Own() const { return gameObject().GetComponent<PlayObject>(); }

void PlayModifier::AttachToObject(PlayObject& object) {
    attached = &object;
    object.modifs.emplace_back(this);
    if (object.loadAttach)
        if (PlayObject* own = Own()) own->loadAttach = true;
}
