// Tile sheets: the 20 pieces of ground, fluid, decoration and world tile sets, and the
// single tiles of blocks and icons.
//
// A piece is drawn from which of its sides are open (not joined): the top layer, the
// outline and the rounding only ever touch open sides, and every pattern repeats every
// 32 pixels, so the side a piece shares with a joined neighbour looks the same in
// every piece that has it and pieces continue each other.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/assetgen/Art.h"

namespace assetgen {

namespace {

// A set bit means the side is joined to a neighbour. The bit values are the index order of
// kPieceOfMask, so neither can change alone: down plus right is 4 + 1 = 5, and entry 5 is piece 0,
// the top left corner of a patch.
constexpr int kUp = 8, kDown = 4, kLeft = 2, kRight = 1;
// Larger than any distance inside a tile, so tests such as "top < 2" fail for a joined side and
// std::min passes over it without a separate flag.
constexpr float kFar = 1e6f;

// Piece by joined-side mask, as the auto-tiling picks it.
constexpr int kPieceOfMask[16] = {15, 11, 12, 14, 9, 0, 2, 1, 10, 6, 8, 7, 13, 3, 5, 4};

// Distances of a pixel to the open sides of its piece; kFar for joined sides. For the
// slopes the surface is the diagonal, measured straight up or down so that it meets a
// full neighbour's top or bottom layer at the same depth.
struct Sides {
    // Starts with every side joined; SidesOf overwrites only the open ones.
    float top = kFar, bottom = kFar, left = kFar, right = kFar;
};

// Expects x and y inside the tile, 0 to 31. The pixel on the border itself has distance 0. A pixel
// outside a slope gets a negative distance, which would pass every "less than" test, so callers
// check PieceInside first.
Sides SidesOf(int piece, int x, int y) {
    Sides s;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    switch (piece) {
    // Slopes return with one distance set and the rest at kFar, so their straight sides never get
    // an outline. In piece 16 the surface at x = 20 lies at y = 11, so the pixel (20, 15) has top
    // = 15 - 11 = 4.
    case 16: s.top = fy - (31 - fx); return s;   // solid below the rising diagonal
    case 17: s.top = fy - fx; return s;          // solid below the falling diagonal
    case 18: s.bottom = fx - fy; return s;       // ceiling pieces: solid above
    case 19: s.bottom = (31 - fx) - fy; return s;
    default: break;
    }
    // Only pieces 0 to 15 get here, where the four sides are independent: piece 15 has all of them
    // open, piece 4 none.
    const int joins = PieceJoins(piece);
    if (!(joins & kUp)) s.top = fy;
    if (!(joins & kDown)) s.bottom = 31 - fy;
    if (!(joins & kLeft)) s.left = fx;
    if (!(joins & kRight)) s.right = 31 - fx;
    return s;
}

// The plain % operator keeps the sign of v, which would break patterns that use x - y. Mod(-3, 8)
// goes -3, then 5, then 5, so the result lies in 0 to m - 1 for a positive m.
int Mod(int v, int m) { return ((v % m) + m) % m; }

// Body patterns, all periodic in 32 pixels.
Rgba Pattern(const std::string& pattern, Rgba body, int x, int y) {
    // Wrapping first lets the branches below work with 0 to 31 only. A name that matches no branch
    // falls through to the plain body colour, which callers rely on when they pass "none" or a
    // glyph without a pattern.
    x = Mod(x, 32);
    y = Mod(y, 32);
    if (pattern == "dots") {
        // Top left corners of 2 by 2 spots, the first four darker and the last two lighter. The
        // largest start is 28, so no spot crosses the tile border and needs wrapping.
        static constexpr int spots[][2] = {{5, 12}, {20, 7}, {13, 24}, {27, 19}, {9, 3}, {24, 28}};
        for (int i = 0; i < 6; ++i) {
            const int dx = x - spots[i][0], dy = y - spots[i][1];
            if (dx >= 0 && dx < 2 && dy >= 0 && dy < 2) return body.Scaled(i < 4 ? 0.82f : 1.12f);
        }
        return body;
    }
    if (pattern == "cracks") {
        static constexpr int segs[][4] = {{3, 8, 9, 11}, {18, 4, 24, 2}, {10, 20, 14, 26}, {22, 22, 29, 25}};
        for (const auto& s : segs) {
            // Stepping along the longer axis leaves no gaps in the crack. The two ends of a
            // segment must differ, since steps is a divisor below. For {3, 8, 9, 11} steps is 6,
            // and k = 3 gives x = 6 and y = 8 + 9 / 6 = 9 in integer arithmetic.
            const int steps = std::max(std::abs(s[2] - s[0]), std::abs(s[3] - s[1]));
            for (int k = 0; k <= steps; ++k) {
                const int px = s[0] + (s[2] - s[0]) * k / steps, py = s[1] + (s[3] - s[1]) * k / steps;
                if (px == x && py == y) return body.Scaled(0.72f);
            }
        }
        // A sparse speckle on one pixel in 17 along a row. 17 does not divide 32, so the speckle
        // repeats from tile to tile only because x and y were wrapped above.
        return (x * 3 + y * 5) % 17 == 0 ? body.Scaled(1.08f) : body;
    }
    if (pattern == "bricks") {
        const int row = y / 8;
        if (y % 8 == 7) return body.Scaled(0.7f);
        // Odd rows shift by half of a 16-pixel brick: the upright joints fall at x = 15 and 31 in
        // even rows and at 7 and 23 in odd ones. Four rows of 8 fill the tile, so the alternation
        // carries on into the tile below.
        if (Mod(x + (row % 2) * 8, 16) == 15) return body.Scaled(0.7f);
        if (y % 8 == 0) return body.Scaled(1.1f);
        return body;
    }
    if (pattern == "stripes") return Mod(x + y, 8) < 2 ? body.Scaled(1.1f) : body;
    if (pattern == "rivets") {
        // The dark seam is tested before the light edge, so it wins where they cross, as at (15,
        // 0). Swapping the two tests would break the seams at each crossing.
        if (x % 16 == 15 || y % 16 == 15) return body.Scaled(0.72f);
        if (x % 16 == 0 || y % 16 == 0) return body.Scaled(1.12f);
        const int rx = x % 16, ry = y % 16;
        if ((rx == 3 || rx == 12) && (ry == 3 || ry == 12)) return body.Scaled(1.3f);
        return body;
    }
    if (pattern == "planks") {
        if (x % 8 == 7) return body.Scaled(0.72f);
        if (x % 8 == 0) return body.Scaled(1.1f);
        // Each knot is a single dark pixel, in row 6 or 22, at different places across the plank
        // so that the two rows don't line up.
        return (y == 6 && x % 8 == 3) || (y == 22 && x % 8 == 5) ? body.Scaled(0.7f) : body;
    }
    if (pattern == "tiles") return (x % 8 == 7 || y % 8 == 7) ? body.Scaled(0.8f) : body;
    if (pattern == "circuit") {
        if ((y == 8 && x < 20) || (x == 20 && y >= 8 && y < 24) || (y == 24 && x >= 20) || (x == 6 && y >= 8)) return body.Scaled(1.35f);
        if ((x == 6 || x == 20) && (y == 8 || y == 24)) return body.Scaled(1.6f);
        return body;
    }
    if (pattern == "rock") return Pattern("cracks", body, x, y);
    return body;
}

// ---- ground: a body with a top layer on open tops and an outline on other open sides --

void GroundPiece(Canvas& c, int ox, int oy, int piece, Rgba body, Rgba cap, const std::string& pattern, int capDepth) {
    const Rgba outline = body.Scaled(0.5f);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // Skipped pixels are not written at all, which leaves the empty half of a slope as it
            // was on the sheet.
            if (!PieceInside(piece, x, y)) continue;
            const Sides s = SidesOf(piece, x, y);
            // The top is kept out of this minimum because it has its own bands; the other three
            // sides share one outline.
            const float side = std::min({s.left, s.right, s.bottom});
            // The lower edge of the top layer steps by one pixel every 4 columns: with capDepth 5
            // it is 5 for x = 0 to 3 and 6 for x = 4 to 7. The 8-pixel period divides 32, so the
            // steps continue in the next piece.
            const int depth = capDepth > 0 ? capDepth + ((x / 4) % 2) : 0;
            Rgba px;
            // The bands go from the surface down, and the first match wins. With capDepth 5 and x
            // = 0, rows 0 and 1 of an open top are highlight, 2 to 4 top layer, 5 and 6 its
            // shadow, and the pattern starts at 7.
            if (s.top < 2 && capDepth > 0) px = cap.Scaled(1.25f);
            else if (s.top < depth) px = cap;
            else if (s.top < depth + 2 && capDepth > 0) px = body.Scaled(0.72f);
            else if (s.top < 2) px = outline;  // no top layer: an outline like the sides
            else px = Pattern(pattern, body, x, y);
            // Runs after the bands so that the outline covers them. Where the top layer reaches an
            // open side it gets a darker shade of its own colour instead of the body outline, and
            // the third pixel in is dimmed to soften the step.
            if (side < 2) px = (s.top < depth) ? cap.Scaled(0.62f) : outline;
            else if (side < 3) px = px.Scaled(0.85f);
            c.Put(ox + x, oy + y, px);
        }
}

// ---- fluids: see-through, with a bright surface on open tops ------------------------

void FluidPiece(Canvas& c, int ox, int oy, int piece, Rgba base) {
    // The body is more see-through than the surface bands below, which use 230 and 215. Open sides
    // and bottoms get no outline; only an open top changes the look.
    const Rgba body = base.WithAlpha(200);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            if (!PieceInside(piece, x, y)) continue;
            const Sides s = SidesOf(piece, x, y);
            Rgba px = body;
            // 2 or 3 pixels, changing every 4 columns as in GroundPiece, so the ripple of the
            // surface runs on across joined pieces.
            const int surface = 2 + ((x / 4) % 2);
            if (s.top < surface) px = base.Scaled(1.45f).WithAlpha(230);
            else if (s.top < surface + 2) px = base.Scaled(1.15f).WithAlpha(215);
            else if (y % 8 == 4 && Mod(x + y * 2, 16) < 6) px = base.Scaled(1.12f).WithAlpha(205);
            c.Put(ox + x, oy + y, px);
        }
}

