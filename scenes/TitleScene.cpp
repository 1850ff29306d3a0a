/*
 * Builds the whole title scene in code, with the background pictures and sounds computed on the
 * spot. Build makes the canvases and one TitleScreen component, then passes that component to the
 * builders, which create their widgets and store pointers to them in its fields. Button callbacks
 * go the other way: they hold a handle to the component, test it and call one of its methods.
 * Menus start hidden and are reached later through the stored pointers. The order in Build
 * matters, since later steps read fields that earlier ones have set.
 */
#include "scenes/TitleScene.h"

#include <array>
#include <cmath>
#include <memory>

#include "_Scripts/Networking/NetworkManager.h"
#include "_Scripts/data/AdManager.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/HatMenu.h"
#include "_Scripts/frontend/BugReport.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/ServerProtocol.h"
#include "_Scripts/frontend/SettingMenu.h"
#include "_Scripts/frontend/TitleBackground.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "_Scripts/player/Hat.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GameLayers.h"
#include "scenes/KeyboardTemplates.h"
#include "scenes/OnlinePanel.h"
#include "scenes/TitleWidgets.h"

namespace scenes {
namespace {

using namespace title;
using kvx::Color32;
using kvx::GameObject;
using kvx::Vector2;

// ---- background -------------------------------------------------------------------------

// One layer: a picture drawn by a function of (x, y), in two copies side by side, each as
// wide as the screen (the background slides them).
template <class F>
std::array<kvx::Handle<kvx::RectTransform>, 2> Layer(kvx::Transform* parent, const std::string& name, int w, int h,
                                                     F&& pixel) {
    // The picture is drawn once and both copies share the texture, so a second copy costs no
    // drawing. Point filtering keeps the pixels hard-edged when a small picture is stretched over
    // the screen.
    auto tex = kvx::Texture::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel32(x, y, pixel(x, y));
    tex->SetFilterMode(kvx::FilterMode::Point);
    tex->Apply();
    kvx::RectTransform* strip = Fill(name, parent);
    std::array<kvx::Handle<kvx::RectTransform>, 2> copies;
    for (int i = 0; i < 2; ++i) {
        kvx::RectTransform* copy = Fill(i == 0 ? "A" : "B", &strip->transform());
        auto* image = copy->gameObject().AddComponent<kvx::RawImage>();
        image->SetTexture(tex);
        // The pictures cover the screen, so they are kept from catching clicks meant for the
        // buttons.
        image->SetRaycastTarget(false);
        copies[static_cast<std::size_t>(i)] = copy;
    }
    return copies;
}

Color32 Mix(Color32 a, Color32 b, float t) {
    // The bytes widen to int before the subtraction, so a falling channel works too: from 250 to
    // 92 at t = 0.5 gives 250 - 79 = 171. Keep t between 0 and 1, or the result can leave the
    // range of a byte.
    const auto m = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

TitleBackground* BuildBackground(kvx::Transform* canvas) {
    kvx::RectTransform* root = Fill("Background", canvas);
    auto* back = root->gameObject().AddComponent<TitleBackground>();
    back->scrollSpeed = 0.02f;
    // The lambdas below capture this by reference. That holds because Layer calls them before it
    // returns and does not keep them.
    const Color32 clear{0, 0, 0, 0};
    // The colour depends on y alone, so 8 columns are enough. Dividing by 89, the last row's
    // index, makes the top of the gradient reach the second colour exactly.
    back->layers[TitleBackground::Sky] = Layer(&root->transform(), "Sky", 8, 90, [](int, int y) {
        return Mix(Color32{250, 214, 160, 255}, Color32{92, 160, 235, 255}, static_cast<float>(y) / 89);
    });
    back->layers[TitleBackground::Clouds] = Layer(&root->transform(), "Clouds", 160, 90, [&](int x, int y) {
        const auto puff = [&](float cx, float cy, float r) {
            // Dividing the x distance by 1.8 stretches the circle sideways: the puff at 40 with
            // radius 9 spans about 24 to 56 across but 63 to 81 in height. None of the puffs
            // reaches the left or right edge, so no cloud is cut where the copies meet.
            return std::hypot((x - cx) / 1.8f, y - cy) < r;
        };
        const bool cloud = puff(30, 70, 7) || puff(40, 72, 9) || puff(52, 70, 6) || puff(110, 58, 6) ||
                           puff(120, 61, 8) || puff(131, 58, 5);
        return cloud ? Color32{255, 255, 255, 230} : clear;
    });
    back->layers[TitleBackground::Trees] = Layer(&root->transform(), "Trees", 160, 90, [&](int x, int y) {
        // Whole periods across the picture, so the copies join without a seam.
        const float u = static_cast<float>(x) / 160 * 2 * 3.14159265f;
        // The two waves add up to at most 11, so the tree line stays between 15 and 37, above the
        // 12 rows the block strip covers. The factors 4 and 11 must stay whole numbers for the
        // ends to match.
        const float top = 26 + 7 * std::sin(u * 4) + 4 * std::sin(u * 11 + 1);
        if (y > top) return clear;
        return y > top - 2 ? Color32{70, 150, 80, 255} : Color32{48, 118, 64, 255};
    });
    // Blocks are 8 wide and 6 high, and 160 / 8 = 20 whole blocks fit, so this layer joins cleanly
    // as well. Rows 10 and 11 are the green top; the rows below are brown.
    back->layers[TitleBackground::Blocks] = Layer(&root->transform(), "Blocks", 160, 90, [&](int x, int y) {
        if (y >= 12) return clear;
        const bool edge = x % 8 == 0 || y % 6 == 0;
        if (y >= 10) return edge ? Color32{60, 120, 40, 255} : Color32{110, 190, 70, 255};
        return edge ? Color32{110, 70, 40, 255} : Color32{165, 112, 66, 255};
    });
    // The shade darkens the block strip along the bottom.
    kvx::RectTransform* shade = kvx::RectTransform::Create("Shade", &root->transform());
    // The strip takes 12 of 90 rows, about 0.133 of the height, and 0.135 just covers it. Change
    // this anchor along with the strip's height.
    shade->SetAnchors({0, 0}, {1, 0.135f});
    shade->SetSizeDelta({0, 0});
    auto* shadeImage = shade->gameObject().AddComponent<kvx::Image>();
    shadeImage->SetRaycastTarget(false);
    shadeImage->SetColor({0, 0, 0, 0.2f});
    back->shade = shadeImage;
    return back;
}

// ---- the title -------------------------------------------------------------------------------

KVXText* NameLabel(kvx::Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize) {
    KVXText* label = Label(parent, name, Same(""), pos, size, fontSize, palette::kWhite);
    // With initText off, the label is left for other code to write. The same goes for the version
    // label and the name field, whose words are not fixed captions.
    label->initText = false;
    return label;
}

// Leaves the scene as the start prompt needs it: the title, the start button and the version are
// active, while the Japanese line, the main buttons and the corner buttons are off.
void BuildTitle(TitleScreen& t) {
    kvx::Transform* root = &t.transform();

    // The title: the name of the game, and under it the line of the language (the
    // Japanese one is its own picture).
    kvx::RectTransform* titleRect = Rect("Title Text", root, {0, 190}, {1100, 260});
    auto* titleText = titleRect->gameObject().AddComponent<kvx::Text>();
    titleText->SetFontSize(200);
    titleText->SetFontStyle(kvx::FontStyle::Bold);
    titleText->SetAlignment(kvx::TextAnchor::MiddleCenter);
    titleText->SetColor({1, 0.92f, 0.35f, 1});
    titleText->SetText("KVX");
    t.titleText = titleText;
    // Both language lines sit at the same place under the title, so one of them has to be off
    // whenever the other is on. The Latin one starts visible.
    t.titleTextImage = &Label(&titleRect->transform(), "Title Line", Same("BUILD  -  PLAY  -  SHARE"), {0, -125},
                              {900, 60}, 40, palette::kWhite)->gameObject();
    KVXText* jp = Label(&titleRect->transform(), "Title Line JP", Same("つくって あそんで シェアしよう"), {0, -125},
                        {900, 60}, 40, palette::kWhite);
    jp->gameObject().SetActive(false);
    t.titleJ = &jp->gameObject();

    // The start prompt.
    kvx::Button* start = MakeButton(root, "Start Button", {"TAP TO START", "タップしてスタート", "TOCA PARA EMPEZAR"},
                                    {0, -170}, {560, 110}, palette::kButton, [h = kvx::Handle<TitleScreen>(&t)] {
                                        if (h) h->StartButton(true);
                                    }, 44);
    t.startButton = &start->gameObject();

    // The main buttons, the name button and the settings button.
    kvx::RectTransform* group = Fill("Title Buttons", root);
    // The field points at the group, so switching it shows or hides the three main buttons
    // together.
    t.titleButtons = &group->gameObject();
    // Captured by copy in the callbacks below, since they run long after this function has
    // returned.
    const kvx::Handle<TitleScreen> h(&t);
    // The buttons are 380 wide with centres 430 apart, which leaves 50 between neighbours. A new
    // width needs new positions.
    t.createNewButton = &MakeButton(&group->transform(), "Create New", {"CREATE NEW", "つくる", "CREAR"}, {-430, -250},
                                    {380, 170}, palette::kGreen, [h] { if (h) h->CreateNewButton(); }, 46)->gameObject();
    t.myCreationsButton = &MakeButton(&group->transform(), "My Creations", {"MY CREATIONS", "マイレベル", "MIS CREACIONES"},
                                      {0, -250}, {380, 170}, palette::kButton, [h] { if (h) h->MyLevelButton(); }, 42)
                               ->gameObject();
    t.onlineButton = &MakeButton(&group->transform(), "Online", {"ONLINE", "オンライン", "EN LÍNEA"}, {430, -250},
                                 {380, 170}, palette::kBlue, [h] { if (h) h->OnlineButton(); }, 46)->gameObject();
    // Shown with the title menu: at the start prompt the lowered buttons would reach into a
    // 4:3 view from below.
    group->gameObject().SetActive(false);
    // The corner buttons show with the title menu: settings and the name plate.
    kvx::RectTransform* corner = Fill("Corner Buttons", root);
    corner->gameObject().SetActive(false);
    // Despite its name, this field holds the whole corner group: switching it affects the settings
    // button, the hats button and the name plate at once.
    t.nameButton = &corner->gameObject();
    MakeButton(&corner->transform(), "Settings", {"SETTINGS", "せってい", "AJUSTES"}, {-640, 380}, {260, 80},
               palette::kGrey, [h] { if (h) h->SettingButton(); }, 30);
    t.hatButton = &MakeButton(&corner->transform(), "Hats", {"HATS", "ぼうし", "GORROS"}, {-360, 380}, {260, 80},
                              palette::kButton, [h] { if (h) h->HatButton(); }, 30)->gameObject();
    // The caption is empty, so MakeButton adds no label and the user name below takes its place. A
    // click opens the settings, the same as the settings button.
    kvx::Button* namePlate = MakeButton(&corner->transform(), "Name Plate", Same(""), {560, 380}, {420, 80},
                                        palette::kPanel, [h] { if (h) h->SettingButton(); });
    t.userText1 = NameLabel(&namePlate->transform(), "User Name", {0, 0}, {400, 70}, 34);
    // This copy of the name hangs under the start button, so it appears and disappears with the
    // prompt; the other one follows the corner group.
    t.userText2 = NameLabel(&start->transform(), "User Name Start", {0, -110}, {800, 60}, 34);

    KVXText* version = Label(root, "Version", Same(ServerProtocol::BuiltVersionLabel()), {640, -420}, {300, 40}, 24,
                             palette::kWhite, false);
    version->initText = false;  // the start-up writes the label
    t.versionText = version;
}

void BuildCreateMenu(kvx::Transform* canvas, TitleScreen& t) {
    kvx::RectTransform* menu = Rect("Create Menu", canvas, {0, -40}, {1000, 480});
    Panel(menu->gameObject(), palette::kPanel);
    Label(&menu->transform(), "Heading", {"CREATE NEW", "あたらしく つくる", "CREAR NUEVO"}, {0, 170}, {900, 80}, 50,
          palette::kWhite);
    const kvx::Handle<TitleScreen> h(&t);
    MakeButton(&menu->transform(), "New Level", {"NEW LEVEL", "レベル", "NUEVO NIVEL"}, {-230, -10}, {400, 200},
               palette::kGreen, [h] { if (h) h->EditorButton(); }, 44);
    MakeButton(&menu->transform(), "New World", {"NEW WORLD", "ワールド", "NUEVO MUNDO"}, {230, -10}, {400, 200},
               palette::kBlue, [h] { if (h) h->WEditorButton(); }, 44);
    // Back goes through the same method as the start prompt, but passes false where the prompt
    // passes true.
    MakeButton(&menu->transform(), "Back", {"BACK", "もどる", "ATRÁS"}, {0, -180}, {260, 80}, palette::kGrey,
               [h] { if (h) h->StartButton(false); }, 32);
    // Switching off the root hides the finished menu as a whole. The children keep their own
    // active state, so switching the root on again is enough to show them.
    menu->gameObject().SetActive(false);
    t.createMenu = &menu->gameObject();
}

// The panel is 210 high around y = 330, so it takes 225 to 435 and leaves the lower part of the
// screen free for a keyboard.
void BuildNameMenu(kvx::Transform* canvas, TitleScreen& t) {
    kvx::RectTransform* menu = Rect("Name Menu", canvas, {0, 330}, {1100, 210});
    Panel(menu->gameObject(), palette::kPanel);
    Label(&menu->transform(), "Heading",
          {"TYPE YOUR CREATOR NAME", "クリエイター名を入力してね", "ESCRIBE TU NOMBRE DE CREADOR"}, {0, 55}, {1000, 60},
          40, palette::kWhite);
    kvx::RectTransform* field = Rect("Field", &menu->transform(), {0, -40}, {760, 80});
    Panel(field->gameObject(), palette::kBox);
    KVXText* name = Label(&field->transform(), "Name", Same(""), {0, 0}, {740, 70}, 44);
    // The text comes from typing, so there are no words to choose by language.
    name->initText = false;
    t.nameText = name;
    menu->gameObject().SetActive(false);
    t.nameMenu = &menu->gameObject();
}

// The box has no button: it is shown and hidden through t.convertBox by the code that does the
// converting.
void BuildConvertBox(kvx::Transform* canvas, TitleScreen& t) {
    kvx::RectTransform* box = Rect("Convert Box", canvas, {0, -170}, {900, 140});
    Panel(box->gameObject(), palette::kPanel);
    Label(&box->transform(), "Text", {"CONVERTING OLD FILES...", "むかしのファイルを へんかん中...",
                                      "CONVIRTIENDO ARCHIVOS ANTIGUOS..."},
          {0, 0}, {860, 100}, 40, palette::kWhite);
    box->gameObject().SetActive(false);
    t.convertBox = &box->gameObject();
}

}  // namespace

void TitleScene::Register(kvx::Engine& engine) { engine.RegisterScene(kName, [] { Build(); }); }

void TitleScene::Build() {
    kvx::GameLayers::Install();
    // The run-long component starts first and stays across scene loads.
    if (!AdManager::Current()) GameObject::Create("Ad Manager")->AddComponent<AdManager>();

    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 0, -10});
    camera->AddComponent<kvx::Camera>()->SetBackgroundColor({0.36f, 0.62f, 0.92f, 1});

