// The build's asset generator: reads the authored catalogues of assets/ and writes the
// art and sound they name into the generated asset folder:
//
//   Textures/Tiles/<sheet>.png     every tile sheet of Tiles/ (one tile or 20 pieces)
//   Textures/Items/item_NNN.png    the palette picture of every item of Items/
//   Textures/World/item_NN.png     the picture of every world item of World Items/
//   Textures/Speaker/sample_NN.png the editor picture of every speaker instrument
//   Textures/hat_template.png, Textures/sm_hat_template.png   the hat picture templates
//   Sounds/... .wav                every clip named by SoundEffects/ and SpeakerSamples/
//
// Usage: kvx_assetgen <authored asset folder> <output folder>. Deterministic: the same
// catalogues give the same bytes. A file whose bytes would not change is left alone.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/Png.h"
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Synth.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace assetgen;

namespace {

int failures = 0;
int written = 0;

std::vector<json> Entries(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::is_directory(folder))
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    std::vector<json> out;
    for (const auto& f : files) {
        std::ifstream in(f);
        json doc = json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.contains("entries") || !doc["entries"].is_array()) {
            std::cerr << "assetgen: " << f.string() << " is not a catalogue file\n";
            ++failures;
            continue;
        }
        for (auto& e : doc["entries"]) out.push_back(e);
    }
    return out;
}

void WriteIfChanged(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) {
        std::cerr << "assetgen: nothing to write for " << path.string() << "\n";
        ++failures;
        return;
    }
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> old(bytes.size());
        in.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size()));
        if (old == bytes) return;
    }
    fs::create_directories(path.parent_path());
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::rename(tmp, path);
    ++written;
}

void SavePng(const fs::path& path, const Canvas& c) {
    kvx::PngImage image;
    image.width = c.width();
    image.height = c.height();
    image.pixels = c.Bytes();
    WriteIfChanged(path, kvx::Png::Encode(image, kvx::PngRows::TopFirst));
}

Rgba ColorOf(const json& c) {
    const auto ch = [&](const char* k, double d) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(c.value(k, d) * 255), 0L, 255L));
    };
    return {ch("r", 0), ch("g", 0), ch("b", 0), 255};
}

// A file name under the output folder from an asset name (extension added); names that
// would leave the folder are refused.
bool AssetPath(const fs::path& root, const std::string& name, const char* ext, fs::path& out) {
    const fs::path rel(name);
    if (name.empty() || rel.is_absolute()) return false;
    for (const auto& part : rel)
        if (part == "..") return false;
    out = root / (name + ext);
    return true;
}

