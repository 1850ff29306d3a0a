/*
 * Composes a character from separate renderers by choosing sprites from the current body and head
 * sets. Each frame Update lets the editor proxy, the animation and the enemy act in that order,
 * each if it is bound, so a later one overrides the pictures of an earlier one. SetBody and
 * SetHead load the lists that these updates index into. Colours are kept apart from pictures:
 * baseCol holds the placement's tint, to which SetColor returns.
 */
#include "_Scripts/_Enemies/NPCSprite.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/editor/EditorObject.h"
#include "_Scripts/editor/LevelEditor.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/SpriteAnimation.h"
#include "engine/render/SpriteRenderer.h"

using namespace kvx;

namespace {

Color TileColor(int index) {
    const Game* g = GameVar::g.get();
    if (!g || index < 0 || index >= static_cast<int>(g->tileColors.size())) return Color::white();
    return g->tileColors[static_cast<std::size_t>(index)];
}

// An index outside the list leaves the current picture, so a set with fewer frames than the
// animation keeps its last valid one.
void Show(const Handle<SpriteRenderer>& r, const SpriteList& list, int index) {
    SpriteRenderer* renderer = r.get();
    if (!renderer || index < 0 || index >= static_cast<int>(list.size())) return;
    renderer->SetSprite(list[static_cast<std::size_t>(index)]);
}

void Paint(const Handle<SpriteRenderer>& r, Color c) {
    if (SpriteRenderer* renderer = r.get()) renderer->SetColor(c);
}

// The set at `index`, set 0 for an index outside the list; none for an empty list.
const ::SpriteSet* Pick(const std::shared_ptr<const std::vector<::SpriteSet>>& sets, int& index) {
    if (!sets || sets->empty()) return nullptr;
    // Writes the corrected index back to the caller, which is why SetBody and SetHead pass a copy.
    if (index < 0 || index >= static_cast<int>(sets->size())) index = 0;
    return &(*sets)[static_cast<std::size_t>(index)];
}

} // namespace

void NPCSprite::Update() {
    if (eo.get()) EditorUpdate();
    if (sa.get()) AnimationUpdate();
    if (en.get()) FacingUpdate();
}

void NPCSprite::SetBody(int newSet) {
    int shown = newSet;
    const ::SpriteSet* set = Pick(bodySets, shown);
    // Keeps the number asked for, not the one shown. With 4 sets and a request for 9, set 0 shows
    // but 9 is stored, so EditorUpdate sees no change and does not reload it each frame.
    bodySet = newSet;
    bodies = set ? set->sprites : SpriteList();
    bodiesG = set ? set->spritesG : SpriteList();
    Show(body, bodies, 0);
    Show(bodyG, bodiesG, 0);
    Show(bodyS, bodies, 0);
}

void NPCSprite::SetHead(int newSet) {
    int shown = newSet;
    const ::SpriteSet* set = Pick(headSets, shown);
    headSet = newSet;
    heads = set ? set->sprites : SpriteList();
    headsG = set ? set->spritesG : SpriteList();
    Show(head, heads, 1);
    Show(eyes, headsG, 1);
    Show(headS, heads, 1);
}

void NPCSprite::SetFlip(bool newFlip) {
    for (const auto* r : {&body, &bodyG, &bodyS})
        if (SpriteRenderer* renderer = r->get()) renderer->SetFlipX(newFlip);
}

void NPCSprite::Tint(Color c) {
    Paint(body, c);
    Paint(head, c);
}

void NPCSprite::Freeze() {
    Tint(kFrozenBody);
    Paint(eyes, kFrozenEyes);
}

// Shades the given colour, not baseCol, which stays intact for the return to white. The eyes are
// left as they are.
void NPCSprite::SetColor(Color newCol) {
    if (newCol == Color::white()) Tint(baseCol);
    else Tint(newCol * kHurtShade);
}

void NPCSprite::ShowPlacement(const Placement& placed) {
    baseCol = TileColor(placed.color);
    Tint(baseCol);
    Paint(eyes, placed.npcEnemy ? evilCol : goodCol);
}

void NPCSprite::EditorUpdate() {
    const EditorObject* proxy = eo.get();
    const Game* g = GameVar::g.get();
    const auto* editor = g ? dynamic_cast<const LevelEditor*>(g->editor) : nullptr;
    // A proxy being dragged is skipped, and below the placement must match the proxy's item, so
    // the look of another object in that cell is not taken over.
    if (!proxy || proxy->grabbing || !editor || !editor->levelData) return;
    const Placement* placed = editor->levelData->Placement(proxy->cell.x, proxy->cell.y);
    if (!placed || placed->type != proxy->item) return;
    if (placed->npcBody != bodySet) SetBody(placed->npcBody);
    if (placed->npcHead != headSet) SetHead(placed->npcHead);
    Show(body, bodies, 0);
    Show(bodyG, bodiesG, 0);
    Show(head, heads, 1);
    Show(eyes, headsG, 1);
    ShowPlacement(*placed);
}

// Expects sa to be bound, which Update checks before calling.
void NPCSprite::AnimationUpdate() {
    const int frame = sa->currentFrame;
    Show(body, bodies, frame);
    Show(bodyG, bodiesG, frame);
    Show(bodyS, bodies, frame);
}

void NPCSprite::FacingUpdate() {
    // Any direction other than -1 turns the head right, while the body is mirrored for 1 alone; at
    // 0 the head looks right and the body stays unflipped.
    const int facing = en->direction == -1 ? 1 : 2;
    Show(head, heads, facing);
    Show(eyes, headsG, facing);
    Show(headS, heads, facing);
    SetFlip(en->direction == 1);
}