// ---- decorations ---------------------------------------------------------------------

bool RoundedOut(const Sides& s, float radius) {
    // Outside the rounding of a corner where two open sides meet.
    const auto cornerOut = [&](float a, float b) {
        // A joined side is kFar and fails here, so a corner is rounded only when both of its sides
        // are open. With radius 9, pixel (2, 2) gives 49 + 49 = 98 > 81 and is cut off, while (3,
        // 3) gives 72 and stays.
        if (a >= radius || b >= radius) return false;
        const float dx = radius - a, dy = radius - b;
        return dx * dx + dy * dy > radius * radius;
    };
    // A slope has just one open side in Sides, so none of these pairs can round it.
    return cornerOut(s.top, s.left) || cornerOut(s.top, s.right) || cornerOut(s.bottom, s.left) ||
           cornerOut(s.bottom, s.right);
}

void BlobPiece(Canvas& c, int ox, int oy, int piece, Rgba base, const std::string& glyph) {
    const Rgba outline = base.Scaled(0.55f);
    // "none" is no pattern name; Pattern answers it with the plain colour.
    const std::string pattern = glyph == "leaf" || glyph == "bush" ? "dots" : "none";
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            if (!PieceInside(piece, x, y)) continue;
            const Sides s = SidesOf(piece, x, y);
            if (RoundedOut(s, 9)) continue;
            const float edge = std::min({s.top, s.bottom, s.left, s.right});
            Rgba px = Pattern(pattern, base, x, y);
            // The highlight comes before the outline, so on an open top the outline takes rows 0
            // and 1 and the highlight shows in rows 2 and 3.
            if (s.top < 4) px = base.Scaled(1.18f);
            if (edge < 1.5f) px = outline;
            c.Put(ox + x, oy + y, px);
        }
}

