#pragma once
// Editor data that some template objects still carry: a menu name, up to ten variant
// templates and five option slots. The spawners (cannons, prize blocks) read its
// canRotate together with the spawned item's own.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

class MenuData : public kvx::Component {
    KVX_COMPONENT(MenuData)

public:
    static constexpr int kTypes = 10;
    static constexpr int kVars = 5;

    std::string menuName;
    std::string menuNameJ;
    int type = 0;
    std::array<kvx::Handle<kvx::GameObject>, kTypes> types{};
    std::string variation;
    std::string variationJ;
    int tileNumber = 0;
    bool canRotate = false;
    std::array<std::string, kVars> varName{};
    std::array<std::string, kVars> varNameJ{};
    std::array<float, kVars> varDef{};
    std::array<float, kVars> varMin{};
    std::array<float, kVars> varMax{};
    std::array<float, kVars> varInc{};

    // Only turning: it rotates, has no variant templates and no named options.
    bool OnlyRotate() const;
    // Texts in Japanese when the current language is Japanese, else in English.
    const std::string& GetMenuName() const;
    const std::string& GetVariation() const;
    // Option name `index` (0 to 4); empty outside.
    const std::string& GetVarName(int index) const;
};
