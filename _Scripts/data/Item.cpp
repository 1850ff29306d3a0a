/*
 * Answers questions about one catalogue entry from its own fields: the text to show in the current
 * language, a starting placement, and whether a cell or the property panel concerns it. Text
 * lookups go through one language switch, so languages without their own texts, Portuguese
 * included, get English.
 */
#include "_Scripts/data/Item.h"

#include <charconv>
#include <cmath>

#include "_Scripts/data/GameVar.h"

namespace {

// Returns a reference to one of its arguments, so callers must pass objects that outlive the
// result, as the members here do.
template <class T>
const T& ByLanguage(const T& english, const T& japanese, const T& spanish) {
    switch (GameVar::UsedLang()) {
    case Language::kSpanish: return spanish;
    case Language::kJapanese: return japanese;
    default: return english;
    }
}

// The shortest text that reads back as the same float: 2 for 2.0, 0.5, -1.
std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

} // namespace

std::string MenuOption::GetName() const { return ByLanguage(optionName, optionNameJ, optionNameES); }

std::string MenuOption::GetValueName(float currentVal) const {
    if (optionName == "Tag" && currentVal == 0) return "--";
    if (!valueNames.empty() && std::isfinite(currentVal)) {
        // Fractions drop toward zero: 2.7 picks name 2, and -0.5 becomes -0, which passes the test
        // below and picks name 0. The range is checked before the cast because converting an
        // out-of-range double to an integer is undefined.
        const double truncated = std::trunc(static_cast<double>(currentVal));
        if (truncated >= 0 && truncated < static_cast<double>(valueNames.size())) {
            const auto i = static_cast<std::size_t>(truncated);
            const auto& names = ByLanguage(valueNames, valueNamesJ, valueNamesES);
            // The other languages' lists are as long as the English one (checked on the
            // catalogue); a short one falls back to English instead of reading past it.
            return i < names.size() ? names[i] : valueNames[i];
        }
    }
    return FloatText(currentVal);
}

std::string Item::GetType() const { return ByLanguage(type, typeJ, typeES); }

std::string Item::GetDescription() const { return ByLanguage(description, descriptionJ, descriptionES); }

Placement Item::GetDefaultPlacement() const {
    Placement p;
    p.type = number;
    p.rotation = 0;
    p.color = 0;
    p.optionData.reserve(menuOptions.size());
    // Pushed in menuOptions order, so an index from GetOptionIndex also addresses optionData.
    for (const MenuOption& option : menuOptions) p.optionData.push_back(option.defaultValue);
    return p;
}

bool Item::IsSlope(int type_, int rotation) const { return type_ == number && rotation > 15; }

bool Item::IsCorner(int type_, int rotation) const {
    return type_ == number && (rotation == 0 || rotation == 2 || rotation == 6 || rotation == 8);
}

int Item::GetOptionIndex(std::string_view name) const {
    for (std::size_t i = 0; i < menuOptions.size(); ++i)
        if (menuOptions[i].optionName == name) return static_cast<int>(i);
    return -1;
}

bool Item::HasMenuData() const {
    // Variation 0 counts, since 0 is a valid item number; enemies qualify even without options.
    return upperVariation >= 0 || lowerVariation >= 0 || itemType == ItemType::Enemy || !menuOptions.empty() ||
           colorChange;
}
