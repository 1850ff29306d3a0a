// The library's info box and its actions: play and edit hand-over, delete, upload, bug
// report and refresh.
#include "_Scripts/data/GameVar.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/BugReport.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/LevelUploadRules.h"
#include "_Scripts/frontend/MenuUi.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/SquareGrid.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/frontend/WorldMenu.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Storage.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"

namespace {

using namespace menu_ui;

const Words kDownloaded{"DOWNLOADED", "オンライン? YES", "DESCARGADO"};
const Words kTwice{"UPLOADED TWICE", "オンライン? 2回", "PUBLICADO DOS VECES"};
const Words kOnce{"UPLOADED ONCE", "オンライン? 1回", "PUBLICADO UNA VEZ"};
// After an upload the Japanese second-upload label has a full-width digit.
const Words kTwiceAfterUpload{"UPLOADED TWICE", "オンライン? ２回", "PUBLICADO DOS VECES"};

}  // namespace

void LevelMenu::OpenLevelInfo(int number) {
    // Number -1 stands for no level. A touch whose counter has passed 20 opens nothing, which
    // keeps a long drag over the grid from counting as a tap; 20 itself still opens the box.
    if (number == -1 || touchTime > 20) return;
    const std::optional<LevelFile> file = SaveLoad::LoadLevel(number);
    PlayOn(selectSound.get());
    Show(levelInfo, true);
    LoadBigImage(number);
    if (kvx::RawImage* image = levelImage.get()) image->SetTexture(bigImage);
    // Stored even when the file did not load, because the box's actions take their slot from here.
    levelNumber = number;
    // Set in both directions, since an earlier level may have left the buttons disabled.
    for (auto& b : levelNeededButtons)
        if (kvx::GameObject* o = b.get())
            if (auto* button = o->GetComponent<kvx::Button>()) button->SetInteractable(file.has_value());
    if (!file) {
        if (KVXText* t = levelText.get()) {
            t->SetText("ERROR");
            t->SetColor({1, 0, 0, 1});
        }
        if (KVXText* t = beatenText.get()) t->SetText("");
        if (KVXText* t = uploadedText.get()) t->SetText("");
        return;
    }
    if (KVXText* t = levelText.get()) {
        t->SetText(file->levelName.value_or(""));
        // Black is restored because a level that failed to load leaves the text red.
        t->SetColor({0, 0, 0, 1});
    }
    if (KVXText* t = beatenText.get()) t->SetText((file->beaten ? kCleared : kNotCleared).Pick());
    if (KVXText* t = uploadedText.get()) {
        // The order decides: a saved level shows as downloaded even if it is also marked uploaded,
        // and uploaded2 counts only together with uploaded.
        const Words& w = file->saved                          ? kDownloaded
                         : file->uploaded && file->uploaded2 ? kTwice
                         : file->uploaded                     ? kOnce
                                                              : kNotUploaded;
        t->SetText(w.Pick());
    }
}

void LevelMenu::CloseLevelinfo() {
    PlayOn(backSound.get());
    Show(deleteBox, false);
    // Closing the box over an open upload question counts as a refusal, so the toggle's state is
    // still kept as the default.
    if (Shown(uploadBox)) UploadDeny();
    Show(levelInfo, false);
}

void LevelMenu::HandOver(bool play) {
    // The slot and the mode travel in globals, which are set before the scene is loaded. The
    // online and world flags are cleared so that values from an earlier session do not carry over.
    GameVar::levelNumber = levelNumber;
    GameVar::onlyPlay = play;
    GameVar::online = false;
    GameVar::playFromWorld = false;
    GameVar::worldPlay = false;
    GameVar::wOnlyPlay = false;
    GameVar::returnType = ReturnType::LocalLevels;
    // Counts plays but not edits, and stops at 6: a count of 5 still rises, a count of 6 stays.
    if (play && GameVar::playCount <= 5) ++GameVar::playCount;
    PlayOn(selectSound.get());
    // Hides the whole library when the title screen knows its root object, otherwise just this
    // component's object.
    kvx::GameObject* root = titleScreen ? titleScreen->levelMenuObject.get() : nullptr;
    (root ? root : &gameObject())->SetActive(false);
    if (TitleScreen* title = titleScreen.get()) title->LoadScene("Editor Scene");
    StartLoading();
}

void LevelMenu::OpenPlayMode() { HandOver(true); }
void LevelMenu::OpenEditor() { HandOver(false); }

// ---- delete --------------------------------------------------------------------------------

void LevelMenu::DeleteDialogue() {
    const bool world = !levelTabActive;
    // The text is chosen by number, 1 for a world and 0 for a level. It is set before the world
    // tab leaves, so both dialogues get the right wording.
    if (KVXText* t = deleteConfirmText.get()) t->SetText(world ? 1 : 0);
    if (world) return;  // the world tab answers its own dialogue
    PlayOn(selectSound.get());
    Show(deleteBox, true);
}

void LevelMenu::DeleteConfirm() {
    if (!levelTabActive) return;
    PlayOn(selectSound.get());
    SquareGrid::DeleteSlot(&PlayerProfile::LevelList, levelNumber,
                           {SaveLoad::LevelPath(levelNumber), ThumbPath(levelNumber), BigPath(levelNumber)});
    // Drops the picture in memory as well, so a later level in the same slot does not appear with
    // the deleted one's thumbnail.
    thumbnails.erase(levelNumber);
    CloseLevelinfo();
    DestroySquares();
    // Comes after DeleteSlot because it reads the profile from storage again. The world squares
    // were destroyed along with the level squares and are loaded again below.
    LoadLevelSquares();
    if (WorldMenu* w = worldMenu.get()) w->LoadWorldSquares();
}

