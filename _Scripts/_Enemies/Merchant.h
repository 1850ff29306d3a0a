#pragma once
// The merchant: sells the object placed above it (or the item block above it) for coins.
// While the hero stands in its cell the price shows and the action button offers to buy;
// a sale takes the coins, makes the ware one cell up and the merchant leaves for good.
// Leaving play while it is the seller on offer takes it off the offer.
#include <string>

#include "_Scripts/play/ObjectHooks.h"
#include "_Scripts/play/PlayServices.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class GameObject;
class SpriteRenderer;
} // namespace kvx

class PlayObject;
class SpriteAnimation;

class Merchant final : public kvx::Component, public IMerchant, public IExtraUnRender {
    KVX_COMPONENT(Merchant)
public:
    static constexpr int kTopRow = 248;  // above it there is no cell for a ware
    static constexpr int kSpanish = 34;

    // ---- template settings ----
    kvx::Handle<kvx::GameObject> glass;
    kvx::Handle<kvx::SpriteRenderer> item;

    // ---- run-time state ----
    kvx::Handle<kvx::GameObject> itemObj;
    int itemNumber = -1;  // the ware's catalogue number, given to the object sold
    bool active = false;
    bool purchased = false;
    int cost = 0;
    kvx::Color color = kvx::Color::white();
    kvx::Handle<PlayObject> po;
    kvx::Handle<SpriteAnimation> sa;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Leaving play (streamed out, removed): off the offer at once.
    void UnRender() override { Deactivate(); }

    // Shows `newItem`'s picture in the case; nothing for a template that is not spawnable or
    // is an enemy.
    void SetItem(const kvx::GameObject* newItem);
    void Activate();
    void Deactivate();
    void Purchase() override;
    // "COST: 10", or in Spanish "COSTO: 10".
    static std::string PriceText(int cost, int language);
};
