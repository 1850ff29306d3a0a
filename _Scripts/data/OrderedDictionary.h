#pragma once
// A hash table that enumerates its entries in slot order, the way saved tables
// have always been ordered: entries appear in the order they were added, except
// that an add after a removal takes the most recently freed slot. A renamed level
// (remove the old key, add the new one) therefore keeps its place in the library
// list, and a table written, read and written again keeps its order.
//
// Values live in a deque, so a reference to a value stays valid until that entry
// is removed or the table is cleared. A copy holds the live entries compacted in
// enumeration order (free slots are not copied).
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

template <class K, class V, class Hash = std::hash<K>>
class OrderedDictionary {
    struct Slot {
        K key{};
        V value{};
        bool used = false;
        std::int32_t nextFree = -1;
    };

public:
    using key_type = K;
    using mapped_type = V;

    OrderedDictionary() = default;
    OrderedDictionary(const OrderedDictionary& other) {
        for (const auto& [k, v] : other) Add(k, v);
    }
    OrderedDictionary& operator=(const OrderedDictionary& other) {
        if (this != &other) {
            Clear();
            for (const auto& [k, v] : other) Add(k, v);
        }
        return *this;
    }
    OrderedDictionary(OrderedDictionary&&) = default;
    OrderedDictionary& operator=(OrderedDictionary&&) = default;
    OrderedDictionary(std::initializer_list<std::pair<K, V>> entries) {
        for (const auto& [k, v] : entries) Set(k, v);
    }

    std::size_t Count() const { return index_.size(); }
    bool Empty() const { return index_.empty(); }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value;
    }

    // Adds a new entry; false (and nothing changes) when the key is present.
    bool Add(const K& key, V value) {
        if (ContainsKey(key)) return false;
        Insert(key, std::move(value));
        return true;
    }
    // Replaces the value of an existing key in its slot, or adds the entry.
    V& Set(const K& key, V value) {
        if (V* v = Find(key)) {
            *v = std::move(value);
            return *v;
        }
        return Insert(key, std::move(value));
    }
    // The value of the key, added with a default value when missing.
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        return Insert(key, V{});
    }

    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        Slot& s = slots_[it->second];
        s.used = false;
        s.key = K{};
        s.value = V{};
        s.nextFree = freeList_;
        freeList_ = static_cast<std::int32_t>(it->second);
        index_.erase(it);
        return true;
    }

    void Clear() {
        slots_.clear();
        index_.clear();
        freeList_ = -1;
    }

    template <class SlotRef, class Pair>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Pair;
        using difference_type = std::ptrdiff_t;
        using reference = Pair;
        struct Arrow {
            Pair p;
            Pair* operator->() { return &p; }
        };

        Iter() = default;
        Iter(SlotRef* slots, std::size_t i) : slots_(slots), i_(i) { Skip(); }
        Pair operator*() const { return Pair((*slots_)[i_].key, (*slots_)[i_].value); }
        Arrow operator->() const { return Arrow{**this}; }
        Iter& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        Iter operator++(int) {
            Iter t = *this;
            ++*this;
            return t;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }

    private:
        void Skip() {
            while (i_ < slots_->size() && !(*slots_)[i_].used) ++i_;
        }
        SlotRef* slots_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = Iter<std::deque<Slot>, std::pair<const K&, V&>>;
    using const_iterator = Iter<const std::deque<Slot>, std::pair<const K&, const V&>>;

    iterator begin() { return iterator(&slots_, 0); }
    iterator end() { return iterator(&slots_, slots_.size()); }
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

    // Same entries in the same order.
    bool operator==(const OrderedDictionary& o) const {
        if (Count() != o.Count()) return false;
        auto a = begin(), b = o.begin();
        for (; a != end(); ++a, ++b) {
            if (!((*a).first == (*b).first) || !((*a).second == (*b).second)) return false;
        }
        return true;
    }

private:
    V& Insert(const K& key, V value) {
        std::size_t i;
        if (freeList_ >= 0) {
            i = static_cast<std::size_t>(freeList_);
            freeList_ = slots_[i].nextFree;
        } else {
            i = slots_.size();
            slots_.emplace_back();
        }
        Slot& s = slots_[i];
        s.key = key;
        s.value = std::move(value);
        s.used = true;
        s.nextFree = -1;
        index_.emplace(key, i);
        return s.value;
    }

    std::deque<Slot> slots_;
    std::unordered_map<K, std::size_t, Hash> index_;
    std::int32_t freeList_ = -1;
};
