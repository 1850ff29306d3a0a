/*
 * Builds what is needed to walk a world: the WorldPlay controller on an inactive object, the
 * figure and smoke templates, and a canvas below it whose panels, texts and buttons are handed to
 * the controller through its fields. Control comes back through button handlers that call
 * WorldPlay, and text goes out through stored pointers or small writer functions. The figure,
 * smoke and counter pictures are painted pixel by pixel. Canvas children made later lie over
 * earlier ones, so the order of the build is also the order of the layers. The music source stands
 * outside the inactive object.
 */
#include "scenes/WorldPlayCanvas.h"

#include <array>
#include <cmath>
#include <vector>
#include <string>

#include "_Scripts/_World/WVisualEffect.h"
#include "_Scripts/_World/WorldEditor.h"
#include "_Scripts/_World/WorldGame.h"
#include "_Scripts/_World/WorldPlay.h"
#include "_Scripts/_World/WorldPlayer.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/play/ButtonFunction.h"
#include "_Scripts/play/SpriteAnimator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SceneMusic.h"
#include "scenes/ScenePictures.h"
#include "scenes/TitleWidgets.h"

using namespace kvx;
using namespace scenes::title;

namespace scenes {
namespace {

constexpr float kFigureSpeed = 8;  // units per second: four cells a second
const Color kBar{0.12f, 0.14f, 0.20f, 0.94f};
const Color kMenu{0.12f, 0.14f, 0.20f, 1};  // the pause menu: no map through its text

// Wraps any callable that takes a WorldPlay&, so the handlers below can be short lambdas. The
// controller is looked up at each press, and nothing happens once it is gone.
template <class F>
std::function<void()> On(WorldPlay& play, F f) {
    Handle<WorldPlay> h(&play);
    return [h, f] {
        if (WorldPlay* p = h.get()) f(*p);
    };
}

// The figure's nine frames: 0 and 8 the two dance poses, 1-4 the walk cycle.
std::shared_ptr<Sprite> FigureFrame(int frame) {
    // Rows count upwards from the feet. The tests run from head to body to legs and the first hit
    // gives the colour, so where parts overlap the upper one wins.
    auto tex = Paint(24, 32, [frame](int x, int y) {
        const float fx = static_cast<float>(x) - 11.5f;
        // The even walk frames get a stride of 3 and the odd ones -3. With 3 the legs are centred
        // at -1 and 1 and close up, with -3 at -4 and 4 and spread, and without a stride at -2.5
        // and 2.5. Frames 1 and 3 are therefore the same picture, as are 2 and 4, and frames 5 to
        // 7 equal the standing frame 0.
        const int stride = frame >= 1 && frame <= 4 ? (frame % 2 == 0 ? 3 : -3) : 0;
        // Only frame 8 is lifted: head and body move up one pixel while the legs gain a row, so
        // the feet stay on the ground.
        const int bob = frame == 8 ? 1 : 0;
        // head
        const float hy = static_cast<float>(y) - (23.5f + static_cast<float>(bob));
        // The head is a disc of about 5.5 pixels radius. The eye is a dark patch on its right half
        // only, two rows high, so the painted figure looks to the right.
        if (fx * fx + hy * hy <= 30) return fx > 1 && hy > 0 && hy < 2 ? Color32{20, 20, 30, 255} : Color32{255, 214, 170, 255};
        // body
        if (y >= 9 + bob && y <= 18 + bob && std::abs(fx) <= 5) return Color32{60, 110, 230, 255};
        // legs
        if (y < 9 + bob && ((std::abs(fx + 2.5f - stride * 0.5f) <= 1.5f) || (std::abs(fx - 2.5f + stride * 0.5f) <= 1.5f)))
            return Color32{40, 40, 60, 255};
        return Color32{0, 0, 0, 0};
    });
    // At 16 pixels per unit the figure is 1.5 units wide and 2 high. The pivot lies 3.2 pixels
    // above the lower edge, so the object's position marks the feet and not the middle of the
    // body.
    return Sprite::Create(tex, {0.5f, 0.1f}, 16);
}

// A grey puff that grows, turns and goes after a moment.
GameObject* SmokeTemplate() {
    GameObject* t = GameObject::CreateTemplate("World Smoke");
    auto tex = Paint(24, 24, [](int x, int y) {
        const float dx = static_cast<float>(x) - 11.5f, dy = static_cast<float>(y) - 11.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The cosine gives the rim five bumps, with a radius that swings between 7 and 11 pixels.
        const float edge = 9 + 2 * std::cos(5 * std::atan2(dy, dx));
        // Alpha falls by 8 for each pixel from the middle. At the largest radius of 11 it is still
        // 220 - 88 = 132, so the cast to unsigned char cannot wrap. A bigger puff or a steeper
        // fall needs this checked again.
        return r <= edge ? Color32{235, 235, 240, static_cast<unsigned char>(220 - r * 8)} : Color32{0, 0, 0, 0};
    });
    t->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create(tex, {0.5f, 0.5f}, 16));
    auto* effect = t->AddComponent<WVisualEffect>();
    effect->spinSpeed = 180;
    effect->growth = 1.5f;
    effect->lifeSpan = 0.5f;
    return t;
}

// The root carries the WorldPlayer and a child carries the picture, so the body can be changed
// without touching the object that walks. Player and animator are given the same renderer.
GameObject* FigureTemplate() {
    GameObject* t = GameObject::CreateTemplate("World Player");
    auto* figure = t->AddComponent<WorldPlayer>();
    figure->speed = kFigureSpeed;
    GameObject* body = GameObject::Create("Body", &t->transform());
    auto* sr = body->AddComponent<SpriteRenderer>();
    auto* anim = body->AddComponent<SpriteAnimator>();
    // The frames go in by number, so an index into sprites is the same as the frame number in
    // FigureFrame.
    for (int i = 0; i <= 8; ++i) anim->sprites.push_back(FigureFrame(i));
    sr->SetSprite(anim->sprites[0]);
    anim->sr = sr;
    figure->sr = sr;
    figure->sa = anim;
    return t;
}

// The five lines of the credits: the opening, above the world's creator, above each level
// maker, the closing line and the like question.
const Words kEndingEntries[] = {
    {"CONGRATULATIONS!", "おめでとう!", "¡FELICIDADES!"},
    {"WORLD BY", "ワールドを つくった ひと", "MUNDO DE"},
    {"LEVELS BY", "コースを つくった ひと", "NIVELES DE"},
    {"THANKS FOR PLAYING!", "あそんでくれて ありがとう!", "¡GRACIAS POR JUGAR!"},
    {"DID YOU LIKE THIS WORLD?", "このワールドは よかった?", "¿TE GUSTÓ ESTE MUNDO?"},
};

// A pixel is red where (x² + y² - 0.5)³ is less than x²y³. The right side is positive above the
// centre and widens the lobes there, and negative below it, which draws the shape in to a tip.
// Near the middle column only y² < 0.5 counts, about 9.9 pixels up and down from row 13.5.
std::shared_ptr<Sprite> HeartIcon() {
    auto tex = Paint(32, 32, [](int x, int y) {
        const float fx = (static_cast<float>(x) - 15.5f) / 14, fy = (static_cast<float>(y) - 13.5f) / 14;
        const float a = fx * fx + fy * fy - 0.5f;
        return a * a * a - fx * fx * fy * fy * fy < 0 ? Color32{235, 60, 80, 255} : Color32{0, 0, 0, 0};
    });
    return Sprite::Create(tex, {0.5f, 0.5f}, 32);
}

// The key is the union of three shapes. The shaft starts at column 15, inside the ring's outer
// edge at 16.5, and the teeth end at row 13, right below the shaft's row 14, so no gap shows
// between the parts.
std::shared_ptr<Sprite> KeyIcon() {
    auto tex = Paint(32, 32, [](int x, int y) {
        const float dx = static_cast<float>(x) - 9.5f, dy = static_cast<float>(y) - 16;
        const float r = std::sqrt(dx * dx + dy * dy);
        const bool ring = r <= 7 && r >= 3;
        const bool shaft = x >= 15 && x <= 29 && y >= 14 && y <= 17;
        const bool teeth = (x >= 22 && x <= 24 || x >= 27 && x <= 29) && y >= 9 && y < 14;
        return ring || shaft || teeth ? Color32{250, 205, 60, 255} : Color32{0, 0, 0, 0};
    });
    return Sprite::Create(tex, {0.5f, 0.5f}, 32);
}

// Makes a panel that starts hidden and takes raycasts, so a press on it is not passed on to what
// lies behind. The anchor is the point of the parent from which pos is measured.
GameObject* PanelAt(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Vector2 anchor) {
    RectTransform* r = title::Rect(name, parent, pos, size, anchor);
    Panel(r->gameObject(), kBar)->SetRaycastTarget(true);
    r->gameObject().SetActive(false);
    return &r->gameObject();
}

// Gives the controller a function to call in place of the text object. A call after the text is
// gone has no effect.
std::function<void(const std::string&)> Writer(KVXText* t) {
    Handle<KVXText> h(t);
    return [h](const std::string& s) {
        if (KVXText* k = h.get()) k->SetText(s);
    };
}

// A label that starts empty with initText off, for text that is set while the game runs.
KVXText* Field(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize, Color c) {
    KVXText* t = Label(parent, name, Same(""), pos, size, fontSize, c);
    t->initText = false;
    return t;
}

// An arrow has no click handler. It gets a ButtonFunction instead, which tells the four arrows
// apart by the type string, so those strings must stay as the code that reads them expects.
ButtonFunction* Arrow(Transform* parent, const char* type, const char* caption, Vector2 pos) {
    Button* b = MakeButton(parent, std::string("Arrow ") + type, Same(caption), pos, {90, 90}, Color(1, 1, 1, 0.55f), nullptr, 44);
    if (auto* r = b->gameObject().GetComponent<RectTransform>()) {
        r->SetAnchors({1, 0}, {1, 0});
        r->SetAnchoredPosition(pos);
    }
    auto* f = b->gameObject().AddComponent<ButtonFunction>();
    f->type = type;
    f->addFrames = true;
    return f;
}

} // namespace

