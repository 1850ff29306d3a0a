// The generated art and sound (written by tools/assetgen during the build): every
// picture and clip the catalogues name exists and reads back, tile pieces that join
// share their edges, slope pieces are solid exactly on their triangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "_Scripts/data/AssetCatalogue.h"
#include "_Scripts/data/TileSet.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/Png.h"
#include "engine/render/Texture.h"

namespace {

namespace fs = std::filesystem;

kvx::PngImage ReadPng(const std::string& name) {
    std::ifstream in(fs::path(KVX_ASSET_DIR) / (name + ".png"), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return kvx::Png::Decode(bytes, kvx::PngRows::TopFirst);
}

// Joined sides of each piece: 8 up, 4 down, 2 left, 1 right (the auto-tiling's masks).
std::array<int, 20> PieceJoins() {
    std::array<int, 20> joins{};
    for (int mask = 0; mask < 16; ++mask) joins[static_cast<std::size_t>(TileSet::kEdgeTilesFull[static_cast<std::size_t>(mask)])] = mask;
    joins[16] = 4 | 1;
    joins[17] = 4 | 2;
    joins[18] = 8 | 1;
    joins[19] = 8 | 2;
    return joins;
}

bool SlopeInside(int piece, int x, int y) {  // x right, y down, as the file stores rows
    switch (piece) {
    case 16: return y >= 31 - x;
    case 17: return y >= x;
    case 18: return y <= x;
    case 19: return y <= 31 - x;
    default: return true;
    }
}

class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AssetCatalogue::SetRoots({}); }
};

TEST_F(GeneratedAssets, EveryPictureTheCataloguesNameExists) {
    for (const TileSheet& sheet : AssetCatalogue::LoadTileSheets()) {
        const auto image = ReadPng(sheet.Picture());
        ASSERT_FALSE(image.empty()) << sheet.name;
        EXPECT_EQ(image.width, sheet.pieces == 1 ? 32 : 160) << sheet.name;
        EXPECT_EQ(image.height, sheet.pieces == 1 ? 32 : 128) << sheet.name;
    }
    for (const Item& item : AssetCatalogue::LoadItems()) {
        const auto image = ReadPng(item.icon);
        ASSERT_FALSE(image.empty()) << item.icon;
        EXPECT_EQ(image.width % 32, 0);
        // Something is drawn, and the picture is not a blank square.
        int opaque = 0;
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) opaque += image.pixels[i] > 0;
        EXPECT_GT(opaque, 20) << item.icon;
    }
    for (const WorldItem& item : AssetCatalogue::LoadWorldItems()) EXPECT_FALSE(ReadPng(item.icon).empty()) << item.icon;
    for (const SpeakerSample& sample : AssetCatalogue::LoadList<SpeakerSample>(AssetCatalogue::kSpeakerSamples))
        EXPECT_FALSE(ReadPng(sample.icon).empty()) << sample.icon;

    // The hat templates: the size and pixel format that hat bytes fill (RGBA).
    const auto hat = AssetCatalogue::LoadTexture(AssetCatalogue::kHatTemplate);
    const auto smallHat = AssetCatalogue::LoadTexture(AssetCatalogue::kSmallHatTemplate);
    ASSERT_TRUE(hat && smallHat);
    EXPECT_EQ(hat->width(), 32);
    EXPECT_EQ(smallHat->width(), 16);
}

