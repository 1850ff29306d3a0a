/*
 * Runs a one-time sale on a grid cell. Start reads the price from the merchant's own placement and
 * the ware from the cell above, then Update compares the hero's cell with its own and calls
 * Activate or Deactivate. Those two share the session's merchant slot and price display, so the
 * offer has one holder at a time. Purchase takes the coins, builds the ware and withdraws the
 * offer before the merchant removes itself.
 */
#include "_Scripts/_Enemies/Merchant.h"

#include <cmath>

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

// Gives null when the game or its play mode is missing, so each caller tests the result first.
PlayMode* Session() {
    Game* g = GameVar::g.get();
    return g ? g->playMode.get() : nullptr;
}

// An index outside the palette, such as -1, falls back to white.
Color TileColor(int index) {
    const Game* g = GameVar::g.get();
    if (!g || index < 0 || index >= static_cast<int>(g->tileColors.size())) return Color::white();
    return g->tileColors[static_cast<std::size_t>(index)];
}

GameObject* TemplateOf(int item) {
    PlayMode* pm = Session();
    PlayRenderer* pr = pm ? pm->pr.get() : nullptr;
    return pr && pr->templates ? pr->templates->PlayTemplate(item) : nullptr;
}

} // namespace

std::string Merchant::PriceText(int cost, int language) {
    return (language == kSpanish ? "COSTO: " : "COST: ") + std::to_string(cost);
}

void Merchant::Start() {
    po = GetComponent<PlayObject>();
    sa = GetComponent<SpriteAnimation>();
    PlayObject* p = po.get();
    if (!p) return;
    // Row 248 can still sell into row 249; a merchant in row 249 or higher is removed before it
    // reads a price or a ware.
    if (p->yPos > kTopRow) {
        p->ForcedUnRender();
        return;
    }
    if (p->placement) {
        // Cut to whole coins and held at zero or more: 12.9 costs 12 and -3 costs 0. NaN and
        // infinity count as 0, since casting them to int is undefined.
        const float price = p->placement->Option(0);
        cost = std::isfinite(price) ? std::max(0, static_cast<int>(price)) : 0;
    }
    PlayMode* pm = Session();
    if (pm && pm->levelData) {
        const LevelData& area = *pm->levelData;
        // A placement above wins over a block there. The colour is set before SetItem because
        // SetItem tints the picture with it, and itemNumber follows only once the ware was
        // accepted, so a refused one leaves it at -1.
        if (const Placement* above = area.Placement(p->xPos, p->yPos + 1)) {
            color = TileColor(above->color);
            SetItem(TemplateOf(above->type));
            if (itemObj) itemNumber = above->type;
        } else if (const int block = area.Block(p->xPos, p->yPos + 1, 0); block >= 0) {
            if (GameObject* templ = TemplateOf(block)) {
                color = TileColor(area.Block(p->xPos, p->yPos + 1, 2));
                SetItem(templ);
                if (itemObj) itemNumber = block;
            }
        }
    }
    if (SpriteAnimation* anim = sa.get()) anim->Animate("0102", 0.1f, -1);
}

// A refused template leaves itemObj empty, which keeps Update from making an offer. itemObj is set
// before the picture is looked for, so a ware without a renderer can still be sold.
void Merchant::SetItem(const GameObject* newItem) {
    if (!newItem) return;
    const auto* tpo = newItem->GetComponent<PlayObject>();
    if (!tpo || !tpo->spawnable || newItem->GetComponent<Enemy>()) return;
    itemObj = const_cast<GameObject*>(newItem);
    const SpriteRenderer* look = newItem->GetComponent<SpriteRenderer>();
    if (!look) look = newItem->GetComponentInChildren<SpriteRenderer>(true);
    if (!look) return;
    if (SpriteRenderer* r = item.get()) {
        r->SetSprite(look->sprite());
        r->SetColor(tpo->standardColor ? color : Color::white());
        r->gameObject().SetActive(true);
    }
    if (GameObject* g = glass.get()) g->SetActive(true);
}

void Merchant::Update() {
    if (GameVar::paused || purchased || !itemObj.get()) return;
    const PlayMode* pm = Session();
    const PlayObject* p = po.get();
    if (!pm || !p) return;
    if (pm->GetPlayerGrid() == Vector2Int(p->xPos, p->yPos)) Activate();
    else Deactivate();
}

void Merchant::Activate() {
    if (active) return;
    PlayMode* pm = Session();
    if (!pm) return;
    // Without an ad manager the number 10 is used, which is not kSpanish and so gives the English
    // text.
    const int language = GameVar::adManager ? GameVar::adManager->usedLang : 10;
    if (KVXText* t = pm->costText.get()) t->SetText(PriceText(cost, language));
    if (GameObject* back = pm->costBack.get()) back->SetActive(true);
    pm->merchant = this;
    active = true;
}

void Merchant::Deactivate() {
    if (!active) return;
    // Cleared ahead of the session check, so the flag is reset even when no session is left to
    // clean up.
    active = false;
    PlayMode* pm = Session();
    // Another merchant may have taken the offer meanwhile; only this one's is withdrawn.
    if (!pm || pm->merchant.get() != this) return;
    if (KVXText* t = pm->costText.get()) t->SetText("");
    if (GameObject* back = pm->costBack.get()) back->SetActive(false);
    pm->merchant = nullptr;
}

void Merchant::OnDestroy() { Deactivate(); }

void Merchant::Purchase() {
    PlayMode* pm = Session();
    PlayObject* p = po.get();
    GameObject* ware = itemObj.get();
    // Having exactly the price is enough: 10 coins buy a ware costing 10 and leave 0.
    if (purchased || !pm || !p || pm->coins < cost) return;
    // Set before the coins move, so a second call returns at the guard and Update no longer renews
    // the offer.
    purchased = true;
    pm->coins -= cost;
    pm->UpdateText();
    if (GameObject* g = glass.get()) g->SetActive(false);
    if (SpriteRenderer* r = item.get()) r->gameObject().SetActive(false);
    if (ware) {
        const Vector3 at = transform().position() + transform().up();
        GameObject* made = Instantiate(*ware, at, Quaternion::identity());
        made->SetActive(true);
        if (auto* mpo = made->GetComponent<PlayObject>()) {
            mpo->spawned = true;
            mpo->spawnColor = color;
            mpo->itemType = itemNumber;
            // The seller's cell: a spawned object belongs to its spawner's cell.
            mpo->xPos = p->xPos;
            mpo->yPos = p->yPos;
        }
        if (Game* g = GameVar::g.get()) g->AddToObjects(made);
    }
    pm->ClearBlock(p->xPos, p->yPos);
    // Withdrawn while the session still names this merchant; a later UnRender or OnDestroy then
    // finds active false and does nothing.
    Deactivate();
    // Sold: it does not come back when its cell streams in again.
    Enemy::RetirePlacement(p->xPos, p->yPos);
    p->ForcedUnRender();
}
