#pragma once
// Ordered sets of sprites loaded by path from a resource folder, for frame animation.
//
// A set path names either a folder, whose pictures (".png", any letter case, directly
// inside it, sub-folders left out) become the set in natural name order, or one picture
// (the path plus ".png"), which is a set of one. Natural order compares runs of digits by
// their value and everything else letter by letter ignoring case, so "run2" comes before
// "run10" and "Walk_1" before "walk_2"; names equal in that order fall back to plain byte
// order, so the order never depends on the file system.
//
// Sets are cached per root, path and sprite settings for the whole run: the first request
// reads the files, later ones share the same sprites. A set that is not there is empty
// (callers searching several roots say what a missing set means to them); a path that
// climbs out of the root or is absolute is refused and a picture that does not read is
// left out, each with a log line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector.h"

namespace kvx {

class Sprite;

using SpriteList = std::vector<std::shared_ptr<Sprite>>;

struct SpriteSetSettings {
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};

class SpriteSet {
public:
    SpriteSet() = delete;

    // The set at `path` under the folder `root`; empty when there is none.
    static const SpriteList& Load(const std::string& root, std::string_view path, SpriteSetSettings settings = {});
    // True when a comes before b in natural name order.
    static bool NaturalLess(std::string_view a, std::string_view b);
    // Forgets every cached set (the sprites stay alive where they are used).
    static void ClearCache();
    static std::size_t CachedSetCount();
};

} // namespace kvx