// Editor and hub are given the same controller. The canvas is a child of the controller's object,
// so the screen appears and disappears with it, while each panel also has its own switch.
WorldPlay* BuildWorldPlay(WorldEditor& editor, WorldGame& hub, Camera& cam) {
    GameObject* playObj = GameObject::Create("World Play");
    playObj->SetActive(false);  // active only while a world is walked
    auto* play = playObj->AddComponent<WorldPlay>();
    play->wEditor = &editor;
    play->cam = &cam;
    play->playerTemplate = FigureTemplate();
    play->smokeEffect = SmokeTemplate();
    hub.worldPlay = play;
    editor.worldPlay = play;

    GameObject* root = GameObject::Create("World Play Canvas", &playObj->transform());
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(12);
    canvas->SetScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1600, WorldEditor::kReferenceHeight});
    // A match of 1 scales by height alone: the canvas keeps its reference height on any screen and
    // its width follows the screen's shape. That is why the controls below hang on corners and
    // edges.
    canvas->SetMatchWidthOrHeight(1);
    root->AddComponent<GraphicRaycaster>();
    Transform* r = &root->transform();

    // Arrows, bottom right as in the editor.
    RectTransform* arrows = RectTransform::Create("Move Buttons", r);
    // A rect without size, pinned to the bottom right corner, so the arrows' positions are offsets
    // from that corner. They form a cross around (-160, 175) with arms of 95 units.
    arrows->SetAnchors({1, 0}, {1, 0});
    arrows->SetSizeDelta({0, 0});
    Transform* a = &arrows->transform();
    play->upArrow = Arrow(a, "Up", "^", {-160, 270});
    play->downArrow = Arrow(a, "Down", "v", {-160, 80});
    play->leftArrow = Arrow(a, "Left", "<", {-255, 175});
    play->rightArrow = Arrow(a, "Right", ">", {-65, 175});
    play->moveButtons = &arrows->gameObject();

    // The pause button (back to the editor in test play), top right.
    RectTransform* top = RectTransform::Create("Editor Buttons", r);
    top->SetAnchors({1, 1}, {1, 1});
    top->SetSizeDelta({0, 0});
    // This button and Back in the pause menu both call PauseButton, so that method is reached with
    // the menu closed as well as open.
    Button* pause = MakeButton(&top->transform(), "Pause", Same("II"), {-75, -65}, {110, 100}, palette::kGrey,
                               On(*play, [](WorldPlay& p) { p.PauseButton(); }), 44);
    if (auto* pr = pause->gameObject().GetComponent<RectTransform>()) {
        pr->SetAnchors({1, 1}, {1, 1});
        pr->SetAnchoredPosition({-75, -65});
    }
    play->editorButtons = &top->gameObject();

    // Lives and keys, top left, each number with its shadow.
    RectTransform* counters = RectTransform::Create("Key Buttons", r);
    counters->SetAnchors({0, 1}, {0, 1});
    counters->SetSizeDelta({0, 0});
    play->keyButtons = &counters->gameObject();
    Transform* c = &counters->transform();
    // Element 0 is the bright number and element 1 its shadow, 3 units to the right and 4 down.
    // The shadow is made first so that it lies behind. Both must be given the same text.
    auto counter = [&](const char* name, std::shared_ptr<Sprite> icon, float y, std::array<Handle<KVXText>, 2>& texts) {
        RectTransform* box = title::Rect(name, c, {150, y}, {240, 90});
        Panel(box->gameObject(), Color(0, 0, 0, 0.35f));
        RectTransform* pic = title::Rect("Icon", &box->transform(), {-70, 0}, {64, 64});
        pic->gameObject().AddComponent<Image>()->SetSprite(std::move(icon));
        texts[1] = Field(&box->transform(), "Shadow", {43, -4}, {140, 80}, 56, Color(0, 0, 0, 0.7f));
        texts[0] = Field(&box->transform(), "Count", {40, 0}, {140, 80}, 56, palette::kWhite);
    };
    // The boxes are 90 tall and their centres 100 apart, which leaves a gap of 10. A third counter
    // would go at -270.
    counter("Lives", HeartIcon(), -70, play->lifeText);
    counter("Keys", KeyIcon(), -170, play->keyText);

    // The level panel at the bottom centre, with the play button of each mode.
    GameObject* info = PanelAt(r, "Level Info", {0, 110}, {760, 170}, {0.5f, 0});
    play->levelInfo = info;
    play->setTitleText = Writer(Field(&info->transform(), "Title", {-90, 35}, {540, 60}, 40, palette::kWhite));
    play->setCreatorText = Writer(Field(&info->transform(), "Creator", {-90, -35}, {540, 50}, 28, palette::kGrey));
    // Both play buttons stand on the same spot and do the same thing, so only one should show at a
    // time. They are children of the canvas and not of the level panel, so hiding the panel does
    // not hide them.
    auto playButton = [&](const char* name) {
        Button* b = MakeButton(r, name, {"PLAY", "あそぶ", "JUGAR"}, {260, 110}, {200, 120}, palette::kGreen,
                               On(*play, [](WorldPlay& p) { p.PlayLevel(); }), 40);
        // The button is moved to the bottom centre after it is made. Its position is set again
        // because it is measured from the anchors.
        if (auto* br = b->gameObject().GetComponent<RectTransform>()) {
            br->SetAnchors({0.5f, 0}, {0.5f, 0});
            br->SetAnchoredPosition({260, 110});
        }
        b->gameObject().SetActive(false);
        return &b->gameObject();
    };
    play->playLevelButtons = playButton("Play Level");
    play->editorLevelButtons = playButton("Test Level");

    // The gate's key button.
    Button* key = MakeButton(r, "Key Button", {"USE KEY", "カギを つかう", "USAR LLAVE"}, {0, 110}, {360, 120}, palette::kBlue,
                             On(*play, [](WorldPlay& p) { p.UnlockGate(); }), 36);
    if (auto* kr = key->gameObject().GetComponent<RectTransform>()) {
        kr->SetAnchors({0.5f, 0}, {0.5f, 0});
        kr->SetAnchoredPosition({0, 110});
    }
    key->gameObject().SetActive(false);
    play->keyButton = &key->gameObject();

    // The rocket panel and its button.
    GameObject* rocket = PanelAt(r, "Rocket Info", {-120, 110}, {520, 130}, {0.5f, 0});
    play->rocketInfo = rocket;
    play->setRocketText = Writer(Field(&rocket->transform(), "Text", {0, 0}, {480, 60}, 36, palette::kWhite));
    Button* fly = MakeButton(r, "Rocket Button", {"GO!", "GO!", "¡YA!"}, {250, 110}, {180, 120}, palette::kRed,
                             On(*play, [](WorldPlay& p) { p.LaunchRocket(); }), 40);
    if (auto* fr = fly->gameObject().GetComponent<RectTransform>()) {
        fr->SetAnchors({0.5f, 0}, {0.5f, 0});
        fr->SetAnchoredPosition({250, 110});
    }
    fly->gameObject().SetActive(false);
    play->rocketButton = &fly->gameObject();

    // The sign panel.
    GameObject* sign = PanelAt(r, "Sign Menu", {0, 140}, {900, 220}, {0.5f, 0});
    play->signMenu = sign;
    play->setSignText = Writer(Field(&sign->transform(), "Text", {0, 0}, {860, 190}, 30, palette::kWhite));

    // The pause menu of play only.
    GameObject* menu = PanelAt(r, "Pause Menu", {0, 0}, {620, 420}, {0.5f, 0.5f});
    // Replaces the slightly transparent colour that PanelAt gives. This relies on the Image that
    // Panel has put on the object.
    menu->GetComponent<Image>()->SetColor(kMenu);
    Label(&menu->transform(), "Title", {"PAUSED", "ポーズ", "PAUSA"}, {0, 140}, {560, 80}, 54, palette::kButton);
    MakeButton(&menu->transform(), "Back", {"BACK", "もどる", "VOLVER"}, {0, 10}, {420, 100}, palette::kGrey,
               On(*play, [](WorldPlay& p) { p.PauseButton(); }), 40);
    MakeButton(&menu->transform(), "Title", {"TITLE", "タイトル", "TÍTULO"}, {0, -110}, {420, 100}, palette::kRed,
               On(*play, [](WorldPlay& p) { p.MainMenuButton(); }), 40);
    play->pauseMenu = menu;

    // The map banner across the middle of the screen.
    RectTransform* intro = title::Fill("Intro Menu", r);
    auto* introBack = intro->gameObject().AddComponent<Image>();
    // The backdrop starts fully transparent, so showing the banner does not darken the map until
    // its alpha is raised.
    introBack->SetColor({0, 0, 0, 0});
    play->introBack = introBack;
    // Both lines start off screen to the left: 1400 units wide and centred at -2000, their right
    // edge is at -1300, and a canvas 1600 wide ends at -800. They have to be moved in to be seen.
    play->worldTitleText = Field(&intro->transform(), "World Title", {-2000, -72}, {1400, 110}, 80, palette::kWhite);
    play->worldNumberText = Field(&intro->transform(), "World Number", {-2000, 0}, {1400, 60}, 44, palette::kButton);
    intro->gameObject().SetActive(false);
    play->introMenu = &intro->gameObject();

    // The full-screen fade over everything of the map.
    RectTransform* fade = title::Fill("Blackout", r);
    auto* black = fade->gameObject().AddComponent<Image>();
    black->SetColor({0, 0, 0, 0});
    // The image covers the screen even while it is transparent. If it took raycasts, it would
    // swallow the presses meant for the buttons below it.
    black->SetRaycastTarget(false);
    play->blackout = black;

    // The credits, over the black screen, and the like prompt of an online world.
    RectTransform* end = title::Fill("Ending", r);
    Transform* et = &end->transform();
    KVXText* endLine = Field(et, "Ending Text", {0, 90}, {1500, 200}, 64, palette::kWhite);
    // The label already holds its empty first entry in each language. Clearing the lists makes the
    // opening entry 0 and the like question entry 4. Without it each index would be one too high.
    endLine->englishText.clear();
    endLine->japaneseText.clear();
    endLine->spanishText.clear();
    endLine->portuText.clear();
    for (const Words& w : kEndingEntries) AddEntry(*endLine, w);
    play->endingText = endLine;
    play->endInfoText = Field(et, "End Info Text", {0, -60}, {1500, 100}, 56, palette::kButton);
    RectTransform* like = title::Rect("Like Buttons", et, {0, -260}, {700, 140});
    MakeButton(&like->transform(), "Yes", {"YES", "はい", "SÍ"}, {-170, 0}, {300, 120}, palette::kGreen,
               On(*play, [](WorldPlay& p) { p.YesLike(); }), 44);
    MakeButton(&like->transform(), "No", {"NO", "いいえ", "NO"}, {170, 0}, {300, 120}, palette::kRed,
               On(*play, [](WorldPlay& p) { p.NoLike(); }), 44);
    // The buttons have a switch of their own inside the ending, so the credits can run without the
    // question.
    like->gameObject().SetActive(false);
    play->likeButtons = &like->gameObject();
    end->gameObject().SetActive(false);
    play->endingMenu = &end->gameObject();

    // The music player stays active while world play's own object is not (the map and its
    // music are set up before play starts).
    GameObject* music = GameObject::Create("World Music");
    play->musicPlayer = music->AddComponent<AudioSourceComponent>();
    // An index into musics is the tune's offset from kWorldTuneBase. The credits take the tune
    // right after the last map tune, so raising kMusicCount also moves the ending to a later tune.
    for (int i = 0; i < WorldEditor::kMusicCount; ++i) play->musics.push_back(Tune(kWorldTuneBase + i));
    play->endMusic = Tune(kWorldTuneBase + WorldEditor::kMusicCount);
    return play;
}

} // namespace scenes
