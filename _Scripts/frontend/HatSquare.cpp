/*
 * Passes a tapped square's number and kind to its menu.
 */
#include "_Scripts/frontend/HatSquare.h"

#include "_Scripts/frontend/HatMenu.h"

void HatSquare::SetHat() {
    if (HatMenu* menu = hatMenu.get()) menu->SelectHat(number, special);
}
