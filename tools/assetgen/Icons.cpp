// Pictures of objects, enemies, effects and decorations, drawn from a motif name in the
// item's colour. Everything is drawn on a 32 x 32 design grid and scaled to the box,
// with a dark outline so each picture reads on any background.
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

#include "tools/assetgen/Art.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Drawing on the 32 x 32 design grid inside the target box.
struct Pen {
    // Borrowed, not owned: the canvas must outlive the Pen.
    Canvas& c;
    // Top left corner of the design grid in canvas pixels, then pixels per design unit. Ring,
    // Line, Text and the corner radius of RRect scale by sx alone, so they rely on sx and sy being
    // equal, as DrawArt sets them.
    float ox, oy, sx, sy;
    // The item's colour; the drawers derive their shades from it with Scaled.
    Rgba col;

    float X(float x) const { return ox + x * sx; }
    float Y(float y) const { return oy + y * sy; }
    void Rect(float x, float y, float w, float h, Rgba k) const {
        // Position and size are rounded separately and the size is at least one pixel, so thin
        // bars survive in small boxes: a width of 1 at a scale of 0.25 still gives one pixel.
        c.FillRect(static_cast<int>(std::lround(X(x))), static_cast<int>(std::lround(Y(y))),
                   std::max(1, static_cast<int>(std::lround(w * sx))), std::max(1, static_cast<int>(std::lround(h * sy))), k);
    }
    void RRect(float x, float y, float w, float h, float r, Rgba k) const {
        // Rounds like Rect, but the corner radius is truncated: a radius of 3 at half scale
        // becomes 1.
        c.RoundRect(static_cast<int>(std::lround(X(x))), static_cast<int>(std::lround(Y(y))),
                    std::max(1, static_cast<int>(std::lround(w * sx))), std::max(1, static_cast<int>(std::lround(h * sy))),
                    static_cast<int>(r * sx), k);
    }
    // Unlike Rect there is no minimum size here; a tiny circle in a small box can miss every pixel
    // centre and leave no mark.
    void Circle(float x, float y, float r, Rgba k) const { c.FillEllipse(X(x), Y(y), r * sx, r * sy, k); }
    void Ellipse(float x, float y, float rx, float ry, Rgba k) const { c.FillEllipse(X(x), Y(y), rx * sx, ry * sy, k); }
    void Ring(float x, float y, float r, float t, Rgba k) const { c.Ring(X(x), Y(y), r * sx, t * sx, k); }
    void Line(float x0, float y0, float x1, float y1, float t, Rgba k) const { c.Line(X(x0), Y(y0), X(x1), Y(y1), t * sx, k); }
    // The points are taken by value because they are converted in place from design units to
    // canvas pixels.
    void Poly(std::vector<std::pair<float, float>> pts, Rgba k) const {
        for (auto& p : pts) p = {X(p.first), Y(p.second)};
        c.FillPolygon(pts, k);
    }
    // The glyph scale is a whole number of pixels, cut down but at least 1: a scale of 3 at half
    // size gives 1, so text shrinks in steps while the shapes around it shrink smoothly.
    void Text(const std::string& t, float x, float y, int scale, Rgba k) const {
        c.Text(t, static_cast<int>(X(x)), static_cast<int>(Y(y)), std::max(1, static_cast<int>(scale * sx)), k);
    }
};

// Fixed colours for parts that look the same on every item, such as eyes, wood and metal; parts
// that should follow the item use p.col instead.
const Rgba kWhite{255, 255, 255, 255};
const Rgba kInk{28, 28, 36, 255};
const Rgba kGold{247, 201, 72, 255};
const Rgba kRed{224, 67, 58, 255};
const Rgba kGrey{150, 156, 164, 255};
const Rgba kBrown{139, 90, 43, 255};
const Rgba kGreen{63, 158, 58, 255};

// x is the middle of the face and gap the distance from there to each eye, so the eyes stand 2 *
// gap apart. Both coordinates and r are in design units.
void Eyes(const Pen& p, float x, float y, float gap, float r, bool angry = false) {
    for (float s : {-1.0f, 1.0f}) {
        p.Circle(x + s * gap, y, r, kWhite);
        // Both pupils shift the same way, right and slightly down, so the eyes look in one
        // direction instead of squinting.
        p.Circle(x + s * gap + r * 0.3f, y + r * 0.15f, r * 0.5f, kInk);
    }
    if (angry) {
        // Each brow's inner end is 2 units lower than its outer end, which makes the frown; the
        // right brow mirrors the left.
        p.Line(x - gap - r, y - r - 1, x - gap + r, y - r + 1, 1.5f, kInk);
        p.Line(x + gap - r, y - r + 1, x + gap + r, y - r - 1, 1.5f, kInk);
    }
}

// The fallback for motif names missing from the table: a rounded plate with up to two characters
// taken from the label.
void Badge(const Pen& p, const std::string& label) {
    p.RRect(3, 3, 26, 26, 6, p.col);
    p.RRect(5, 5, 22, 6, 3, p.col.Scaled(1.3f));
    std::string initials;
    bool take = true;
    for (char ch : label) {
        // take is true at the start and after each character that is not a letter or digit, so the
        // first character of each word is picked until there are two: "Big red fan" gives "Br",
        // which the font draws as capitals.
        if (std::isalnum(static_cast<unsigned char>(ch)) && take && initials.size() < 2) initials += ch;
        take = !std::isalnum(static_cast<unsigned char>(ch));
    }
    // A single word yields just one initial, so its first two characters are used instead: "Saw"
    // gives "Sa". A label of one character keeps that one, and an empty label leaves the plate
    // blank.
    if (initials.size() < 2 && label.size() > 1) initials = label.substr(0, 2);
    const int w = Canvas::TextWidth(initials, 3);
    // Picks the ink by the sum of the channels, at most 765. kGold sums to 520 and gets dark
    // letters, kRed to 349 and gets white ones.
    const Rgba ink = (p.col.r + p.col.g + p.col.b) > 450 ? kInk : kWhite;
    // Two characters at scale 3 are 21 units wide, so the text starts at 16 - 10.5 = 5.5, centred
    // on the grid.
    p.Text(initials, 16 - w / 2.0f, 9, 3, ink);
}

using Drawer = std::function<void(const Pen&)>;

