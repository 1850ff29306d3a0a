/*
 * Copies, compares and edits trees of placed objects, in which placements and their modifiers can
 * each own a further inner placement. Copying and comparing both recurse through the two classes
 * and carry a depth that grows by one at each inner object, which bounds the recursion. The copy
 * also carries an exact flag down the tree, which separates Clone() from the ordinary copy
 * constructors.
 */
#include "_Scripts/data/Placement.h"

#include "_Scripts/data/GameVar.h"
#include "engine/core/Log.h"

namespace {

// Copies an inner object one level down, or drops it past the depth limit.
std::unique_ptr<Placement> CopyInner(const std::unique_ptr<Placement>& src, int depth, bool exact,
                                     std::unique_ptr<Placement> (*make)(const Placement&, int, bool)) {
    // The source sits at `depth` and its inner object one deeper, so the last level kept is
    // kMaxDepth - 1. What lies below is dropped with a warning and the rest of the copy stands.
    if (!src) return nullptr;
    if (depth + 1 >= Placement::kMaxDepth) {
        kvx::Log::Warning("Placement: inner objects nested too deep; the deepest were not copied");
        return nullptr;
    }
    return make(*src, depth + 1, exact);
}

// A list that is missing as a whole stays missing in both modes. In an ordinary copy a missing
// entry becomes an empty string, so such a copy no longer equals its source in Equals().
TextList CopyTexts(const TextList& src, bool exact) {
    if (!src) return std::nullopt;
    if (exact) return src;
    std::vector<std::optional<std::string>> out;
    out.reserve(src->size());
    for (const auto& t : *src) out.emplace_back(t ? *t : std::string());
    return out;
}

// Compared by value without tolerance, so a NaN option makes two lists differ.
bool OptionsEqual(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

} // namespace

// ---- ModifierPlacement --------------------------------------------------------------

ModifierPlacement::ModifierPlacement() = default;
ModifierPlacement::ModifierPlacement(int type_, int rotation_, int color_, std::unique_ptr<Placement> inner_)
    : type(type_), rotation(rotation_), color(color_), inner(std::move(inner_)) {}
ModifierPlacement::ModifierPlacement(ModifierPlacement&&) noexcept = default;
ModifierPlacement& ModifierPlacement::operator=(ModifierPlacement&&) noexcept = default;
ModifierPlacement::~ModifierPlacement() = default;

ModifierPlacement::ModifierPlacement(const ModifierPlacement& other) : ModifierPlacement(other, 0, false) {}

// Here `exact` matters only for the inner object, to which it is passed on; the modifier's own
// fields are copied alike in both modes.
ModifierPlacement::ModifierPlacement(const ModifierPlacement& other, int depth, bool exact)
    : type(other.type),
      rotation(other.rotation),
      color(other.color),
      inner(CopyInner(other.inner, depth, exact,
                      [](const Placement& p, int d, bool e) {
                          // The depth-taking constructor is private, so std::make_unique cannot
                          // call it; this lambda can, because it stands inside a friend class.
                          return std::unique_ptr<Placement>(new Placement(p, d, e));
                      })),
      // Own lists: a copy never changes its source's options or texts.
      optionData(other.optionData),
      texts(other.texts) {}

ModifierPlacement& ModifierPlacement::operator=(const ModifierPlacement& other) {
    // The copy is complete before the old contents are released, so the source may be part of this
    // object's own inner tree.
    if (this != &other) *this = ModifierPlacement(other);
    return *this;
}

ModifierPlacement ModifierPlacement::Clone() const { return ModifierPlacement(*this, 0, true); }

bool ModifierPlacement::Equals(const ModifierPlacement* other) const { return other && EqualsAt(*other, 0); }

bool ModifierPlacement::EqualsAt(const ModifierPlacement& other, int depth) const {
    if (type != other.type || rotation != other.rotation || color != other.color) return false;
    if (!OptionsEqual(optionData, other.optionData)) return false;
    if (!inner || !other.inner) return !inner && !other.inner;
    return inner->EqualsAt(*other.inner, depth + 1);
}

// ---- Placement ----------------------------------------------------------------------

Placement::Placement() = default;
Placement::Placement(Placement&&) noexcept = default;
Placement& Placement::operator=(Placement&&) noexcept = default;
Placement::~Placement() = default;

Placement::Placement(const Placement& other) : Placement(other, 0, false) {}

Placement::Placement(const Placement& other, int depth, bool exact)
    : type(other.type),
      rotation(other.rotation),
      color(other.color),
      optionData(other.optionData),
      otherX(other.otherX),
      otherY(other.otherY),
      inner(CopyInner(other.inner, depth, exact,
                      [](const Placement& p, int d, bool e) {
                          return std::unique_ptr<Placement>(new Placement(p, d, e));
                      })),
      linked(exact ? other.linked : false),
      grown(other.grown),
      shrunk(other.shrunk),
      texts(CopyTexts(other.texts, exact)),
      npcHead(other.npcHead),
      npcBody(other.npcBody),
      npcEnemy(other.npcEnemy),
      enemyHP(other.enemyHP),
      enemyFlip(other.enemyFlip) {
    modifiers.reserve(other.modifiers.size());
    // Modifiers share the depth of their owner; only their inner objects go one deeper. A plain
    // push_back(m) would restart the depth at 0 and lose `exact`.
    for (const auto& m : other.modifiers) modifiers.push_back(ModifierPlacement(m, depth, exact));
}

Placement& Placement::operator=(const Placement& other) {
    if (this != &other) *this = Placement(other);
    return *this;
}

Placement Placement::Clone() const { return Placement(*this, 0, true); }

const Item* Placement::GetItem() const { return GameVar::GetItem(type); }

// Makes an ordinary copy, not a clone, so `linked` is cleared in it. The copy is built before the
// old inner object goes, so the argument may point into that one.
void Placement::SetInner(const Placement* placement) {
    inner = placement ? std::make_unique<Placement>(*placement) : nullptr;
}

// Type and rotation together identify a modifier. With type 3, rotation 0 present, adding 3 and 0
// again updates it and leaves its options and texts alone, while 3 and 1 appends. A null inner
// object clears the one a match had.
void Placement::AddModifier(int mType, int mRot, int mColor, std::unique_ptr<Placement> mInner) {
    for (auto& m : modifiers) {
        if (m.type == mType && m.rotation == mRot) {
            m.inner = std::move(mInner);
            m.color = mColor;
            return;
        }
    }
    modifiers.emplace_back(mType, mRot, mColor, std::move(mInner));
}

// Taken by value and then moved from. A caller that passes a modifier without std::move gets the
// ordinary copy, with `linked` cleared in its inner object.
void Placement::AddModifier(ModifierPlacement newModif) {
    for (auto& m : modifiers) {
        if (m.type == newModif.type && m.rotation == newModif.rotation) {
            m.inner = std::move(newModif.inner);
            m.color = newModif.color;
            m.optionData = std::move(newModif.optionData);
            m.texts = std::move(newModif.texts);
            return;
        }
    }
    modifiers.push_back(std::move(newModif));
}

bool Placement::Equals(const Placement* other) const {
    if (!other) return false;
    return EqualsAt(*other, 0);
}

bool Placement::EqualsAt(const Placement& other, int depth) const {
    if (this == &other) return true;
    // Two separate trees that reach this depth count as different, even if all above matched. The
    // identity test comes first, so an object still equals itself.
    if (depth >= kMaxDepth) return false;
    if (type != other.type || rotation != other.rotation || color != other.color || otherX != other.otherX ||
        otherY != other.otherY || grown != other.grown || shrunk != other.shrunk || npcHead != other.npcHead ||
        npcBody != other.npcBody || npcEnemy != other.npcEnemy || enemyHP != other.enemyHP ||
        enemyFlip != other.enemyFlip)
        return false;
    if (!OptionsEqual(optionData, other.optionData)) return false;
    if (inner || other.inner) {
        if (!inner || !other.inner || !inner->EqualsAt(*other.inner, depth + 1)) return false;
    }
    if (modifiers.size() != other.modifiers.size()) return false;
    // Compared position by position: the same modifiers in another order make the placements
    // unequal.
    for (std::size_t i = 0; i < modifiers.size(); ++i)
        if (!modifiers[i].EqualsAt(other.modifiers[i], depth)) return false;
    if (!texts || !other.texts) return !texts && !other.texts;
    return *texts == *other.texts;
}
