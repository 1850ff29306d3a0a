#pragma once
// One placed object of a cell or a two-point object, and the modifiers attached to it.
//
// The copy constructors are the copies the editor, undo and the play session's
// pristine areas rely on: a copy owns all its data (options, texts, modifiers and the
// inner object are duplicated), drops `linked` and turns missing texts into empty
// ones. Clone() is the exact duplicate used when an area changes hands between its
// working and stored forms.
//
// `inner` objects nest; copies and comparisons stop at kMaxDepth levels, the most a
// saved file can hold.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/JsonBinding.h"
#include "engine/core/Vector.h"

class Item;
class Placement;

// A list of texts that may be missing as a whole, each text itself possibly missing.
using TextList = std::optional<std::vector<std::optional<std::string>>>;

class ModifierPlacement {
public:
    int type = 0;
    int rotation = 0;
    int color = 0;
    std::unique_ptr<Placement> inner;
    std::vector<float> optionData;
    TextList texts;

    ModifierPlacement();
    // Keeps the given inner object itself; empty options, no texts.
    ModifierPlacement(int type, int rotation, int color, std::unique_ptr<Placement> inner);
    ModifierPlacement(const ModifierPlacement& other);
    ModifierPlacement& operator=(const ModifierPlacement& other);
    ModifierPlacement(ModifierPlacement&&) noexcept;
    ModifierPlacement& operator=(ModifierPlacement&&) noexcept;
    ~ModifierPlacement();

    // Type, rotation, colour, options and inner objects; texts are not compared.
    bool Equals(const ModifierPlacement* other) const;
    ModifierPlacement Clone() const;

    static auto Members() {
        return std::make_tuple(Json::Field("type", &ModifierPlacement::type),
                               Json::Field("rotation", &ModifierPlacement::rotation),
                               Json::Field("color", &ModifierPlacement::color),
                               Json::Field("inner", &ModifierPlacement::inner),
                               Json::Field("optionData", &ModifierPlacement::optionData),
                               Json::Field("texts", &ModifierPlacement::texts));
    }

private:
    friend class Placement;
    ModifierPlacement(const ModifierPlacement& other, int depth, bool exact);
    bool EqualsAt(const ModifierPlacement& other, int depth) const;
};

class Placement {
public:
    static constexpr int kMaxDepth = Json::kMaxDepth;

    int type = 0;
    int rotation = 0;
    int color = 0;
    std::vector<float> optionData;
    int otherX = 0;
    int otherY = 0;
    std::unique_ptr<Placement> inner;
    bool linked = false;
    bool grown = false;
    bool shrunk = false;
    TextList texts;
    int npcHead = 0;
    int npcBody = 0;
    bool npcEnemy = false;
    int enemyHP = 1;
    bool enemyFlip = false;

    Placement();
    Placement(const Placement& other);
    Placement& operator=(const Placement& other);
    Placement(Placement&&) noexcept;
    Placement& operator=(Placement&&) noexcept;
    ~Placement();

    std::vector<ModifierPlacement>& Modifiers() { return modifiers; }
    const std::vector<ModifierPlacement>& Modifiers() const { return modifiers; }
    kvx::Vector2Int OtherPos() const { return {otherX, otherY}; }
    // Option `i`, or 0 when the stored list is shorter (older files keep fewer options).
    float Option(std::size_t i) const { return i < optionData.size() ? optionData[i] : 0.0f; }
    void SetOtherPos(kvx::Vector2Int pos) {
        otherX = pos.x;
        otherY = pos.y;
    }

    // The catalogue entry of `type`; none for a number the catalogue lacks (a newer or broken file).
    const Item* GetItem() const;

    // `inner` becomes a copy of the given placement, or none.
    void SetInner(const Placement* placement);
    // Replaces the inner object and colour of the modifier with this type and rotation,
    // or appends a new modifier.
    void AddModifier(int mType, int mRot, int mColor, std::unique_ptr<Placement> mInner);
    // The same by a whole modifier: a match takes its inner object, colour, options and texts.
    void AddModifier(ModifierPlacement newModif);

    // Everything but `linked`; texts compared with missing texts equal to each other.
    bool Equals(const Placement* other) const;
    // Exact deep duplicate, `linked` and missing texts included.
    Placement Clone() const;

    static auto Members() {
        return std::make_tuple(
            Json::Field("type", &Placement::type), Json::Field("rotation", &Placement::rotation),
            Json::Field("color", &Placement::color), Json::Field("optionData", &Placement::optionData),
            Json::Field("otherX", &Placement::otherX), Json::Field("otherY", &Placement::otherY),
            Json::Field("inner", &Placement::inner), Json::Field("linked", &Placement::linked),
            Json::Field("grown", &Placement::grown), Json::Field("shrunk", &Placement::shrunk),
            Json::Field("texts", &Placement::texts), Json::Field("npcHead", &Placement::npcHead),
            Json::Field("npcBody", &Placement::npcBody), Json::Field("npcEnemy", &Placement::npcEnemy),
            Json::Field("enemyHP", &Placement::enemyHP), Json::Field("enemyFlip", &Placement::enemyFlip),
            Json::Collection("Modifiers", [](auto& p) -> auto& { return p.modifiers; }),
            Json::Property(
                "OtherPos", [](const Placement& p) { return p.OtherPos(); },
                [](Placement& p, kvx::Vector2Int v) { p.SetOtherPos(v); }));
    }

private:
    friend class ModifierPlacement;
    Placement(const Placement& other, int depth, bool exact);
    bool EqualsAt(const Placement& other, int depth) const;

    std::vector<ModifierPlacement> modifiers;
};
