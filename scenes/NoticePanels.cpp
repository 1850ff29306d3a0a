// The title scene's notice screen, its two social menus and the library's bug report.
#include <string>

#include "_Scripts/Networking/NetworkManager.h"
#include "_Scripts/data/KVXText.h"
#include "_Scripts/frontend/BugReport.h"
#include "_Scripts/frontend/LevelMenu.h"
#include "_Scripts/frontend/NoticeMenu.h"
#include "_Scripts/frontend/OnlineMenu.h"
#include "_Scripts/frontend/SocialMenu.h"
#include "_Scripts/frontend/TitleScreen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/TitleScene.h"
#include "scenes/TitleWidgets.h"

namespace scenes::title {
namespace {

using kvx::Vector2;

// Builds the title scene's pop-up menus and the buttons that open three of them. BuildTitleLinks
// makes the news, chat and video menus, stores them in the TitleScreen and adds their buttons;
// BuildBugReport is called separately. Each builder gets a hidden shade with a panel in it from
// Screen, adds the menu's component and hands it the widgets it must change later. Clicks run the
// other way: a button's callback holds a handle to a component and calls it if the handle is still
// set.
const kvx::Color kOpaquePanel{0.14f, 0.16f, 0.23f, 1};

// The label starts with the same empty text for each language, and clearing initText leaves its
// words to the code that keeps the returned pointer.
KVXText* Blank(kvx::Transform* parent, const std::string& name, Vector2 pos, Vector2 size, int fontSize,
               kvx::Color color = palette::kWhite, bool bold = true) {
    KVXText* t = Label(parent, name, Same(""), pos, size, fontSize, color, bold);
    t->initText = false;
    return t;
}

// A screen over everything else that catches the taps around its panel.
kvx::RectTransform* Screen(kvx::Transform* canvas, const std::string& name, Vector2 size) {
    kvx::RectTransform* shade = Fill(name, canvas);
    shade->gameObject().AddComponent<kvx::Image>()->SetColor({0, 0, 0, 0.55f});
    kvx::RectTransform* panel = Rect("Panel", &shade->transform(), {0, 0}, size);
    Panel(panel->gameObject(), kOpaquePanel);
    shade->gameObject().SetActive(false);
    // Callers get the panel, to put widgets straight into it. The shade, which must be switched on
    // to show the screen, is the panel's parent.
    return panel;
}

}  // namespace

NoticeMenu* BuildNotice(kvx::Transform* canvas, TitleScreen& title) {
    kvx::RectTransform* holder = Fill("Notices", canvas);
    kvx::RectTransform* panel = Screen(&holder->transform(), "Notice Menu", {1300, 780});
    // The component sits on the holder, which is not switched off here, while `screen` refers to
    // the shade that starts hidden. The social menus and the bug report put their component on the
    // shade itself.
    auto* n = holder->gameObject().AddComponent<NoticeMenu>();
    n->screen = &panel->transform().parent()->gameObject();
    n->titleScreen = &title;
    kvx::Transform* t = &panel->transform();
    // The rows share a height of 780, so they reach 390 up and down: plate 270 to 370, date 215 to
    // 265, notice -190 to 210, buttons -360 to -260. A taller row needs its neighbours moved.
    kvx::RectTransform* plate = Rect("Title Plate", t, {0, 320}, {1240, 100});
    Panel(plate->gameObject(), palette::kBox);
    n->titleText = Blank(&plate->transform(), "Title", {0, 0}, {1200, 90}, 48, palette::kDark);
    n->dateText = Blank(t, "Date", {0, 240}, {1200, 50}, 30, palette::kGrey);
    KVXText* body = Blank(t, "Notice", {0, 10}, {1180, 400}, 32, palette::kWhite, false);
    // With the text hung from the top, a short notice starts right under the date instead of in
    // the middle of its 400 high box.
    if (kvx::Text* text = body->gameObject().GetComponent<kvx::Text>()) text->SetAlignment(kvx::TextAnchor::UpperCenter);
    n->noticeText = body;
    const kvx::Handle<NoticeMenu> h(n);
    // The button itself gets no words. Its caption is a separate label kept in linkText, so the
    // notice code can change the words, and linkButton gives it the whole button.
    kvx::Button* link = MakeButton(t, "Link", Same(""), {-230, -310}, {420, 100}, palette::kBlue,
                                   [h] { if (h) h->LinkButton(); }, 34);
    n->linkText = Blank(&link->transform(), "Caption", {0, 0}, {400, 90}, 34, palette::kDark);
    n->linkButton = &link->gameObject();
    MakeButton(t, "Close", {"CLOSE", "とじる", "CERRAR"}, {230, -310}, {420, 100}, palette::kGrey,
               [h] { if (h) h->CloseMenu(); }, 36);
    return n;
}

// Both menus share this frame; `videos` picks the height, the heading and the handlers. The
// returned SocialMenu sits on the hidden shade, so that object has to be switched on to show the
// menu.
SocialMenu* BuildSocial(kvx::Transform* canvas, TitleScreen& title, bool videos) {
    kvx::RectTransform* panel = Screen(canvas, videos ? "Video Menu" : "Chat Menu", {1000, videos ? 560.0f : 440.0f});
    auto* m = panel->transform().parent()->gameObject().AddComponent<SocialMenu>();
    m->titleScreen = &title;
    kvx::Transform* t = &panel->transform();
    const kvx::Handle<SocialMenu> h(m);
    const float top = videos ? 200.0f : 140.0f;
    if (videos) {
        Label(t, "Heading", {"OUR VIDEO CHANNEL", "どうがチャンネル", "NUESTRO CANAL DE VÍDEOS"}, {0, top}, {940, 80}, 46,
              palette::kWhite);
        MakeButton(t, "Channel", {"OPEN THE CHANNEL", "チャンネルを ひらく", "ABRIR EL CANAL"}, {0, 60}, {640, 110},
                   palette::kRed, [h] { if (h) h->ChannelButton(); }, 38);
        MakeButton(t, "Latest Video", {"LATEST VIDEO", "さいしんの どうが", "ÚLTIMO VÍDEO"}, {0, -80}, {640, 110},
                   palette::kButton, [h] { if (h) h->VideoButton(); }, 38);
    } else {
        Label(t, "Heading", {"JOIN THE PLAYERS' CHAT", "プレイヤーの チャット", "ÚNETE AL CHAT DE JUGADORES"}, {0, top},
              {940, 80}, 46, palette::kWhite);
        MakeButton(t, "Join", {"JOIN THE CHAT", "チャットに さんか", "UNIRSE AL CHAT"}, {0, 10}, {640, 110},
                   palette::kBlue, [h] { if (h) h->DiscordButton(); }, 38);
    }
    // The button keeps inside the panel's lower edge in both cases: with videos it ends at 210 +
    // 45 = 255 of 280, for the chat at 140 + 45 = 185 of 220.
    MakeButton(t, "Close", {"CLOSE", "とじる", "CERRAR"}, {0, videos ? -210.0f : -140.0f}, {320, 90}, palette::kGrey,
               [h] { if (h) h->CloseMenu(); }, 34);
    return m;
}

// Makes the form first and then a thank-you box over it, both inside one panel, so hiding the
// shade hides either of them.
BugReport* BuildBugReport(kvx::Transform* canvas, TitleScreen& title) {
    kvx::RectTransform* panel = Screen(canvas, "Bug Report", {1200, 700});
    auto* b = panel->transform().parent()->gameObject().AddComponent<BugReport>();
    b->ts = &title;
    kvx::Transform* t = &panel->transform();
    const kvx::Handle<BugReport> h(b);
    Label(t, "Heading", {"REPORT A BUG IN THIS LEVEL", "このレベルの バグを ほうこく", "INFORMAR DE UN ERROR EN ESTE NIVEL"},
          {0, 280}, {1140, 80}, 44, palette::kWhite);
    Label(t, "Explanation",
          {"TELL US WHAT WENT WRONG. THE LEVEL AND YOUR DEVICE'S DETAILS ARE SENT WITH IT.",
           "なにが おきたか おしえてね。レベルと きかいの じょうほうも おくられます。",
           "CUÉNTANOS QUÉ PASÓ. SE ENVÍAN EL NIVEL Y LOS DATOS DE TU DISPOSITIVO."},
          {0, 180}, {1100, 120}, 28, palette::kGrey, false);
    // The description field is a button with a label inside: a tap calls InputButton, and the text
    // shown is whatever the component puts in inputField.
    kvx::Button* field = MakeButton(t, "Description", Same(""), {0, -5}, {1100, 200}, palette::kBox,
                                    [h] { if (h) h->InputButton(); });
    KVXText* text = Blank(&field->transform(), "Text", {0, 0}, {1060, 180}, 30, palette::kDark, false);
    b->inputField = text;
    MakeButton(t, "Send", {"SEND", "おくる", "ENVIAR"}, {-200, -230}, {340, 110}, palette::kGreen,
               [h] { if (h) h->Send(); }, 40);
    // Cancel passes false to CloseMenu and the OK of the thank-you box passes true, which lets the
    // component tell the two ways out apart.
    MakeButton(t, "Close", {"CANCEL", "やめる", "CANCELAR"}, {200, -230}, {340, 110}, palette::kGrey,
               [h] { if (h) h->CloseMenu(false); }, 40);
    // As large as the panel and opaque, so the form cannot be seen through it. It has its own
    // switch, off at first, so opening the form does not bring it up.
    kvx::RectTransform* success = Rect("Success Box", t, {0, 0}, {1200, 700});
    Panel(success->gameObject(), kOpaquePanel);
    Label(&success->transform(), "Thanks",
          {"THANK YOU! YOUR REPORT WAS SENT.", "ありがとう! ほうこくを おくりました。", "¡GRACIAS! SE ENVIÓ TU INFORME."},
          {0, 80}, {1100, 100}, 44, palette::kWhite);
    MakeButton(&success->transform(), "OK", Same("OK"), {0, -120}, {300, 100}, palette::kGreen,
               [h] { if (h) h->CloseMenu(true); }, 40);
    success->gameObject().SetActive(false);
    b->successBox = &success->gameObject();
    return b;
}

// Each button goes through a TitleScreen method and not straight to its menu, so the title screen
// decides what a tap does.
void BuildTitleLinks(kvx::Transform* canvas, TitleScreen& title) {
    const kvx::Handle<TitleScreen> h(&title);
    title.noticeMenu = BuildNotice(canvas, title);
    title.discordMenu = BuildSocial(canvas, title, false);
    title.youtubeMenu = BuildSocial(canvas, title, true);
    // With a name button, the news button becomes its child: {-95, 380} counts from there, and
    // hiding the name button hides both. nameButton must therefore be set before this call, or the
    // offset counts from the title screen.
    kvx::Transform* corner = title.nameButton ? &title.nameButton->transform() : &title.transform();
    title.noticeButton = &MakeButton(corner, "Notices", {"NEWS", "おしらせ", "NOTICIAS"}, {-95, 380}, {240, 80},
                                     palette::kGreen, [h] { if (h) h->NoticeButton(); }, 30)
                              ->gameObject();
    title.discordButton = &MakeButton(&title.transform(), "Chat", {"CHAT", "チャット", "CHAT"}, {-680, -400}, {200, 70},
                                      palette::kBlue, [h] { if (h) h->DiscordButton(); }, 28)
                               ->gameObject();
    title.youtubeButton = &MakeButton(&title.transform(), "Videos", {"VIDEOS", "どうが", "VÍDEOS"}, {-460, -400},
                                      {200, 70}, palette::kRed, [h] { if (h) h->YoutubeButton(); }, 28)
                               ->gameObject();
    // Chat and videos stay hidden until other code switches them on; the news button is left as it
    // was made.
    title.discordButton->SetActive(false);
    title.youtubeButton->SetActive(false);
}

}  // namespace scenes::title
