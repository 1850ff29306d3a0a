#pragma once
// The play templates of the catalogue's variant enemies. Each variant is built by the
// builder of the kind it plays as and then told apart only by template settings: its own
// picture, walk (or flight) speed, size, hit points, contact rule and what fire, ice and
// poison do to it. The knights and the stone golem walk as beetles in armour of their own.
#include <unordered_map>

#include "_Scripts/play/ObjectTemplates.h"

namespace scenes {

// Registers every variant; `kinds` holds the builders of the kinds they play as, by item
// number, and must outlive the registry.
void RegisterVariantTemplates(ObjectTemplates& templates, const std::unordered_map<int, ObjectTemplates::Builder>& kinds);

// The item number of the kind a variant plays as; 0 for an item that is no variant.
int VariantBase(int item);

} // namespace scenes
