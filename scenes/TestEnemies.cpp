/*
 * Supplies two enemies with pictures drawn in code, and the arena texts and key script to run them
 * in. A template function calls Build, which makes the enemy object, adds the component and
 * attaches the grounder, and then fills in the fields that set the kind apart. Installing puts
 * both functions into a template registry, either one passed in or the one of the scene's play
 * renderer.
 */
#include "scenes/TestEnemies.h"

#include <memory>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "scenes/EnemyTemplates.h"

using namespace kvx;

// The counter goes up before the early return, so it also counts calls made while the game is not
// playing or the walker is in a minecart. On the ground the walk comes first and the ledge, stuck
// and angle steps follow it; in the air AirStep alone runs.
void TestWalker::EnemyUpdate() {
    ++steps;
    const Game* g = Hub();
    if (!g || !g->playing || minecart) return;
    if (grounded) {
        Walk();
        CheckForLedges(0.4f, 1);
        CheckStuck();
        FixWalkAngle();
    } else {
        AirStep();
    }
}

namespace scenes {
namespace {

// A round body with two eyes, in the given colour; 16 pixels a cell.
std::shared_ptr<Sprite> Critter(Color32 body, int cells) {
    const int n = 16 * cells;
    auto tex = Texture::Create(n, n);
    // For one cell n is 16, so the centre lies at 7.5, between the two middle pixels, and the
    // picture comes out symmetric. The radius of 7.52 just reaches the outermost rows.
    const float r = n * 0.47f, c = (n - 1) * 0.5f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x - c, dy = y - c;
            Color32 px{0, 0, 0, 0};
            if (dx * dx + dy * dy <= r * r) px = body;
            // Later tests paint over earlier ones: the body, then a dark rim 1.5 pixels wide, then
            // the white of the eyes and last the pupils. Changing the order would hide the smaller
            // parts.
            if (dx * dx + dy * dy > (r - 1.5f) * (r - 1.5f) && dx * dx + dy * dy <= r * r) px = {30, 30, 30, 255};
            for (const float ex : {-0.22f, 0.22f}) {
                const float ox = x - (c + ex * n), oy = y - (c + 0.15f * n);
                if (ox * ox + oy * oy <= (0.09f * n) * (0.09f * n)) px = {255, 255, 255, 255};
                if (ox * ox + oy * oy <= (0.04f * n) * (0.04f * n)) px = {0, 0, 0, 255};
            }
            tex->SetPixel32(x, y, px);
        }
    tex->SetFilterMode(FilterMode::Point);
    tex->Apply();
    // At 16 pixels a unit the picture measures as many units as it has cells: 32 pixels for the
    // boss give 2.
    return Sprite::Create(tex, {0.5f, 0.5f}, 16.0f);
}

template <class Kind>
Kind* Build(const Item& item, const EnemyShape& shape, GameObject*& out) {
    // The caller needs both results: the object through out, to return it as the template, and the
    // component, to set its fields. The component has to exist before AttachGrounder, which takes
    // it.
    out = EnemyObject(item, shape);
    auto* e = out->AddComponent<Kind>();
    e->type = item.type;
    AttachGrounder(*out, *e, shape);
    return e;
}

} // namespace

GameObject* TestWalkerTemplate(const Item& item) {
    // Drawn on the first call and shared by the templates of later calls.
    static const auto picture = Critter({90, 200, 90, 255}, 1);
    GameObject* t = nullptr;
    auto* e = Build<TestWalker>(item, {0.8f, 0.8f, picture}, t);
    e->damageType = "Top";
    e->walkSpeed = 2;
    e->health = 1;
    e->enemyBounce = true;
    e->wallBounce = true;
    e->com = {0, -0.1f};
    e->frozenSprites = {Critter({150, 210, 255, 255}, 1), Critter({150, 210, 255, 255}, 1)};
    return t;
}

GameObject* TestBossTemplate(const Item& item) {
    static const auto picture = Critter({220, 70, 60, 255}, 2);
    GameObject* t = nullptr;
    auto* e = Build<TestBoss>(item, {1.8f, 1.8f, picture}, t);
    e->damageType = "Top";
    e->walkSpeed = 1.5f;
    e->health = 3;
    e->isBoss = true;
    e->bossNames = {"TEST BOSS", "TEST BOSS", "JEFE DE PRUEBA"};
    e->bossColor = {0.9f, 0.3f, 0.2f, 1};
    e->bossMusic = 0;
    e->wallBounce = true;
    return t;
}

void InstallTestEnemies(ObjectTemplates& templates) {
    templates.Register(kTestWalkerItem, TestWalkerTemplate);
    templates.Register(kTestBossItem, TestBossTemplate);
}

void InstallTestEnemiesInScene() {
    // Does nothing when the scene has no play renderer yet or that renderer has no registry, so
    // the renderer must be built before this hook runs.
    if (auto* pr = GameObject::FindObjectOfType<PlayRenderer>(); pr && pr->templates) InstallTestEnemies(*pr->templates);
}

// Items 66 and 188 are kTestWalkerItem and kTestBossItem, so the test enemies appear here once
// InstallTestEnemies has registered them.
const std::string& EnemyArenaFixture() {
    static const std::string text = R"(area main
map 0 0
#..........................................#
#..........................................#
#..........................................#
#..........................................#
#...........#######........................#
#..........................................#
#..........................................#
#..........................................#
#..@.......................................#
#####################....###################
#####################....###################
############################################
end
place 8 3 66
place 15 8 66
place 30 3 66
place 34 3 66
place 38 3 188
place 27 8 188
)";
    return text;
}

} // namespace scenes

namespace scenes {

// None of these items is one the test enemies take over, so this arena runs the same with or
// without them installed.
const std::string& WalkerArenaFixture() {
    static const std::string text = R"(area main
map 0 0
#..........................................#
#..........................................#
#..........................................#
#..........................................#
#...........#######..........#######.......#
#..........................................#
#..........................................#
#..........................................#
#..@.......................................#
#####################....###################
#####################....###################
############################################
end
place 8 3 61
place 15 8 61
place 32 8 63
place 28 3 63
place 36 3 181
place 40 3 181
place 11 3 68
place 27 3 172
place 15 8 171
place 31 8 62
place 20 3 60
place 33 3 180
)";
    return text;
}

std::vector<std::string> EnemyArenaSteps() {
    std::vector<std::string> steps;
    for (int leg = 0; leg < 5; ++leg) {
        // Legs start 6 apart and hold their key for 5.5, which leaves a gap of 0.5 before the
        // direction changes. Leg 0 holds Right from 0.5 to 6.0 and leg 1 holds Left from 6.5.
        const float start = 0.5f + leg * 6.0f;
        steps.push_back(std::to_string(start) + (leg % 2 ? " hold Left 5.5" : " hold Right 5.5"));
        // Jumps fall at 0.8, 2.1, 3.4 and 4.7 into a leg, so the steps stay in order of time: 0.5,
        // 1.3, 2.6, 3.9, 5.2, then 6.5 for the next leg.
        for (float t = 0.8f; t < 5.5f; t += 1.3f) steps.push_back(std::to_string(start + t) + " hold Space 0.35");
    }
    return steps;
}

} // namespace scenes
