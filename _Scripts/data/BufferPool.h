#pragma once
// Large buffers kept for reuse. A level's layer arrays and its stored block table are
// megabytes each, and a fresh buffer costs a page fault for every 4 KiB when it is
// first written: opening, saving and copying levels take and give back the same few
// buffers instead. Small buffers are not kept (they are cheap to make), nor are more
// than a handful, nor huge ones.
#include <algorithm>
#include <cstddef>
#include <mutex>
#include <type_traits>
#include <vector>

template <class T>
class BufferPool {
public:
    static constexpr std::size_t kMinBytes = std::size_t{256} << 10;
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    static constexpr std::size_t kKept = 6;

    // Plain values are kept in a buffer as they were given back, so that a writer that
    // sets every element need not clear them first (TakeWithOldValues).
    static constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>;

    // An empty vector; its capacity holds at least `count` elements when a kept buffer
    // is large enough (the smallest such one), else it has none. Small requests get none.
    static std::vector<T> Take(std::size_t count) {
        std::vector<T> out = TakeKept(count);
        out.clear();
        return out;
    }

    // A kept buffer as it was given back, its old elements still in it, for a writer that
    // overwrites them and sets the length it ends with (a resize clears only elements
    // past the old length); else (as Take) an empty vector.
    static std::vector<T> TakeWithOldValues(std::size_t count)
        requires kPlain
    {
        return TakeKept(count);
    }

    // Empties the vector (destroying its elements) and keeps its memory when it is worth it.
    static void Give(std::vector<T>&& buffer) {
        std::vector<T> v = std::move(buffer);
        const std::size_t bytes = v.capacity() * sizeof(T);
        if (bytes < kMinBytes || bytes > kMaxBytes) return;
        if constexpr (!kPlain) v.clear();
        Pool& pool = Instance();
        std::lock_guard lock(pool.mutex);
        if (pool.kept.size() >= kKept) {
            // Keep the larger ones: they serve every smaller request too.
            auto smallest = std::min_element(pool.kept.begin(), pool.kept.end(),
                                             [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
            if (smallest->capacity() >= v.capacity()) return;
            *smallest = std::move(v);
            return;
        }
        pool.kept.push_back(std::move(v));
    }

    // A vector of `count` copies of `value`, in a kept buffer when one fits.
    static std::vector<T> Filled(std::size_t count, const T& value) {
        std::vector<T> v = Take(count);
        v.assign(count, value);
        return v;
    }

private:
    static std::vector<T> TakeKept(std::size_t count) {
        if (count * sizeof(T) < kMinBytes) return {};  // not worth a kept buffer
        Pool& pool = Instance();
        std::lock_guard lock(pool.mutex);
        auto best = pool.kept.end();
        for (auto it = pool.kept.begin(); it != pool.kept.end(); ++it)
            if (it->capacity() >= count && (best == pool.kept.end() || it->capacity() < best->capacity())) best = it;
        if (best == pool.kept.end()) return {};
        std::vector<T> out = std::move(*best);
        pool.kept.erase(best);
        return out;
    }

    struct Pool {
        std::mutex mutex;
        std::vector<std::vector<T>> kept;
    };
    static Pool& Instance() {
        static Pool* pool = new Pool();  // never destroyed: buffers may come back during exit
        return *pool;
    }
};