struct SheetArt {
    SheetStyle style;
    int first = 0;
    Canvas canvas{1, 1};
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kvx_assetgen <authored asset folder> <output folder>\n";
        return 2;
    }
    const fs::path src = argv[1], out = argv[2];

    // ---- tile sheets ----
    std::vector<SheetArt> sheets;
    for (const json& e : Entries(src / "Tiles")) {
        SheetArt s;
        s.style.name = e.value("name", std::string());
        s.style.pieces = e.value("pieces", 1);
        s.style.style = e.value("style", std::string());
        s.style.shape = e.value("shape", std::string());
        s.style.glyph = e.value("glyph", std::string());
        s.style.base = e.value("base", std::string("#ff00ff"));
        s.style.top = e.value("top", std::string());
        s.style.pattern = e.value("pattern", std::string("none"));
        s.first = e.value("first", 0);
        s.canvas = DrawSheet(s.style);
        fs::path path;
        if (!AssetPath(out, "Textures/Tiles/" + s.style.name, ".png", path)) {
            ++failures;
            continue;
        }
        SavePng(path, s.canvas);
        sheets.push_back(std::move(s));
    }
    // The 32 x 32 picture of a tile id.
    const auto tilePicture = [&](int id, Canvas& into, int x, int y) {
        for (const SheetArt& s : sheets) {
            if (id < s.first || id >= s.first + s.style.pieces) continue;
            const int p = id - s.first;
            into.Draw(s.canvas, s.style.pieces == 1 ? 0 : (p % 5) * kCell, s.style.pieces == 1 ? 0 : (p / 5) * kCell, kCell,
                      kCell, x, y);
            return true;
        }
        return false;
    };

    // ---- item pictures ----
    for (const json& e : Entries(src / "Items")) {
        fs::path path;
        if (!AssetPath(out, e.value("icon", std::string()), ".png", path)) continue;
        const int type = e.value("itemType", 0);
        const json ts = e.value("tileSet", json::object());
        int w = 1, h = 1;
        if (e.contains("size")) {
            w = std::clamp(static_cast<int>(e["size"].value("x", 1.0)), 1, 3);
            h = std::clamp(static_cast<int>(e["size"].value("y", 1.0)), 1, 3);
        }
        Canvas c(w * kCell, h * kCell);
        bool drawn = false;
        switch (type) {
        case 0: drawn = tilePicture(ts.value("single", -1), c, 0, 0); break;       // ground: a lone cell
        case 1: drawn = tilePicture(ts.value("slopeTL", -1), c, 0, 0); break;      // slope
        case 3: {
            // A decoration shows a piece that has its motif: a run for lines, a lone cell otherwise.
            int piece = 15;
            const int single = ts.value("single", -1);
            for (const SheetArt& s : sheets)
                if (single >= s.first && single < s.first + s.style.pieces) {
                    if (s.style.shape == "line_v") piece = 13;
                    else if (s.style.shape == "line_h") piece = 14;
                    else if (s.style.shape == "line" || s.style.shape == "pipe") piece = 4;
                }
            drawn = tilePicture(ts.value("fullTL", -1) + piece, c, 0, 0);
            break;
        }
        case 8: drawn = tilePicture(ts.value("fullTM", -1), c, 0, 0); break;       // fluid surface
        case 2:
        case 7: drawn = tilePicture(e.value("tile", -1), c, 0, 0); break;          // block, icon
        default: break;
        }
        if (!drawn)
            DrawArt(c, 0, 0, c.width(), c.height(), e.value("art", std::string()),
                    ColorOf(e.value("thumbnailColor", json::object())), e.value("type", std::string("?")));
        SavePng(path, c);
    }

    // ---- world item pictures ----
    for (const json& e : Entries(src / "World Items")) {
        fs::path path;
        if (!AssetPath(out, e.value("icon", std::string()), ".png", path)) continue;
        Canvas c(kCell, kCell);
        const json ts = e.value("tileSet", json::object());
        const int type = e.value("itemType", 0);
        bool drawn = false;
        if (type == 0 || type == 1) drawn = tilePicture(ts.value("single", -1), c, 0, 0);
        else if (type == 7) drawn = tilePicture(ts.value("fullTM", -1), c, 0, 0);
        else if (type == 2 || type == 3) drawn = tilePicture(ts.value("fullMM", -1), c, 0, 0);
        if (!drawn)
            DrawArt(c, 0, 0, kCell, kCell, e.value("art", std::string()), ColorOf(e.value("thumbnailColor", json::object())),
                    e.value("itemName", std::string("?")));
        SavePng(path, c);
    }

    // ---- hat templates: the size and pixel format that earned hats' bytes fill ----
    SavePng(out / "Textures/hat_template.png", Canvas(32, 32));
    SavePng(out / "Textures/sm_hat_template.png", Canvas(16, 16));

    // ---- sound effects and speaker instruments ----
    std::uint32_t n = 0;
    for (const json& e : Entries(src / "SoundEffects")) {
        fs::path path;
        if (AssetPath(out, e.value("clip", std::string()), ".wav", path))
            WriteIfChanged(path, EncodeWav(SynthEffect(e.value("synth", json::object()), n)));
        ++n;
    }
    for (const json& e : Entries(src / "SpeakerSamples")) {
        const std::uint32_t number = static_cast<std::uint32_t>(e.value("number", 0));
        fs::path path;
        if (AssetPath(out, e.value("clip", std::string()), ".wav", path))
            WriteIfChanged(path, EncodeWav(SynthInstrument(e.value("synth", json::object()), 1000 + number)));
        if (AssetPath(out, e.value("icon", std::string()), ".png", path)) {
            Canvas c(kCell, kCell);
            DrawArt(c, 0, 0, kCell, kCell, "", ColorOf(e.value("color", json::object())), e.value("sampleName", std::string("?")));
            SavePng(path, c);
        }
    }

    std::cout << "assetgen: " << sheets.size() << " tile sheets, " << written << " files written\n";
    return failures == 0 ? 0 : 1;
}
