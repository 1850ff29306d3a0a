#pragma once
// Working memory of one tile power flood: the cells its walk is done with and its
// depth-first stack. Every flood leases its own, so a flood set off while another one walks
// (a power change that starts another) never reads or clobbers the first one's marks or
// stack. Leases go back to a pool: floods after the first allocate nothing.
#include <cstdint>
#include <memory>
#include <vector>

namespace power {

struct FloodFrame {
    int x, y;
    bool arrow;         // an arrow hands -1 to its one side, a wire each side its own code
    std::uint8_t open;  // visiting slots still to walk, one bit each
    std::uint8_t next;  // 0..7: side = next / 2, layer = next % 2 (0 then 3)
};

// Cells (and layers) of the area marked by the current walk; Begin starts a new walk.
class DoneCells {
public:
    void Begin();
    bool Done(int x, int y, int layer) const { return cells_[Index(x, y, layer)] == walk_; }
    void Mark(int x, int y, int layer) { cells_[Index(x, y, layer)] = walk_; }

private:
    // Both layers of a cell side by side, and a column's cells in a row: a step's
    // neighbours share cache lines.
    static std::size_t Index(int x, int y, int layer);
    std::vector<std::uint8_t> cells_;  // small, so a walk's marks stay in the cache
    std::uint8_t walk_ = 0;
};

struct FloodScratch {
    DoneCells done;
    std::vector<FloodFrame> stack;
};

class FloodLease {
public:
    FloodLease();
    ~FloodLease();
    FloodLease(const FloodLease&) = delete;
    FloodLease& operator=(const FloodLease&) = delete;

    FloodScratch& operator*() const { return *scratch_; }
    FloodScratch* operator->() const { return scratch_.get(); }

private:
    std::unique_ptr<FloodScratch> scratch_;
};

} // namespace power
