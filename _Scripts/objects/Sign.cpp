/*
 * Brings a typed text to the screen along two paths. Update polls the hero's cell and leads to the
 * sign menu or to PlayerSpeech, while the trigger callbacks react to colliders and lead to
 * EnemySpeech or PlayObjectSpeech. Start has to run first, as it settles the cell, type, tag
 * number and text that both paths read. It also cancels a speech sign that has no text list, after
 * which the callbacks return at once. Menu and bubbles are shown through the play session, and
 * without one nothing is said.
 */
#include "_Scripts/objects/Sign.h"

#include "_Scripts/_Enemies/Enemy.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/data/Placement.h"
#include "_Scripts/objects/power/PowerDevice.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayModifier.h"
#include "_Scripts/play/PlayObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"

using namespace kvx;

namespace {

// The first text of a list, or an empty one.
std::string FirstText(const std::vector<std::optional<std::string>>& texts) {
    return !texts.empty() && texts.front() ? *texts.front() : std::string();
}

} // namespace

void Sign::Start() {
    po = GetComponent<PlayObject>();
    PlayObject* own = po.get();
    if (own) posVector = {own->xPos, own->yPos};
    // A random first count spreads the checks of many signs over different frames.
    cycle = Random::Range(0, kCycle - 1);
    if (!isSpeech) return;
    modif = GetComponent<PlayModifier>();
    PlayModifier* m = modif.get();
    // An attached sign takes its text from the modifier instead of the level's placement, and its
    // type and tag number are fixed here rather than read from options.
    if (m && m->attached.get()) {
        type = Carrier;
        tagNum = 0;
        if (Collider* c = defaultCol.get()) c->SetEnabled(false);
        if (Collider* c = attachCol.get()) c->SetEnabled(true);
        text = FirstText(m->texts);
        return;
    }
    PlayMode* pm = power::Session();
    const Placement* placed = own && pm && pm->levelData ? pm->levelData->Placement(own->xPos, own->yPos) : nullptr;
    if (!placed || !placed->texts) {
        // Saved without a text list: nothing to say.
        canceled = true;
        if (own) own->ForcedUnRender();
        return;
    }
    type = static_cast<int>(power::Option(*this, 0, 0));
    tagNum = static_cast<int>(power::Option(*this, 1, 0));
    text = FirstText(*placed->texts);
}

bool Sign::HeroOnCell() const {
    const PlayMode* pm = power::Session();
    // A cell already recorded in signPos does not count, so the same sign is not reported again
    // while it is recorded there.
    return pm && pm->player.get() && pm->GetPlayerGrid() == posVector && pm->signPos != posVector;
}

void Sign::Update() {
    if (canceled) return;
    if (cycle < kCycle) {
        ++cycle;
        return;
    }
    cycle = 0;
    if (!isSpeech) {
        if (HeroOnCell())
            if (PlayMode* pm = power::Session()) pm->ShowSign(posVector.x, posVector.y);
        return;
    }
    UpdateSpeech();
}

void Sign::UpdateSpeech() {
    // The other types are left to the trigger callbacks; only the hero's cell is polled.
    if (type == Player && HeroOnCell()) PlayerSpeech();
}

void Sign::PlayerSpeech() {
    // An empty text would show an empty bubble.
    if (text.empty()) return;
    if (PlayMode* pm = power::Session()) pm->PlayerSpeechBubble(text);
}

void Sign::EnemySpeech(Enemy& enemy) {
    if (text.empty()) return;
    PlayObject* speaker = enemy.GetComponent<PlayObject>();
    if (!speaker) speaker = enemy.GetComponentInParent<PlayObject>();
    if (!speaker) return;
    // Tag number 0 sets no limit; with 3, only an object whose own tag number is 3 speaks.
    if (tagNum > 0 && speaker->tagNum != tagNum) return;
    if (PlayMode* pm = power::Session()) pm->ObjectSpeechBubble(speaker, text, kSpeechSeconds);
}

void Sign::PlayObjectSpeech(GameObject& obj) {
    if (text.empty()) return;
    PlayMode* pm = power::Session();
    if (!pm) return;
    (void)obj;
    PlayModifier* m = modif.get();
    // The bubble belongs to the carrier, not to the object that touched it. It is asked for again
    // on each OnTriggerStay, so a short time is enough.
    if (PlayObject* carrier = m ? m->attached.get() : nullptr) pm->ObjectSpeechBubble(carrier, text, kTouchSeconds);
}

void Sign::OnTriggerEnter(Collider& other) {
    if (canceled || !isSpeech) return;
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (!e) e = other.gameObject().GetComponentInParent<Enemy>();
    if (!e) return;
    bool countsAsEnemy = true;
    // The NPC side may be the enemy's own class or a separate component, so both are tried. A
    // peaceful NPC speaks on type 0 and is silent on type 1; a hostile one is treated like a plain
    // enemy, the other way round.
    if (const auto* npc = dynamic_cast<const INpc*>(e)) {
        if (!npc->NpcIsEnemy() && type == Npc) {
            EnemySpeech(*e);
            return;
        }
        countsAsEnemy = npc->NpcIsEnemy();
    } else if (const auto* npcPart = e->GetComponent<INpc>()) {
        if (!npcPart->NpcIsEnemy() && type == Npc) {
            EnemySpeech(*e);
            return;
        }
        countsAsEnemy = npcPart->NpcIsEnemy();
    }
    if (type == EnemySpeaker && countsAsEnemy) EnemySpeech(*e);
}

void Sign::OnTriggerStay(Collider& other) {
    if (canceled || type != Carrier) return;
    PlayMode* pm = power::Session();
    PlayHero* hero = pm ? pm->player.get() : nullptr;
    if (!hero) return;
    GameObject& o = other.gameObject();
    // The collider may sit on the hero itself or on one of its children.
    if (&o == &hero->gameObject() || o.GetComponentInParent<PlayHero>() == hero) PlayObjectSpeech(o);
}
