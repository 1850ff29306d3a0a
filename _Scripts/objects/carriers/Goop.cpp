/*
 * Opens one sticky side on the overlay of the object it is attached to. Start reaches the carrier
 * through the modifier, fetches the overlay, links it to an enemy carrier and opens the side that
 * matches the goop's own rotation; Update then keeps the goop on the carrier's position.
 */
#include "_Scripts/objects/carriers/Goop.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/objects/carriers/StickyOverlay.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

// ---- goop ----------------------------------------------------------------------------------

PlayObject* Goop::Carrier() const {
    const PlayModifier* m = modif.get();
    return m ? m->attached.get() : nullptr;
}

int Goop::SideForAngle(float degrees) {
    // Whole degrees, a half to the even neighbour, then onto 0..359.
    int a = static_cast<int>(std::nearbyint(degrees));
    // The remainder keeps its sign in C++, hence the second step: -90 becomes 270 and opens side
    // 3. An angle of 89.6 has already been rounded to 90 and opens side 2, while 89.4 becomes 89
    // and matches none.
    a = ((a % 360) + 360) % 360;
    switch (a) {
    case 0: return 0;
    case 90: return 2;
    case 180: return 1;
    case 270: return 3;
    default: return -1;
    }
}

GameObject* Goop::OverlayOf(PlayObject& carrier, const GameObject* templ) {
    Transform& t = carrier.transform();
    // The overlay is recognised by its name among the direct children. One already marked
    // destroyed is passed over, so a goop does not open a side on an overlay that is going away.
    for (int i = 0; i < t.childCount(); ++i)
        if (Transform* c = t.GetChild(i); c && c->gameObject().name() == kOverlayName && !c->gameObject().destroyed())
            return &c->gameObject();
    if (!templ) return nullptr;
    GameObject* made = Instantiate(*templ, t.position(), Quaternion::identity());
    // The overlay learns its carrier before it is parented and switched on.
    if (auto* sticky = made->GetComponent<IStickyOverlay>()) sticky->ActFor(carrier);
    made->transform().SetParent(&t, true);
    made->transform().SetRotation(Quaternion::identity());
    // Later goops search for exactly this name; without it each would lay an overlay of its own.
    made->SetName(kOverlayName);
    made->SetActive(true);
    carrier.hasSticky = true;
    return made;
}

void Goop::Start() {
    if (!modif.get()) modif = GetComponent<PlayModifier>();
    if (!po.get()) po = GetComponent<PlayObject>();
    PlayObject* carrier = Carrier();
    if (!carrier) return;
    GameObject* made = OverlayOf(*carrier, overlay.get());
    auto* sticky = made ? made->GetComponent<IStickyOverlay>() : nullptr;
    if (!sticky) {
        Log::Warning("Goop: no sticky overlay for its carrier; it sticks to nothing");
        return;
    }
    Enemy* e = carrier->GetComponent<Enemy>();
    if (e) {
        e->stickyOverlay = dynamic_cast<Component*>(sticky);
        sticky->SetEnemy(*e);
    }
    const RigidBody* body = carrier->GetComponent<RigidBody>();
    // Set for an enemy whatever its body type, and for other carriers only with a dynamic body.
    if ((body && body->bodyType() == RigidBodyType::Dynamic) || e) carrier->specialAttach = true;
    sticky->OpenSide(SideForAngle(transform().eulerAngles().z));
}

void Goop::Update() {
    PlayObject* carrier = Carrier();
    if (!carrier) {
        if (PlayObject* own = po.get()) own->ForcedUnRender();
        return;
    }
    transform().SetPosition(carrier->transform().position());
}
