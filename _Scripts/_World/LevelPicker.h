#pragma once
// The pop-up in which the world editor chooses the level a level dot leads to: tab 0 the
// player's own levels, tab 1 a search of the server (WSearchTab). The chosen level is
// previewed (both areas, one pixel per cell) and handed to the requester on Select.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "_Scripts/data/LevelFile.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kvx {
class AudioSourceComponent;
class GameObject;
class RawImage;
class Selectable;
class Texture;
} // namespace kvx
class KVXText;
class LevelPicker;
class WSearchTab;

// Who receives the picker's answer.
class ILevelRequester {
public:
    virtual ~ILevelRequester() = default;
    // The player confirmed picker.level (with picker.levelId and picker.online).
    virtual void ReceiveLevel(LevelPicker& picker) = 0;
    // The picker was closed without a choice.
    virtual void CancelReceive(LevelPicker& picker) = 0;
};

class LevelPicker final : public kvx::Component {
    KVX_COMPONENT(LevelPicker)
public:
    static constexpr int kSquaresPerPage = 8;

    // ---- the choice; kept between openings ----
    std::shared_ptr<LevelFile> level;  // none when a local file was missing or unreadable
    int levelId = -1;                // the local slot, or the online id
    bool online = false;

    // ---- set by the scene ----
    std::array<kvx::Handle<kvx::GameObject>, 2> tabs, panels;  // 0 local, 1 online
    kvx::Handle<kvx::AudioSourceComponent> selectSound, backSound;
    kvx::Handle<kvx::GameObject> levelInfo;
    kvx::Handle<KVXText> titleText;
    kvx::Handle<kvx::RawImage> bigImage, bigImage2;
    kvx::Handle<kvx::Selectable> selectButton;
    kvx::Handle<WSearchTab> searchTab;
    // The local tab's squares (a page of the library at a time) and its page number.
    struct Square {
        kvx::Handle<kvx::GameObject> obj;
        kvx::Handle<KVXText> nameText;
        kvx::Handle<kvx::RawImage> image;  // the level's stored thumbnail
    };
    std::array<Square, kSquaresPerPage> squares;
    kvx::Handle<KVXText> pageText;

    kvx::Handle<ILevelRequester> requester;

    void Open(ILevelRequester& levelRequester);
    void SetTab(int index);
    void OpenLevelInfo();
    void CloseLevelInfo();
    void SelectLevel();
    void Close(bool playSound);
    void GenerateLevelImage();

    // The local tab: the slots of the player's level list, a page at a time; a tap on a
    // square reads that slot.
    void RefreshLocal();
    void LocalPage(int amount);
    void LocalSquare(int number);
    // The slot shown on a square of the current page, or -1.
    int SlotOf(int number) const;
    const std::vector<int>& LocalSlots() const { return localSlots_; }

private:
    std::vector<int> localSlots_;
    int localPage_ = 0;
    std::shared_ptr<kvx::Texture> mainTexture_, subTexture_;
};
