/*
 * Fills a challenge's replacement lists and moves hats and challenges between memory and their
 * numbered files. The caller sets the public fields first, then calls the methods. CustomGenCode
 * changes only the challenge in memory, so it has to run before GenerateChallenge for its lists to
 * reach the file. GenerateHat writes to the path that GenerateChallenge later reads through the
 * same HatPath, so a challenge's hats must be written before the challenge itself. Both writers
 * check their input before they touch the disk.
 */
#include "Challenge Generation/ChallengeGenerator.h"

#include <cstdio>
#include <cstring>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LoadOld.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kGroundStandIn = 304;
constexpr int kBlockStandIn = 259;
constexpr int kKeptBlock = 3;

// Pads to four digits, so 7 gives hat_0007 and 12345 keeps all five. Even an 11-character int
// makes a challenge path of 48 characters, which fits the 64 bytes; a longer format would be cut
// off by snprintf.
std::string Numbered(const char* format, int number) {
    char name[64];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// The texture's pixels as raw RGBA bytes, rows from the bottom (how hat sprites are rebuilt).
Json::Bytes RawPixels(const kvx::Texture& texture) {
    const std::vector<kvx::Color32> pixels = texture.GetPixels32();
    // Four bytes per pixel: a 16x16 picture takes 1024. The block copy relies on Color32 being
    // four packed bytes.
    Json::Bytes bytes(pixels.size() * 4);
    if (!pixels.empty()) std::memcpy(bytes.data(), pixels.data(), bytes.size());
    return bytes;
}

Placement AnyTurnAnyColour(const Item& item) {
    Placement p = item.GetDefaultPlacement();
    p.rotation = -1;
    p.color = -1;
    return p;
}

}  // namespace

std::string ChallengeGenerator::HatPath(int number) { return Numbered("/Generation/Hats/hat_%04d.hat", number); }

std::string ChallengeGenerator::ChallengePath(int number) {
    return Numbered("/Generation/Challenges/challenge_%04d.chl", number);
}

void ChallengeGenerator::CustomGenCode() {
    GameVar::LoadItems();
    const std::vector<Item>& items = GameVar::items;
    auto standIn = [&](int number) {
        return number < static_cast<int>(items.size()) ? items[number].GetDefaultPlacement() : Placement{};
    };
    Json::Array<Placement> before, after;
    for (const Item& item : items) {
        // Stays -1 for items that are not replaced, which then add nothing to either list.
        int by = -1;
        switch (item.itemType) {
        case ItemType::Ground:
        case ItemType::Decoration:
        case ItemType::Slope: by = kGroundStandIn; break;
        case ItemType::Block:
            if (item.number != kKeptBlock && item.playObject.empty()) by = kBlockStandIn;
            break;
        default: break;
        }
        if (by < 0) continue;
        // Both lists grow together, because an entry is matched to its replacement by index alone.
        // Skipping an item must skip it in both.
        before.push_back(AnyTurnAnyColour(item));
        after.push_back(standIn(by));
    }
    challenge.beforeReplace = std::move(before);
    challenge.afterReplace = std::move(after);
}

bool ChallengeGenerator::GenerateChallenge() {
    // Collected apart from the challenge, so a failure at the third hat leaves challenge.hats as
    // it was. A number listed twice is stored twice, and an empty list stores an empty array.
    Json::Array<ChallengeHat> read;
    for (int number : hats) {
        if (!SaveLoad::Folder().FileExists(HatPath(number))) {
            kvx::Log::Error("Hat " + std::to_string(number) + " does not exist");
            return false;
        }
        std::optional<ChallengeHat> h = SaveLoad::LoadFromFile<ChallengeHat>(HatPath(number));
        if (!h) {
            kvx::Log::Error("Failed to open Hat " + std::to_string(number));
            return false;
        }
        read.push_back(std::move(*h));
    }
    challenge.hats = std::move(read);
    // Without an icon sprite, iconBytes already set on the challenge are written unchanged.
    if (iconSprite) challenge.iconBytes = RawPixels(*iconSprite);
    const std::string path = ChallengePath(challenge.challengeNumber);
    if (!SaveLoad::SaveToFile(challenge, path)) {
        kvx::Log::Error("could not write " + path);
        return false;
    }
    return true;
}

bool ChallengeGenerator::GenerateHat() {
    if (!hatSprite) {
        kvx::Log::Error("hat " + std::to_string(hat.hatNumber) + " has no picture");
        return false;
    }
    // The game rebuilds the picture on a copy of the hat template, so only that size works.
    if (const auto tmpl = AssetCatalogue::LoadTexture(AssetCatalogue::kHatTemplate);
        tmpl && (tmpl->width() != hatSprite->width() || tmpl->height() != hatSprite->height())) {
        kvx::Log::Error("hat picture is " + std::to_string(hatSprite->width()) + "x" +
                        std::to_string(hatSprite->height()) + ", the hat template " + std::to_string(tmpl->width()) +
                        "x" + std::to_string(tmpl->height()));
        return false;
    }
    // Only the large picture comes from the sprite; hasSmol and smolBytes go out as the caller set
    // them. If the template could not be loaded, the size was not compared.
    hat.hatBytes = RawPixels(*hatSprite);
    const std::string path = HatPath(hat.hatNumber);
    if (!SaveLoad::SaveToFile(hat, path)) {
        kvx::Log::Error("could not write " + path);
        return false;
    }
    return true;
}

std::vector<std::string> ChallengeGenerator::ReadHats() const {
    std::vector<std::string> lines;
    for (int number = 0; number <= 11; ++number) {
        const std::string n = std::to_string(number);
        const std::string path = HatPath(number);
        if (!SaveLoad::Folder().FileExists(path)) {
            lines.push_back("Hat " + n + " does not exist");
            continue;
        }
        // The current format is tried first, and only when that fails are the raw bytes given to
        // the older reader.
        std::optional<ChallengeHat> h = SaveLoad::LoadFromFile<ChallengeHat>(path);
        if (!h)
            if (auto bytes = SaveLoad::Folder().ReadBytes(path)) h = LoadOld::DeserializeSpecialHat(*bytes);
        lines.push_back(h ? "Hat " + n + ": " + h->hatName.value_or("") : "Failed to open Hat " + n);
    }
    for (const std::string& line : lines) kvx::Log::Info(line);
    return lines;
}
