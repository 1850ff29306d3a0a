// The world tab's upload: the world refusals, the levels-first phase (dots already online
// switched, the player's levels uploaded one at a time, the four failures) and the world's
// own upload with its answer.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelUploadRules.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace {
void Show(const kvx::Handle<kvx::GameObject>& o, bool on) {
    if (kvx::GameObject* g = o.get()) g->SetActive(on);
}
void SetText(const kvx::Handle<KVXText>& t, const std::string& text) {
    if (KVXText* k = t.get()) k->SetText(text);
}
void SetEntry(const kvx::Handle<KVXText>& t, int entry) {
    if (KVXText* k = t.get()) k->SetText(entry);
}
}  // namespace

// Number 2 of 5 with the name "Cave" gives "(2/5) Cave".
std::string WorldMenu::StatusLine(int number, int total, const std::string& levelName) {
    return "(" + std::to_string(number) + "/" + std::to_string(total) + ") " + levelName;
}

// Lists the dots that still point at a local slot. Once a dot is online its levelNumber holds a
// server id instead, so it must not be treated as a slot here. Slot 0 is valid and negative
// numbers mean no level. A world without maps gives an empty list.
std::vector<WorldMenu::Dot> WorldMenu::GatherDots(const WorldFile& world) {
    std::vector<Dot> dots;
    if (!world.datas) return dots;
    for (std::size_t m = 0; m < world.datas->size(); ++m) {
        const WorldData* map = (*world.datas)[m].get();
        if (!map || !map->isUsed) continue;
        for (int x = 0; x < WorldData::kSize; ++x)
            for (int y = 0; y < WorldData::kSize; ++y) {
                // The map index is stored with the position, because NextDot has to find the same
                // placement again in a freshly loaded world.
                const WorldPlacement* p = map->Placement(x, y);
                if (p && p->levelNumber >= 0 && !p->online) dots.push_back({x, y, p->levelNumber, static_cast<int>(m)});
            }
    }
    return dots;
}

void WorldMenu::UploadDialogue() {
    std::optional<WorldFile> world = SaveLoad::LoadWorld(worldNumber);
    if (!world) return;
    if (world->uploaded || !world->beaten) {
        PlayOn(backSound.get());
        // For a world that is both uploaded and not cleared, the uploaded refusal wins.
        SetEntry(cancelText, world->uploaded ? kRefusedUploaded : kRefusedNotCleared);
        Show(cancelBox, true);
        return;
    }
    // Dots whose level was renamed or removed since they were placed go first, for good.
    world->CleanLevels([](int slot) { return SaveLoad::LoadLevel(slot); });
    // NextDot reads the world from storage again, so the cleaned state is written before the dots
    // are gathered from it.
    if (!SaveLoad::SaveWorld(*world, worldNumber)) kvx::Log::Error("world " + std::to_string(worldNumber) + " not saved");
    needToUpload = GatherDots(*world);
    PlayOn(selectSound.get());
    // With nothing left to convert, the levels phase is skipped and the world is offered at once.
    if (needToUpload.empty()) {
        Show(uploadBox, true);
        return;
    }
    SetEntry(uploadLevelsText, 0);
    // These objects belong to the question and are hidden again as soon as the uploads start.
    for (auto& o : uploadLevelsDisable) Show(o, true);
    Show(uploadBox, false);
    Show(uploadLevelsOK, false);
    Show(uploadMeterBase, false);
    if (KVXText* t = currentLevelText.get()) t->gameObject().SetActive(false);
    Show(uploadLevelsBox, true);
}

void WorldMenu::UploadAllLevels() {
    const int lang = GameVar::UsedLang();
    SetText(uploadLevelsText, lang == 22   ? "しばらくお待ちください"
                              : lang == 34 ? "CARGANDO... ESPERE POR FAVOR"
                                           : "UPLOADING... PLEASE WAIT");
    for (auto& o : uploadLevelsDisable) Show(o, false);
    Show(uploadLevelsOK, false);
    Show(uploadMeterBase, true);
    SetMeter(0);
    SetText(currentLevelText, "");
    if (KVXText* t = currentLevelText.get()) t->gameObject().SetActive(true);
    needUploaded = 0;
    // The total is fixed now, because needToUpload shrinks as dots are finished while the status
    // line and meter need the starting number.
    needTotal = static_cast<int>(needToUpload.size());
    NextDot();
}

