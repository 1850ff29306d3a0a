#pragma once
// The autosave screen of the title scene's library: every autosave the editor wrote, as a
// square with its thumbnail and its date and time, the "exit" one first; choosing one asks
// for confirmation and reopens it in the editor, saving back into the slot it came from.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class LevelMenu;
class TitleScreen;
namespace kvx {
class GameObject;
class RectTransform;
class Texture;
} // namespace kvx

class AutoSavePanel final : public kvx::Component {
    KVX_COMPONENT(AutoSavePanel)
public:
    static constexpr int kNumbered = 80;  // "0000" to "0079"
    static constexpr float kTop = 140;

    struct Square {
        kvx::Handle<kvx::GameObject> object;
        int levelNumber = -1;  // -1 for "exit"
        int autoSlot = -1;     // the slot of the level it was made from
        std::string dateStamp, timeStamp;
        std::shared_ptr<kvx::Texture> thumbnail;
    };

    // ---- scene wiring ----
    kvx::Handle<LevelMenu> levelMenu;
    kvx::Handle<TitleScreen> titleScreen;
    kvx::Handle<kvx::GameObject> levelSquare;       // the square template (inactive)
    kvx::Handle<kvx::RectTransform> levelSquares;   // the scrolling content
    kvx::Handle<kvx::GameObject> autoSaveBox;       // the confirmation box
    kvx::Handle<kvx::GameObject> loadCanvas;        // shown while the editor loads

    // ---- state ----
    std::optional<Square> load;  // waiting for confirmation
    std::vector<Square> currentSquares;
    float maxScroll = kTop;
    kvx::Vector2 lastTouchPos;

    static kvx::Vector2 SquarePos(int i);
    static float MaxScroll(int squares);

    void OpenButton();
    void ReturnButton();
    void DenyButton();
    void ConfirmButton();
    void Choose(std::size_t index);
    void LoadLevelSquares();
    static std::shared_ptr<kvx::Texture> LoadImage(const std::string& numString);
    void DestroySquares();

    void Update() override;
    void OnDisable() override;

private:
    void SetScroll(float y);
    float Scroll() const;
};
