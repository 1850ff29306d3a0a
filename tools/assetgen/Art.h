#pragma once
// The pictures of the catalogues: tile sheets (one tile, or the 20 pieces of a tile set),
// item and world-item icons, and the speaker instrument icons. One flat style: solid
// colours, a dark outline, a light top edge, patterns that repeat every 32 pixels so
// that pieces placed side by side continue each other.
#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

constexpr int kCell = 32;

// What a sheet record of the tile catalogue asks for.
struct SheetStyle {
    std::string name;
    int pieces = 1;
    std::string style;    // "ground", "fluid", "decor", a block or icon style, or a world style
    std::string shape;    // decorations: "sprite", "blob", "wall", "line", "line_h", "line_v", "pipe"
    std::string glyph;    // decorations and world decorations: the motif
    std::string base;     // main colour
    std::string top;      // ground: the colour of the top layer
    std::string pattern;  // ground: "dots", "cracks", "bricks", "stripes", "rivets", "none"
};

// Joined sides of a tile piece (8 up, 4 down, 2 left, 1 right) for the pieces 0-15,
// the two full sides for the slope pieces 16-19.
int PieceJoins(int piece);
// The piece's solid area: every pixel of pieces 0-15, a triangle for the slopes.
bool PieceInside(int piece, int x, int y);

// 160 x 128 for 20 pieces (five columns, four rows, piece 0 top left), else 32 x 32.
Canvas DrawSheet(const SheetStyle& sheet);

// An object or enemy picture of w x h pixels at (x, y) by its motif name; an unknown
// motif draws a badge with the label's initials.
void DrawArt(Canvas& c, int x, int y, int w, int h, const std::string& art, Rgba color, const std::string& label);

} // namespace assetgen