void WallPiece(Canvas& c, int ox, int oy, int piece, Rgba base, const std::string& glyph) {
    const bool grid = glyph == "grid";
    const Rgba body = base.Scaled(0.85f);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            if (!PieceInside(piece, x, y)) continue;
            const Sides s = SidesOf(piece, x, y);
            const float edge = std::min({s.top, s.bottom, s.left, s.right});
            Rgba px;
            if (grid) {
                // The lattice is made of both diagonals, 8 pixels apart, and the holes are left
                // unwritten. Pixel (12, 4) has x + y = 16 and is drawn; (5, 2) gives 7 and 3 and
                // is a hole. Pixels next to an open side are kept whatever the lattice says, so
                // that the grid has a closed frame.
                if (Mod(x + y, 8) != 0 && Mod(x - y, 8) != 0 && edge >= 1.5f) continue;
                px = base;
            } else {
                // The glyph doubles as the pattern name; one that Pattern doesn't know gives a
                // plain wall.
                px = Pattern(glyph, body, x, y);
            }
            if (edge < 1.5f) px = base.Scaled(0.5f);
            c.Put(ox + x, oy + y, px);
        }
}

// Lines and networks: arms from the centre to the joined sides.
void LinePiece(Canvas& c, int ox, int oy, int piece, Rgba base, const std::string& shape, const std::string& glyph) {
    const int joins = piece < 16 ? PieceJoins(piece) : PieceJoins(piece);
    const bool vertical = shape == "line_v", horizontal = shape == "line_h";
    // A straight line ignores joins across its direction: a "line_v" piece with a neighbour on its
    // right still draws no arm there. Other shapes use all four.
    const bool up = (joins & kUp) && !horizontal, down = (joins & kDown) && !horizontal;
    const bool left = (joins & kLeft) && !vertical, right = (joins & kRight) && !vertical;
    // Line width in pixels. The tests run in order and later ones overwrite earlier ones, so a
    // width given by the glyph wins over the one given by the shape.
    float t = 4;
    if (shape == "pipe") t = 12;
    if (glyph == "fuse" || glyph == "rope" || glyph == "rail") t = 3;
    if (glyph == "trunk") t = 20;
    if (glyph == "column") t = 22;
    if (glyph == "bamboo") t = 9;
    if (glyph == "chain" || glyph == "weed") t = 5;
    if (glyph == "moss") t = 8;
    if (glyph == "pipe") t = 6;
    // The height of horizontal arms depends on the glyph alone, never on the piece, so the arms of
    // two joined cells meet at the same height.
    const float cx = ox + 16, cy = oy + (glyph == "moss" ? 27.0f : glyph == "rail" || glyph == "rope" ? 10.0f : 16.0f);
    const Rgba dark = base.Scaled(0.55f), light = base.Scaled(1.25f);

    // A fence is drawn here in full and returns, so it gets no arms, surface detail or dark edge.
    // Only left and right joins count. A rail runs to the border on a joined side and otherwise
    // stops at column 10 or 21, two pixels past the post, which covers 12 to 19.
    if (glyph == "fence") {
        // Rails along joined sides, a post in every cell.
        const float x0 = left ? ox : ox + 10, x1 = right ? ox + 32 : ox + 22;
        for (float ry : {10.0f, 21.0f}) {
            c.FillRect(static_cast<int>(x0), oy + static_cast<int>(ry), static_cast<int>(x1 - x0), 4, base);
            c.FillRect(static_cast<int>(x0), oy + static_cast<int>(ry) + 3, static_cast<int>(x1 - x0), 1, dark);
        }
        c.FillRect(ox + 12, oy + 4, 8, 28, base);
        c.FillRect(ox + 12, oy + 4, 8, 2, light);
        c.FillRect(ox + 19, oy + 4, 1, 28, dark);
        c.FillPolygon({{ox + 12.0f, oy + 4.0f}, {ox + 16.0f, oy + 0.0f}, {ox + 20.0f, oy + 4.0f}}, base);
        return;
    }
    // Draws a straight bar, adding the width only across its direction. The exact float comparison
    // works because callers pass the same variable for both ends. With width 5 in the first cell,
    // the upward arm starts at floor(16 - 2.5) = 13 and is 5 wide, so it covers columns 13 to 17
    // from row 0 to the centre.
    const auto arm = [&](float x0, float y0, float x1, float y1) {
        const float h = t * 0.5f;
        const int ax = static_cast<int>(std::floor(std::min(x0, x1) - (x0 == x1 ? h : 0)));
        const int ay = static_cast<int>(std::floor(std::min(y0, y1) - (y0 == y1 ? h : 0)));
        const int aw = static_cast<int>(std::ceil(std::abs(x1 - x0) + (x0 == x1 ? t : 0)));
        const int ah = static_cast<int>(std::ceil(std::abs(y1 - y0) + (y0 == y1 ? t : 0)));
        c.FillRect(ax, ay, aw, ah, base);
    };
    const bool any = up || down || left || right;
    if (up) arm(cx, cy, cx, static_cast<float>(oy));
    if (down) arm(cx, cy, cx, static_cast<float>(oy + 32));
    if (left) arm(cx, cy, static_cast<float>(ox), cy);
    if (right) arm(cx, cy, static_cast<float>(ox + 32), cy);
    // A straight line joined at both ends needs no circle and stays smooth. One that stops here
    // gets a round end, and networks always get a knot, which also fills the corner between arms.
    if (!any || (vertical && !(up && down)) || (horizontal && !(left && right)) || (!vertical && !horizontal)) {
        // A knot or a rounded end where the line stops.
        if (vertical && !up && !down) arm(cx, cy - 8, cx, cy + 8);
        if (horizontal && !left && !right) arm(cx - 8, cy, cx + 8, cy);
        c.FillCircle(cx, cy, t * 0.5f + (shape == "pipe" ? 1 : 0.5f), base);
    }
    // Surface detail, placed in absolute piece coordinates so joined pieces line up.
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            const Rgba p = c.Get(ox + x, oy + y);
            // Detail recolours only what the arms and the circle have painted. This relies on the
            // cell being empty before LinePiece starts.
            if (p.a == 0) continue;
            Rgba q = p;
            // The tests below are not exclusive. Each one sets q from the base colours rather than
            // from the last result, so the last match decides the pixel.
            if (glyph == "fuse" && Mod(x + y, 4) == 0) q = base.Scaled(1.6f);
            if (glyph == "wire" && std::abs((vertical ? x : y) - 16) <= 0) q = light;
            // The links are banded along one direction for the whole piece: rows if it is vertical
            // or has any upright arm, columns otherwise.
            if (glyph == "chain" && ((vertical || up || down) ? y % 8 : x % 8) < 2) q = dark;
            if (glyph == "weed" && Mod(y, 8) == 0 && std::abs(x - 16) >= 1) q = light;
            if (glyph == "trunk" && (x == 10 || x == 17 || x == 22) && Mod(y, 12) < 7) q = dark;
            if (glyph == "column" && (x - 5) % 5 == 0) q = base.Scaled(0.8f);
            if (glyph == "bamboo" && y % 16 == 0) q = dark;
            if (glyph == "rope" && Mod(x + y, 4) == 0) q = dark;
            // The arms are 8 thick around row 27, so they start at row 23, and 27 - 4 = 23 lights
            // exactly that top row.
            if (glyph == "moss" && y == static_cast<int>(cy - oy) - 4) q = light;
            // The highlight covers columns (or rows) 12 to 14, off the centre at 16, which makes
            // the pipe look round and lit from one side.
            if (shape == "pipe" && std::abs((up || down ? x : y) - 13) <= 1) q = light;
            c.Put(ox + x, oy + y, q);
        }
    // Pipe rims where a pipe ends.
    if (shape == "pipe") {
        // Rims are drawn after the detail pass, which would otherwise run the highlight across
        // them. They span 8 to 23, two pixels more on each side than a pipe 12 wide.
        if (!up && (down || !any)) c.FillRect(static_cast<int>(cx) - 8, static_cast<int>(cy) - 8, 16, 4, base.Scaled(1.1f));
        if (!left && right) c.FillRect(static_cast<int>(cx) - 8, static_cast<int>(cy) - 8, 4, 16, base.Scaled(1.1f));
    }
    // A dark edge around the line for contrast on any background.
    Canvas piece32(kCell, kCell);
    piece32.Draw(c, ox, oy, kCell, kCell, 0, 0);
    piece32.Outline(dark.WithAlpha(220));
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) c.Put(ox + x, oy + y, piece32.Get(x, y));
    // The outline must not close a joined side: clear it on the border of joined sides.
    for (int k = 0; k < kCell; ++k) {
        if (up && c.Get(ox + k, oy).a && c.Get(ox + k, oy + 1).a == 0) c.Put(ox + k, oy, {});
        if (down && c.Get(ox + k, oy + 31).a && c.Get(ox + k, oy + 30).a == 0) c.Put(ox + k, oy + 31, {});
    }
}