// Maps each motif name to its drawing routine. The routines capture nothing and receive canvas,
// placement and colour through the Pen, so the same call gives the same picture. Within a routine,
// later shapes cover earlier ones, so the order of the lines is the layering and must be kept when
// parts are added.
const std::map<std::string, Drawer>& Drawers() {
    // Built on the first call and shared by all later ones, since hundreds of shapes are not worth
    // wrapping again for each picture.
    static const std::map<std::string, Drawer> table = {
        // ---- creatures ----
        {"creature", [](const Pen& p) {
             p.Ellipse(16, 18, 12, 11, p.col);
             p.Ellipse(16, 14, 9, 5, p.col.Scaled(1.2f));
             // The feet span y 26 to 32 and the body ends at 29, so they overlap it and stand on
             // the lower edge of the grid.
             p.Ellipse(9, 29, 5, 3, p.col.Scaled(0.6f));
             p.Ellipse(23, 29, 5, 3, p.col.Scaled(0.6f));
             Eyes(p, 16, 16, 5, 3.2f, true);
         }},
        {"npc", [](const Pen& p) {
             // The trunk starts at y 16 and the head reaches down to 19; the head is painted
             // second and so covers the joint.
             p.RRect(9, 16, 14, 14, 4, p.col.Scaled(0.7f));
             p.Circle(16, 11, 8, p.col);
             p.Rect(8, 3, 16, 4, kBrown);
             Eyes(p, 16, 11, 3.5f, 2.2f);
             p.Line(13, 15, 19, 15, 1, kInk);
         }},
        {"double", [](const Pen& p) {
             // Trunk and head have the same measures as in "npc"; the horns and the frown tell the
             // two apart.
             p.RRect(9, 16, 14, 14, 4, p.col.Scaled(0.8f));
             p.Circle(16, 11, 8, p.col);
             p.Poly({{8, 6}, {12, 0}, {14, 6}}, p.col.Scaled(0.6f));
             p.Poly({{18, 6}, {20, 0}, {24, 6}}, p.col.Scaled(0.6f));
             Eyes(p, 16, 11, 3.5f, 2.4f, true);
         }},
        {"golem", [](const Pen& p) {
             p.RRect(5, 8, 22, 22, 4, p.col);
             // The arms overlap the body by 2 units on each side. A gap would be transparent, and
             // Outline would draw dark edges into it.
             p.Rect(2, 14, 5, 10, p.col.Scaled(0.8f));
             p.Rect(25, 14, 5, 10, p.col.Scaled(0.8f));
             p.Line(9, 22, 15, 26, 1.5f, p.col.Scaled(0.6f));
             Eyes(p, 16, 14, 5, 2.6f, true);
         }},
        {"knight", [](const Pen& p) {
             p.RRect(8, 12, 16, 18, 3, p.col);
             p.RRect(9, 2, 14, 12, 5, p.col.Scaled(1.15f));
             p.Rect(11, 7, 10, 2, kInk);
             p.Line(27, 4, 27, 28, 2, kGrey.Scaled(1.3f));
             // The guard begins at x 24, where the body ends, and so ties the separate blade at x
             // 27 to the figure.
             p.Rect(24, 18, 6, 2, kBrown);
         }},
        {"boss", [](const Pen& p) {
             p.Ellipse(16, 19, 14, 12, p.col);
             // The crown's closing edge runs along y 8, just under the body's top at y 7, so it
             // sits on the head instead of floating above it.
             p.Poly({{7, 8}, {9, 1}, {12, 6}, {16, 0}, {20, 6}, {23, 1}, {25, 8}}, kGold);
             Eyes(p, 16, 17, 6, 3.6f, true);
             p.Poly({{9, 24}, {23, 24}, {20, 28}, {12, 28}}, kInk);
             // The teeth lie inside the dark mouth and would vanish if they were painted before
             // it.
             p.Rect(12, 24, 2, 2, kWhite);
             p.Rect(18, 24, 2, 2, kWhite);
         }},
        {"bug", [](const Pen& p) {
             // The legs come first: their upper ends at y 20 disappear under the body, and just
             // the feet reaching y 29 stick out.
             for (float x : {8.0f, 14.0f, 20.0f}) p.Line(x, 20, x - 3, 29, 1.5f, kInk);
             p.Ellipse(16, 18, 12, 9, p.col);
             p.Line(16, 10, 16, 27, 1, p.col.Scaled(0.55f));
             p.Ellipse(16, 10, 6, 4, p.col.Scaled(0.7f));
             p.Line(13, 7, 9, 2, 1, kInk);
             p.Line(19, 7, 23, 2, 1, kInk);
             Eyes(p, 16, 10, 2.6f, 1.6f);
         }},
        {"robot", [](const Pen& p) {
             p.RRect(4, 12, 24, 14, 5, p.col);
             p.Rect(4, 17, 24, 2, p.col.Scaled(0.7f));
             p.Circle(9, 27, 3, kInk);
             p.Circle(23, 27, 3, kInk);
             p.Line(16, 12, 16, 5, 1.5f, kInk);
             // The lamp has radius 2 around y 4, so it covers the tip of the antenna, which stops
             // at y 5.
             p.Circle(16, 4, 2, kRed);
             p.Rect(10, 14, 12, 2, Rgba{100, 220, 255, 255});
         }},
        {"crab", [](const Pen& p) {
             p.Ellipse(16, 20, 11, 7, p.col);
             // s mirrors the parts around x 16. The claws land at x 5 and 27, and with a radius of
             // 4.5 they stay inside the grid, from 0.5 to 31.5.
             for (float s : {-1.0f, 1.0f}) {
                 p.Circle(16 + s * 11, 9, 4.5f, p.col.Scaled(1.1f));
                 p.Poly({{16 + s * 11, 9}, {16 + s * 15, 4}, {16 + s * 15, 10}}, kWhite.WithAlpha(0));
                 p.Line(16 + s * 9, 15, 16 + s * 11, 11, 2, p.col);
                 p.Line(16 + s * 6, 25, 16 + s * 10, 30, 1.5f, p.col.Scaled(0.7f));
             }
             Eyes(p, 16, 16, 3.5f, 2);
         }},
        {"flyer", [](const Pen& p) {
             // Both wings meet at (16, 14), a point the round body hides afterwards. The right
             // wing is the left one with each x replaced by 32 - x, so a change to one needs the
             // same change to the other.
             p.Poly({{16, 14}, {1, 6}, {5, 14}, {2, 22}, {14, 20}}, p.col.Scaled(0.75f));
             p.Poly({{16, 14}, {31, 6}, {27, 14}, {30, 22}, {18, 20}}, p.col.Scaled(0.75f));
             p.Circle(16, 17, 7, p.col);
             p.Poly({{11, 11}, {12, 5}, {15, 10}}, p.col);
             p.Poly({{17, 10}, {20, 5}, {21, 11}}, p.col);
             Eyes(p, 16, 16, 3, 2, true);
         }},
        {"fish", [](const Pen& p) {
             // The tail's tip at x 25 lies inside the body, which ends at 26, so painting the body
             // next leaves no gap between them.
             p.Poly({{25, 16}, {31, 9}, {31, 23}}, p.col.Scaled(0.75f));
             p.Ellipse(14, 16, 12, 9, p.col);
             p.Poly({{12, 8}, {18, 3}, {20, 9}}, p.col.Scaled(0.75f));
             // Seen from the side, facing left: one eye instead of the pair from Eyes, with the
             // pupil half a unit towards the mouth.
             p.Circle(8, 14, 3, kWhite);
             p.Circle(7.5f, 14, 1.5f, kInk);
             p.Poly({{2, 19}, {8, 18}, {5, 22}}, kWhite);
         }},
        {"spider", [](const Pen& p) {
             // The thread hangs from the top edge down to y 10, where the body begins. Its alpha
             // of 200 is above the 96 that Outline counts as solid, so it gets an edge of its own.
             p.Line(16, 0, 16, 10, 1, kWhite.WithAlpha(200));
             for (float s : {-1.0f, 1.0f})
                 for (float k : {0.0f, 1.0f, 2.0f}) p.Line(16, 18, 16 + s * (10 + k * 2), 12 + k * 8, 1.5f, kInk);
             p.Circle(16, 18, 8, p.col);
             Eyes(p, 16, 17, 3, 2, true);
         }},
        {"frog", [](const Pen& p) {
             p.Ellipse(16, 21, 13, 9, p.col);
             p.Circle(9, 11, 5, p.col);
             p.Circle(23, 11, 5, p.col);
             // A gap of 7 around x 16 puts the eyes at 9 and 23, right on the two bumps drawn
             // before; move the bumps and the gap together.
             Eyes(p, 16, 11, 7, 3);
             p.Line(9, 23, 23, 23, 1.5f, p.col.Scaled(0.5f));
             p.Ellipse(16, 26, 7, 3, p.col.Scaled(1.3f));
         }},
        {"ghost", [](const Pen& p) {
             // The hem zigzags between y 29 and 25. The sides at x 5 and 27 match the width of the
             // head circle, which rounds off the top.
             p.Poly({{5, 16}, {5, 29}, {10, 25}, {14, 29}, {18, 25}, {22, 29}, {27, 25}, {27, 16}}, p.col);
             p.Circle(16, 15, 11, p.col);
             p.Ellipse(12, 14, 2, 3, kInk);
             p.Ellipse(20, 14, 2, 3, kInk);
             p.Ellipse(16, 21, 2.5f, 2, kInk);
         }},
        {"jelly", [](const Pen& p) {
             // Tentacles left of the middle lean left and the others lean right, for example from
             // 8 to 6 and from 24 to 26. They start at y 16, where the bell painted next covers
             // them.
             for (float x : {8.0f, 13.0f, 19.0f, 24.0f}) p.Line(x, 16, x + (x < 16 ? -2 : 2), 30, 1.5f, p.col.Scaled(0.8f));
             p.Ellipse(16, 14, 13, 11, p.col);
             // Squares off the lower bell at the ellipse's full width, x 3 to 29, down to y 18.
             p.Rect(3, 14, 26, 4, p.col);
             p.Ellipse(11, 9, 3, 2, p.col.Scaled(1.4f));
             Eyes(p, 16, 14, 4, 2);
         }},
        {"serpent", [](const Pen& p) {
             // Four body rings at x 6, 12, 18 and 24 ride on a sine wave, at y of about 22, 18, 21
             // and 25.5. The spacing of 6 is less than their diameter of 10, so they stay joined,
             // and every second one is darker to show the segments.
             for (int k = 0; k < 4; ++k) p.Circle(6.0f + k * 6, 22 - 4 * std::sin(k * 1.4f), 5, p.col.Scaled(k % 2 ? 0.85f : 1));
             p.Circle(26, 12, 6, p.col);
             p.Line(31, 14, 31, 18, 1, kRed);
             Eyes(p, 26, 11, 2.5f, 1.6f, true);
         }},
        {"barnacle", [](const Pen& p) {
             p.Poly({{4, 30}, {9, 12}, {23, 12}, {28, 30}}, p.col);
             p.Ellipse(16, 12, 8, 4, p.col.Scaled(0.6f));
             // The beak follows the dark opening, so it seems to come out of it.
             p.Poly({{12, 12}, {16, 2}, {20, 12}}, kGold);
             p.Line(8, 22, 24, 22, 1, p.col.Scaled(0.7f));
         }},
        {"plant", [](const Pen& p) {
             p.Line(16, 30, 16, 16, 3, kGreen);
             p.Ellipse(11, 24, 5, 2.5f, kGreen);
             p.Circle(16, 11, 10, p.col);
             p.Poly({{6, 11}, {26, 11}, {16, 16}}, kInk);
             // Three teeth, each 4 units wide, hang from the mouth's upper edge at y 11, so they
             // have to follow the dark mouth.
             for (float x : {9.0f, 14.0f, 19.0f}) p.Poly({{x, 11}, {x + 2, 13}, {x + 4, 11}}, kWhite);
             p.Circle(11, 6, 1.5f, kWhite);
             p.Circle(21, 6, 1.5f, kWhite);
         }},
        {"oyster", [](const Pen& p) {
             p.Ellipse(16, 22, 14, 7, p.col.Scaled(0.8f));
             p.Ellipse(16, 14, 14, 8, p.col);
             // The dark gap is laid over both halves of the shell, and the pearl over the gap.
             p.Ellipse(16, 19, 10, 3, kInk);
             p.Circle(16, 19, 3, kWhite);
             Eyes(p, 16, 11, 5, 2);
         }},
        {"moss", [](const Pen& p) {
             // The lumps alternate between y 22 and 18. The last one reaches x 33.5, beyond the
             // grid; in a square box DrawArt cuts that overhang off.
             for (int k = 0; k < 6; ++k) p.Circle(5.0f + k * 4.5f, 22 - (k % 2) * 4, 6, p.col.Scaled(k % 2 ? 1.15f : 1));
             // Fills the hollows between the lumps and gives the clump a straight lower edge.
             p.Rect(2, 22, 28, 8, p.col);
             Eyes(p, 16, 20, 4, 2);
         }},
        {"weakspot", [](const Pen& p) {
             p.Circle(16, 16, 12, p.col);
             p.Ring(16, 16, 9, 2, kWhite);
             p.Circle(16, 16, 4, kRed);
         }},
        // ---- pickups and powers ----
        {"coin", [](const Pen& p) {
             // The darker disc is one unit larger than the face above it, which leaves a rim one
             // unit wide.
             p.Circle(16, 16, 11, p.col.Scaled(0.65f));
             p.Circle(16, 16, 10, p.col);
             p.Ring(16, 16, 7, 1.5f, p.col.Scaled(0.75f));
             p.Rect(15, 10, 3, 12, p.col.Scaled(1.35f));
         }},
        {"heart", [](const Pen& p) {
             p.Circle(11, 12, 7, p.col);
             p.Circle(21, 12, 7, p.col);
             // The triangle's upper edge, from x 4.5 to 27.5, nearly matches the span of the two
             // circles, 4 to 28, so the sides run on without a step.
             p.Poly({{4.5f, 14}, {27.5f, 14}, {16, 28}}, p.col);
             p.Circle(10, 10, 2.5f, p.col.Scaled(1.5f));
         }},
        {"key", [](const Pen& p) {
             // The ring's centre stays transparent, so Outline also draws a dark edge inside the
             // hole. The shaft starts at x 15, within the ring's band from 13.5 to 17.
             p.Ring(10, 16, 7, 3.5f, p.col);
             p.Rect(15, 14, 15, 4, p.col);
             p.Rect(24, 18, 3, 5, p.col);
             p.Rect(19, 18, 3, 4, p.col);
         }},
        {"potion", [](const Pen& p) {
             p.Rect(13, 3, 6, 7, kWhite.WithAlpha(200));
             p.Rect(12, 2, 8, 3, kBrown);
             // The glass lets the background through, yet its alphas of 180 and 200 count as solid
             // for Outline, so the bottle still gets an edge.
             p.Circle(16, 20, 10, kWhite.WithAlpha(180));
             p.Circle(16, 21, 8, p.col);
             p.Circle(12, 18, 2, kWhite);
         }},
        {"flower", [](const Pen& p) {
             p.Line(16, 30, 16, 16, 2.5f, kGreen);
             p.Ellipse(11, 24, 5, 2.5f, kGreen);
             // Six petals at steps of 60 degrees, 6 units from the middle. Neighbouring centres
             // are also 6 apart, less than the petal diameter of 8, so the petals overlap into one
             // shape.
             for (int k = 0; k < 6; ++k)
                 p.Circle(16 + 6 * std::cos(k * kPi / 3), 12 + 6 * std::sin(k * kPi / 3), 4, p.col);
             p.Circle(16, 12, 4, kGold);
         }},
        {"cookie", [](const Pen& p) {
             p.Circle(16, 16, 12, p.col);
             for (auto [x, y] : {std::pair{11.0f, 11.0f}, {20.0f, 13.0f}, {14.0f, 21.0f}, {22.0f, 21.0f}, {9.0f, 18.0f}})
                 p.Circle(x, y, 1.8f, p.col.Scaled(0.45f));
         }},
        {"magnet", [](const Pen& p) {
             p.Ring(16, 14, 11, 6, p.col);
             // The legs continue the band of the ring: outer radius 11 and thickness 6 give x 5 to
             // 11 on the left and 21 to 27 on the right.
             p.Rect(5, 14, 6, 10, p.col);
             p.Rect(21, 14, 6, 10, p.col);
             p.Rect(5, 24, 6, 5, kWhite);
             p.Rect(21, 24, 6, 5, kWhite);
             p.Rect(5, 14, 22, 1, p.col);
         }},
        {"boomerang", [](const Pen& p) {
             p.Poly({{4, 8}, {10, 4}, {28, 24}, {22, 28}}, p.col);
             p.Poly({{4, 8}, {10, 4}, {14, 18}, {6, 20}}, p.col.Scaled(0.8f));
         }},
        {"sword", [](const Pen& p) {
             p.Poly({{22, 2}, {28, 4}, {12, 22}, {9, 20}}, p.col);
             // The guard runs down to the right and the handle down to the left, at a right angle
             // to each other; both cover the blunt end of the blade.
             p.Line(6, 16, 16, 26, 3, kGold);
             p.Line(10, 22, 4, 28, 3.5f, kBrown);
         }},
        {"shield", [](const Pen& p) {
             p.Poly({{5, 5}, {27, 5}, {27, 16}, {16, 29}, {5, 16}}, p.col);
             p.Poly({{9, 8}, {23, 8}, {23, 15}, {16, 24}, {9, 15}}, p.col.Scaled(1.25f));
             p.Text("3", 14, 10, 2, kInk);
         }},
        {"boot", [](const Pen& p) {
             p.Poly({{9, 4}, {18, 4}, {18, 20}, {28, 22}, {28, 28}, {7, 28}}, p.col);
             p.Rect(7, 25, 21, 3, p.col.Scaled(0.6f));
             p.Line(22, 10, 29, 4, 2, kWhite);
         }},
        {"wheel", [](const Pen& p) {
             // The dark disc shows as a tyre 4 units wide around the rim of radius 8.
             p.Circle(16, 16, 12, kInk);
             p.Circle(16, 16, 8, p.col);
             // Four spokes in steps of 90 degrees end at the rim's edge; the hub painted last
             // hides where they meet.
             for (int k = 0; k < 4; ++k)
                 p.Line(16, 16, 16 + 8 * std::cos(k * kPi / 2), 16 + 8 * std::sin(k * kPi / 2), 2, p.col.Scaled(0.6f));
             p.Circle(16, 16, 2.5f, kWhite);
         }},
        {"jet", [](const Pen& p) {
             p.RRect(7, 4, 8, 20, 3, p.col);
             p.RRect(17, 4, 8, 20, 3, p.col);
             p.Poly({{8, 24}, {14, 24}, {11, 31}}, Rgba{255, 140, 40, 255});
             p.Poly({{18, 24}, {24, 24}, {21, 31}}, Rgba{255, 140, 40, 255});
         }},
        {"claw", [](const Pen& p) {
             p.Rect(13, 2, 6, 10, p.col);
             p.RRect(8, 10, 16, 6, 2, p.col.Scaled(0.8f));
             p.Poly({{8, 14}, {12, 14}, {10, 28}, {5, 24}}, p.col);
             p.Poly({{20, 14}, {24, 14}, {27, 24}, {22, 28}}, p.col);
         }},
        {"helmet", [](const Pen& p) {
             p.Ellipse(16, 18, 13, 12, p.col);
             p.Rect(3, 18, 26, 10, kWhite.WithAlpha(0));
             p.Rect(2, 20, 28, 4, p.col.Scaled(0.7f));
             p.Ellipse(11, 12, 3, 2, p.col.Scaled(1.4f));
         }},
        // ---- mechanisms ----
        {"cannon", [](const Pen& p) {
             p.RRect(9, 3, 14, 20, 4, p.col);
             p.Rect(7, 3, 18, 4, p.col.Scaled(1.3f));
             p.Circle(10, 25, 5, kBrown);
             p.Circle(22, 25, 5, kBrown);
             p.Rect(6, 22, 20, 4, kBrown.Scaled(0.8f));
         }},
        {"spring", [](const Pen& p) {
             p.RRect(4, 4, 24, 5, 2, p.col);
             // Four slanted coils start at y 11, 15, 19 and 23 and each drops 2 units to the
             // right, filling the space between the plates, which end at y 9 and start again at y
             // 26.
             for (int k = 0; k < 4; ++k) p.Line(8, 11.0f + k * 4, 24, 13.0f + k * 4, 2.5f, kGrey.Scaled(1.2f));
             p.RRect(4, 26, 24, 5, 2, p.col.Scaled(0.7f));
         }},
        {"bouncer", [](const Pen& p) {
             p.Circle(16, 16, 12, p.col);
             p.Ring(16, 16, 12, 3, p.col.Scaled(0.7f));
             p.Circle(12, 12, 3, p.col.Scaled(1.4f));
         }},
        {"booster", [](const Pen& p) {
             p.RRect(9, 4, 14, 18, 4, p.col);
             p.Poly({{9, 22}, {23, 22}, {20, 26}, {12, 26}}, kGrey);
             // Body, nozzle and flame are stacked edge to edge at y 22 and 26, so moving one means
             // moving those below. The flame keeps its own orange whatever the item's colour.
             p.Poly({{12, 26}, {20, 26}, {16, 32}}, Rgba{255, 120, 40, 255});
             p.Rect(9, 9, 14, 3, kWhite);
         }},
        {"fan", [](const Pen& p) {
             p.Ring(16, 16, 13, 2.5f, p.col.Scaled(0.7f));
             // Three blades 120 degrees apart. Each reaches 6 + 5 = 11 units from the hub, just
             // into the ring, whose inner edge is at 10.5.
             for (int k = 0; k < 3; ++k) {
                 const float a = k * 2 * kPi / 3;
                 p.Ellipse(16 + 6 * std::cos(a), 16 + 6 * std::sin(a), 5, 5, p.col);
             }
             p.Circle(16, 16, 3, kInk);
         }},
        {"piston", [](const Pen& p) {
             p.RRect(4, 14, 24, 16, 2, p.col);
             // The rod spans y 6 to 15 and overlaps the head and the body by one unit each, which
             // keeps the three parts joined.
             p.Rect(13, 6, 6, 9, kGrey.Scaled(1.2f));
             p.Rect(4, 2, 24, 5, p.col.Scaled(1.25f));
             p.Rect(8, 20, 16, 3, p.col.Scaled(0.7f));
         }},
        {"gear", [](const Pen& p) {
             // Eight thick lines from the centre make the teeth, one every 45 degrees. The rounded
             // ends add half the thickness, so they reach 13 + 2.5 = 15.5 units and just fit the
             // grid.
             for (int k = 0; k < 8; ++k) {
                 const float a = k * kPi / 4;
                 p.Line(16, 16, 16 + 13 * std::cos(a), 16 + 13 * std::sin(a), 5, p.col);
             }
             // Covers the inner part of the lines, leaving just their ends as teeth.
             p.Circle(16, 16, 10, p.col);
             p.Circle(16, 16, 4, kInk);
         }},
        {"switch", [](const Pen& p) {
             p.RRect(3, 3, 26, 26, 4, p.col);
             p.RRect(6, 6, 20, 20, 3, p.col.Scaled(1.2f));
             p.Text("!", 13, 8, 3, kWhite);
         }},
        {"lever", [](const Pen& p) {
             p.RRect(6, 22, 20, 8, 2, kGrey);
             p.Line(16, 24, 24, 6, 3, p.col);
             p.Circle(24, 6, 4, kRed);
         }},
        {"button", [](const Pen& p) {
             p.Rect(3, 24, 26, 6, kGrey);
             p.RRect(7, 16, 18, 9, 3, p.col);
             p.Rect(9, 17, 14, 2, p.col.Scaled(1.3f));
         }},
        {"sensor", [](const Pen& p) {
             p.RRect(4, 6, 24, 20, 6, kGrey.Scaled(0.7f));
             p.Circle(16, 16, 7, p.col);
             p.Circle(16, 16, 3, kInk);
             p.Circle(14, 14, 1.5f, kWhite);
         }},
        {"timer", [](const Pen& p) {
             p.Circle(16, 17, 12, kInk);
             p.Circle(16, 17, 10, p.col);
             p.Line(16, 17, 16, 10, 2, kInk);
             p.Line(16, 17, 21, 20, 2, kInk);
             p.Rect(13, 2, 6, 3, kInk);
         }},
        {"delay", [](const Pen& p) {
             // The two triangles touch in a single point at (16, 16), the neck of the glass; the
             // darker lower half sets them apart.
             p.Poly({{7, 3}, {25, 3}, {16, 16}}, p.col);
             p.Poly({{7, 29}, {25, 29}, {16, 16}}, p.col.Scaled(0.8f));
             p.Rect(5, 2, 22, 2, kBrown);
             p.Rect(5, 28, 22, 2, kBrown);
         }},
        {"gate", [](const Pen& p) {
             p.Poly({{4, 5}, {16, 5}, {28, 16}, {16, 27}, {4, 27}}, p.col);
             // Two lines enter on the left and one leaves on the right. They run to x 0 and 32,
             // the edges of the grid, so in a square box they look cut off, not ended.
             p.Line(0, 11, 4, 11, 2, kInk);
             p.Line(0, 21, 4, 21, 2, kInk);
             p.Line(28, 16, 32, 16, 2, kInk);
         }},
        {"conductor", [](const Pen& p) {
             p.RRect(3, 3, 26, 26, 3, p.col);
             p.Poly({{18, 5}, {9, 18}, {15, 18}, {13, 27}, {23, 13}, {17, 13}}, kGold.Scaled(1.2f));
         }},
        {"bolt", [](const Pen& p) {
             p.Poly({{19, 2}, {7, 18}, {15, 18}, {12, 30}, {25, 12}, {17, 12}}, p.col);
         }},
        {"battery", [](const Pen& p) {
             p.RRect(5, 8, 22, 18, 3, p.col);
             p.Rect(27, 13, 3, 8, p.col.Scaled(0.7f));
             p.Text("+", 12, 12, 2, kWhite);
         }},
        {"bulb", [](const Pen& p) {
             p.Circle(16, 13, 10, p.col);
             p.Rect(12, 21, 8, 7, kGrey);
             p.Line(12, 24, 20, 24, 1, kInk);
             p.Circle(12, 10, 3, kWhite);
         }},
        {"laser", [](const Pen& p) {
             p.RRect(4, 12, 14, 10, 2, kGrey.Scaled(0.7f));
             // The beam runs to x 32. In a square box the outline of its end falls outside the box
             // and is not copied, so the beam seems to go on.
             p.Rect(18, 15, 14, 4, p.col);
             p.Rect(18, 16, 14, 1, kWhite);
         }},
        {"faucet", [](const Pen& p) {
             p.Rect(4, 8, 18, 6, kGrey.Scaled(1.1f));
             p.Rect(16, 8, 6, 12, kGrey.Scaled(1.1f));
             p.Rect(8, 3, 6, 5, kRed);
             p.Ellipse(19, 26, 3, 4, p.col);
         }},
        {"drop", [](const Pen& p) {
             // The triangle's base is 16 units wide, the same as the circle's diameter, and lies 2
             // units above its centre, so point and drop merge smoothly.
             p.Poly({{16, 3}, {24, 18}, {8, 18}}, p.col);
             p.Circle(16, 20, 8, p.col);
             p.Circle(13, 19, 2, kWhite);
         }},
        {"sticky", [](const Pen& p) {
             p.RRect(4, 4, 24, 24, 4, p.col);
             // The drips are centred on the block's lower edge at y 28: their upper halves merge
             // with it and the lower halves hang down to y 31.
             for (float x : {8.0f, 16.0f, 24.0f}) p.Ellipse(x, 28, 2, 3, p.col);
             p.Circle(11, 11, 2, p.col.Scaled(1.4f));
         }},
        {"pulley", [](const Pen& p) {
             p.Rect(2, 2, 28, 3, kBrown);
             p.Circle(9, 9, 5, kGrey);
             p.Circle(23, 9, 5, kGrey);
             // The ropes leave the wheels at their outer edges, 9 - 5 = 4 and 23 + 5 = 28. The
             // left one is 4 units longer, so the left load hangs lower, and each load must move
             // with its rope's end.
             p.Line(4, 9, 4, 26, 1.5f, p.col);
             p.Line(28, 9, 28, 22, 1.5f, p.col);
             p.Rect(1, 25, 7, 5, kBrown);
             p.Rect(25, 21, 7, 5, kBrown);
         }},
        {"platform", [](const Pen& p) {
             p.RRect(2, 12, 28, 8, 3, p.col);
             p.Rect(3, 13, 26, 2, p.col.Scaled(1.3f));
         }},
        {"bridge", [](const Pen& p) {
             // Six planks from x 2 to 27, each 4 units wide with a gap of 1; the thin line drawn
             // along their top at y 16 holds them together.
             for (float x = 2; x < 30; x += 5) p.Rect(x, 16, 4, 6, p.col);
             p.Line(1, 10, 31, 10, 1.5f, p.col.Scaled(0.7f));
             p.Line(1, 16, 31, 16, 1, p.col.Scaled(0.7f));
         }},
        {"track", [](const Pen& p) {
             // Four sleepers at x 3, 10, 17 and 24, painted first so that the rails lie on top.
             for (float x = 3; x < 30; x += 7) p.Rect(x, 18, 4, 8, p.col);
             p.Rect(1, 17, 30, 2, kGrey);
             p.Rect(1, 23, 30, 2, kGrey);
         }},
        {"conveyor", [](const Pen& p) {
             p.RRect(2, 10, 28, 12, 6, p.col);
             p.Circle(8, 16, 4, kGrey);
             p.Circle(24, 16, 4, kGrey);
             p.Poly({{13, 13}, {19, 16}, {13, 19}}, kGold);
         }},
        {"ladder", [](const Pen& p) {
             p.Rect(7, 1, 4, 30, p.col);
             p.Rect(21, 1, 4, 30, p.col);
             // Rungs at y 5, 12, 19 and 26. They run from x 9 to 23 and overlap both rails by 2
             // units, so no gap opens at the sides.
             for (float y = 5; y < 30; y += 7) p.Rect(9, y, 14, 3, p.col.Scaled(0.85f));
         }},
        {"rope", [](const Pen& p) {
             p.Rect(10, 1, 12, 3, kBrown);
             // Six short strokes, each leaning the same way over 4 units of height, suggest the
             // twist; the last ends at y 28, in the knot.
             for (float y = 4; y < 28; y += 4) p.Line(14, y, 18, y + 4, 3, p.col);
             p.Circle(16, 28, 3, p.col.Scaled(0.8f));
         }},
        {"balloon", [](const Pen& p) {
             // The string starts at y 22 and the balloon reaches down to 23, so painting the
             // balloon next hides the upper end.
             p.Line(16, 22, 15, 31, 1, kInk);
             p.Ellipse(16, 12, 10, 11, p.col);
             p.Poly({{14, 23}, {18, 23}, {16, 20}}, p.col);
             p.Ellipse(12, 8, 2.5f, 3.5f, p.col.Scaled(1.5f));
         }},
        {"bubble", [](const Pen& p) {
             // An alpha of 110 lets the scene show through but is still above Outline's limit of
             // 96. At 96 or less the inside would count as empty, and a dark line would appear
             // along the inner side of the ring.
             p.Circle(16, 16, 13, p.col.WithAlpha(110));
             p.Ring(16, 16, 13, 1.5f, p.col.Scaled(1.2f));
             p.Ellipse(11, 10, 3, 4, kWhite.WithAlpha(220));
         }},
        {"propeller", [](const Pen& p) {
             p.Ellipse(9, 8, 8, 3, p.col);
             p.Ellipse(23, 8, 8, 3, p.col);
             p.Rect(14, 8, 4, 10, kGrey);
             p.RRect(10, 17, 12, 10, 3, kGrey.Scaled(0.8f));
         }},
        {"pogo", [](const Pen& p) {
             p.Rect(8, 4, 16, 3, kInk);
             p.Rect(14, 4, 4, 20, p.col);
             p.Rect(9, 16, 14, 3, p.col.Scaled(0.8f));
             // The coil's three strokes cover the lower end of the pole, which stops at y 24.
             for (int k = 0; k < 3; ++k) p.Line(12, 24.0f + k * 2, 20, 25.0f + k * 2, 1.5f, kGrey);
         }},
        {"cart", [](const Pen& p) {
             p.Poly({{3, 8}, {29, 8}, {26, 24}, {6, 24}}, p.col);
             p.Rect(3, 8, 26, 3, p.col.Scaled(1.3f));
             p.Circle(10, 26, 4, kInk);
             p.Circle(22, 26, 4, kInk);
         }},
        {"speedpad", [](const Pen& p) {
             p.RRect(2, 20, 28, 9, 2, kGrey.Scaled(0.7f));
             // Three equal arrow heads, each 8 units further right than the one before.
             p.Poly({{6, 22}, {12, 24.5f}, {6, 27}}, p.col);
             p.Poly({{14, 22}, {20, 24.5f}, {14, 27}}, p.col);
             p.Poly({{22, 22}, {28, 24.5f}, {22, 27}}, p.col);
         }},
        {"stopper", [](const Pen& p) {
             // An octagon that touches x and y 3 and 29, with 7 units cut from each corner.
             p.Poly({{10, 3}, {22, 3}, {29, 10}, {29, 22}, {22, 29}, {10, 29}, {3, 22}, {3, 10}}, p.col);
             p.Rect(8, 14, 16, 4, kWhite);
         }},
        {"arrow", [](const Pen& p) {
             p.Poly({{16, 3}, {28, 15}, {20, 15}, {20, 29}, {12, 29}, {12, 15}, {4, 15}}, p.col);
         }},
        {"pointer", [](const Pen& p) {
             p.Ring(16, 16, 11, 2, p.col);
             p.Poly({{16, 4}, {20, 16}, {12, 16}}, p.col);
             p.Circle(16, 16, 2.5f, kInk);
         }},
        {"maker", [](const Pen& p) {
             p.RRect(3, 6, 26, 22, 3, kGrey.Scaled(0.8f));
             p.Rect(9, 12, 14, 12, p.col);
             p.Rect(9, 12, 14, 3, p.col.Scaled(1.3f));
             p.Rect(12, 2, 8, 5, kGrey);
         }},
        {"crusher", [](const Pen& p) {
             p.RRect(4, 2, 24, 22, 3, p.col);
             // Four teeth at x 4, 10, 16 and 22, each 6 units wide, fill the body's width from 4
             // to 28 exactly and start at its lower edge, y 24.
             for (float x = 4; x < 28; x += 6) p.Poly({{x, 24}, {x + 6, 24}, {x + 3, 30}}, p.col.Scaled(0.8f));
             Eyes(p, 16, 12, 5, 3, true);
         }},
        {"weight", [](const Pen& p) {
             p.Poly({{9, 8}, {23, 8}, {28, 28}, {4, 28}}, p.col);
             p.Ring(16, 6, 4, 2, p.col);
             p.Text("T", 13, 14, 2, kWhite);
         }},
        {"boltpin", [](const Pen& p) {
             p.Circle(16, 16, 9, p.col);
             p.Ring(16, 16, 9, 2, p.col.Scaled(0.6f));
             p.Line(11, 16, 21, 16, 2.5f, p.col.Scaled(0.5f));
         }},
        {"goop", [](const Pen& p) {
             p.Ellipse(16, 20, 13, 8, p.col);
             p.Circle(11, 14, 5, p.col);
             p.Circle(20, 13, 6, p.col);
             p.Circle(13, 13, 2, p.col.Scaled(1.4f));
         }},
        {"tag", [](const Pen& p) {
             p.Poly({{4, 16}, {12, 6}, {28, 6}, {28, 26}, {12, 26}}, p.col);
             p.Circle(11, 16, 2.5f, kInk);
             p.Text("#", 16, 11, 2, kInk);
         }},
        {"zone", [](const Pen& p) {
             // Goes to the canvas directly because Pen::Rect fills its area while Canvas::Rect
             // draws a frame. The thickness of 2 is in pixels and does not scale with the box.
             p.c.Rect(static_cast<int>(p.X(3)), static_cast<int>(p.Y(3)), static_cast<int>(26 * p.sx), static_cast<int>(26 * p.sy), p.col, 2);
             p.Circle(16, 16, 5, p.col);
             p.Ring(16, 16, 9, 1.5f, p.col.Scaled(1.2f));
         }},
        {"camera", [](const Pen& p) {
             p.RRect(3, 9, 26, 18, 3, p.col);
             p.Rect(9, 5, 8, 5, p.col);
             p.Circle(16, 18, 6, kInk);
             p.Circle(16, 18, 3, kWhite.WithAlpha(200));
         }},
        {"speaker", [](const Pen& p) {
             p.RRect(5, 3, 22, 26, 3, p.col);
             p.Circle(16, 20, 6, kInk);
             p.Circle(16, 20, 3, kGrey);
             p.Circle(16, 9, 3, kInk);
         }},
        {"music", [](const Pen& p) {
             p.Circle(10, 24, 5, p.col);
             p.Circle(24, 21, 5, p.col);
             p.Rect(13, 6, 3, 19, p.col);
             // Both stems overlap the right edge of their note head: the heads end at x 15 and 29,
             // the stems start at 13 and 27. The slanted beam closes the top.
             p.Rect(27, 4, 3, 18, p.col);
             p.Poly({{13, 6}, {30, 3}, {30, 8}, {13, 11}}, p.col);
         }},
        {"note", [](const Pen& p) {
             p.RRect(3, 3, 26, 26, 4, p.col);
             p.Circle(13, 21, 4, kInk);
             p.Rect(16, 8, 2, 14, kInk);
             p.Poly({{16, 8}, {23, 11}, {16, 13}}, kInk);
         }},
        // ---- blocks and containers ----
        {"block", [](const Pen& p) {
             p.Rect(2, 2, 28, 28, p.col);
             // A light upper edge and a dark lower edge, 3 units each, make the flat square look
             // raised.
             p.Rect(2, 2, 28, 3, p.col.Scaled(1.3f));
             p.Rect(2, 27, 28, 3, p.col.Scaled(0.7f));
         }},
        {"crumble", [](const Pen& p) {
             p.Rect(2, 2, 28, 28, p.col);
             // The three cracks share the point (14, 16), so they read as one branching break.
             p.Line(6, 4, 14, 16, 1.5f, p.col.Scaled(0.5f));
             p.Line(14, 16, 10, 28, 1.5f, p.col.Scaled(0.5f));
             p.Line(14, 16, 26, 12, 1.5f, p.col.Scaled(0.5f));
         }},
        {"hidden", [](const Pen& p) {
             // Draws one dash on each of the four sides per step, at 2, 8, 14, 20 and 26: 3 units
             // of line, then 3 of gap. The middle stays transparent, so the background shows
             // through.
             for (float k = 2; k < 30; k += 6) {
                 p.Rect(k, 2, 3, 2, p.col);
                 p.Rect(k, 28, 3, 2, p.col);
                 p.Rect(2, k, 2, 3, p.col);
                 p.Rect(28, k, 2, 3, p.col);
             }
             p.Text("?", 11, 8, 3, p.col);
         }},
        {"prize", [](const Pen& p) {
             p.RRect(2, 2, 28, 28, 3, p.col);
             p.Rect(3, 3, 26, 3, p.col.Scaled(1.3f));
             p.Text("?", 11, 8, 3, kWhite);
         }},
        {"prizeempty", [](const Pen& p) {
             // The same plate as "prize", so swapping one picture for the other does not shift the
             // block; four rivets replace the question mark.
             p.RRect(2, 2, 28, 28, 3, p.col);
             for (float x : {6.0f, 24.0f})
                 for (float y : {6.0f, 24.0f}) p.Circle(x, y, 1.5f, p.col.Scaled(0.6f));
         }},
        {"jelly_block", [](const Pen& p) { p.RRect(3, 5, 26, 24, 7, p.col); }},
        {"crate", [](const Pen& p) {
             p.Rect(3, 3, 26, 26, p.col);
             // A frame rather than a filled area, hence the canvas's own Rect. The thickness
             // follows the scale but is at least one pixel, so the frame survives in small boxes.
             p.c.Rect(static_cast<int>(p.X(3)), static_cast<int>(p.Y(3)), static_cast<int>(26 * p.sx), static_cast<int>(26 * p.sy), p.col.Scaled(0.6f), std::max(1, static_cast<int>(3 * p.sx)));
             p.Line(5, 5, 27, 27, 3, p.col.Scaled(0.7f));
         }},
        {"barrel", [](const Pen& p) {
             p.Ellipse(16, 16, 11, 14, p.col);
             p.Rect(5, 8, 22, 2, p.col.Scaled(0.55f));
             p.Rect(5, 22, 22, 2, p.col.Scaled(0.55f));
         }},
        {"chest", [](const Pen& p) {
             p.RRect(3, 6, 26, 10, 4, p.col.Scaled(1.1f));
             p.Rect(3, 14, 26, 14, p.col);
             p.Rect(3, 14, 26, 2, kGold);
             // The lock spans y 12 to 19 and covers the seam between lid and box, so it comes
             // after both.
             p.Rect(14, 12, 4, 7, kGold);
         }},
        {"gift", [](const Pen& p) {
             p.Rect(4, 11, 24, 18, p.col);
             p.Rect(3, 8, 26, 5, p.col.Scaled(1.15f));
             p.Rect(14, 8, 4, 21, kGold);
             p.Ellipse(11, 6, 4, 3, kGold);
             p.Ellipse(21, 6, 4, 3, kGold);
         }},
        {"pot", [](const Pen& p) {
             p.Ellipse(16, 20, 13, 10, p.col);
             p.Rect(7, 6, 18, 6, p.col.Scaled(1.2f));
             p.Ellipse(16, 7, 9, 2.5f, kInk);
             p.Ring(16, 20, 6, 1.5f, p.col.Scaled(1.4f));
         }},
        {"door", [](const Pen& p) {
             p.RRect(5, 2, 22, 29, 8, p.col);
             // The panel ends at y 31 like the frame around it, so the door is open towards the
             // floor and has a border on the other three sides.
             p.RRect(8, 5, 16, 26, 6, p.col.Scaled(0.75f));
             p.Circle(20, 18, 2, kGold);
         }},
        {"pipe", [](const Pen& p) {
             p.Rect(7, 8, 18, 24, p.col);
             p.Rect(4, 3, 24, 7, p.col.Scaled(1.1f));
             p.Rect(10, 8, 3, 24, p.col.Scaled(1.35f));
         }},
        {"sign", [](const Pen& p) {
             p.Rect(14, 18, 4, 13, kBrown);
             p.RRect(3, 4, 26, 16, 2, p.col);
             for (float y : {8.0f, 12.0f, 16.0f}) p.Rect(7, y, 18, 1.5f, p.col.Scaled(0.55f));
         }},
        {"speech", [](const Pen& p) {
             p.RRect(2, 4, 28, 18, 6, p.col);
             // The tail starts at y 20, inside the bubble that ends at 22, so the two merge
             // without a seam.
             p.Poly({{8, 20}, {14, 20}, {7, 28}}, p.col);
             for (float x : {10.0f, 16.0f, 22.0f}) p.Circle(x, 13, 2, kInk);
         }},
        {"flag", [](const Pen& p) {
             p.Rect(7, 3, 3, 27, kGrey);
             p.Poly({{10, 4}, {28, 9}, {10, 15}}, p.col);
             p.Rect(4, 28, 10, 3, kGrey.Scaled(0.7f));
         }},
        // ---- hazards ----
        {"bomb", [](const Pen& p) {
             p.Circle(15, 19, 11, p.col);
             p.Rect(18, 5, 6, 5, kGrey);
             p.Line(22, 5, 27, 1, 1.5f, kBrown);
             p.Circle(28, 1, 2, kGold);
             // A factor of 1.6 moves the colour 60 percent towards white, so the shine shows even
             // on a black bomb, where multiplying would change nothing.
             p.Circle(11, 15, 3, p.col.Scaled(1.6f));
         }},
        {"pumpkin", [](const Pen& p) {
             p.Ellipse(16, 19, 13, 10, p.col);
             p.Ellipse(16, 19, 5, 10, p.col.Scaled(1.15f));
             p.Rect(15, 5, 3, 5, kGreen);
             p.Poly({{9, 16}, {13, 16}, {11, 13}}, kInk);
             p.Poly({{19, 16}, {23, 16}, {21, 13}}, kInk);
         }},
        {"spikeball", [](const Pen& p) {
             p.Line(16, 0, 16, 8, 1.5f, kGrey);
             for (int k = 0; k < 8; ++k) {
                 const float a = k * kPi / 4;
                 // Each spike is a triangle with its base corners 7 units from the centre, 0.4
                 // radians to either side of the tip. The ball painted afterwards has radius 8 and
                 // hides the bases. The lowest tip reaches 19 + 13 = 32, the grid's edge.
                 p.Poly({{16 + 7 * std::cos(a - 0.4f), 19 + 7 * std::sin(a - 0.4f)}, {16 + 13 * std::cos(a), 19 + 13 * std::sin(a)},
                         {16 + 7 * std::cos(a + 0.4f), 19 + 7 * std::sin(a + 0.4f)}},
                        kWhite.Scaled(0.85f));
             }
             p.Circle(16, 19, 8, p.col);
         }},
        {"boulder", [](const Pen& p) {
             p.Circle(16, 17, 13, p.col);
             p.Circle(11, 12, 4, p.col.Scaled(1.2f));
             p.Line(18, 20, 24, 24, 1.5f, p.col.Scaled(0.6f));
         }},
        {"snowball", [](const Pen& p) {
             p.Circle(16, 17, 12, p.col);
             p.Circle(12, 13, 3, kWhite);
             p.Ellipse(18, 24, 6, 2, p.col.Scaled(0.85f));
         }},
        {"ball", [](const Pen& p) {
             p.Circle(16, 16, 11, p.col);
             // A factor of 2.0 gives pure white whatever the item's colour is.
             p.Circle(12, 12, 3, p.col.Scaled(2.0f));
         }},
        {"icicle", [](const Pen& p) {
             p.Poly({{6, 2}, {26, 2}, {16, 30}}, p.col);
             p.Poly({{10, 2}, {14, 2}, {13, 18}}, kWhite.WithAlpha(200));
         }},
        {"fire", [](const Pen& p) {
             p.Poly({{16, 1}, {26, 16}, {24, 26}, {16, 31}, {8, 26}, {6, 16}}, p.col);
             p.Poly({{16, 10}, {21, 19}, {19, 27}, {16, 29}, {13, 27}, {11, 19}}, kGold);
         }},
        {"firebar", [](const Pen& p) {
             p.Rect(11, 20, 10, 10, kGrey.Scaled(0.8f));
             // The flames sit at (16, 20), (20, 15), (24, 10) and (28, 5). That is about 6.4 units
             // apart, less than their diameter of 7, so they form an unbroken bar.
             for (int k = 0; k < 4; ++k) p.Circle(16.0f + k * 4, 20.0f - k * 5, 3.5f, p.col);
         }},
        {"saw", [](const Pen& p) {
             // Ten teeth, one every 36 degrees. Each base covers 0.6 radians, about 34 degrees, so
             // the teeth nearly touch; the disc of radius 10 then hides the bases, which lie at
             // radius 9.
             for (int k = 0; k < 10; ++k) {
                 const float a = k * kPi / 5;
                 p.Poly({{16 + 9 * std::cos(a - 0.3f), 16 + 9 * std::sin(a - 0.3f)}, {16 + 15 * std::cos(a), 16 + 15 * std::sin(a)},
                         {16 + 9 * std::cos(a + 0.3f), 16 + 9 * std::sin(a + 0.3f)}},
                        p.col);
             }
             p.Circle(16, 16, 10, p.col.Scaled(0.85f));
             p.Circle(16, 16, 3, kInk);
         }},
        {"axe", [](const Pen& p) {
             p.Line(8, 30, 22, 4, 3, kBrown);
             p.Poly({{16, 4}, {29, 6}, {27, 18}, {18, 12}}, p.col);
         }},
        {"log", [](const Pen& p) {
             p.RRect(2, 10, 28, 12, 5, p.col);
             p.Ellipse(27, 16, 3, 6, p.col.Scaled(1.3f));
             p.Ring(27, 16, 2.5f, 1, p.col.Scaled(0.7f));
         }},
        {"cloud", [](const Pen& p) {
             p.Circle(10, 18, 7, p.col);
             p.Circle(18, 13, 9, p.col);
             p.Circle(24, 19, 6, p.col);
             // Joins the three puffs and gives the cloud a flat base at y 26.
             p.Rect(8, 19, 18, 7, p.col);
         }},
        // ---- effects ----
        {"moon", [](const Pen& p) {
             p.Circle(16, 16, 12, kGold);
             // The second disc, in the item's colour, covers the upper right of the golden one and
             // leaves a crescent. It stays visible itself and reaches x 31, past the gold's edge
             // at 28.
             p.Circle(21, 12, 10, p.col);
         }},
        {"sun", [](const Pen& p) {
             for (int k = 0; k < 8; ++k) {
                 const float a = k * kPi / 4;
                 // The rays start 9 units out, but their rounded ends add 1.25, so they reach back
                 // to 7.75 and touch the disc of radius 8.
                 p.Line(16 + 9 * std::cos(a), 16 + 9 * std::sin(a), 16 + 14 * std::cos(a), 16 + 14 * std::sin(a), 2.5f, p.col);
             }
             p.Circle(16, 16, 8, p.col);
         }},
        {"nopower", [](const Pen& p) {
             p.Poly({{19, 3}, {9, 17}, {15, 17}, {12, 29}, {24, 13}, {17, 13}}, kGold);
             p.Ring(16, 16, 13, 3, kRed);
             // The bar's ends are about 12.7 units from the centre, inside the ring's band from 10
             // to 13, so bar and ring join. No part of this motif uses the item's colour; it shows
             // in the outline alone.
             p.Line(7, 7, 25, 25, 3, kRed);
         }},
        {"feather", [](const Pen& p) {
             p.Ellipse(16, 14, 6, 12, p.col);
             p.Line(16, 4, 14, 30, 1.5f, p.col.Scaled(0.6f));
         }},
        {"gravity", [](const Pen& p) {
             p.Circle(16, 9, 6, p.col);
             p.Poly({{16, 30}, {24, 20}, {19, 20}, {19, 16}, {13, 16}, {13, 20}, {8, 20}}, p.col.Scaled(0.8f));
         }},
        {"rain", [](const Pen& p) {
             p.Circle(11, 11, 6, kWhite.Scaled(0.85f));
             p.Circle(19, 9, 7, kWhite.Scaled(0.85f));
             p.Rect(7, 11, 18, 6, kWhite.Scaled(0.85f));
             // The drops slant 2 units to the left over their fall of 7 and carry the item's
             // colour, while the cloud stays light grey.
             for (float x : {9.0f, 16.0f, 23.0f}) p.Line(x, 21, x - 2, 28, 2, p.col);
         }},
        {"snowflake", [](const Pen& p) {
             // Three lines through the centre, 60 degrees apart, give six arms.
             for (int k = 0; k < 3; ++k) {
                 const float a = k * kPi / 3;
                 p.Line(16 - 12 * std::cos(a), 16 - 12 * std::sin(a), 16 + 12 * std::cos(a), 16 + 12 * std::sin(a), 2.5f, p.col);
             }
             p.Circle(16, 16, 3, p.col);
         }},
        {"meteor", [](const Pen& p) {
             // The tail is painted before the head, which covers its lower end. It is slightly
             // transparent but still solid enough for Outline.
             p.Line(4, 4, 18, 18, 5, Rgba{255, 160, 60, 200});
             p.Circle(21, 21, 7, p.col);
         }},
        // ---- world map ----
        {"leveldot", [](const Pen& p) {
             // The same ellipse, darker and 2 units lower, shows below the bright one as the
             // thickness of the disc.
             p.Ellipse(16, 20, 12, 7, p.col.Scaled(0.7f));
             p.Ellipse(16, 18, 12, 7, p.col);
             p.Ellipse(16, 18, 6, 3, p.col.Scaled(1.35f));
         }},
        {"castle", [](const Pen& p) {
             p.Rect(5, 12, 22, 18, p.col);
             // The battlements overlap the wall by one unit at y 12, so they rise from it without
             // a gap.
             for (float x : {5.0f, 12.0f, 20.0f}) p.Rect(x, 6, 5, 7, p.col);
             p.RRect(13, 20, 6, 10, 3, kInk);
             p.Poly({{16, 0}, {22, 3}, {16, 6}}, kRed);
         }},
        {"rocket", [](const Pen& p) {
             p.Ellipse(16, 15, 6, 12, p.col);
             p.Poly({{10, 20}, {6, 28}, {12, 25}}, kRed);
             p.Poly({{22, 20}, {26, 28}, {20, 25}}, kRed);
             p.Circle(16, 12, 3, Rgba{100, 180, 255, 255});
         }},
        // ---- decoration motifs ----
        {"grass", [](const Pen& p) {
             // Six blades at x 4 to 29. The remainder of x by 3 varies their height without
             // chance: the tips fall at y 19, 16, 22 and then the same again.
             for (float x = 4; x < 30; x += 5) p.Poly({{x - 2, 31}, {x + 1, 16.0f + static_cast<float>(static_cast<int>(x) % 3) * 3}, {x + 3, 31}}, p.col);
         }},
        {"rocks", [](const Pen& p) {
             p.Ellipse(10, 26, 7, 5, p.col);
             p.Ellipse(22, 27, 6, 4, p.col.Scaled(0.85f));
             p.Ellipse(9, 24, 3, 1.5f, p.col.Scaled(1.25f));
         }},
        {"bones", [](const Pen& p) {
             p.Line(6, 26, 26, 20, 3, p.col);
             for (auto [x, y] : {std::pair{6.0f, 26.0f}, {26.0f, 20.0f}}) {
                 // Two knobs, one above and one below each end of the shaft, give the typical bone
                 // ends.
                 p.Circle(x, y - 2, 2.5f, p.col);
                 p.Circle(x, y + 2, 2.5f, p.col);
             }
         }},
        {"web", [](const Pen& p) {
             // Five threads leave the corner (2, 2) at steps of 22.5 degrees, from level to
             // straight down.
             for (int k = 0; k < 5; ++k) p.Line(2, 2, 2 + 28 * std::cos(k * kPi / 8), 2 + 28 * std::sin(k * kPi / 8), 1, p.col);
             // These are whole circles around the same corner. In a square box the parts to the
             // left and above fall outside and are not copied, which leaves the quarter web.
             for (float r : {10.0f, 18.0f, 26.0f}) p.Ring(2, 2, r, 1, p.col);
         }},
        {"banner", [](const Pen& p) {
             p.Rect(6, 2, 20, 3, kBrown);
             p.Poly({{8, 5}, {24, 5}, {24, 28}, {16, 23}, {8, 28}}, p.col);
             p.Circle(16, 13, 3, kGold);
         }},
        {"books", [](const Pen& p) {
             p.Rect(2, 2, 28, 28, kBrown);
             // The spines run through their own colours: red climbs from 80 to 230 while blue
             // falls from 160 to 60, so six books stay within a byte. More books or wider steps
             // could wrap round in the cast.
             for (int k = 0; k < 6; ++k) p.Rect(4.0f + k * 4, 5, 3, 10, Rgba{static_cast<std::uint8_t>(80 + k * 30), 60, static_cast<std::uint8_t>(160 - k * 20), 255});
             for (int k = 0; k < 6; ++k) p.Rect(4.0f + k * 4, 18, 3, 10, Rgba{60, static_cast<std::uint8_t>(90 + k * 25), 80, 255});
         }},
        {"star", [](const Pen& p) {
             std::vector<std::pair<float, float>> pts;
             for (int k = 0; k < 10; ++k) {
                 // Ten corners every 36 degrees, starting straight up, alternate between radius 12
                 // and 5. Even k gives the five tips, odd k the notches between them.
                 const float a = -kPi / 2 + k * kPi / 5, r = k % 2 ? 5.0f : 12.0f;
                 pts.push_back({16 + r * std::cos(a), 17 + r * std::sin(a)});
             }
             p.Poly(pts, p.col);
         }},
        {"coral", [](const Pen& p) {
             p.Line(16, 31, 16, 14, 4, p.col);
             // Branches start on the stem, or at the end of another branch; the rounded line ends
             // close the joints.
             p.Line(16, 22, 8, 12, 3, p.col);
             p.Line(16, 20, 25, 10, 3, p.col);
             p.Line(8, 12, 6, 6, 2.5f, p.col);
         }},
        {"cactus", [](const Pen& p) {
             p.RRect(12, 6, 8, 26, 4, p.col);
             p.RRect(4, 12, 6, 10, 3, p.col);
             p.RRect(22, 9, 6, 10, 3, p.col);
             // The bars bridge the gaps between the trunk, x 12 to 20, and the arms, which end at
             // x 10 and start at x 22.
             p.Rect(8, 19, 5, 3, p.col);
             p.Rect(19, 16, 5, 3, p.col);
         }},
        {"torch", [](const Pen& p) {
             p.Rect(14, 14, 4, 17, kBrown);
             p.Poly({{16, 2}, {21, 11}, {16, 15}, {11, 11}}, p.col);
             p.Circle(16, 11, 2.5f, kGold);
         }},
        {"lamp", [](const Pen& p) {
             p.Rect(15, 12, 2, 19, kInk);
             p.Poly({{9, 12}, {23, 12}, {19, 4}, {13, 4}}, p.col);
             p.Circle(16, 13, 2.5f, kWhite);
         }},
        {"lantern", [](const Pen& p) {
             p.Line(16, 0, 16, 6, 1, kInk);
             p.Ellipse(16, 15, 8, 10, p.col);
             p.Rect(12, 5, 8, 2, kInk);
             p.Rect(12, 24, 8, 2, kInk);
         }},
        {"candle", [](const Pen& p) {
             for (float x : {9.0f, 17.0f, 24.0f}) {
                 p.Rect(x - 2, 18, 5, 13, p.col);
                 // Each candle spans x - 2 to x + 3, so x + 0.5 is its middle, where the flame
                 // belongs.
                 p.Ellipse(x + 0.5f, 15, 1.8f, 3, Rgba{255, 180, 50, 255});
             }
         }},
        {"crystal", [](const Pen& p) {
             p.Poly({{10, 31}, {8, 14}, {12, 6}, {16, 14}, {15, 31}}, p.col);
             p.Poly({{15, 31}, {18, 10}, {22, 2}, {26, 10}, {24, 31}}, p.col.Scaled(1.2f));
         }},
        {"mushroom", [](const Pen& p) {
             p.Rect(13, 18, 6, 13, Rgba{240, 230, 210, 255});
             p.Ellipse(16, 17, 13, 8, p.col);
             p.Rect(3, 17, 26, 3, Rgba{240, 230, 210, 255});
             p.Circle(11, 13, 2, kWhite);
             p.Circle(20, 12, 2.5f, kWhite);
         }},
        {"window", [](const Pen& p) {
             p.Rect(4, 4, 24, 24, kBrown);
             p.Rect(6, 6, 20, 20, p.col);
             p.Rect(15, 6, 2, 20, kBrown);
             p.Rect(6, 15, 20, 2, kBrown);
         }},
        {"skull", [](const Pen& p) {
             p.Circle(16, 14, 9, p.col);
             p.Rect(11, 20, 10, 6, p.col);
             p.Circle(12, 14, 2.5f, kInk);
             p.Circle(20, 14, 2.5f, kInk);
         }},
        {"tomb", [](const Pen& p) {
             p.RRect(7, 6, 18, 25, 8, p.col);
             p.Rect(15, 11, 2, 10, p.col.Scaled(0.6f));
             p.Rect(12, 14, 8, 2, p.col.Scaled(0.6f));
         }},
        {"anchor", [](const Pen& p) {
             p.Ring(16, 6, 3, 1.5f, p.col);
             p.Rect(15, 8, 3, 18, p.col);
             p.Rect(10, 11, 12, 2, p.col);
             p.Ring(16, 18, 10, 2.5f, p.col);
             p.Rect(4, 8, 24, 10, kWhite.WithAlpha(0));
         }},
        {"shell", [](const Pen& p) {
             p.Poly({{16, 26}, {4, 14}, {9, 7}, {16, 5}, {23, 7}, {28, 14}}, p.col);
             // The ribs all start at (16, 26), the lower corner of the shell, and fan out to the
             // upper edge.
             for (float x : {10.0f, 16.0f, 22.0f}) p.Line(16, 26, x, 8, 1, p.col.Scaled(0.7f));
         }},
        {"neon", [](const Pen& p) {
             p.RRect(3, 8, 26, 16, 4, kInk);
             p.Text("OPEN", 5, 13, 1, p.col);
         }},
        {"vent", [](const Pen& p) {
             p.Rect(4, 4, 24, 24, p.col);
             // Four slots at y 8, 13, 18 and 23, each 2 units high.
             for (float y = 8; y < 26; y += 5) p.Rect(7, y, 18, 2, p.col.Scaled(0.5f));
         }},
        {"barrels", [](const Pen& p) {
             p.Ellipse(9, 24, 6, 7, p.col);
             p.Ellipse(22, 24, 6, 7, p.col);
             p.Ellipse(16, 12, 6, 7, p.col.Scaled(1.1f));
         }},
        {"fountain", [](const Pen& p) {
             p.Ellipse(16, 27, 13, 4, kGrey);
             p.Rect(14, 12, 4, 15, kGrey);
             p.Line(16, 12, 8, 20, 2, p.col);
             p.Line(16, 12, 24, 20, 2, p.col);
             p.Circle(16, 9, 3, p.col);
         }},
        {"statue", [](const Pen& p) {
             p.Rect(8, 26, 16, 5, p.col.Scaled(0.8f));
             p.RRect(11, 12, 10, 14, 3, p.col);
             p.Circle(16, 8, 5, p.col);
         }},
        {"signarrow", [](const Pen& p) {
             p.Rect(14, 14, 4, 17, kBrown);
             p.Poly({{3, 5}, {23, 5}, {29, 11}, {23, 17}, {3, 17}}, p.col);
         }},
        {"snowman", [](const Pen& p) {
             p.Circle(16, 23, 8, p.col);
             p.Circle(16, 11, 6, p.col);
             p.Rect(11, 3, 10, 3, kInk);
             p.Circle(14, 10, 1, kInk);
             p.Circle(18, 10, 1, kInk);
             p.Poly({{16, 12}, {21, 13}, {16, 14}}, Rgba{240, 130, 40, 255});
         }},
        {"lily", [](const Pen& p) {
             p.Ellipse(16, 26, 13, 4, p.col);
             p.Poly({{16, 26}, {22, 22}, {24, 26}}, Rgba{0, 0, 0, 0});
             p.Circle(18, 22, 3, Rgba{245, 170, 200, 255});
         }},
        {"planet", [](const Pen& p) {
             p.Circle(16, 16, 9, p.col);
             // The flat ellipse is painted over the planet at an alpha of 200, so the disc
             // shimmers through where the ring crosses it.
             p.Ellipse(16, 17, 15, 3, p.col.Scaled(1.3f).WithAlpha(200));
         }},
        {"cane", [](const Pen& p) {
             p.Ring(12, 10, 6, 3, p.col);
             p.Rect(15, 10, 3, 21, p.col);
             // White stripes at y 12, 18 and 24 along the shaft, as wide as the shaft itself.
             for (float y = 12; y < 30; y += 6) p.Rect(15, y, 3, 2, kWhite);
         }},
        {"frame", [](const Pen& p) {
             p.Rect(4, 6, 24, 20, p.col);
             p.Rect(7, 9, 18, 14, Rgba{120, 180, 220, 255});
             // The hill stands on the lower edge of the picture area, which spans y 9 to 23, so it
             // must follow the sky panel.
             p.Poly({{7, 23}, {14, 14}, {20, 23}}, kGreen);
         }},
        {"mailbox", [](const Pen& p) {
             p.Rect(14, 16, 4, 15, kBrown);
             p.RRect(6, 6, 20, 12, 5, p.col);
             p.Rect(24, 4, 2, 7, kRed);
         }},
        {"plant", [](const Pen& p) {
             p.Poly({{9, 20}, {23, 20}, {21, 31}, {11, 31}}, p.col);
             p.Ellipse(12, 13, 4, 7, kGreen);
             p.Ellipse(20, 13, 4, 7, kGreen);
             p.Ellipse(16, 10, 3, 8, kGreen.Scaled(1.2f));
         }},
        {"tree", [](const Pen& p) {
             p.Rect(13, 18, 6, 13, kBrown);
             p.Circle(16, 13, 11, p.col);
             p.Circle(12, 9, 3, p.col.Scaled(1.3f));
         }},
        {"palm", [](const Pen& p) {
             p.Line(16, 31, 18, 10, 3.5f, kBrown);
             // Four fronds spread from the crown at (18, 10). Adding 6 to y makes the outer ones
             // droop: they end near (8, 12) and (28.5, 12), while the inner two end at about y
             // 8.5, above the crown.
             for (float a : {-2.6f, -1.9f, -1.2f, -0.5f}) p.Line(18, 10, 18 + 12 * std::cos(a), 10 + 8 * std::sin(a) + 6, 3, p.col);
         }},
        {"pine", [](const Pen& p) {
             p.Rect(14, 24, 4, 7, kBrown);
             p.Poly({{16, 2}, {27, 25}, {5, 25}}, p.col);
         }},
        {"bush", [](const Pen& p) {
             p.Circle(10, 22, 7, p.col);
             p.Circle(20, 20, 8, p.col);
             // Fills the space between the two round tops and gives the bush a flat base at y 30.
             p.Rect(6, 22, 20, 8, p.col);
         }},
        {"wall", [](const Pen& p) {
             p.Rect(2, 8, 28, 22, p.col);
             // Four battlements, one every 8 units, overlap the wall's upper edge at y 8 by one
             // unit.
             for (float x = 2; x < 30; x += 8) p.Rect(x, 4, 5, 5, p.col);
             p.Rect(2, 18, 28, 1.5f, p.col.Scaled(0.6f));
         }},
        {"stalactite", [](const Pen& p) {
             // The spikes start at y 0, the top of the grid, so in a square box no outline
             // separates them from whatever is above.
             p.Poly({{2, 0}, {12, 0}, {7, 22}}, p.col);
             p.Poly({{12, 0}, {22, 0}, {17, 14}}, p.col.Scaled(0.85f));
             p.Poly({{20, 0}, {30, 0}, {25, 28}}, p.col);
         }},
        {"column", [](const Pen& p) {
             p.Rect(6, 2, 20, 5, p.col.Scaled(1.1f));
             // The shaft runs to y 32, the lower edge of the grid, and the grooves end there too,
             // so in a square box the column appears to continue below.
             p.Rect(9, 7, 14, 25, p.col);
             for (float x : {12.0f, 16.0f, 20.0f}) p.Rect(x, 8, 1, 24, p.col.Scaled(0.75f));
         }},
        {"fence", [](const Pen& p) {
             for (float x : {6.0f, 16.0f, 26.0f}) p.Rect(x - 2, 8, 4, 22, p.col);
             p.Rect(2, 13, 28, 3, p.col);
             p.Rect(2, 22, 28, 3, p.col);
         }},
    };
    return table;
}

} // namespace

