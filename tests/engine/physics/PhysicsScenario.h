#pragma once
// Scenario pieces shared by the physics tests and benchmarks: an engine with the physics
// system, object builders, a grid tile source, a contact recorder and a terrain
// generator for full-size areas.
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/TileColliderSource.h"
#include "engine/physics/TilemapCollider.h"

namespace kvx::test {

// Layers of the physics tests, with names of their own: the engine carries no layer table.
struct TestLayers {
    static constexpr int Hero = 6;
    static constexpr int Foe = 7;
    static constexpr int Ground = 8;
    static constexpr int Crate = 11;

    static void Install() {
        Layers::ResetToDefaults();
        Layers::SetName(Hero, "Hero");
        Layers::SetName(Foe, "Foe");
        Layers::SetName(Ground, "Ground");
        Layers::SetName(Crate, "Crate");
    }
};

// An engine stepping physics once per frame (frame time = fixed step).
struct PhysicsScene {
    PhysicsScene() { TestLayers::Install(); }

    Engine engine;
    PhysicsWorld& world = engine.AddSystem<PhysicsWorld>();
    static constexpr float kStep = 0.02f;

    void Steps(int n) { engine.RunFrames(n, kStep); }

    GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, const RigidBodyType* type = nullptr,
                    Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->transform().SetPosition({pos.x, pos.y, 0});
        o->AddComponent<BoxCollider>()->SetSize(size);
        if (type) o->AddComponent<RigidBody>()->SetBodyType(*type);
        return o;
    }
    GameObject* DynamicBox(const std::string& name, Vector2 pos, Vector2 size = {1, 1}) {
        const RigidBodyType t = RigidBodyType::Dynamic;
        return Box(name, pos, size, &t);
    }
    GameObject* KinematicBox(const std::string& name, Vector2 pos, Vector2 size = {1, 1}) {
        const RigidBodyType t = RigidBodyType::Kinematic;
        return Box(name, pos, size, &t);
    }
    GameObject* StaticBox(const std::string& name, Vector2 pos, Vector2 size) { return Box(name, pos, size); }
};

// Tile cells: empty, full, a 45-degree slope (solid below the diagonal from the lower
// left to the upper right corner) and a half-height slab, each turned by r x -90 degrees.
class GridSource final : public Component, public TileColliderSource {
    KVX_COMPONENT(GridSource)
public:
    enum Tile : std::uint8_t { Empty, Full, Slope, Half };

    void Resize(int w, int h) {
        width = w;
        height = h;
        tiles.assign(static_cast<std::size_t>(w * h), Empty);
        turns.assign(static_cast<std::size_t>(w * h), 0);
    }
    void Set(int x, int y, Tile t, int quarterTurns = 0) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        tiles[Index(x, y)] = t;
        turns[Index(x, y)] = static_cast<std::uint8_t>(quarterTurns & 3);
        if (auto* c = GetComponent<TilemapCollider>()) c->MarkCellDirty(x, y);
    }
    Tile At(int x, int y) const { return static_cast<Tile>(tiles[Index(x, y)]); }
    void FillRect(int x0, int y0, int x1, int y1, Tile t) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, t);
    }

    Vector2Int colliderCellMin() const override { return {0, 0}; }
    Vector2Int colliderCellCount() const override { return {width, height}; }
    TileColliderType GetColliderType(int x, int y) const override {
        switch (At(x, y)) {
        case Empty: return TileColliderType::None;
        case Full: return TileColliderType::Grid;
        default: return TileColliderType::Sprite;
        }
    }
    int GetSpriteShapeCount(int x, int y) const override { return At(x, y) == Slope || At(x, y) == Half ? 1 : 0; }
    std::span<const Vector2> GetSpriteShape(int x, int y, int) const override {
        static const Vector2 slope[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}};
        static const Vector2 half[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.0f}, {-0.5f, 0.0f}};
        if (At(x, y) == Slope) return slope;
        return half;
    }
    Matrix4x4 GetCellTransform(int x, int y) const override {
        return Matrix4x4::Rotate(Quaternion::Euler(0, 0, -90.0f * turns[Index(x, y)]));
    }

    int width = 0, height = 0;
    std::vector<std::uint8_t> tiles, turns;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * width + x); }
};