// ---- single tiles ------------------------------------------------------------------------

void Bevel(Canvas& c, int ox, int oy, Rgba base, std::uint8_t alpha = 255) {
    // The fill must come first and the frame last, since the light and dark strips are laid over
    // the one and bounded by the other. The frame is opaque whatever alpha is given, so a
    // see-through block such as glass keeps a solid edge.
    c.FillRect(ox, oy, kCell, kCell, base.WithAlpha(alpha));
    c.FillRect(ox + 1, oy + 1, kCell - 2, 2, base.Scaled(1.3f).WithAlpha(alpha));
    c.FillRect(ox + 1, oy + 1, 2, kCell - 2, base.Scaled(1.18f).WithAlpha(alpha));
    c.FillRect(ox + 1, oy + kCell - 3, kCell - 2, 2, base.Scaled(0.7f).WithAlpha(alpha));
    c.FillRect(ox + kCell - 3, oy + 1, 2, kCell - 2, base.Scaled(0.78f).WithAlpha(alpha));
    c.Rect(ox, oy, kCell, kCell, base.Scaled(0.45f).WithAlpha(255));
}

// Writes only pixels the pattern changes, so the shading of the bevel shows through elsewhere. The
// inset keeps the pattern away from the tile border.
void PatternFill(Canvas& c, int ox, int oy, int inset, Rgba base, const std::string& pattern) {
    for (int y = inset; y < kCell - inset; ++y)
        for (int x = inset; x < kCell - inset; ++x) {
            const Rgba p = c.Get(ox + x, oy + y);
            const Rgba q = Pattern(pattern, base, x, y);
            // Keeping the alpha already there means a see-through block stays see-through, and a
            // pattern pixel over an empty spot stays invisible, as with the dots around the thorn
            // ball.
            if (!(q == base)) c.Put(ox + x, oy + y, q.WithAlpha(p.a));
        }
}