TEST_F(GeneratedAssets, JoinedPiecesShareTheirEdges) {
    // Along a joined side, a piece's edge must not depend on the piece: it is the same
    // in every piece whose two neighbouring sides are open or joined alike. Then any two
    // pieces the auto-tiling puts side by side continue each other without a seam.
    const auto joins = PieceJoins();
    int sheetsChecked = 0;
    for (const TileSheet& sheet : AssetCatalogue::LoadTileSheets()) {
        if (sheet.pieces != TileSheet::kSetPieces) continue;
        const auto image = ReadPng(sheet.Picture());
        ASSERT_FALSE(image.empty()) << sheet.name;
        const auto px = [&](int piece, int x, int y) {
            const std::size_t i = (static_cast<std::size_t>((piece / 5) * 32 + y) * 160 + static_cast<std::size_t>((piece % 5) * 32 + x)) * 4;
            return std::array<std::uint8_t, 4>{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
        };
        // side: 0 up, 1 down, 2 left, 3 right.
        const int bit[4] = {8, 4, 2, 1};
        std::map<std::tuple<int, int, int>, int> reference;  // side, perpendicular joins -> piece
        for (int piece = 0; piece < 20; ++piece) {
            for (int side = 0; side < 4; ++side) {
                if (!(joins[static_cast<std::size_t>(piece)] & bit[side])) continue;
                // A slope's bottom or top side ends in its thin tip; only its tall side must match.
                if ((piece == 16 || piece == 17) && side != (piece == 16 ? 3 : 2)) continue;
                if ((piece == 18 || piece == 19) && side != (piece == 18 ? 3 : 2)) continue;
                const bool vertical = side >= 2;
                const int a = vertical ? 8 : 2, b = vertical ? 4 : 1;
                int pa = joins[static_cast<std::size_t>(piece)] & a, pb = joins[static_cast<std::size_t>(piece)] & b;
                if (piece == 16 || piece == 17) pa = 0;  // the surface faces up: an open top
                if (piece == 18 || piece == 19) pb = 0;  // a ceiling slope: an open bottom
                const auto key = std::make_tuple(side, pa, pb);
                const auto [it, first] = reference.emplace(key, piece);
                if (first) continue;
                for (int k = 0; k < 32; ++k) {
                    const int x = side == 2 ? 0 : side == 3 ? 31 : k, y = side == 0 ? 0 : side == 1 ? 31 : k;
                    ASSERT_EQ(px(piece, x, y), px(it->second, x, y))
                        << sheet.name << ": piece " << piece << " and piece " << it->second << " differ on side " << side
                        << " at " << x << "," << y;
                }
            }
        }
        // Ground joined on every side (piece 4) carries no outline on its edges: each edge
        // line is about as bright as the piece (a mortar or panel line is fine, a border is not).
        if (sheet.collider == TileCollider::Shape) {
            const auto lum = [&](int x, int y) {
                const auto p = px(4, x, y);
                return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            };
            double all = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) all += lum(x, y);
            all /= 1024;
            for (int side = 0; side < 4; ++side) {
                double edge = 0;
                for (int k = 0; k < 32; ++k)
                    edge += lum(side == 2 ? 0 : side == 3 ? 31 : k, side == 0 ? 0 : side == 1 ? 31 : k);
                EXPECT_GE(edge / 32, 0.6 * all) << sheet.name << ": a dark border on side " << side;
            }
        }
        ++sheetsChecked;
    }
    EXPECT_GT(sheetsChecked, 40);
}

TEST_F(GeneratedAssets, SlopePiecesAreSolidOnTheirTriangle) {
    for (const TileSheet& sheet : AssetCatalogue::LoadTileSheets()) {
        if (sheet.pieces != TileSheet::kSetPieces || sheet.collider != TileCollider::Shape) continue;
        const auto image = ReadPng(sheet.Picture());
        ASSERT_FALSE(image.empty());
        for (int piece = 16; piece < 20; ++piece)
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    const std::size_t i = (static_cast<std::size_t>((piece / 5) * 32 + y) * 160 + static_cast<std::size_t>((piece % 5) * 32 + x)) * 4 + 3;
                    ASSERT_EQ(image.pixels[i] > 0, SlopeInside(piece, x, y)) << sheet.name << " piece " << piece << " at " << x << "," << y;
                }
    }
}

TEST_F(GeneratedAssets, EveryNumberedSoundAndInstrumentPlays) {
    kvx::Log::Clear();
    const auto sounds = AssetCatalogue::LoadSoundEffects();
    ASSERT_GE(sounds.size(), 67u);
    const auto check = [](const std::shared_ptr<kvx::AudioClip>& clip, const std::string& what, float maxSeconds) {
        ASSERT_TRUE(clip) << what;
        EXPECT_GT(clip->length(), 0.01f) << what;
        EXPECT_LE(clip->length(), maxSeconds) << what;
        float peak = 0;
        for (float v : clip->data()) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << what;
        EXPECT_LE(peak, 1.0f) << what;
    };
    for (std::size_t n = 0; n < sounds.size(); ++n) check(sounds[n].clip, "sound " + std::to_string(n), 2.0f);
    for (const SpeakerSample& sample : AssetCatalogue::LoadSpeakerSamples()) check(sample.clip, sample.sampleName, 4.0f);
}

} // namespace
