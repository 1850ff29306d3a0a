#pragma once
// The composite picture of a non-player character: a body with its detail layer and
// shadow, and on a neck a head with its eyes and shadow, each chosen from a list of sets.
// It follows whichever drives it: the editor's proxy (the placement's sets, colour and
// eye colour), a sprite animation (the body's walking frame) and an enemy (the facing).
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/SpriteSet.h"

namespace kvx {
class SpriteRenderer;
class Transform;
} // namespace kvx

class EditorObject;
class Enemy;
class Placement;
class SpriteAnimation;

// One selectable set of pictures: tinted with the character's colour, and the detail layer
// (the body's trim, the head's eyes). A head set faces left at [1] and right at [2]; a body
// set holds the walking frames.
struct SpriteSet {
    kvx::SpriteList sprites;
    kvx::SpriteList spritesG;
};

class NPCSprite final : public kvx::Component {
    KVX_COMPONENT(NPCSprite)
public:
    static constexpr kvx::Color kFrozenBody{0.6169811f, 0.9052604f, 1, 1};
    static constexpr kvx::Color kFrozenEyes{0.6301887f, 0, 0.4226835f, 1};
    static constexpr float kHurtShade = 0.8f;

    // ---- template settings ----
    kvx::Handle<kvx::SpriteRenderer> body, bodyG, bodyS;
    kvx::Handle<kvx::SpriteRenderer> head, eyes, headS;
    kvx::Handle<kvx::Transform> neck;
    std::shared_ptr<const std::vector<SpriteSet>> bodySets, headSets;
    kvx::Handle<EditorObject> eo;
    kvx::Handle<SpriteAnimation> sa;
    kvx::Handle<Enemy> en;
    kvx::Color goodCol{0, 1, 1, 1};
    kvx::Color evilCol{1, 0, 0, 1};

    // ---- run-time state ----
    kvx::SpriteList bodies, bodiesG, heads, headsG;
    int bodySet = -1, headSet = -1;  // as asked for; one outside the lists shows set 0
    kvx::Color baseCol = kvx::Color::white();

    void Update() override;

    // A set number outside the list (a file from elsewhere) shows set 0.
    void SetBody(int newSet);
    void SetHead(int newSet);
    void SetFlip(bool newFlip);
    void Freeze();
    // White gives the character its own colour back; any other colour shades it darker.
    void SetColor(kvx::Color newCol);
    // The placement's colour on body and head, its eye colour on the eyes.
    void ShowPlacement(const Placement& placed);

    void EditorUpdate();
    void AnimationUpdate();
    void FacingUpdate();

private:
    void Tint(kvx::Color c);
};