// The arrow points up, and s is half its size. With s = 12 at (16, 16) the tip is at (16, 4), the
// wings reach x = 4 and 28, and the shaft ends at y = 28.
void Arrow(Canvas& c, float cx, float cy, float s, Rgba fill, bool dashed) {
    const std::vector<std::pair<float, float>> pts = {{cx, cy - s},           {cx + s, cy},        {cx + s * 0.4f, cy},
                                                      {cx + s * 0.4f, cy + s}, {cx - s * 0.4f, cy + s}, {cx - s * 0.4f, cy},
                                                      {cx - s, cy}};
    if (dashed) {
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const auto& a = pts[i];
            // The modulo closes the shape by joining the last point to the first. Each edge is cut
            // into six parts, of which parts 0, 2 and 4 are drawn.
            const auto& b = pts[(i + 1) % pts.size()];
            const int n = 6;
            for (int k = 0; k < n; k += 2)
                c.Line(a.first + (b.first - a.first) * k / n, a.second + (b.second - a.second) * k / n,
                       a.first + (b.first - a.first) * (k + 1) / n, a.second + (b.second - a.second) * (k + 1) / n, 2, fill);
        }
        return;
    }
    c.FillPolygon(pts, fill);
}

// Dashes are 4 pixels on and 4 off, counted from the box's own corner. The line is two pixels
// thick and grows inwards, so the box never exceeds w by h.
void DashedBox(Canvas& c, int ox, int oy, int x, int y, int w, int h, Rgba col) {
    for (int i = 0; i < w; ++i)
        if ((i / 4) % 2 == 0) {
            c.Put(ox + x + i, oy + y, col);
            c.Put(ox + x + i, oy + y + 1, col);
            c.Put(ox + x + i, oy + y + h - 1, col);
            c.Put(ox + x + i, oy + y + h - 2, col);
        }
    for (int j = 0; j < h; ++j)
        if ((j / 4) % 2 == 0) {
            c.Put(ox + x, oy + y + j, col);
            c.Put(ox + x + 1, oy + y + j, col);
            c.Put(ox + x + w - 1, oy + y + j, col);
            c.Put(ox + x + w - 2, oy + y + j, col);
        }
}