// Scales the bar along x only, so 0 is empty and 1 is full.
void WorldMenu::SetMeter(float fraction) {
    if (kvx::RectTransform* m = uploadMeter.get()) m->transform().SetLocalScale({fraction, 1, 1});
}

// Works on the front of the queue until a level needs a request, then returns;
// OnlineRequestFinished calls it again with the answer. A dot leaves the queue only after its
// level is found to have an online id, so an uploaded level is visited twice: once to send it and
// once to switch its dot.
void WorldMenu::NextDot() {
    while (!needToUpload.empty()) {
        const Dot dot = needToUpload.front();
        // Loaded again on each pass, since the id written after an upload is in the stored level
        // and not in the queue.
        const std::optional<LevelFile> level = SaveLoad::LoadLevel(dot.slot);
        if (!level) return Fail(LevelUnreadable, "");
        const std::string name = level->levelName.value_or("");
        if (!level->beaten) return Fail(LevelNotCleared, name);
        // Only an id of 1 or more is an id the server gave.
        if (level->onlineId > 0) {
            // The world is reloaded and saved for each dot, so the dots already switched survive
            // if a later level fails.
            std::optional<WorldFile> world = SaveLoad::LoadWorld(worldNumber);
            WorldData* map = world ? world->Map(dot.map) : nullptr;
            WorldPlacement* p = map ? map->Placement(dot.x, dot.y) : nullptr;
            // A placement that no longer exists needs no switch; the dot is still counted and
            // removed from the queue.
            if (p) {
                p->online = true;
                // Both fields change together: online tells whether levelNumber is a local slot or
                // a server id.
                p->levelNumber = level->onlineId;
                if (!SaveLoad::SaveWorld(*world, worldNumber)) {
                    kvx::Log::Error("world " + std::to_string(worldNumber) + " not saved");
                    // Returning before the erase keeps this dot at the front of the queue.
                    return Fail(LevelUploadFailed, name);
                }
            }
            needToUpload.erase(needToUpload.begin());
            ++needUploaded;
            continue;
        }
        const PlayerProfile profile = SaveLoad::LoadProfile();
        // Only the player's own levels may go up. A level with another creator, one marked saved,
        // or one whose two upload flags are both already set stops the whole phase.
        if (level->creatorGuid.value_or("") != profile.guid.value_or("") || level->saved ||
            (level->uploaded && level->uploaded2))
            return Fail(LevelNotOurs, name);
        // Picks the flag that is still unused: a level with uploaded set and uploaded2 clear goes
        // up as "uploaded2", a fresh one as "uploaded".
        uploadMode = level->uploaded ? "uploaded2" : "uploaded";
        SetText(currentLevelText, StatusLine(needUploaded + 1, needTotal, name));
        // The meter shows finished dots and the text the current one: on the third of four the
        // text reads 3/4 while the bar stands at 0.5.
        SetMeter(needTotal > 0 ? static_cast<float>(needUploaded) / static_cast<float>(needTotal) : 0);
        // Name, slot and mode are kept in members because the answer arrives in a later call that
        // needs them.
        currentLevelName = name;
        currentLevelNumber = dot.slot;
        std::optional<LevelUploadRules::Prepared> prepared =
            LevelUploadRules::Prepare(dot.slot, uploadMode, profile.allowOtherMapsDefault);
        if (!prepared) return Fail(LevelUnreadable, "");
        // The level and its bytes move into members, since the routine uses them after this method
        // has returned and its locals are gone.
        uploadLevel_ = std::make_shared<LevelFile>(std::move(prepared->file));
        uploadBytes_ = std::move(prepared->bytes);
        StartRoutine(UploadAfterPause());
        return;
    }
    // Every dot is online: the world itself is offered.
    Show(uploadLevelsBox, false);
    Show(uploadBox, true);
}

