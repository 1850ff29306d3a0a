#pragma once
// The hat wardrobe of the title scene: two scrolling grids of the hats the player owns,
// the normal hats of the hat table and the special hats earned in challenges (one file
// each). A tap puts a hat on at once; the profile is written when the wardrobe closes.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "_Scripts/data/PlayerProfile.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector.h"

class HatSquare;
class KVXText;
namespace kvx {
class AudioSourceComponent;
class GameObject;
class RectTransform;
} // namespace kvx

class HatMenu final : public kvx::Component {
    KVX_COMPONENT(HatMenu)
public:
    static constexpr int kNormalHats = 55;
    static constexpr float kTop = 175;        // the grid's anchored y with its first row in view
    static constexpr float kNormalMaxY = 530;  // the normal grid's lowest scroll

    // ---- set by the scene ----
    kvx::Handle<kvx::GameObject> blankSquare, squareTemplate, squareTemplateS;
    kvx::Handle<kvx::RectTransform> levelSquaresN, levelSquaresS;
    kvx::Handle<kvx::GameObject> panelN, tabN, panelS, tabS;
    kvx::Handle<KVXText> hatText;
    kvx::Handle<kvx::AudioSourceComponent> selectSound;

    // ---- state ----
    std::optional<PlayerProfile> profile;
    std::vector<int> hats;         // owned normal hats, in the order won
    std::vector<int> specialHats;  // owned special hats
    std::vector<kvx::Handle<kvx::GameObject>> blanks;
    std::vector<kvx::Handle<HatSquare>> hatSquaresN, hatSquaresS;
    kvx::Handle<kvx::RectTransform> levelSquares;  // the grid shown
    int maxY = static_cast<int>(kNormalMaxY);
    kvx::Vector2 lastTouchPos;

    // The position of cell k of a grid: 0 is the top left, 8 cells a row.
    static kvx::Vector2 CellPosition(int k);
    // The special grid's lowest scroll for n squares.
    static int SpecialMaxY(int n);
    // The wearing line for a hat in a language (10 English, 22 Japanese, 34 Spanish).
    static std::string HatLine(int number, bool special, int language);

    void OpenMenu();
    void CloseMenu();
    void SetNormal();
    void SetSpecial();
    void SelectHat(int number, bool special);
    void SetHatText(int number, bool special);
    void SetHatTextS(int number);
    void DisplayNormalHats();
    void DisplaySpecialHats();

    void Update() override;

private:
    bool built_ = false;
    HatSquare* MakeSquare(const kvx::GameObject& from, kvx::RectTransform& grid, kvx::Vector2 at);
    void DestroyGrids();
    void ClampScroll(float y);
    void Play();
};
