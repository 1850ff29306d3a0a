#pragma once
// The hooks through which the data layer reaches the rest of the game, installed in
// one place when the game starts. A lower layer declares a hook (a function pointer)
// and calls it when set; the game's start wires each one here, so none is forgotten.
//
// Installed here: WorldItem::catalogueLoader (GameVar::LoadItems, so a world picture
// drawn before any scene loaded the catalogues still finds them) and
// TileSet::isPathItem (WorldItem::IsPathItem). The scene hub installs its own hooks
// when it starts (GameVar::hubSpecialHat), and the editors register themselves in
// EditorLinks.
class StartUp {
public:
    // Sets every hook above; calling it again changes nothing.
    static void InstallHooks();
};
