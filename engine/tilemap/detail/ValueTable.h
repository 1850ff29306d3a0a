#pragma once
// Distinct values (cell colours, cell matrices) addressed by 16-bit indices, found by their
// bits through a hash index; index 0 always holds the default value.
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace kvx::detail {

template <class T>
class ValueTable {
public:
    static constexpr std::size_t kMaxValues = 65535;
    static constexpr std::uint16_t kFull = 0xffff;

    explicit ValueTable(const T& first) { Reset(first); }

    const T& operator[](std::uint16_t i) const { return values_[i]; }
    std::size_t size() const { return values_.size(); }

    void Reset(const T& first) {
        // A table that holds only `first` already (a map cleared again) keeps its index.
        if (values_.size() == 1 && index_.size() == 1 && KeyOf(values_[0]) == KeyOf(first)) return;
        values_.assign(1, first);
        index_.clear();
        index_.emplace(KeyOf(first), 0);
    }

    // The value's index, adding it when new; kFull when the table is full.
    std::uint16_t Find(const T& v) {
        const Key k = KeyOf(v);
        if (auto it = index_.find(k); it != index_.end()) return it->second;
        if (values_.size() >= kMaxValues) return kFull;
        const auto i = static_cast<std::uint16_t>(values_.size());
        values_.push_back(v);
        index_.emplace(k, i);
        return i;
    }

    // Keeps the values marked used (index 0 always), renumbered in order; remap[old] = new.
    void Compact(const std::vector<bool>& used, std::vector<std::uint16_t>& remap) {
        remap.assign(values_.size(), 0);
        std::vector<T> kept;
        for (std::size_t i = 0; i < values_.size(); ++i)
            if (i == 0 || used[i]) {
                remap[i] = static_cast<std::uint16_t>(kept.size());
                kept.push_back(values_[i]);
            }
        values_ = std::move(kept);
        index_.clear();
        for (std::size_t i = 0; i < values_.size(); ++i) index_.emplace(KeyOf(values_[i]), static_cast<std::uint16_t>(i));
    }

private:
    using Key = std::array<std::uint64_t, (sizeof(T) + 7) / 8>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = 0x9e3779b97f4a7c15ULL;
            for (std::uint64_t w : k) {
                h ^= w + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
                h *= 0xff51afd7ed558ccdULL;
            }
            return static_cast<std::size_t>(h ^ (h >> 33));
        }
    };
    static Key KeyOf(const T& v) {
        Key k{};
        std::memcpy(k.data(), &v, sizeof(T));
        return k;
    }

    std::vector<T> values_;
    std::unordered_map<Key, std::uint16_t, KeyHash> index_;
};

} // namespace kvx::detail
