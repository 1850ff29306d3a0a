#pragma once
// What the level previews of each slot were last drawn from, so that a save whose
// pictures would show the same thing keeps the pictures already on disk. The pictures
// are speckled at random anyway: a kept one is as good as a new one.
//
// A key covers everything the pictures read: the front and back items and colours and
// the object of every cell of the main area, its background and start cell, and the
// preview colours of the installed item catalogue. Main thread only, like the files.
#include <cstdint>

class LevelData;

namespace PreviewKeys {

std::uint64_t Of(const LevelData& main);
// True when the slot's previews were last written from `key` in this data folder.
bool Drawn(int slot, std::uint64_t key);
void Remember(int slot, std::uint64_t key);
// The slot's previews were written some other way, or may have changed.
void Forget(int slot);
// Another data folder: nothing drawn is known.
void ForgetAll();

} // namespace PreviewKeys
