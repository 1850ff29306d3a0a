#pragma once
// A play session for hazards and ice objects: the power test's fixture keys plus a fuse
// key, fire flags a test can set on an object, and cell helpers.
#include <algorithm>
#include <string>
#include <vector>

#include "../power/PowerTestSupport.h"
#include "_Scripts/objects/hazards/FireFlags.h"
#include "_Scripts/objects/fire/FireInput.h"
#include "engine/core/GameObject.h"

namespace hazardtest {

class HazardTest : public powertest::PowerTest {
protected:
    // f fuse (layer 0).
    bool OpenHazards(const std::string& body) { return OpenLevel("key f 0 79 0 0\n" + body); }
    int Block(int x, int y) { return pm().levelData->Block(x, y, 0); }
    kvx::Vector3 Cell(int x, int y) { return pm().GridOrigin() + kvx::Vector3(x + 0.5f, y + 0.5f, 0); }
    // The object's fire flags, as fire would write them.
    FireInput& FireOn(kvx::Component& c) {
        if (auto* f = c.gameObject().GetComponent<FireInput>()) return *f;
        return *c.gameObject().AddComponent<FireInput>();
    }
    static int Count(const std::vector<int>& sounds, int n) { return static_cast<int>(std::count(sounds.begin(), sounds.end(), n)); }
    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (T* e : kvx::GameObject::FindObjectsOfType<T>())
            if (!e->gameObject().destroyed()) out.push_back(e);
        return out;
    }
};

} // namespace hazardtest
