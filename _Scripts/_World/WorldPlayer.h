#pragma once
// The figure that walks a world map in world play. It reads the held direction (keys or
// the on-screen arrows) only while it stands, walks to an open, linked neighbour, walks
// on by itself along a corridor and stops at crossings, dead ends, closed cells and map
// objects that stop the player. On each arrival it tells world play where it stands.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

namespace kvx {
class SpriteRenderer;
}
class SpriteAnimator;
class WorldObject;
class WorldPlay;

class WorldPlayer final : public kvx::Component {
    KVX_COMPONENT(WorldPlayer)
public:
    // Direction codes 0 up, 1 down, 2 left, 3 right; their move bits 8, 4, 2, 1.
    static constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

    float speed = 8;  // units per second
    kvx::Handle<kvx::SpriteRenderer> sr, dsr;
    kvx::Handle<SpriteAnimator> sa;
    bool moveUp = false, moveDown = false, moveLeft = false, moveRight = false;
    kvx::Handle<WorldPlay> worldPlay;
    kvx::Vector2Int gridPos;
    int backMove = -1;
    kvx::Vector3 moveTarget;
    int newSortOrder = 0;
    kvx::Handle<WorldObject> currentObj;
    int prevLayer = -1;
    float danceSpeed = 0.3f;

    void Start() override;
    void Update() override;

    void SetPoint(int x, int y);
    void UpdateObjectLayer();
    void SetLayer(int order);
    int GetMoves(int x, int y) const;
    void TryMove(int x, int y, int direction);
    void MoveTo(int x, int y, int direction);
    void ContinueMove();
    void HandleControls();
    void SetFlipX(bool flip);
    bool Standing() const;

private:
    void Dance();
    // The figure's position on a cell and its drawing order there.
    kvx::Vector3 CellPos(int x, int y, bool lift, int* order) const;
};