// Four spikes of 8 pixels fill the width, so a row of these tiles has no gaps. Their feet end at
// row 27, below the top of the base strip at 26, and the frame drawn last covers that overlap.
void Spikes(Canvas& c, int ox, int oy, Rgba base) {
    c.FillRect(ox, oy + 26, kCell, 6, base.Scaled(0.7f));
    for (int i = 0; i < 4; ++i) {
        const float x0 = ox + i * 8.0f;
        c.FillPolygon({{x0, oy + 27.0f}, {x0 + 4, oy + 4.0f}, {x0 + 8, oy + 27.0f}}, base);
        c.FillPolygon({{x0 + 4, oy + 4.0f}, {x0 + 8, oy + 27.0f}, {x0 + 5.5f, oy + 27.0f}}, base.Scaled(0.75f));
    }
    c.Rect(ox, oy + 26, kCell, 6, base.Scaled(0.45f));
}

// Draws one tile at the canvas origin. Special styles draw and return; the rest fall through to
// the bevelled block, so an unknown style ends as a plain block. The order matters: icon arrows
// must be tested before the general "_off" case, and that one before any later style.
void SingleTile(Canvas& c, const SheetStyle& s) {
    const Rgba base = Rgba::Hex(s.base);
    const std::string& st = s.style;
    const Rgba white{255, 255, 255, 255}, ink{30, 30, 40, 255};
    if (st == "coin") {
        c.FillCircle(16, 16, 11, base.Scaled(0.6f));
        c.FillCircle(16, 16, 10, base);
        c.Ring(16, 16, 7, 1.5f, base.Scaled(0.75f));
        c.FillRect(15, 10, 3, 12, base.Scaled(1.35f));
        return;
    }
    if (st == "spikes") return Spikes(c, 0, 0, base);
    if (st == "saw") {
        // Twelve teeth, one every 30 degrees, run from radius 9 out to 15. The disc of radius 10
        // is drawn after them and hides their roots.
        for (int k = 0; k < 12; ++k) {
            const float a = k * 3.14159265f / 6;
            c.FillPolygon({{16 + 9 * std::cos(a - 0.25f), 16 + 9 * std::sin(a - 0.25f)},
                           {16 + 15 * std::cos(a), 16 + 15 * std::sin(a)},
                           {16 + 9 * std::cos(a + 0.25f), 16 + 9 * std::sin(a + 0.25f)}},
                          base);
        }
        c.FillCircle(16, 16, 10, base.Scaled(0.85f));
        c.FillCircle(16, 16, 3, base.Scaled(0.45f));
        c.Outline(base.Scaled(0.4f));
        return;
    }
    if (st == "thorns") {
        c.FillEllipse(16, 18, 14, 12, base);
        for (int k = 0; k < 10; ++k) {
            const float a = k * 0.628f;
            c.FillPolygon({{16 + 11 * std::cos(a - 0.2f), 18 + 9 * std::sin(a - 0.2f)},
                           {16 + 16 * std::cos(a), 18 + 14 * std::sin(a)},
                           {16 + 11 * std::cos(a + 0.2f), 18 + 9 * std::sin(a + 0.2f)}},
                          Rgba{230, 225, 200, 255});
        }
        PatternFill(c, 0, 0, 4, base, "dots");
        c.Outline(base.Scaled(0.4f));
        return;
    }
    if (st == "start") {
        Bevel(c, 0, 0, base.Scaled(0.8f));
        c.Text("S", 10, 6, 4, white);
        return;
    }
    if (st.rfind("icon_arrow", 0) == 0) {
        const bool off = st.size() > 4 && st.compare(st.size() - 4, 4, "_off") == 0;
        Arrow(c, 16, 16, 12, base, off);
        if (!off) c.Outline(base.Scaled(0.4f));
        return;
    }
    if (st == "icon_phase") {
        for (int k = 0; k < 12; ++k) {
            const float a = k * 0.5236f;
            c.FillCircle(16 + 12 * std::cos(a), 16 + 12 * std::sin(a), 2, base);
        }
        c.FillCircle(16, 16, 4, base.WithAlpha(160));
        return;
    }
    // The length test comes first because size() - 4 is unsigned: for a short name such as "ice"
    // it would wrap to a huge position and compare would throw.
    if (st.size() > 4 && st.compare(st.size() - 4, 4, "_off") == 0) {
        // A switched-off colour block: only a dashed outline remains.
        const bool semi = st.find("semi") != std::string::npos;
        // A half-height block keeps the 10-pixel height of its solid form below.
        DashedBox(c, 0, 0, 1, 1, 30, semi ? 10 : 30, base);
        return;
    }
    // Only the top 10 rows are painted; the rest of the tile is left untouched.
    if (st == "semi" || st == "red_semi" || st == "green_semi") {
        c.FillRect(0, 0, kCell, 10, base);
        c.FillRect(0, 0, kCell, 2, base.Scaled(1.3f));
        c.FillRect(0, 8, kCell, 2, base.Scaled(0.65f));
        for (int x = 3; x < kCell; x += 8) c.FillRect(x, 3, 2, 4, base.Scaled(0.8f));
        c.Rect(0, 0, kCell, 10, base.Scaled(0.45f));
        return;
    }
    if (st == "glass") {
        Bevel(c, 0, 0, base, 110);
        c.Line(7, 20, 20, 7, 2, white.WithAlpha(200));
        c.Line(12, 25, 25, 12, 1.5f, white.WithAlpha(150));
        return;
    }
    if (st == "girder") {
        c.FillRect(0, 0, kCell, 5, base);
        c.FillRect(0, 27, kCell, 5, base);
        c.Line(2, 4, 16, 28, 4, base);
        c.Line(16, 28, 30, 4, 4, base);
        c.FillCircle(16, 2.5f, 1.2f, base.Scaled(1.4f));
        c.Outline(base.Scaled(0.45f));
        return;
    }
    if (st == "cloud") {
        c.FillCircle(10, 18, 9, base);
        c.FillCircle(20, 13, 10, base);
        c.FillCircle(24, 21, 7, base);
        c.FillRect(6, 20, 22, 9, base);
        // A single outline after all the parts follows their joint shape; outlining each part
        // would leave lines inside the cloud.
        c.Outline(base.Scaled(0.75f));
        return;
    }
    if (st == "wire") {
        // A wire tile conducts to all four sides: a cross that meets its neighbours' crosses.
        c.FillRect(14, 0, 4, kCell, base);
        c.FillRect(0, 14, kCell, 4, base);
        c.FillRect(15, 0, 1, kCell, base.Scaled(1.35f));
        c.FillRect(0, 15, kCell, 1, base.Scaled(1.35f));
        c.FillCircle(16, 16, 5, base);
        c.FillCircle(16, 16, 2, base.Scaled(1.5f));
        return;
    }
    // Bevelled blocks with a surface pattern.
    Bevel(c, 0, 0, base, st == "ice" ? 220 : 255);
    // The frame and strips of the bevel take up three pixels, so an inset of 3 leaves them whole.
    // Bricks and planks use 2 and run one pixel over the strips.
    if (st == "stone" || st == "rock") PatternFill(c, 0, 0, 3, base, "cracks");
    else if (st == "brick" || st == "bricks") PatternFill(c, 0, 0, 2, base, "bricks");
    else if (st == "metal" || st == "panel") PatternFill(c, 0, 0, 3, base, "rivets");
    else if (st == "wood" || st == "planks") PatternFill(c, 0, 0, 2, base, "planks");
    else if (st == "dots" || st == "sand" || st == "leaf") PatternFill(c, 0, 0, 3, base, "dots");
    else if (st == "candy") PatternFill(c, 0, 0, 3, base, "stripes");
    else if (st == "crystal") {
        c.Line(4, 28, 16, 4, 1.5f, base.Scaled(1.35f));
        c.Line(16, 4, 28, 28, 1.5f, base.Scaled(0.7f));
        c.Line(10, 16, 22, 16, 1.5f, base.Scaled(1.2f));
    } else if (st == "marble") {
        c.Line(5, 8, 14, 14, 1.2f, base.Scaled(0.8f));
        c.Line(14, 14, 12, 26, 1.2f, base.Scaled(0.8f));
        c.Line(20, 5, 27, 20, 1.2f, base.Scaled(0.85f));
    } else if (st == "bone") {
        c.FillCircle(10, 12, 3, base.Scaled(0.85f));
        c.FillCircle(22, 20, 3, base.Scaled(0.85f));
        c.Line(10, 12, 22, 20, 3, base.Scaled(0.85f));
    } else if (st == "crate") {
        c.Line(4, 4, 28, 28, 3, base.Scaled(0.7f));
        c.Line(28, 4, 4, 28, 3, base.Scaled(0.7f));
        c.Rect(3, 3, 26, 26, base.Scaled(0.7f), 2);
    } else if (st == "snow") {
        c.FillRect(1, 1, kCell - 2, 6, white);
        PatternFill(c, 0, 8, 3, base, "dots");
    } else if (st == "ice") {
        c.Line(6, 18, 18, 6, 2, white.WithAlpha(210));
        c.Line(14, 26, 26, 14, 1.5f, white.WithAlpha(170));
    } else if (st == "red" || st == "green") {
        c.Text("!", 12, 6, 4, white);
    } else if (st == "power_arrow") {
        Arrow(c, 16, 16, 10, Rgba{255, 214, 64, 255}, false);
    } else if (st == "burnable") {
        for (int x = 4; x < 30; x += 5) c.Line(static_cast<float>(x), 4, static_cast<float>(x) - 3, 28, 1, base.Scaled(0.75f));
    }
    (void)ink;
}

} // namespace

