// The end of a world: the credits over a black screen after its last map, the like prompt
// of an online world, and the music of the maps and of the ending.
#include <algorithm>

#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/Item.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/PlayerProfile.h"
#include "_Scripts/data/SaveLoad.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Utf8.h"

using namespace kvx;

std::string WorldPlay::ending, WorldPlay::worldCreator;

namespace {

constexpr int kOpening = 0, kCreatorLine = 1, kMakerLine = 2, kClosing = 3, kLikeQuestion = 4;
// Seconds between two typed characters of the ending text.
constexpr float kTypeStep = 0.1f;

void LoadTitle() {
    if (Engine::Current().HasScene("Title Screen")) Engine::Current().LoadScene("Title Screen");
    else Log::Error("No scene \"Title Screen\" to go back to");
}

void Write(const Handle<KVXText>& t, const std::string& s) {
    if (KVXText* k = t.get()) k->SetText(s);
}
void WriteEntry(const Handle<KVXText>& t, int entry) {
    if (KVXText* k = t.get()) k->SetText(entry);
}

} // namespace

// Runs through maps, columns and rows in order and appends a name when it is first met, so the
// credits follow the order of the world.
std::vector<std::string> WorldPlay::LevelMakers(const WorldMaps& maps) {
    std::vector<std::string> makers;
    for (const auto& map : maps) {
        if (!map) continue;
        for (int x = 0; x < WorldData::kSize; ++x)
            for (int y = 0; y < WorldData::kSize; ++y) {
                const WorldPlacement* p = map->placements[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)].get();
                if (!p || p->levelNumber < 0 || !WorldItem::IsLevelDot(p->type)) continue;
                // The maker's name is the second text of the dot; dots without one are left out of
                // the credits.
                if (!p->texts || p->texts->size() < 2 || !(*p->texts)[1]) continue;
                const std::string& maker = *(*p->texts)[1];
                if (std::find(makers.begin(), makers.end(), maker) == makers.end()) makers.push_back(maker);
            }
    }
    return makers;
}

float WorldPlay::MakerTime(std::size_t makers) {
    // Keeps the division below from meeting zero.
    if (makers == 0) return 0.5f;
    // Two makers get 1 s each and four get 0.5 s. From there the minimum holds, so ten makers take
    // 5 s in all.
    return std::max(0.5f, 2.0f / static_cast<float>(makers));
}

Routine WorldPlay::WorldEndingCo() {
    // The saved progress is dropped and the world marked before the first wait, so both stand even
    // if the credits are cut short.
    SaveLoad::ResetWorldProgress();
    if (GameVar::worldOnline) {
        if (WorldGame* hub = GameVar::wg.get()) hub->AddToOnlineWorldStat(GameVar::worldOnlineId, 3, 1, SaveLoad::LoadProfile());
    } else if (!SaveLoad::SetWorldBool(GameVar::worldNumber, "beaten", true)) {
        Log::Warning("The finished world was not marked as beaten");
    }
    // The map's track ends here in any case; without an ending clip the credits run in silence.
    StopMusic();
    if (AudioSourceComponent* m = musicPlayer.get(); m && endMusic) {
        m->SetClip(endMusic);
        m->SetVolume(0.9f * static_cast<float>(GameVar::musicVolume) / 10.0f);
        m->SetPitch(1);
        m->SetLoop(false);
        m->Play();
    }
    // This just sets the level aimed for. The loop then waits frame by frame until the fade has
    // all but arrived, and the colour is set to full black afterwards.
    blackLevel = 1;
    while (FadeAlpha() < 0.99f) co_await NextFrame();
    SetFadeColor({0, 0, 0, 1});
    co_await WaitSeconds(0.25f);

    if (GameObject* menu = endingMenu.get()) menu->SetActive(true);
    WriteEntry(endingText, kOpening);
    Write(endInfoText, "");
    co_await WaitSeconds(3);
    Write(endingText, "");
    co_await WaitSeconds(0.7f);

    // A world without an ending text skips the typing and its pauses and goes straight to the
    // creator.
    if (!ending.empty()) {
        const std::string framed = "\"" + ending + "\"";
        // Counts code points and not bytes, so an accented letter is never cut in half. The ending
        // Bye becomes five characters with its quotes and takes five steps with four waits, 0.4 s
        // in all.
        const std::size_t length = Utf8::CodePointCount(framed);
        for (std::size_t shown = 1; shown <= length; ++shown) {
            Write(endingText, Utf8::Substring(framed, 0, shown));
            if (shown < length) co_await WaitSeconds(kTypeStep);
        }
        co_await WaitSeconds(4);
        Write(endingText, "");
        co_await WaitSeconds(0.7f);
    }

    WriteEntry(endingText, kCreatorLine);
    Write(endInfoText, worldCreator);
    const std::vector<std::string> makers = LevelMakers(worldDatas);
    co_await WaitSeconds(3);
    Write(endingText, "");
    Write(endInfoText, "");
    co_await WaitSeconds(0.7f);

    // Shared out over the distinct names, not over the number of levels.
    const float each = MakerTime(makers.size());
    for (const std::string& maker : makers) {
        WriteEntry(endingText, kMakerLine);
        Write(endInfoText, maker);
        co_await WaitSeconds(each);
    }
    co_await WaitSeconds(2);
    Write(endingText, "");
    Write(endInfoText, "");
    co_await WaitSeconds(1);

    WriteEntry(endingText, kClosing);
    co_await WaitSeconds(3);
    if (GameVar::worldOnline) {
        WriteEntry(endingText, kLikeQuestion);
        // The routine ends with the buttons showing; YesLike or NoLike then leaves for the title.
        if (GameObject* b = likeButtons.get()) b->SetActive(true);
        co_return;
    }
    LoadTitle();
}

void WorldPlay::YesLike() {
    PlayerProfile profile = SaveLoad::LoadProfile();
    const std::vector<int>& liked = profile.LikedWorlds();
    // A world already in the profile's liked list is not counted again; the button then just
    // leaves.
    if (std::find(liked.begin(), liked.end(), GameVar::worldOnlineId) != liked.end()) {
        LoadTitle();
        return;
    }
    if (GameObject* b = likeButtons.get()) b->SetActive(false);  // one like per prompt
    WorldGame* hub = GameVar::wg.get();
    // Without the hub no like can be sent, so the prompt ends as if it had been declined.
    if (!hub) {
        NoLike();
        return;
    }
    // The statistic's routine records the like and then calls NoLike, sent or not.
    hub->AddToOnlineWorldStat(GameVar::worldOnlineId, 2, 1, std::move(profile));
}

void WorldPlay::NoLike() { LoadTitle(); }

void WorldPlay::StopMusic() {
    if (AudioSourceComponent* m = musicPlayer.get()) m->Stop();
}
