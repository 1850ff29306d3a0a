/*
 * Keeps the hero's stacked renderers on one frame and one facing. SetSprite and SetFlipX store the
 * new state, pass it to the renderers and end in PlaceHat, which reads both stored values. The
 * hero's scale is checked on every SetSprite, so a change of size reaches the overlays with the
 * next frame shown or a Refresh.
 */
#include "_Scripts/player/PlayerAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

kvx::GameObject* (*PlayerAnimator::sceneHero)() = nullptr;

namespace {

// An index past the list clears the renderer, so no overlay from the previous frame lingers.
void Show(const kvx::Handle<kvx::SpriteRenderer>& r, const kvx::SpriteList& list, int index) {
    if (!r) return;
    r->SetSprite(index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr);
}

void Flip(const kvx::Handle<kvx::SpriteRenderer>& r, bool flipX) {
    if (r) r->SetFlipX(flipX);
}

} // namespace

void PlayerAnimator::Awake() {
    constexpr float t = 1.0f / 12.0f;
    hatPositions = {{0, 0.4f},     {-0.15f, 0.35f}, {-0.15f, 0.3f},  {-0.15f, 0.35f}, {-0.15f, 0.4f},
                    {0, 0.45f},    {-0.05f, 0.45f}, {-0.05f, 0.45f}, {0, 0.3f},       {0, 0.15f}};
    smHatPositions = {{-1 * t, 5 * t}, {-2 * t, 4 * t}, {-2 * t, 3 * t}, {-2 * t, 4 * t}, {-2 * t, 5 * t},
                      {0, 5 * t},      {0, 5 * t},      {0, 5 * t},      {-1 * t, 4 * t}, {-1 * t, 2 * t}};
    // Every overlay list is replaced by one of the body's length, so the body frames must be set
    // before this runs and the overlays filled after it.
    for (kvx::SpriteList* list : {&armorSprites, &jumpSprites, &bottomSprites, &handSprites, &wheelSprites,
                                  &armorSpritesSm, &jumpSpritesSm, &bottomSpritesSm, &handSpritesSm, &wheelSpritesSm})
        *list = kvx::SpriteList(sprites.size());
}

bool PlayerAnimator::Shrunk() const {
    const kvx::GameObject* hero = sceneHero ? sceneHero() : nullptr;
    if (!hero) hero = &gameObject();
    // A scale of exactly 0.8 still counts as normal size.
    return hero->transform().localScale().x < kShrunkScale;
}

void PlayerAnimator::SetSprite(int index) {
    if (index < 0 || index >= static_cast<int>(sprites.size())) {
        kvx::Log::Warning("PlayerAnimator on " + name() + ": frame " + std::to_string(index) + " refused, the body has " +
                          std::to_string(sprites.size()) + " frames");
        return;
    }
    currentFrameIndex = index;
    const auto& body = sprites[static_cast<std::size_t>(index)];
    for (const auto* r : {&sr, &dsr, &csr})
        if (*r) (*r)->SetSprite(body);
    const bool shrunk = Shrunk();
    Show(armorSr, shrunk ? armorSpritesSm : armorSprites, index);
    Show(jumpSr, shrunk ? jumpSpritesSm : jumpSprites, index);
    Show(bottomSr, shrunk ? bottomSpritesSm : bottomSprites, index);
    Show(handSr, shrunk ? handSpritesSm : handSprites, index);
    Show(wheelSr, shrunk ? wheelSpritesSm : wheelSprites, index);
    PlaceHat();
}

void PlayerAnimator::SetFlipX(bool flipX) {
    currentFlipX = flipX;
    for (const auto* r : {&sr, &dsr, &csr, &armorSr, &jumpSr, &bottomSr, &handSr, &wheelSr}) Flip(*r, flipX);
    PlaceHat();
}

void PlayerAnimator::PlaceHat() {
    // The hat pictures face the other way from the body pictures.
    for (const auto* r : {&hatSr, &hatDsr, &smHatSr, &smHatDsr}) Flip(*r, !currentFlipX);
    const auto i = static_cast<std::size_t>(currentFrameIndex);
    // Offsets are stored for the unflipped hero and mirrored in x: frame 1 has -0.15, which
    // becomes 0.15 when flipped. Frames without an offset, from 10 up, leave the hat where the
    // last frame put it.
    const float s = currentFlipX ? -1.0f : 1.0f;
    if (hatSr && i < hatPositions.size())
        hatSr->transform().SetLocalPosition({s * hatPositions[i].x, hatPositions[i].y, kHatDepth});
    if (smHatSr && i < smHatPositions.size())
        smHatSr->transform().SetLocalPosition({s * smHatPositions[i].x, smHatPositions[i].y, kHatDepth});
}