// Returns the joined sides as a mask. Slopes have fixed answers; the others are looked up
// backwards in kPieceOfMask, where each of 0 to 15 occurs once. Piece 1 is found at index 7, down
// + left + right, so only its top is open. An unknown number gives 0, the same as piece 15.
int PieceJoins(int piece) {
    switch (piece) {
    case 16: return kDown | kRight;
    case 17: return kDown | kLeft;
    case 18: return kUp | kRight;
    case 19: return kUp | kLeft;
    default: break;
    }
    for (int mask = 0; mask < 16; ++mask)
        if (kPieceOfMask[mask] == piece) return mask;
    return 0;
}

// The diagonal itself counts as inside, matching distance 0 in SidesOf; the two must change
// together. At x = 20, piece 16 is solid from y = 11 down.
bool PieceInside(int piece, int x, int y) {
    switch (piece) {
    case 16: return y >= 31 - x;
    case 17: return y >= x;
    case 18: return y <= x;
    case 19: return y <= 31 - x;
    default: return true;
    }
}

// Gives a single tile unless the style asks for 20 pieces. The drawing code uses 31 and 32
// directly, so it depends on kCell being 32. A 20-piece sheet with an unknown style comes back
// with nothing drawn on it.
Canvas DrawSheet(const SheetStyle& s) {
    if (s.pieces != 20) {
        Canvas c(kCell, kCell);
        if (s.style == "world_decor") {
            DrawArt(c, 0, 0, kCell, kCell, s.glyph, Rgba::Hex(s.base), s.name);
        } else {
            SingleTile(c, s);
        }
        return c;
    }
    Canvas c(kCell * 5, kCell * 4);
    const Rgba base = Rgba::Hex(s.base);
    for (int p = 0; p < 20; ++p) {
        // Pieces fill the sheet row by row, five to a row: piece 7 has column 2 and row 1, so it
        // starts at (64, 32).
        const int ox = (p % 5) * kCell, oy = (p / 5) * kCell;
        if (s.style == "ground") {
            // Without a top colour the layer is still drawn, in shades of the base colour.
            GroundPiece(c, ox, oy, p, base, Rgba::Hex(s.top.empty() ? s.base : s.top), s.pattern, 5);
        } else if (s.style == "world_ground") {
            GroundPiece(c, ox, oy, p, base.Scaled(0.9f), base.Scaled(1.1f), "dots", 3);
        } else if (s.style == "world_edge") {
            // The shading map: a cliff face under open bottoms, nothing elsewhere.
            for (int y = 0; y < kCell; ++y)
                for (int x = 0; x < kCell; ++x) {
                    if (!PieceInside(p, x, y)) continue;
                    const Sides sd = SidesOf(p, x, y);
                    // A joined bottom is kFar and draws nothing. On an open one the two lowest
                    // rows are darkest and the six above them lighter; under a ceiling slope the
                    // band follows the diagonal.
                    if (sd.bottom < 8) c.Put(ox + x, oy + y, base.Scaled(sd.bottom < 2 ? 0.35f : 0.55f).WithAlpha(230));
                }
        } else if (s.style == "fluid" || s.style == "world_fluid") {
            FluidPiece(c, ox, oy, p, base);
        } else if (s.style == "world_path") {
            BlobPiece(c, ox, oy, p, base, "path");
        } else if (s.style == "decor") {
            if (s.shape == "blob") BlobPiece(c, ox, oy, p, base, s.glyph);
            else if (s.shape == "wall") WallPiece(c, ox, oy, p, base, s.glyph);
            else if (s.shape == "sprite") DrawArt(c, ox, oy, kCell, kCell, s.glyph, base, s.name);
            else LinePiece(c, ox, oy, p, base, s.shape, s.glyph);
        }
    }
    return c;
}

} // namespace assetgen