// Draws one picture in three steps: the motif goes onto an empty layer, the layer gets its
// outline, and the box is blended onto the target. The label matters for the badge and for
// numbered music; for other known motifs it is ignored.
void DrawArt(Canvas& c, int x, int y, int w, int h, const std::string& art, Rgba color, const std::string& label) {
    // Square pictures stay square inside a wider or taller box.
    const float s = std::min(w, h) / 32.0f;
    // Centres the square grid in the box: a box of 64 x 32 gives a scale of 1 and moves the
    // picture 16 pixels to the right.
    const Pen pen{c, x + (w - 32 * s) / 2, y + (h - 32 * s) / 2, s, s, color};
    // Outline looks at every pixel of its canvas, so the picture needs a layer of its own, or
    // existing art would be outlined again. The layer is as large as the target, which keeps the
    // coordinates equal but makes the cost depend on the whole sheet, not on the box.
    Canvas layer(c.width(), c.height());
    const Pen onLayer{layer, pen.ox, pen.oy, s, s, color};
    const auto& table = Drawers();
    // The name has to match a key exactly, including case.
    if (const auto it = table.find(art); it != table.end()) it->second(onLayer);
    else Badge(onLayer, label);
    // Numbered effects (music tracks) show their number.
    const auto digits = label.find_last_not_of("0123456789");
    // Finds the digits at the end of the label: in "Track 12" the last other character is at 5, so
    // the number is "12". A label made of digits alone, or one that does not end in a digit, shows
    // no number.
    if (art == "music" && digits != std::string::npos && digits + 1 < label.size()) {
        const std::string number = label.substr(digits + 1);
        const int tw = Canvas::TextWidth(number, 2);
        onLayer.c.FillRect(static_cast<int>(onLayer.X(31)) - tw - 3, static_cast<int>(onLayer.Y(19)), tw + 3,
                           static_cast<int>(13 * s), kInk);
        onLayer.c.Text(number, static_cast<int>(onLayer.X(31)) - tw - 1, static_cast<int>(onLayer.Y(21)), std::max(1, static_cast<int>(2 * s)), kWhite);
    }
    // Comes after the number, so that its box is outlined too. The colour is the item's at 35
    // percent, and the alpha is forced to 255 so that a translucent item still gets a solid edge.
    layer.Outline(color.Scaled(0.35f).WithAlpha(255));
    c.Draw(layer, x, y, w, h, x, y);  // only the box: nothing spills into a neighbouring piece
}

} // namespace assetgen
