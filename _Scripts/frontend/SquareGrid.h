#pragma once
// The scrolling grid of squares shared by the library's level and world tabs: building
// the squares from the profile's slot list, removing them, and scrolling the container.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "_Scripts/data/PlayerProfile.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class LevelSquare;
namespace kvx {
class GameObject;
class RectTransform;
class Texture;
} // namespace kvx

namespace SquareGrid {

using Thumbnails = std::map<int, std::shared_ptr<kvx::Texture>>;

// One square per named slot, copied from `tmpl` under `container` from grid index `first`
// on, at `place(index)`; `bind` points each square at its menu. Returns the index after the last square
// (counted even when there is no template or container to build in).
int Fill(kvx::RectTransform* container, const kvx::GameObject* tmpl, const PlayerProfile::SlotList& list,
         int first, kvx::Vector2 (*place)(int index), const Thumbnails& thumbnails,
         const std::function<void(LevelSquare&)>& bind, std::vector<kvx::Handle<LevelSquare>>& squares);
void Destroy(std::vector<kvx::Handle<LevelSquare>>& squares);
// Moves the container vertically by dy, kept within [top, maxScroll].
void Scroll(kvx::RectTransform* container, float dy, float top, float maxScroll);
// Arrow keys, mouse wheel and a one-finger drag scroll; touchTime counts the frames a
// single finger has been down (a long touch is a drag, not a tap).
void ScrollInput(int& touchTime, kvx::Vector2& lastTouchPos, const std::function<void(float)>& scrollBy);

// Reads a slot's small picture into `thumbnails[slot]`; a missing or unreadable file
// leaves it out (the latter with a warning).
void LoadThumbnail(Thumbnails& thumbnails, int slot, const std::string& path);
// A big preview decoded from `bytes` (read from `path`), point-filtered and clamped;
// null, with a warning, when it does not decode.
std::shared_ptr<kvx::Texture> DecodePreview(const std::vector<std::uint8_t>& bytes, int width, int height,
                                            const std::string& path);
// Takes a slot out of one of the profile's lists and deletes its files.
void DeleteSlot(PlayerProfile::SlotList& (PlayerProfile::*list)() const, int slot,
                std::initializer_list<std::string> paths);

} // namespace SquareGrid
