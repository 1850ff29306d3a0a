/*
 * Joins two grid cells with an input and an output at both ends, and stretches a sprite between
 * them. In play, a two-way line first decides which end takes power and which gives it; then a
 * frame counter keeps the line lit briefly after power stops. Sprites and the outputs' canPower
 * change together, when that counter starts or runs out.
 */
#include "_Scripts/objects/power/PowerLine.h"

#include <cmath>

#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/objects/power/PowerInput.h"
#include "_Scripts/objects/power/PowerSource.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {
// Acts on a difference only, so calling it each frame with the same value does not switch the
// object again.
void SetActive(Component* c, bool on) {
    if (c && c->gameObject().activeSelf() != on) c->gameObject().SetActive(on);
}
} // namespace

void PowerLine::Start() {
    currentSprite = 0;
    const Game* g = power::Hub();
    if (!g || !g->playing) return;
    for (SpriteRenderer* r : {leftEndSprite.get(), rightEndSprite.get(), middleSprite.get()})
        if (r) r->SetSortingOrder(kBackOrder);
}

void PowerLine::SetPoints(Vector2Int a, Vector2Int b) {
    first = a;
    second = b;
    const PlayMode* pm = power::Session();
    const Vector3 origin = pm ? pm->GridOrigin() : Vector3();
    // Half a cell is added to reach the centre: cell (2, 3) lies at (2.5, 3.5) from the grid
    // origin.
    const Vector3 pa = origin + Vector3(a.x + 0.5f, a.y + 0.5f, 0);
    const Vector3 pb = origin + Vector3(b.x + 0.5f, b.y + 0.5f, 0);
    transform().SetPosition(pa);
    // The left end is the first point: the line's own right axis runs from it to the second.
    const Vector3 d = pb - pa;
    const float length = d.magnitude();
    // Two equal points give no direction, and dividing by their zero length would spoil the axis,
    // so the old rotation stays.
    if (length > 1e-6f) transform().SetRight(d * (1 / length));
    auto place = [&](Component* c, Vector3 p) {
        if (c) c->transform().SetPosition(p);
    };
    place(leftInput.get(), pa);
    place(leftPower.get(), pa);
    place(leftEndSprite.get(), pa);
    place(rightInput.get(), pb);
    place(rightPower.get(), pb);
    place(rightEndSprite.get(), pb);
    if (SpriteRenderer* m = middleSprite.get()) {
        m->transform().SetPosition((pa + pb) * 0.5f);
        // The middle piece is stretched to the distance between the centres: cells (0, 0) and (3,
        // 4) give 5.
        m->transform().SetLocalScale({std::max(0.0f, length), 1, 1});
    }
}

void PowerLine::Update() {
    // A line runs in play only, paused or not, so the hold counts frames.
    const Game* g = power::Hub();
    if (!g || !g->playing) return;
    // Counting down comes before the refill, so after the last powered frame the line stays lit
    // for kHoldFrames - 1 more frames.
    if (poweredTime > 0) --poweredTime;
    if (!oneDirection) SwitchEnds();
    const PowerInput* l = leftInput.get();
    const PowerInput* r = rightInput.get();
    if ((l && l->powered) || (r && r->powered)) poweredTime = kHoldFrames;
    const int index = poweredTime > 0 ? 1 : 0;
    if (index != currentSprite) ShowSet(index);
}

// Power entering at one end leaves at the other, so the far input and the near output are switched
// off. This stops the line from feeding itself. If both inputs are powered, the left one wins.
void PowerLine::SwitchEnds() {
    PowerInput* l = leftInput.get();
    PowerInput* r = rightInput.get();
    PowerSource* lp = leftPower.get();
    PowerSource* rp = rightPower.get();
    // A switched-off input keeps the value it had, so the end that took power first keeps it.
    if (l && l->powered) {
        SetActive(r, false);
        SetActive(rp, true);
        SetActive(lp, false);
    } else if (r && r->powered) {
        SetActive(l, false);
        SetActive(lp, true);
        SetActive(rp, false);
    } else {
        // With no power at either end both inputs listen again, so the next power may come from
        // either side.
        SetActive(l, true);
        SetActive(r, true);
        for (PowerSource* p : {lp, rp})
            if (p && p->gameObject().activeSelf()) {
                // The cells must go dark while the output is still active, before it is switched
                // off below.
                p->UnPowerAllBlocks();
                p->poweredBlocks.clear();
            }
        SetActive(lp, false);
        SetActive(rp, false);
    }
}

// canPower is set on both outputs alike; on a two-way line SwitchEnds decides which of them is
// active. The index must be 0 or 1, as it picks the sprites directly.
void PowerLine::ShowSet(int index) {
    const bool on = index == 1;
    if (PowerSource* p = leftPower.get()) p->canPower = on;
    if (PowerSource* p = rightPower.get()) p->canPower = on;
    if (SpriteRenderer* s = leftEndSprite.get()) s->SetSprite(lendSprites[index]);
    if (SpriteRenderer* s = rightEndSprite.get()) s->SetSprite(rendSprites[index]);
    if (SpriteRenderer* s = middleSprite.get()) s->SetSprite(middleSprites[index]);
    currentSprite = index;
}

// Withdrawing comes before Destroy because it needs the outputs and the line's tree still in
// place.
void PowerLine::Dispose() {
    power::Withdraw(gameObject(), {leftPower.get(), rightPower.get()});
    Destroy(&gameObject());
}