    GameObject* canvas = MakeCanvas("Title Canvas", 0);
    // Built before the title so that the title's widgets lie over it; the sky is opaque and fills
    // the canvas.
    TitleBackground* background = BuildBackground(&canvas->transform());
    kvx::RectTransform* screen = Fill("Title Screen", &canvas->transform());
    auto* t = screen->gameObject().AddComponent<TitleScreen>();
    // These fields are filled before the builders below receive the screen, so they can rely on
    // them.
    t->titleBack = background;
    t->hats = title::HatTable();
    t->keyboards = std::make_shared<KeyboardTemplates>(KeyboardTemplates::Build(KeyRouting::Title));
    BuildTitle(*t);
    BuildCreateMenu(&canvas->transform(), *t);
    BuildConvertBox(&canvas->transform(), *t);

    // Canvases with a higher order are drawn over lower ones: the title at 0, menus at 10, notices
    // at 20, the name menu at 30 and loading at 50. The loading overlay therefore covers even the
    // name menu.
    GameObject* menus = MakeCanvas("Menu Canvas", 10);
    GameObject* overlay = MakeCanvas("Loading Canvas", 50);
    t->onlineMenu = &title::BuildOnline(&canvas->transform(), &overlay->transform(), *t)->gameObject();
    // Must come before the bug report box and the network manager, which both use t->levelMenu
    // further down.
    t->levelMenu = title::BuildLibrary(&menus->transform(), &overlay->transform(), *t);
    t->levelMenuObject = &t->levelMenu->gameObject();
    t->settingMenu = title::BuildSettings(&menus->transform(), *t);
    t->settingMenuObject = &t->settingMenu->gameObject();
    t->hatMenu = title::BuildHats(&menus->transform(), *t);
    GameObject* notices = MakeCanvas("Notice Canvas", 20);
    BuildTitleLinks(&notices->transform(), *t);
    t->levelMenu->bugReportBox = BuildBugReport(&notices->transform(), *t);
    auto* network = GameObject::Create("Network Manager")->AddComponent<NetworkManager>();
    network->levelMenu = t->levelMenu;
    // The title keeps the online screen as an object, so the component is looked up on it;
    // BuildOnline has to have run by now.
    network->onlineMenu = t->onlineMenu->GetComponent<OnlineMenu>();
    GameObject* names = MakeCanvas("Name Canvas", 30);
    BuildNameMenu(&names->transform(), *t);

    GameObject* sounds = GameObject::Create("Sounds");
    // Selecting slides up from 660 to 990 Hz and going back slides down from 520 to 300 Hz, so the
    // two can be told apart by ear.
    t->selectSound = MakeBlip(*sounds, 660, 990, 0.07f);
    t->backSound = MakeBlip(*sounds, 520, 300, 0.08f);
    t->allSounds[0] = t->selectSound;
    t->allSounds[1] = t->backSound;
    // This is the third audio source on the same object, so reach them through the fields and not
    // by looking up the type. The music source is left out of allSounds here.
    t->musicPlayer = sounds->AddComponent<kvx::AudioSourceComponent>();
}

}  // namespace scenes
