#pragma once
// The title scene with its online screen against the protocol server on 127.0.0.1,
// with levels put straight into the server's store.
#include <algorithm>
#include <string>

#include "_Scripts/_LevelSort/LevelSortNewest.h"
#include "_Scripts/data/SaveLoad.h"
#include "_Scripts/frontend/LevelPanel.h"
#include "_Scripts/frontend/OnlineManager.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "tests/_Scripts/frontend/FrontendTestSupport.h"
#include "tests/_Scripts/frontend/title/TitleTestSupport.h"

namespace onlinetest {

using kvx::server::Kind;

class OnlineFixture : public titletest::TitleFixture {
protected:
    void SetUp() override {
        TitleFixture::SetUp();
        LevelSortNewest::storedCovers.clear();
        GameVar::savedLevels.clear();
        GameVar::incLevels.clear();
        GameVar::returnSort = 1;
        GameVar::om = kvx::Handle<OnlineMenu>();
    }

    // Stores a small level on the server as an upload would; its id.
    int Seed(const std::string& name, const std::string& creator = "ROSA", int background = 2) {
        LevelFile file(name, creator, "guid-1", frontendtest::SmallArea(background), frontendtest::SmallArea(5));
        const std::vector<std::uint8_t> bytes = OnlineManager::StoredBytes(file);
        kvx::server::Upload up;
        up.name = name;
        up.creator = creator;
        up.thumbnail = SaveLoad::GenerateThumbnailText(*SaveLoad::DecompressLevelData(*file.mainData),
                                                              PreviewPalette::FromItems(GameVar::items));
        up.hash = SaveLoad::GetHashFromBytes(bytes);
        up.guid = "guid-1";
        up.device = "dev";
        up.version = "01060100";
        up.body.assign(bytes.begin(), bytes.end());
        return local.store.Add(Kind::Level, up).value_or(0);
    }

    // The title started against the local server, the online screen opened.
    void OpenOnline(bool waitForTab = true) {
        // The title hands a waiting return type to an online screen of its own at the build's
        // server address, where a developer's own server may answer: keep it for this one.
        const ReturnType back = GameVar::returnType;
        GameVar::returnType = ReturnType::None;
        SaveName("Rosa");
        StartTitle();
        GameVar::urlBase = local.Base();
        GameVar::returnType = back;
        title->StartButtonInstant();
        title->OnlineButton();
        menu = title->onlineMenu->GetComponent<OnlineMenu>();
        ASSERT_NE(menu, nullptr);
        panel = menu->lp.get();
        if (waitForTab) ASSERT_TRUE(Pump([&] { return menu->currentTab >= 0; }));
    }

    bool Pump(const std::function<bool()>& done) { return frontendtest::PumpUntil(done, engine.get()); }
    // Until `n` more requests of `path` have arrived, and the replies had frames to land.
    bool PumpRequests(const std::string& path, std::size_t n) {
        const std::size_t before = Count(path);
        const bool ok = Pump([&] { return Count(path) >= before + n; });
        Frames(3);
        ServerSettle();
        return ok;
    }
    void ServerSettle() {
        for (int i = 0; i < 10; ++i) {
            ServerProtocol::Poll();
            Frames(1);
        }
    }
    std::size_t Count(const std::string& path) const {
        const auto targets = local.server.Targets();
        return static_cast<std::size_t>(std::count_if(targets.begin(), targets.end(), [&](const std::string& t) {
            return t.starts_with(path);
        }));
    }
    bool Has(const std::string& target) const {
        const auto targets = local.server.Targets();
        return std::find(targets.begin(), targets.end(), target) != targets.end();
    }
    // The titles of the shown cards, in card order ("" for a hidden one).
    std::vector<std::string> Cards() const {
        std::vector<std::string> titles;
        for (int i = 0; i < OnlineMenu::kCards; ++i) {
            const kvx::GameObject* card = menu->levelCards[static_cast<std::size_t>(i)].get();
            titles.push_back(card && card->activeSelf() ? menu->levelTexts[static_cast<std::size_t>(i)]->text() : "");
        }
        return titles;
    }
    bool ListDone() {
        return Pump([&] { return !menu->loadCanvas->activeSelf(); });
    }
    bool Shown(const kvx::Handle<kvx::GameObject>& o) const { return o && o->activeInHierarchy(); }

    frontendtest::LocalServer local;
    OnlineMenu* menu = nullptr;
    LevelPanel* panel = nullptr;
};

}  // namespace onlinetest