// A tile map object with a grid source and its collider (at the origin unless moved).
inline GridSource* MakeTilemap(const std::string& name, int w, int h, bool trigger = false) {
    GameObject* o = GameObject::Create(name);
    auto* src = o->AddComponent<GridSource>();
    src->Resize(w, h);
    auto* col = o->AddComponent<TilemapCollider>();
    col->SetIsTrigger(trigger);
    return src;
}

// Records every contact call it receives.
class ContactLog final : public Component {
    KVX_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string kind;
        std::string other;
        bool enabled = true;
        int points = 0;
        Vector2 normal;
        Vector2 relativeVelocity;
        std::int64_t step = 0;
    };
    std::vector<Entry> entries;

    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(Collider& c) override { AddTrigger("TriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { AddTrigger("TriggerStay", c); }
    void OnTriggerExit(Collider& c) override { AddTrigger("TriggerExit", c); }

    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const auto& e : entries)
            if (e.kind == kind && (other.empty() || e.other == other)) ++n;
        return n;
    }
    const Entry* Last(const std::string& kind) const {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

private:
    void Add(const char* kind, const Collision& c) {
        Entry e;
        e.kind = kind;
        e.other = c.gameObject ? c.gameObject->name() : "";
        e.enabled = c.enabled;
        e.points = c.contactCount();
        if (c.contactCount() > 0) e.normal = c.contacts[0].normal;
        e.relativeVelocity = c.relativeVelocity;
        e.step = Engine::Current().fixedStepCount();
        entries.push_back(e);
    }
    void AddTrigger(const char* kind, Collider& c) {
        Entry e;
        e.kind = kind;
        e.other = c.gameObject().name();
        e.step = Engine::Current().fixedStepCount();
        entries.push_back(e);
    }
};

// Dense, varied terrain over a w x h grid: five stacked bands of rolling ground about
// half the band thick, with slopes where the surface climbs or falls by one cell,
// tunnels through the ground, floating ledges and slabs, and scattered blocks.
// Deterministic for a seed.
inline void MakeTerrain(GridSource& g, std::uint32_t seed = 7) {
    std::uint32_t s = seed;
    auto rnd = [&s](int n) {
        s = s * 1664525u + 1013904223u;
        return static_cast<int>((s >> 8) % static_cast<std::uint32_t>(n));
    };
    const int bands = 5;
    const int bandH = g.height / bands;
    for (int b = 0; b < bands; ++b) {
        const int base = b * bandH;
        std::vector<int> top(static_cast<std::size_t>(g.width));
        for (int x = 0; x < g.width; ++x)
            top[static_cast<std::size_t>(x)] =
                base + bandH / 2 + static_cast<int>(std::lround(5 * std::sin(x * 0.11 + b) + 2 * std::sin(x * 0.37 + 2 * b)));
        for (int x = 0; x < g.width; ++x) {
            const int t = top[static_cast<std::size_t>(x)];
            for (int y = base; y < t; ++y) g.Set(x, y, GridSource::Full);
            if (x + 1 < g.width && top[static_cast<std::size_t>(x + 1)] > t) g.Set(x, t, GridSource::Slope, 0);
            if (x > 0 && top[static_cast<std::size_t>(x - 1)] > t) g.Set(x, t, GridSource::Slope, 1);
        }
        // Tunnels inside the ground.
        for (int k = 0; k < 25; ++k) {
            const int x0 = rnd(g.width - 20), y0 = base + 2 + rnd(std::max(1, bandH / 2 - 10)), len = 6 + rnd(14);
            for (int x = x0; x < x0 + len; ++x)
                for (int y = y0; y < y0 + 3; ++y) g.Set(x, y, GridSource::Empty);
        }
        // Ledges, slabs and blocks in the air of the band.
        for (int k = 0; k < 70; ++k) {
            const int x0 = rnd(g.width - 8), y = base + bandH / 2 + 8 + rnd(std::max(1, bandH / 2 - 10)),
                      len = 2 + rnd(6);
            for (int x = x0; x < x0 + len; ++x) g.Set(x, y, k % 3 == 0 ? GridSource::Half : GridSource::Full);
        }
        for (int k = 0; k < 150; ++k)
            g.Set(rnd(g.width), base + bandH / 2 + 6 + rnd(std::max(1, bandH / 2 - 7)), GridSource::Full);
    }
}

} // namespace kvx::test
