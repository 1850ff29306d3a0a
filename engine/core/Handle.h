#pragma once
// Weak handles to scene objects and components.
//
// Every trackable thing owns a life token; a handle keeps a weak reference to it, so a
// destroyed object reads as missing through every handle the game keeps, and a new
// object created at the same address never matches an old handle.
//
// Handles copied while an object tree is being instantiated register themselves with
// the clone context, so that references pointing inside the copied tree are remapped
// to the copies afterwards (references pointing outside are kept).
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kvx {

struct LifeToken {};

class Trackable {
public:
    Trackable() : token_(std::make_shared<LifeToken>()) {}
    // A copy is a new identity.
    Trackable(const Trackable&) : token_(std::make_shared<LifeToken>()) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;
    std::weak_ptr<LifeToken> lifeToken() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

class HandleBase;

// Active while Instantiate copies a tree: maps originals to their copies.
struct CloneContext {
    std::unordered_map<const Trackable*, Trackable*> copies;
    std::vector<HandleBase*> handles;
    static CloneContext*& Current();
    void RemapAll();
};

class HandleBase {
public:
    HandleBase() = default;
    HandleBase(const HandleBase& other) : ptr_(other.ptr_), owner_(other.owner_), token_(other.token_) {
        if (auto* ctx = CloneContext::Current(); ctx && owner_) ctx->handles.push_back(this);
    }
    HandleBase& operator=(const HandleBase& other) {
        ptr_ = other.ptr_;
        owner_ = other.owner_;
        token_ = other.token_;
        return *this;
    }
    bool alive() const { return owner_ && !token_.expired(); }
    void reset() {
        ptr_ = nullptr;
        owner_ = nullptr;
        token_.reset();
    }
    const Trackable* owner() const { return alive() ? owner_ : nullptr; }

protected:
    void Set(void* ptr, Trackable* owner) {
        ptr_ = ptr;
        owner_ = owner;
        token_ = owner ? owner->lifeToken() : std::weak_ptr<LifeToken>();
    }
    void* raw() const { return alive() ? ptr_ : nullptr; }

private:
    friend struct CloneContext;
    void* ptr_ = nullptr;        // the referenced subobject (may be an interface of owner_)
    Trackable* owner_ = nullptr; // the trackable that owns the life token
    std::weak_ptr<LifeToken> token_;
};

template <class T>
class Handle : public HandleBase {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { assign(p); }
    Handle& operator=(T* p) {
        assign(p);
        return *this;
    }
    Handle& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) {
        assign(other.get());
    }

    T* get() const { return static_cast<T*>(raw()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    void assign(T* p) {
        if (!p) {
            reset();
            return;
        }
        Trackable* owner;
        if constexpr (std::is_base_of_v<Trackable, T>) owner = static_cast<Trackable*>(p);
        else owner = dynamic_cast<Trackable*>(p);
        Set(p, owner);
    }
};

} // namespace kvx
