// Pieces of the raylib-style API that do not depend on a window: the pixel
// font and its text measurement, formatted text, the rectangle tests, the
// seeded random integers and the picture drawn for a missing one. The
// SDL2 layer, the browser layer and the scripted twin build on these, so text
// is measured the same way wherever the game runs.
#ifndef COILRUSH_PLATFORM_COMMON_H
#define COILRUSH_PLATFORM_COMMON_H

#include <cstdint>

#include "raylib.h"

// ---- Pixel font ------------------------------------------------------------

// Every glyph sits in a cell FONT_CELL_HEIGHT units high: one blank row on
// top, capitals on the next seven, descenders on the last two. At font size
// FONT_BASE_SIZE one unit is one pixel; other sizes scale by fontSize / 10.
inline constexpr int FONT_BASE_SIZE = 10;
inline constexpr int FONT_CELL_HEIGHT = 10;
inline constexpr int FONT_MAX_GLYPH_WIDTH = 8;

struct FontGlyph {
    int width;  // advance in font units; the ink never leaves these columns
    std::uint8_t rows[FONT_CELL_HEIGHT];  // bit c set: column c is inked
};

// The glyph drawn for a character. Characters outside printable ASCII are
// drawn as '?'.
const FontGlyph &GetFontGlyph(char character);
bool IsGlyphPixelInked(const FontGlyph &glyph, int column, int row);

// Font sizes under FONT_BASE_SIZE are drawn and measured at FONT_BASE_SIZE,
// so glyphs never lose their rows.
int EffectiveFontSize(int fontSize);
// Whole pixels between two glyphs.
int GlyphSpacingPixels(int fontSize);
// Pixel offset of font unit `units` from a glyph's edge: units * size / 10,
// rounded down. Columns and rows both use it, so a glyph's pixels tile with
// no gaps and no overlaps at any size.
int FontUnitsToPixels(int units, int fontSize);
int GlyphAdvancePixels(const FontGlyph &glyph, int fontSize);

// Calls emit(x, y, width, height) for each filled rectangle that makes up the
// text drawn with its top-left corner at (posX, posY). Each rectangle is one
// horizontal run of inked columns of one glyph row, scaled to the font size.
// MeasureText(text, fontSize) is exactly the distance from posX to the end of
// the last glyph's advance.
template <typename Emit>
void ForEachTextInkRect(const char *text, int posX, int posY, int fontSize, Emit &&emit) {
    if (text == nullptr) {
        return;
    }
    const int size = EffectiveFontSize(fontSize);
    const int spacing = GlyphSpacingPixels(size);
    int penX = posX;
    for (const char *c = text; *c != '\0'; ++c) {
        const FontGlyph &glyph = GetFontGlyph(*c);
        for (int row = 0; row < FONT_CELL_HEIGHT; ++row) {
            const int top = posY + FontUnitsToPixels(row, size);
            const int bottom = posY + FontUnitsToPixels(row + 1, size);
            int column = 0;
            while (column < glyph.width) {
                if (!IsGlyphPixelInked(glyph, column, row)) {
                    ++column;
                    continue;
                }
                const int runStart = column;
                while (column < glyph.width && IsGlyphPixelInked(glyph, column, row)) {
                    ++column;
                }
                const int left = penX + FontUnitsToPixels(runStart, size);
                const int right = penX + FontUnitsToPixels(column, size);
                emit(left, top, right - left, bottom - top);
            }
        }
        penX += GlyphAdvancePixels(glyph, size) + spacing;
    }
}

// ---- Pixel coordinates -------------------------------------------------------

// The game's float coordinates become whole pixels through these. Values are
// first held within +-COORDINATE_LIMIT, far beyond any window, so that the
// conversion to int is always defined.
inline constexpr float COORDINATE_LIMIT = 1.0e6f;

int FloorToInt(float value);
int CeilToInt(float value);
int RoundToInt(float value);     // halves away from zero
int TruncateToInt(float value);  // toward zero, as SDL's renderer cuts a float rectangle

// ---- Placeholder picture ---------------------------------------------------

// A picture that failed to load is drawn as this checkerboard, stretched to
// wherever the picture would have gone, so that nothing on the board (a skull
// least of all) is ever invisible. Its size, its squares (in texels) and its
// two colours:
inline constexpr int PLACEHOLDER_SIZE = 16;
inline constexpr int PLACEHOLDER_SQUARE = 4;
inline constexpr Color PLACEHOLDER_LIGHT = {255, 0, 255, 255};  // magenta
inline constexpr Color PLACEHOLDER_DARK = {0, 0, 0, 255};

// The checkerboard as RGBA bytes, row by row, the top-left square light.
inline constexpr int PLACEHOLDER_BYTES = PLACEHOLDER_SIZE * PLACEHOLDER_SIZE * 4;
void FillPlaceholderPixels(unsigned char (&rgba)[PLACEHOLDER_BYTES]);

// ---- Files -----------------------------------------------------------------

// The running program's folder, with a trailing slash, as the system names
// it; "./" where it cannot tell. Each layer answers GetApplicationDirectory
// with its own means first and this as the fallback.
const char *ProgramFolderFromSystem();

// ---- The board in a window of any size ----------------------------------------

// Where the square board of `boardSize` pixels is shown in a window: centred,
// as large as fits, with plain bars around it. From one window pixel per board
// pixel up, the scale is a whole number (every board pixel the same square of
// window pixels, sharp); only a window too small for the board shrinks it by a
// fraction.
struct BoardPlacement {
    int x = 0;  // the board's top-left corner, in window pixels
    int y = 0;
    int size = 0;            // its side, in window pixels
    bool wholeScale = true;  // size is a whole multiple of the board's
};

BoardPlacement PlaceBoard(int windowWidth, int windowHeight, int boardSize);
// A window pixel position in board coordinates; outside the board it lies
// beyond 0 or boardSize, as raylib reports a mouse outside its window.
Vector2 WindowToBoard(const BoardPlacement &placement, int boardSize, float x, float y);

// ---- Random numbers --------------------------------------------------------

// The game's own generator (PCG32), seeded by raylib's SetRandomSeed, which
// this file pair defines: nothing else that calls the C library's rand()
// can change the numbers a seed gives. DrawRandomValue returns a whole number
// from min to max, both included, from one draw; bounds given the wrong way
// round are swapped.
int DrawRandomValue(int min, int max);

#endif
