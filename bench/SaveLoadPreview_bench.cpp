// The preview work of every level save: the 250 x 250 level image of a dense area
// (front and back items in every cell, objects on a tenth of them) and its PNG file.
#include <benchmark/benchmark.h>

#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/io/Png.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace {

// The lambda runs on the first call only; the finished level stays in a static until the program
// exits, and each caller reads the same const object.
const LevelData& DenseArea() {
    static const LevelData area = [] {
        LevelData a;
        a.FillEmptyMarks();
        a.background = 3;
        a.startPos = {120, 40};
        for (int x = 0; x < LevelData::kWidth; ++x) {
            for (int y = 0; y < LevelData::kHeight; ++y) {
                int* cell = a.Cell(x, y);
                // Where x + y is a multiple of 3, slot 0 keeps what FillEmptyMarks left there. The
                // other cells get 0 to 299: at x = 100, y = 1 the sum is 101, so the cell gets 701
                // % 300 = 101.
                if ((x + y) % 3) cell[0] = (x * 7 + y) % 300;
                cell[2] = (x + y) % 18;
                cell[3] = (x * 3 + y * 5) % 300;
                // Modulo 10 this is x + 7y, which takes each remainder once in ten neighbouring
                // rows, so each column of 250 gets 25 objects, 6,250 in all.
                if ((x * 31 + y * 17) % 10 == 0) {
                    auto p = std::make_unique<Placement>();
                    p->type = 100 + (x + y) % 200;
                    p->color = x % 18;
                    a.SetPlacement(x, y, std::move(p));
                }
            }
        }
        return a;
    }();
    return area;
}

// A level as most are: a ground of a few rows and scattered objects over the background.
const LevelData& SparseArea() {
    static const LevelData area = [] {
        LevelData a;
        a.FillEmptyMarks();
        a.background = 1;
        a.startPos = {20, 12};
        for (int x = 0; x < LevelData::kWidth; ++x) {
            for (int y = 0; y < 10; ++y) a.Cell(x, y)[0] = 1 + (x / 10) % 5;
            // Columns 0, 13, up to 247 get an object on row 10, just above the ground rows 0 to 9:
            // 20 objects with types from 100 to 149.
            if (x % 13 == 0) {
                auto p = std::make_unique<Placement>();
                p->type = 100 + x % 50;
                a.SetPlacement(x, 10, std::move(p));
            }
        }
        return a;
    }();
    return area;
}

const PreviewPalette& Palette() {
    static const PreviewPalette palette = [] {
        // 300 entries cover the item numbers and the object types made above, which stay below
        // 300.
        std::vector<PreviewPalette::Entry> entries(300);
        for (int n = 0; n < 300; ++n)
            entries[n] = {{n / 300.0f, 0.5f, 1 - n / 300.0f, 1}, n % 4 == 0, true};
        return PreviewPalette(std::move(entries));
    }();
    return palette;
}

void BM_LevelImage(benchmark::State& state) {
    auto texture = kvx::Texture::Create(SaveLoad::kImageSize, SaveLoad::kImageSize);
    for (auto _ : state) {
        SaveLoad::GenerateLevelImage(*texture, DenseArea(), Palette());
        benchmark::DoNotOptimize(texture->data());
    }
}
BENCHMARK(BM_LevelImage)->Unit(benchmark::kMillisecond);

// The encoding the preview files use, of the dense area and of a sparse one.
void BM_LevelImagePng(benchmark::State& state, bool dense) {
    auto texture = kvx::Texture::Create(SaveLoad::kImageSize, SaveLoad::kImageSize);
    SaveLoad::GenerateLevelImage(*texture, dense ? DenseArea() : SparseArea(), Palette());
    kvx::PngImage image{texture->width(), texture->height(), {}};
    // The buffer must have its full size, four bytes a pixel, before the memcpy below, which takes
    // its length from it. Image and copy are made ahead of the loop, so only the encoding is
    // timed.
    image.pixels.resize(texture->GetPixels32().size() * 4);
    std::memcpy(image.pixels.data(), texture->GetPixels32().data(), image.pixels.size());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = kvx::Png::Encode(image, kvx::PngRows::BottomFirst, true);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    // The size comes from the last pass; the image doesn't change between passes.
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_LevelImagePng, Dense, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelImagePng, Sparse, false)->Unit(benchmark::kMillisecond);

void BM_ThumbnailText(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveLoad::GenerateThumbnailText(DenseArea(), Palette()));
}
BENCHMARK(BM_ThumbnailText)->Unit(benchmark::kMicrosecond);

} // namespace
