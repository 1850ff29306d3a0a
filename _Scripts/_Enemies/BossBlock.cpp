/*
 * Each frame the block's scale moves towards one of two sizes, chosen by comparing the boss bar's
 * visibility with flip, and its opacity follows from the scale reached. Start jumps straight to
 * the matching end state, so nothing is animated when the block first appears. The current scale
 * is the only record of progress, so a bar that changes midway simply turns the motion round.
 */
#include "_Scripts/_Enemies/BossBlock.h"

#include <algorithm>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/BorderControl.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/PlayMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

// A missing link between the game and the bar counts as no bar shown.
bool BossBlock::BossBarShown() {
    Game* g = GameVar::g.get();
    const PlayMode* pm = g ? g->playMode.get() : nullptr;
    const auto* bars = pm ? dynamic_cast<const BorderControl*>(pm->bc) : nullptr;
    const GameObject* bar = bars ? bars->bossBar.get() : nullptr;
    return bar && bar->activeSelf();
}

void BossBlock::Show(bool shown) {
    if (SpriteRenderer* r = block.get(); r && r->gameObject().activeSelf() != shown) r->gameObject().SetActive(shown);
}

void BossBlock::SetAlpha(float alpha) {
    if (SpriteRenderer* r = block.get()) r->SetColor({1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)});
}

void BossBlock::Start() {
    SpriteRenderer* r = block.get();
    if (!r) return;
    const bool away = BossBarShown() == flip;
    r->transform().SetLocalScale(away ? smolScale : bigScale);
    SetAlpha(away ? 0 : 1);
    Show(!away);
}

void BossBlock::Update() {
    SpriteRenderer* r = block.get();
    if (!r) return;
    Transform& t = r->transform();
    const float step = kGrowSpeed * Time::deltaTime();
    if (BossBarShown() == flip) {
        if ((t.localScale() - smolScale).sqrMagnitude() <= kAtScale) return;
        t.SetLocalScale(Vector3::MoveTowards(t.localScale(), smolScale, step));
        // With the default sizes, scale 0.5 gives alpha 0, 0.75 gives 0.5 and 1 gives 1.
        SetAlpha((t.localScale().x - 0.5f) * 2);
        // Hidden on arrival and not before, so the shrinking stays visible.
        if ((t.localScale() - smolScale).sqrMagnitude() <= kAtScale) Show(false);
        return;
    }
    Show(true);
    if ((t.localScale() - bigScale).sqrMagnitude() <= kAtScale) return;
    t.SetLocalScale(Vector3::MoveTowards(t.localScale(), bigScale, step));
    SetAlpha((t.localScale().x - 0.5f) * 2);
}
