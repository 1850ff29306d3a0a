// PlayMode: what the action, bomb and swap buttons do, and the speech bubbles of speakers.
#include <algorithm>
#include <cmath>

#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/LevelData.h"
#include "_Scripts/objects/fluids/Water.h"
#include "_Scripts/objects/SpeechBubble.h"
#include "_Scripts/play/Game.h"
#include "_Scripts/play/ObjectTemplates.h"
#include "_Scripts/play/PlayMode.h"
#include "_Scripts/play/PlayObject.h"
#include "_Scripts/play/PlayRenderer.h"
#include "_Scripts/player/PlayerController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"

using namespace kvx;

namespace {

// Finds T on the game object that owns the stored component, so the handle may hold one component
// while T is a sibling or an interface. An empty handle gives null, which callers use as their
// "nothing there" test.
template <class T>
T* On(const Handle<Component>& h) {
    Component* c = h.get();
    return c ? c->gameObject().GetComponent<T>() : nullptr;
}

} // namespace

// Runs the action for the code stored in currentAction. That code was picked earlier, so the lock,
// door, lever and merchant cases test their target again before acting; 0 or an unknown code does
// nothing.
void PlayMode::ActionButton() {
    PlayHero* hero = player.get();
    if (!hero) return;
    switch (currentAction) {
    case 1:
    case 2: {
        // References let gold and silver share one path: code 1 spends goldKeys on goldLock, code
        // 2 silverKeys on silverLock.
        int& keys = currentAction == 1 ? goldKeys : silverKeys;
        Handle<Component>& lock = currentAction == 1 ? goldLock : silverLock;
        if (keys <= 0 || !lock) break;
        --keys;
        if (auto* po = On<PlayObject>(lock)) po->locked = false;
        // An unlocked doorway becomes the current door, ready for action 3. IDoorway is an
        // interface, so the cast recovers the Component that the handle stores.
        if (auto* doorway = On<IDoorway>(lock)) door = dynamic_cast<Component*>(doorway);
        // Cleared last, since both lookups above go through it; a further press then finds no lock
        // and spends no key.
        lock.reset();
        UpdateText();
        break;
    }
    case 3: {
        const auto* pc = dynamic_cast<const PlayerController*>(hero);
        const float enterDelay = pc ? pc->enterDelay : 0;
        // Entry needs a grounded hero on foot, not already entering and with no delay left. A hero
        // that is not a PlayerController counts as having no delay.
        if (hero->enterDoor || enterDelay > 0 || !hero->grounded || hero->mounted || hero->minecart) break;
        blackValue = 1;
        hero->SetCanBeCrushed(false);
        if (RigidBody* body = hero->Body()) body->SetBodyType(RigidBodyType::Kinematic);
        if (auto* doorway = On<IDoorway>(door)) doorway->Open();
        door.reset();
        break;
    }
    case 4: hero->ShootFire(); break;
    case 5: hero->ShootIce(); break;
    case 11: hero->ShootAcid(); break;
    case 6: {
        if (!levelData || levelData->waterLevel <= -1) break;
        const Vector3 cell = GetGridedPos(hero->transform().position());
        const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
        // The bounds test comes first, so a hero outside the grid finds no lever instead of
        // reading a cell that does not exist.
        const Placement* lever = InGridBounds(x, y) ? levelData->Placement(x, y) : nullptr;
        if (!lever || lever->optionData.empty()) break;
        if (Game* g = hub()) g->Sound(kWaterLeverSound);
        // The fluids rise or fall to it; the area keeps its stored level for the next start.
        const int level = y + static_cast<int>(lever->Option(0));
        // The level counts from the lever's own row: a lever at y 40 with first option 3 sends
        // each fluid present to 43.
        for (Water* w : {water.get(), lava.get(), acid.get(), poison.get(), quicksand.get()})
            if (w) w->waterLevel = level;
        break;
    }
    case 8:
        if (auto* m = On<IMerchant>(merchant)) m->Purchase();
        break;
    case 9: hero->Magnet(); break;
    case 10: hero->OpenLadders(); break;
    case 12: hero->Boomerang(); break;
    case 13: hero->SwingSword(); break;
    default: break;
    }
}

