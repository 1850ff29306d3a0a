/*
 * Answers queries on the stored menu data, choosing between Japanese and English anew on each
 * call.
 */
#include "_Scripts/data/MenuData.h"

#include "_Scripts/data/GameVar.h"

bool MenuData::OnlyRotate() const {
    if (!canRotate) return false;
    for (const auto& t : types)
        if (t) return false;
    for (const auto& name : varName)
        if (!name.empty()) return false;
    return true;
}

const std::string& MenuData::GetMenuName() const { return GameVar::Japanese() ? menuNameJ : menuName; }

const std::string& MenuData::GetVariation() const { return GameVar::Japanese() ? variationJ : variation; }

const std::string& MenuData::GetVarName(int index) const {
    // A reference is returned, so the answer for an index out of range needs a string that
    // outlives the call.
    static const std::string none;
    if (index < 0 || index >= kVars) return none;
    const auto i = static_cast<std::size_t>(index);
    return GameVar::Japanese() ? varNameJ[i] : varName[i];
}