kvx::Routine WorldMenu::UploadAfterPause() {
    co_await kvx::WaitSeconds(kUploadPause);
    // The bytes are moved out, so uploadBytes_ must be filled again before the next upload;
    // NextDot does that each time.
    if (uploadLevel_) OnlineManager::TryUploadLevel(*this, *this, *uploadLevel_, std::move(uploadBytes_));
}

void WorldMenu::Fail(Failure failure, const std::string& text) {
    SetText(currentLevelText, text);
    if (KVXText* t = currentLevelText.get()) t->gameObject().SetActive(true);
    // Entry 0 is the opening question, so failures are shifted by one: LevelNotOurs, value 1,
    // shows entry 2.
    SetEntry(uploadLevelsText, failure + 1);
    Show(uploadMeterBase, false);
    Show(uploadLevelsOK, true);
    Show(uploadLevelsBox, true);
}

void WorldMenu::UploadConfirm() {
    PlayOn(selectSound.get());
    Show(uploadBox, false);
    // The flag is in the file before its bytes are read: the uploaded copy carries it.
    if (!SaveLoad::SetWorldBool(worldNumber, "uploaded", true)) {
        kvx::Log::Warning("upload: world " + std::to_string(worldNumber) + " does not load");
        return;
    }
    std::optional<WorldFile> world = SaveLoad::LoadWorld(worldNumber);
    std::vector<std::uint8_t> bytes = SaveLoad::LoadWorldBytes(worldNumber);
    if (!world || bytes.empty()) {
        // The flag is taken back when nothing can be sent; left set, UploadDialogue would refuse
        // this world as already uploaded.
        SaveLoad::SetWorldBool(worldNumber, "uploaded", false);
        return;
    }
    Overlay(true);
    // Held in a member so that the world outlives this method while the request is running.
    uploadWorld_ = std::make_shared<WorldFile>(std::move(*world));
    OnlineManager::TryUploadWorld(*this, *this, *uploadWorld_, std::move(bytes));
}

// Closes the confirmation, the refusal and the levels box alike, so one method can dismiss
// whichever is open.
void WorldMenu::UploadDeny() {
    PlayOn(selectSound.get());
    Show(uploadBox, false);
    Show(cancelBox, false);
    Show(uploadLevelsBox, false);
}

// Answers to both kinds of request arrive here: "upload" is one level of the levels phase and
// "uploadw" is the world itself. Other types are ignored.
void WorldMenu::OnlineRequestFinished(const std::string& type, const std::string& result) {
    // Empty both for a reported failure and for an answer without a readable id, so the world
    // branch treats the two alike.
    const std::optional<int> id = result == "failed" ? std::nullopt : ServerProtocol::ReadUploadId(result);
    if (type == "upload") {
        if (result != "failed") Overlay(false);
        PlayerProfile profile = SaveLoad::LoadProfile();
        // Finish gets the slot and mode that NextDot stored; when it reports false the phase stops
        // and the level's name is shown.
        if (!LevelUploadRules::Finish(currentLevelNumber, uploadMode, result, profile.allowOtherMapsDefault, profile))
            return Fail(LevelUploadFailed, currentLevelName);
        // The same dot now has its online id and is switched by the next step.
        NextDot();
        return;
    }
    if (type != "uploadw") return;
    Overlay(false);
    if (!id) {
        // Undoes the flag that UploadConfirm set in advance, so the world can be offered again.
        SaveLoad::SetWorldBool(worldNumber, "uploaded", false);
        return;
    }
    SetText(uploadText, GameVar::UsedLang() == 22   ? "オンライン? YES"
                        : GameVar::UsedLang() == 34 ? "¿PUBLICADO? SÍ"
                                                    : "UPLOADED? YES");
    PlayerProfile profile = SaveLoad::LoadProfile();
    // The id is recorded twice: in the profile's list of uploaded worlds and, below, in the
    // world's own slot.
    profile.UploadedWorlds().push_back(*id);
    SaveLoad::SaveProfile(profile);
    SaveLoad::SetWorldOnlineId(worldNumber, *id);
}