void PlayMode::BombButton() {
    // A bomb already out takes the press, so detonating works even when the hero no longer carries
    // bombs.
    if (auto* bomb = On<IBomb>(newBomb)) {
        bomb->Detonate();
        return;
    }
    PlayHero* hero = player.get();
    if (!hero || hero->bottomUpgrade != "Bomb") return;
    const GameObject* templ = bombTemplate.get();
    if (!templ) {
        Log::Warning("The hero throws a bomb, but the scene has no bomb");
        return;
    }
    const Transform& t = hero->transform();
    const Vector3 r = t.right();
    const float d = static_cast<float>(hero->direction), s = t.localScale().x;
    // The throw starts in front of the hero and scales with its width: with right (1, 0),
    // direction -1 and scale 2 the bomb appears 1.5 to the left.
    const Vector3 at = t.position() + Vector3(kBombThrow * r.x * d * s, kBombThrow * r.y * d, 0);
    GameObject* made = Instantiate(*templ, at, Quaternion::identity());
    if (Game* g = hub()) g->AddToObjects(made);
    made->transform().SetLocalScale(t.localScale());
    if (auto* po = made->GetComponent<PlayObject>()) po->spawned = true;
    auto* bomb = made->GetComponent<IBomb>();
    if (!bomb) return;
    // Kept as a Component so that the next press finds it through On and detonates it.
    newBomb = dynamic_cast<Component*>(bomb);
    // To the nearest, halves to even: scale 1 gives radius 1, 2 gives 2, 0.5 gives 0.
    bomb->Arm(static_cast<int>(std::nearbyint(s - 0.1f)), kBombFuse);
}

// Steps through storedHands from the current hand, wrapping at the end: with 4, 9, 12 stored, 9
// leads to 12 and 12 back to 4. A current hand that is not in the list changes nothing, though the
// sound has played.
void PlayMode::SwapButton() {
    PlayHero* hero = player.get();
    if (!hero) return;
    if (Game* g = hub()) g->Sound(kSwapSound);
    const std::vector<int>& stored = hero->storedHands;
    const auto it = std::find(stored.begin(), stored.end(), hero->currentHand);
    if (it == stored.end()) return;
    const int next = std::next(it) == stored.end() ? stored.front() : *std::next(it);
    PlayRenderer* r = pr.get();
    GameObject* templ = r && r->templates ? r->templates->PlayTemplate(next) : nullptr;
    // The power is applied straight from the template's component; no pickup is instantiated.
    if (auto* power = templ ? templ->GetComponent<IPowerup>() : nullptr) power->AddPlayerPower(*hero, 0);
}

// ---- speech bubbles -------------------------------------------------------------------------

namespace {

// Shows speech on the speaker's one bubble. The slot is the speaker's own handle, passed by
// reference, so a bubble made here is found and reused by the next call.
SpeechBubble* Speak(Handle<Component>& slot, const Handle<GameObject>& templ, Transform& speaker, float attachHeight,
                    const std::string& speech, float timing) {
    auto* bubble = dynamic_cast<SpeechBubble*>(slot.get());
    if (!bubble) {
        const GameObject* t = templ.get();
        if (!t) return nullptr;
        const Vector3 at = speaker.position() + Vector3(0, attachHeight, 0);
        GameObject* made = Instantiate(*t, at, Quaternion::identity());
        made->transform().SetParent(&speaker);
        // Set again after parenting, so the bubble ends at this world position however SetParent
        // treats it.
        made->transform().SetPosition(at);
        bubble = made->GetComponent<SpeechBubble>();
        if (!bubble) return nullptr;
        bubble->attachHeight = attachHeight;
        slot = bubble;
    }
    // Runs for new and reused bubbles alike; a reused one keeps the attach height it was made
    // with.
    bubble->SetText(speech, timing);
    return bubble;
}

} // namespace

SpeechBubble* PlayMode::ObjectSpeechBubble(PlayObject* obj, const std::string& speech, float timing) {
    if (!obj) return nullptr;
    const Item* item = GameVar::GetItem(obj->itemType);
    const float size = item ? item->size.y : 1;
    // Half the scaled item height plus a 0.1 gap: size 2 at scale 1.5 gives 1.6. An item missing
    // from the catalogue counts as 1 high.
    const float height = size * 0.5f * obj->transform().localScale().y + 0.1f;
    return Speak(obj->speechBubble, speechBubbleTemplate, obj->transform(), height, speech, timing);
}

SpeechBubble* PlayMode::PlayerSpeechBubble(const std::string& speech) {
    PlayHero* hero = player.get();
    if (!hero) return nullptr;
    // The hero counts as 1 unit high before scaling, so scale 1 puts the bubble 0.6 above its
    // position.
    const float height = hero->transform().localScale().y * 0.5f + 0.1f;
    return Speak(hero->speechBubble, speechBubbleTemplate, hero->transform(), height, speech, kPlayerSpeechSeconds);
}
