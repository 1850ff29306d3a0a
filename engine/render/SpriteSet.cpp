/*
 * Finds, orders, loads and caches the pictures of a sprite set. Load builds a key from root, path
 * and settings and answers from the cache; on a miss ReadSet checks the path, lists the folder or
 * falls back to a single picture, and makes a sprite from each file through LoadSprite. The cache
 * is one map shared by the whole program and has no lock, so calls must not overlap across
 * threads.
 */
#include "engine/render/SpriteSet.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace kvx {
namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Negative, 0 or positive as a comes before, with or after b in natural order.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compared as numbers without converting them, so any length works.
            std::size_t ea = i, eb = j;
            while (ea < a.size() && IsDigit(a[ea])) ++ea;
            while (eb < b.size() && IsDigit(b[eb])) ++eb;
            // Skips leading zeros but keeps the last digit, so "000" still compares as "0" and
            // "007" as "7".
            std::size_t sa = i, sb = j;
            while (sa + 1 < ea && a[sa] == '0') ++sa;
            while (sb + 1 < eb && b[sb] == '0') ++sb;
            // Without leading zeros the longer run is the larger number: "7" comes before "12".
            // Only runs of equal length need the digit by digit comparison below.
            if (ea - sa != eb - sb) return ea - sa < eb - sb ? -1 : 1;
            if (const int c = a.substr(sa, ea - sa).compare(b.substr(sb, eb - sb)); c != 0) return c;
            i = ea;
            j = eb;
            continue;
        }
        const char ca = Lower(a[i]), cb = Lower(b[j]);
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
        ++i;
        ++j;
    }
    // One name is used up here; the one with characters left comes later, so "run" precedes
    // "run2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool IsPicture(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), Lower);
    return ext == ".png";
}

// A path that stays inside the root: relative and without "..".
bool SafePath(std::string_view path) {
    if (path.empty()) return false;
    const fs::path rel{std::string(path)};
    // The tests differ on Windows, where a path can have a drive or a leading slash and still not
    // count as absolute.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return false;
    for (const auto& part : rel)
        if (part == "..") return false;
    return true;
}

std::shared_ptr<Sprite> LoadSprite(const fs::path& file, const SpriteSetSettings& settings) {
    auto texture = Texture::LoadFromFile(file.string());
    if (!texture) return nullptr;  // logged by the loader
    const std::string name = file.stem().string();
    // Replaces the full path set by the loader with the bare file name, which the sprite gets too.
    texture->name = name;
    auto sprite = Sprite::Create(std::move(texture), settings.pivot, settings.pixelsPerUnit);
    if (sprite) sprite->name = name;
    return sprite;
}

SpriteList ReadSet(const std::string& root, std::string_view path, const SpriteSetSettings& settings) {
    SpriteList out;
    const std::string trimmed(path);
    if (!SafePath(trimmed)) {
        Log::Warning("Sprite set \"" + std::string(path) + "\" refused: not a path inside the resource folder");
        return out;
    }
    const fs::path base = fs::path(root) / trimmed;
    std::error_code ec;
    if (fs::is_directory(base, ec)) {
        std::vector<fs::path> files;
        // A successful increment clears ec, so a failed file check on one entry skips that entry,
        // while a failed step ends the listing.
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
            if (IsPicture(it->path()) && it->is_regular_file(ec)) files.push_back(it->path());
        if (ec) Log::Warning("Sprite set \"" + trimmed + "\": folder not fully listed: " + ec.message());
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return SpriteSet::NaturalLess(a.filename().string(), b.filename().string());
        });
        for (const fs::path& f : files)
            if (auto sprite = LoadSprite(f, settings)) out.push_back(std::move(sprite));
            else Log::Warning("Sprite set \"" + trimmed + "\": picture " + f.filename().string() + " skipped");
    } else if (fs::path file = fs::path(base.string() + ".png"); fs::is_regular_file(file, ec)) {
        if (auto sprite = LoadSprite(file, settings)) out.push_back(std::move(sprite));
    }
    return out;
}

std::unordered_map<std::string, SpriteList>& Cache() {
    static std::unordered_map<std::string, SpriteList> cache;
    return cache;
}

} // namespace

bool SpriteSet::NaturalLess(std::string_view a, std::string_view b) {
    const int c = NaturalCompare(a, b);
    // Names that differ only in letter case or leading zeros compare as 0, and the byte order
    // decides: "a01" comes before "a1".
    return c != 0 ? c < 0 : a < b;
}

const SpriteList& SpriteSet::Load(const std::string& root, std::string_view path, SpriteSetSettings settings) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The zero characters keep the parts apart, so that root "a" with path "bc" and root "ab" with
    // path "c" get different keys.
    std::string key = root;
    key += '\0';
    key += path;
    key += '\0';
    // The exact bits are used because to_string on a float keeps six decimals and would merge
    // settings that differ by less.
    for (float f : {settings.pivot.x, settings.pivot.y, settings.pixelsPerUnit})
        key += std::to_string(std::bit_cast<std::uint32_t>(f)) + ',';
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Empty results are stored as well, so a set that was missing stays empty until ClearCache,
    // even if its files appear later. The returned reference survives further loads, as
    // unordered_map does not move its elements, but ClearCache ends it.
    return cache.emplace(std::move(key), ReadSet(root, path, settings)).first->second;
}

void SpriteSet::ClearCache() { Cache().clear(); }

std::size_t SpriteSet::CachedSetCount() { return Cache().size(); }

} // namespace kvx
