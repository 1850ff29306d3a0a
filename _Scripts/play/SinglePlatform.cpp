/*
 * On waking, deactivates its own object unless `android` is set.
 */
#include "_Scripts/play/SinglePlatform.h"

#include "engine/core/GameObject.h"

void SinglePlatform::Awake() {
    if (!android) gameObject().SetActive(false);
}
