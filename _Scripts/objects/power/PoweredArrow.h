#pragma once
// An arrow of the icon layer whose direction power reverses: objects riding on it go the
// way it points while it is unpowered and the other way while it is powered (its input by
// touch, or a lit wire or arrow beside its cell). Its look and its effect are its icon
// tile, which it puts on its cell when it starts and takes back to the unpowered form when
// it leaves play; when the tile is taken away, the arrow goes.
#include "_Scripts/play/ObjectHooks.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class PlayObject;
class PowerInput;

class PoweredArrow final : public kvx::Component, public IExtraUnRender {
    KVX_COMPONENT(PoweredArrow)
public:
    static constexpr int kUnpowered = 11, kPowered = 12;  // entries of the hub's icon tiles

    kvx::Handle<PowerInput> pi;
    bool powered = false;
    kvx::Handle<PlayObject> po;

    void Start() override;
    void Update() override;
    void UnRender() override;
    void SetTile(bool on);

private:
    kvx::Vector2Int Cell() const;
};
