#include "_Scripts/objects/power/FloodScratch.h"

#include <algorithm>

#include "_Scripts/data/LevelData.h"

namespace power {
namespace {

// Floods run on the main thread only; nested ones take a second scratch.
std::vector<std::unique_ptr<FloodScratch>>& Pool() {
    static std::vector<std::unique_ptr<FloodScratch>> pool;
    return pool;
}

} // namespace

void DoneCells::Begin() {
    if (cells_.empty()) cells_.assign(2u * LevelData::kWidth * LevelData::kHeight, 0);
    if (++walk_ == 0) {  // every 255 walks: one clear
        std::fill(cells_.begin(), cells_.end(), 0);
        walk_ = 1;
    }
}

std::size_t DoneCells::Index(int x, int y, int layer) {
    return (static_cast<std::size_t>(x) * LevelData::kHeight + static_cast<std::size_t>(y)) * 2 + static_cast<std::size_t>(layer);
}

FloodLease::FloodLease() {
    auto& pool = Pool();
    if (pool.empty()) {
        scratch_ = std::make_unique<FloodScratch>();
    } else {
        scratch_ = std::move(pool.back());
        pool.pop_back();
    }
}

FloodLease::~FloodLease() { Pool().push_back(std::move(scratch_)); }

} // namespace power
