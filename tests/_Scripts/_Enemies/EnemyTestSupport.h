#pragma once
// A play session with the real hero and the test walker and test boss in place of their
// catalogue items, with helpers to find, make and touch enemies; and the boss fights'
// arena, opened with the real catalogue items.
#include <algorithm>
#include <string>
#include <vector>

#include "../player/HeroTestSupport.h"
#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/Collision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "scenes/TestEnemies.h"

namespace enemytest {

// A floor eighteen cells wide, the hero on the left; walled at both ends.
inline constexpr const char* kRoom =
    "map 0 0\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#.@................#\n"
    "####################\n"
    "####################\n"
    "end\n";

// A hall closed on every side: a floor (rows 0 and 1), the hero on the left, a ceiling
// (row 11).
inline constexpr const char* kHall =
    "map 0 0\n"
    "####################\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#..................#\n"
    "#.@................#\n"
    "####################\n"
    "####################\n"
    "end\n";

// A room `inner` cells wide between two walls: `rows` rows, the hero at the left of the
// lowest, over `floors` rows of floor, closed by a ceiling when asked; then `places`.
inline std::string WalledRoom(int inner, int rows, int floors, bool ceiling, const std::string& places) {
    const std::string wall(static_cast<std::size_t>(inner) + 2, '#');
    std::string map = "map 0 0\n";
    if (ceiling) map += wall + "\n";
    for (int r = 1; r <= rows; ++r)
        map += (r == rows ? "#.@" : "#..") + std::string(static_cast<std::size_t>(inner) - 2, '.') + "#\n";
    for (int f = 0; f < floors; ++f) map += wall + "\n";
    return map + "end\n" + places;
}

// A room twenty-two cells wide between two walls, seven rows high on a two-row floor, the
// hero on the left: where the real bosses are fought.
inline const std::string kBossRoom = WalledRoom(22, 7, 2, false, "");

class EnemyTest : public herotest::HeroTest {
protected:
    // The hero parked at `at` with a kinematic body, so nothing in the fight moves it.
    void HoldHero(kvx::Vector3 at) {
        ParkHero(at);
        if (auto* body = hero()->gameObject().GetComponent<kvx::RigidBody>())
            body->SetBodyType(kvx::RigidBodyType::Kinematic);
    }
    // The hero held still up on the left, out of the fight.
    void HoldHeroAway() { HoldHero({1.5f, 8.5f, 0}); }
    // The fixture opened at 1280 x 720 with the real catalogue items (no test enemies),
    // the hero held away: the set-up of the boss fights.
    bool OpenArena(const std::string& fixture = kBossRoom) {
        Session(1280, 720, false);
        if (!herotest::HeroTest::Open(fixture)) return false;
        HoldHeroAway();
        return true;
    }
    // Opens the fixture with the test enemies installed; the hero is kept out of the way.
    bool OpenWithEnemies(const std::string& fixture, bool parkHero = true, int width = 320, int height = 180) {
        Session(width, height, false);
        play->SetSceneHook(scenes::InstallTestEnemiesInScene);
        if (!Open(fixture)) return false;
        if (parkHero) ParkHero({2.5f, 12.5f, 0});
        return true;
    }
    template <class T = Enemy>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (T* e : kvx::GameObject::FindObjectsOfType<T>())
            if (!e->gameObject().destroyed()) out.push_back(e);
        return out;
    }
    // A test walker placed at cell (x, y) as the level would place it.
    TestWalker* PlaceWalker(int x, int y) {
        PlayObject* po = pr().GenerateObject(scenes::kTestWalkerItem, x, y, 0);
        return po ? po->GetComponent<TestWalker>() : nullptr;
    }
    kvx::Vector2 At(const kvx::Component& c) const {
        const kvx::Vector3 p = c.transform().position();
        return {p.x, p.y};
    }
    kvx::Vector2 Cell(int x, int y) const {
        const kvx::Vector3 o = play->playMode()->GridOrigin();
        return {o.x + x + 0.5f, o.y + y + 0.5f};
    }
    // The hero's body touching the enemy's body, the hero at `angle` degrees and 1 unit
    // from the enemy's centre.
    void Touch(Enemy& e, float angle, kvx::Collider* heroCollider = nullptr) {
        PlayerController& h = *hero();
        const float r = angle * 3.14159265f / 180.0f;
        const kvx::Vector2 c = At(e) + kvx::Vector2(std::cos(r), std::sin(r));
        h.transform().SetPosition({c.x, c.y, 0});
        kvx::Collision contact;
        contact.collider = heroCollider ? heroCollider : h.gameObject().GetComponent<kvx::Collider>();
        contact.otherCollider = e.GetComponent<kvx::Collider>();
        contact.gameObject = &contact.collider->gameObject();
        e.OnCollisionEnter(contact);
    }
};

} // namespace enemytest

namespace enemytest {

// Records what the play session asks of the boss bar.
class RecordingBorders final : public IBorderControl {
public:
    float CalculateZoom(const kvx::Camera&) override { return -9.5f; }
    void SetBorders(bool, bool, bool) override {}
    void ResetBorders() override {}
    void Resize() override {}
    void SetBossBar(bool set) override { shown = set; }
    void UpdateBossBar(int health) override { bar.push_back(health); }
    void SetBossColor(kvx::Color c) override { color = c; }
    bool shown = false;
    std::vector<int> bar;
    kvx::Color color;
};

inline std::unique_ptr<Placement> EnemyPlacement(int item, int enemyHP = 1, bool grown = false, bool shrunk = false) {
    auto p = std::make_unique<Placement>();
    p->type = item;
    p->enemyHP = enemyHP;
    p->grown = grown;
    p->shrunk = shrunk;
    return p;
}

} // namespace enemytest