void LevelMenu::DeleteDeny() {
    if (!levelTabActive) return;
    PlayOn(selectSound.get());
    Show(deleteBox, false);
}

// ---- upload --------------------------------------------------------------------------------

void LevelMenu::UploadDialogue() {
    if (!levelTabActive) return;
    // The file is read afresh, so the decision rests on the level's stored state and not on what
    // the box shows.
    const std::optional<LevelFile> file = SaveLoad::LoadLevel(levelNumber);
    if (!file) return;
    const PlayerProfile profile = SaveLoad::LoadProfile();
    const LevelUploadDecision decision = LevelUploadRules::Decide(*file);
    if (decision.offer) {
        // Kept for UploadConfirm and for the answer, which both need to know which upload this is.
        uploadMode = decision.mode;
        PlayOn(selectSound.get());
        if (kvx::Toggle* t = uploadToggle.get()) t->SetIsOn(profile.allowOtherMapsDefault);
        Show(uploadBox, true);
    } else {
        PlayOn(backSound.get());
        if (KVXText* t = cancelText.get()) t->SetText(decision.refusal);
        Show(cancelBox, true);
    }
}

void LevelMenu::BugReport() {
    if (!levelTabActive) return;
    if (::BugReport* report = bugReportBox.get()) report->OpenMenu(levelNumber);
}

void LevelMenu::UploadConfirm() {
    PlayOn(selectSound.get());
    StartLoading();
    // The toggle and the slot are copied now because the answer comes later, when the user may
    // have changed either.
    uploadAllow = uploadToggle ? uploadToggle->isOn() : true;
    uploadSlot = levelNumber;
    auto prepared = LevelUploadRules::Prepare(uploadSlot, uploadMode, uploadAllow);
    Show(uploadBox, false);
    if (!prepared) {
        kvx::Log::Warning("upload: level " + std::to_string(uploadSlot) + " does not load");
        // No StopLoading is needed here: LateUpdate hides the loading display once the flag is
        // down.
        loading = false;
        return;
    }
    // Held in a member so that the object passed to the upload outlives this method.
    uploadFile = std::make_shared<LevelFile>(std::move(prepared->file));
    OnlineManager::TryUploadLevel(*this, *this, *uploadFile, std::move(prepared->bytes));
}

void LevelMenu::OnlineRequestFinished(const std::string& type, const std::string& result) {
    // Answers of other types are ignored before any loading or upload state is touched.
    if (type != "upload") return;
    loading = false;
    StopLoading();
    // Finish works on the profile in memory, so one has to be loaded first.
    if (!currentProfile) currentProfile = SaveLoad::LoadProfile();
    const std::optional<int> id = LevelUploadRules::Finish(uploadSlot, uploadMode, result, uploadAllow, *currentProfile);
    // Without an id the label keeps its earlier status.
    if (!id) return;
    if (KVXText* t = uploadedText.get()) t->SetText((uploadMode == "uploaded2" ? kTwiceAfterUpload : kOnce).Pick());
}

void LevelMenu::UploadDeny() {
    if (!levelTabActive) return;
    PlayOn(selectSound.get());
    if (!currentProfile) currentProfile = SaveLoad::LoadProfile();
    // A refused upload still saves the toggle as the default for the next dialogue. Without a
    // toggle the old value stays.
    currentProfile->allowOtherMapsDefault = uploadToggle ? uploadToggle->isOn() : currentProfile->allowOtherMapsDefault;
    SaveLoad::SaveProfile(*currentProfile);
    Show(uploadBox, false);
    Show(cancelBox, false);
}

// ---- refresh -------------------------------------------------------------------------------

void LevelMenu::RefreshLevels() {
    Show(refreshBox, true);
    // The button stays hidden until Refresh has ended, so the box cannot be dismissed through it
    // during the rebuild.
    Show(refreshDoneButton, false);
    if (KVXText* t = refreshText.get()) t->SetText("RELOADING LEVELS...");
    PlayOn(selectSound.get());
    StartRoutine(Refresh());
}

kvx::Routine LevelMenu::Refresh() {
    // The pause lets the reloading message appear before the rebuild, which runs in one go without
    // yielding.
    co_await kvx::WaitSeconds(0.5f);
    if (!currentProfile) currentProfile = SaveLoad::LoadProfile();
    const std::string message = SaveLoad::RebuildLevelList(*currentProfile, true);
    // Saved here because RefreshDone ends in LoadLevelSquares, which reads the stored profile and
    // not this copy.
    SaveLoad::SaveProfile(*currentProfile);
    if (KVXText* t = refreshText.get()) t->SetText(message);
    Show(refreshDoneButton, true);
}

void LevelMenu::RefreshDone() {
    Show(refreshBox, false);
    PlayOn(backSound.get());
    DestroySquares();
    if (currentProfile) {
        LoadAllImages(currentProfile->LevelList());
    }
    LoadLevelSquares();
    if (WorldMenu* w = worldMenu.get()) w->LoadWorldSquares();
}
