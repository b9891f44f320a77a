// Frames kept as lists of draw calls, and drawn and shown only where they
// differ from the frame on the screen. See sdl_frame_record.h.
//
// Why the partial update is exact: a pixel's colour depends only on the
// calls that touch it, in their order. The calls of two frames are matched
// in order (their common start and end, and a shortest edit script between
// the rest); a pixel that no unmatched call touches is touched by the same
// calls in the same order in both frames, so it keeps its colour. Inside
// the unmatched calls' boxes the board's picture is drawn again from its
// clear, clipped to each box, by the calls that reach the box; only those
// boxes are sent on to the window: everywhere else the window already shows
// those very pixels.

#include "sdl_frame_record.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform_common.h"
#include "sdl_platform.h"

namespace sdlplatform {
namespace {

static_assert(sizeof(DrawCommand) == 17 * 4 + 2 * sizeof(SDL_Rect),
              "draw calls are compared byte by byte: no padding allowed");

// DrawText sends glyph runs to the renderer in batches of this many.
constexpr int TEXT_RECT_BATCH = 256;
// Past this many edits between two frames, the changed calls are taken as
// one box instead of being told apart.
constexpr int MAX_EDIT_DISTANCE = 64;
// Each box replays every call that reaches it: past this many, one box
// around them all costs less.
constexpr std::size_t MAX_AREAS = 16;
// Beyond this share of the frame, drawing and showing it whole costs no more.
constexpr double MAX_PARTIAL_SHARE = 0.5;

ScreenState &Screen() {
    return Platform().screen;
}

std::uint32_t PackColor(Color color) {
    return static_cast<std::uint32_t>(color.r) | static_cast<std::uint32_t>(color.g) << 8 |
           static_cast<std::uint32_t>(color.b) << 16 | static_cast<std::uint32_t>(color.a) << 24;
}

Color UnpackColor(std::uint32_t packed) {
    return Color{static_cast<unsigned char>(packed & 0xffu),
                 static_cast<unsigned char>(packed >> 8 & 0xffu),
                 static_cast<unsigned char>(packed >> 16 & 0xffu),
                 static_cast<unsigned char>(packed >> 24 & 0xffu)};
}

SDL_Rect WholeFrame() {
    const auto &video = Platform().video;
    return SDL_Rect{0, 0, video.logicalWidth, video.logicalHeight};
}

bool IsEmpty(const SDL_Rect &rect) {
    return rect.w <= 0 || rect.h <= 0;
}

SDL_Rect ClipToFrame(const SDL_Rect &rect) {
    const SDL_Rect frame = WholeFrame();
    SDL_Rect clipped{};
    if (SDL_IntersectRect(&rect, &frame, &clipped) != SDL_TRUE) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return clipped;
}

SDL_Rect Union(const SDL_Rect &a, const SDL_Rect &b) {
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    SDL_Rect joined{};
    SDL_UnionRect(&a, &b, &joined);
    return joined;
}

bool Overlap(const SDL_Rect &a, const SDL_Rect &b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

long long Area(const SDL_Rect &rect) {
    return IsEmpty(rect) ? 0 : static_cast<long long>(rect.w) * rect.h;
}

// Every pixel the renderer can fill for a rectangle given in floats (it
// truncates the corner and the size, and makes a zero size one pixel), with
// a pixel to spare on each side.
SDL_Rect CoverFloatRect(float left, float top, float right, float bottom) {
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
        !std::isfinite(bottom)) {
        return WholeFrame();
    }
    const int x0 = FloorToInt(std::min(left, right)) - 1;
    const int y0 = FloorToInt(std::min(top, bottom)) - 1;
    const int x1 = CeilToInt(std::max(left, right)) + 2;
    const int y1 = CeilToInt(std::max(top, bottom)) + 2;
    return ClipToFrame(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

SDL_Rect TextureBounds(const DrawCommand &call) {
    const float left = call.x - call.originX;
    const float top = call.y - call.originY;
    if (call.rotation == 0.0f) {
        return CoverFloatRect(left, top, left + call.width, top + call.height);
    }
    // Turned about (x, y): the circle through the farthest corner holds it.
    const float reachX = std::max(std::fabs(call.originX), std::fabs(call.width - call.originX));
    const float reachY = std::max(std::fabs(call.originY), std::fabs(call.height - call.originY));
    const float radius = std::hypot(reachX, reachY) + 1.0f;
    return CoverFloatRect(call.x - radius, call.y - radius, call.x + radius, call.y + radius);
}

constexpr SDL_Rect CUT_ANYWHERE{0, 0, 1, 1};
constexpr SDL_Rect CUT_NOWHERE{0, 0, 0, 0};
// The renderer steps through a stretched picture in 16.16 fixed point.
constexpr long long FIXED_ONE = 1 << 16;
// Beyond this a picture's place is not turned into whole pixels.
constexpr float MAX_GRID_COORDINATE = 1.0e6f;

// A clip restarts that stepping where it cuts a picture stretched along an
// axis. Cut between two of the picture's pixels, it lands on the pixels a
// whole drawing lands on as long as the error the truncated step gathers
// up to the picture's last pixel stays within half a step; cut anywhere
// else, it does not. Pictures copied one to one, turned or mirrored
// (stretched before they are placed) come out the same wherever they are cut.
bool CutsOnPixelsKeepStepping(int sourceSize, int step) {
    const long long fixedStep = FIXED_ONE / step;
    return (FIXED_ONE - fixedStep * step) * (sourceSize - 1) <= fixedStep / 2;
}

SDL_Rect CutGrid(const DrawCommand &call) {
    if (call.rotation != 0.0f || call.sourceWidth < 0 || call.sourceHeight < 0) {
        return CUT_ANYWHERE;
    }
    const float left = call.x - call.originX;
    const float top = call.y - call.originY;
    for (const float value : {left, top, call.width, call.height}) {
        if (!(std::fabs(value) < MAX_GRID_COORDINATE)) {
            return CUT_NOWHERE;
        }
    }
    // The renderer truncates the destination and rounds the source.
    const SDL_Rect dest{static_cast<int>(left), static_cast<int>(top), static_cast<int>(call.width),
                        static_cast<int>(call.height)};
    const SDL_Rect source{RoundToInt(call.sourceX), RoundToInt(call.sourceY),
                          RoundToInt(call.sourceWidth), RoundToInt(call.sourceHeight)};
    if (dest.w == source.w && dest.h == source.h) {
        return CUT_ANYWHERE;
    }
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(TextureFromId(call.textureId), nullptr, nullptr, &textureWidth,
                     &textureHeight);
    if (source.w <= 0 || source.h <= 0 || dest.w % source.w != 0 || dest.h % source.h != 0 ||
        source.x < 0 || source.y < 0 || source.x + source.w > textureWidth ||
        source.y + source.h > textureHeight) {
        return CUT_NOWHERE;
    }
    const SDL_Rect grid{dest.x, dest.y, dest.w / source.w, dest.h / source.h};
    if (!CutsOnPixelsKeepStepping(source.w, grid.w) ||
        !CutsOnPixelsKeepStepping(source.h, grid.h)) {
        return CUT_NOWHERE;
    }
    return grid;
}

const char *CallText(const FrameRecord &record, const DrawCommand &call) {
    return record.text.c_str() + call.textStart;
}

bool SameCall(const FrameRecord &recordA, const DrawCommand &a, const FrameRecord &recordB,
              const DrawCommand &b) {
    if (std::memcmp(&a, &b, offsetof(DrawCommand, textStart)) != 0) {
        return false;
    }
    return a.kind != DrawKind::TEXT ||
           std::memcmp(CallText(recordA, a), CallText(recordB, b), a.textLength) == 0;
}

bool SameCallAt(const FrameRecord &a, std::size_t indexA, const FrameRecord &b,
                std::size_t indexB) {
    return SameCall(a, a.commands[indexA], b, b.commands[indexB]);
}

// ---- Carrying calls out --------------------------------------------------

void SetDrawColor(SDL_Renderer *renderer, std::uint32_t packed) {
    const Color color = UnpackColor(packed);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
}

void CarryOutTexture(SDL_Renderer *renderer, const DrawCommand &call) {
    SDL_Texture *texture = TextureFromId(call.textureId);
    if (texture == nullptr) {
        return;
    }
    int flip = SDL_FLIP_NONE;
    float sourceWidth = call.sourceWidth;
    float sourceHeight = call.sourceHeight;
    if (sourceWidth < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        sourceWidth = -sourceWidth;
    }
    if (sourceHeight < 0) {
        flip |= SDL_FLIP_VERTICAL;
        sourceHeight = -sourceHeight;
    }
    const SDL_Rect sourceRect{RoundToInt(call.sourceX), RoundToInt(call.sourceY),
                              RoundToInt(sourceWidth), RoundToInt(sourceHeight)};
    const SDL_FRect destRect{call.x - call.originX, call.y - call.originY, call.width, call.height};
    const Color tint = UnpackColor(call.color);
    SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(texture, tint.a);
    if (call.rotation == 0.0f && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer, texture, &sourceRect, &destRect);
        return;
    }
    const SDL_FPoint center{call.originX, call.originY};
    SDL_RenderCopyExF(renderer, texture, &sourceRect, &destRect, call.rotation, &center,
                      static_cast<SDL_RendererFlip>(flip));
}

void CarryOutText(SDL_Renderer *renderer, const FrameRecord &record, const DrawCommand &call) {
    SetDrawColor(renderer, call.color);
    SDL_Rect batch[TEXT_RECT_BATCH];
    int batched = 0;
    ForEachTextInkRect(CallText(record, call), static_cast<int>(call.x), static_cast<int>(call.y),
                       call.fontSize, [&](int x, int y, int width, int height) {
                           batch[batched++] = SDL_Rect{x, y, width, height};
                           if (batched == TEXT_RECT_BATCH) {
                               SDL_RenderFillRects(renderer, batch, batched);
                               batched = 0;
                           }
                       });
    if (batched > 0) {
        SDL_RenderFillRects(renderer, batch, batched);
    }
}

void CarryOut(SDL_Renderer *renderer, const FrameRecord &record, const DrawCommand &call) {
    switch (call.kind) {
        case DrawKind::CLEAR:
            SetDrawColor(renderer, call.color);
            SDL_RenderClear(renderer);
            break;
        case DrawKind::FILL_RECT: {
            SetDrawColor(renderer, call.color);
            const SDL_FRect rect{call.x, call.y, call.width, call.height};
            SDL_RenderFillRectF(renderer, &rect);
            break;
        }
        case DrawKind::TEXTURE:
            CarryOutTexture(renderer, call);
            break;
        case DrawKind::TEXT:
            CarryOutText(renderer, record, call);
            break;
    }
}

void CarryOutRange(const FrameRecord &record, std::size_t begin, std::size_t end) {
    SDL_Renderer *renderer = Platform().video.renderer;
    for (std::size_t i = begin; i < end; ++i) {
        CarryOut(renderer, record, record.commands[i]);
    }
}

// ---- Telling two frames apart --------------------------------------------

void AddArea(std::vector<SDL_Rect> &areas, const SDL_Rect &area) {
    if (!IsEmpty(area)) {
        areas.push_back(area);
    }
}

void LimitAreas(std::vector<SDL_Rect> &areas) {
    if (areas.size() <= MAX_AREAS) {
        return;
    }
    SDL_Rect all{0, 0, 0, 0};
    for (const SDL_Rect &area : areas) {
        all = Union(all, area);
    }
    areas.assign(1, all);
}

// The calls of before[beginA, endA) and after[beginB, endB) left unmatched by
// a shortest edit script (Myers' algorithm), as boxes; false when more than
// MAX_EDIT_DISTANCE edits would be needed.
bool AddUnmatchedCalls(const FrameRecord &before, std::size_t beginA, std::size_t endA,
                       const FrameRecord &after, std::size_t beginB, std::size_t endB,
                       std::vector<SDL_Rect> &areas) {
    const int n = static_cast<int>(endA - beginA);
    const int m = static_cast<int>(endB - beginB);
    const int limit = std::min(n + m, MAX_EDIT_DISTANCE);
    const int offset = limit + 1;
    // furthest[offset + k]: how far along `before` the best path on diagonal k got.
    std::vector<int> furthest(static_cast<std::size_t>(2 * limit + 3), 0);
    std::vector<std::vector<int>> trace;
    const auto same = [&](int x, int y) {
        return SameCallAt(before, beginA + static_cast<std::size_t>(x), after,
                          beginB + static_cast<std::size_t>(y));
    };
    const auto at = [offset](const std::vector<int> &row, int k) -> int {
        return row[static_cast<std::size_t>(offset + k)];
    };
    int distance = -1;
    for (int d = 0; d <= limit && distance < 0; ++d) {
        trace.push_back(furthest);
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && at(furthest, k - 1) < at(furthest, k + 1));
            int x = down ? at(furthest, k + 1) : at(furthest, k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && same(x, y)) {
                ++x;
                ++y;
            }
            furthest[static_cast<std::size_t>(offset + k)] = x;
            if (x >= n && y >= m) {
                distance = d;
                break;
            }
        }
    }
    if (distance < 0) {
        return false;
    }
    // Walk back from the end: each step off the diagonal is one unmatched call.
    int x = n;
    int y = m;
    for (int d = distance; d > 0; --d) {
        const std::vector<int> &row = trace[static_cast<std::size_t>(d)];
        const int k = x - y;
        const bool down = k == -d || (k != d && at(row, k - 1) < at(row, k + 1));
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = at(row, previousK);
        const int previousY = previousX - previousK;
        if (down) {
            AddArea(areas, after.commands[beginB + static_cast<std::size_t>(previousY)].bounds);
        } else {
            AddArea(areas, before.commands[beginA + static_cast<std::size_t>(previousX)].bounds);
        }
        x = previousX;
        y = previousY;
    }
    return true;
}

void AddAllCalls(const FrameRecord &record, std::size_t begin, std::size_t end,
                 std::vector<SDL_Rect> &areas) {
    SDL_Rect all{0, 0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        all = Union(all, record.commands[i].bounds);
    }
    AddArea(areas, all);
}

// The boxes of the calls that differ between two frames that both start
// with a clear: none when the frames look the same, one box around all of
// them when they are too many to tell apart.
void ChangedAreas(const FrameRecord &before, const FrameRecord &after,
                  std::vector<SDL_Rect> &areas) {
    areas.clear();
    const std::size_t countA = before.commands.size();
    const std::size_t countB = after.commands.size();
    std::size_t prefix = 0;
    while (prefix < countA && prefix < countB && SameCallAt(before, prefix, after, prefix)) {
        ++prefix;
    }
    if (prefix == countA && prefix == countB) {
        return;
    }
    std::size_t suffix = 0;
    while (suffix < countA - prefix && suffix < countB - prefix &&
           SameCallAt(before, countA - 1 - suffix, after, countB - 1 - suffix)) {
        ++suffix;
    }
    const std::size_t endA = countA - suffix;
    const std::size_t endB = countB - suffix;
    if (!AddUnmatchedCalls(before, prefix, endA, after, prefix, endB, areas)) {
        areas.clear();
        AddAllCalls(before, prefix, endA, areas);
        AddAllCalls(after, prefix, endB, areas);
    }
    LimitAreas(areas);
}

// ---- Showing a frame -----------------------------------------------------

std::ptrdiff_t LastClear(const FrameRecord &record) {
    for (std::size_t i = record.commands.size(); i > 0; --i) {
        if (record.commands[i - 1].kind == DrawKind::CLEAR) {
            return static_cast<std::ptrdiff_t>(i - 1);
        }
    }
    return -1;
}

// Calls before the last clear leave no trace on the frame.
void DropCallsBefore(FrameRecord &record, std::ptrdiff_t clear) {
    if (clear > 0) {
        record.commands.erase(record.commands.begin(), record.commands.begin() + clear);
    }
}

void DrawWhole() {
    auto &screen = Screen();
    CarryOutRange(screen.drawing, 0, screen.drawing.commands.size());
    PresentFrame();
    screen.lastUpdate = FrameUpdate::FULL;
}

// Moves the box's edges that fall inside a call outwards, to the nearest
// lines of its cut grid along one axis.
void WidenToGrid(int &low, int &high, int origin, int step, int reachLow, int reachHigh) {
    if (step == 0) {
        low = std::min(low, reachLow);
        high = std::max(high, reachHigh);
        return;
    }
    if (low > origin && low < reachHigh) {
        low = origin + (low - origin) / step * step;
    }
    if (high > origin && high < reachHigh) {
        high = origin + (high - origin + step - 1) / step * step;
    }
}

// The box grown until it cuts no call of the frame off its cut grid.
SDL_Rect WidenOverCuts(const FrameRecord &record, SDL_Rect area) {
    bool widened = true;
    while (widened) {
        widened = false;
        for (const DrawCommand &call : record.commands) {
            if (!Overlap(call.bounds, area) || (call.cutGrid.w == 1 && call.cutGrid.h == 1)) {
                continue;
            }
            int left = area.x;
            int right = area.x + area.w;
            int top = area.y;
            int bottom = area.y + area.h;
            const SDL_Rect &grid = call.cutGrid;
            const SDL_Rect &reach = call.bounds;
            WidenToGrid(left, right, grid.x, grid.w, reach.x, reach.x + reach.w);
            WidenToGrid(top, bottom, grid.y, grid.h, reach.y, reach.y + reach.h);
            const SDL_Rect grown = ClipToFrame(SDL_Rect{left, top, right - left, bottom - top});
            if (!SDL_RectEquals(&grown, &area)) {
                area = grown;
                widened = true;
            }
        }
    }
    return area;
}

// Draws the box again from the frame's clear, with the calls that reach it,
// clipped to it.
void RedrawInside(const FrameRecord &record, const SDL_Rect &area) {
    SDL_Renderer *renderer = Platform().video.renderer;
    SDL_RenderSetClipRect(renderer, &area);
    for (const DrawCommand &call : record.commands) {
        if (!Overlap(call.bounds, area)) {
            continue;
        }
        if (call.kind == DrawKind::CLEAR) {
            // A clear ignores the clip: the box is filled, unblended, instead.
            SetDrawColor(renderer, call.color);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer, &area);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        } else {
            CarryOut(renderer, record, call);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Draws the frame again only inside the boxes, each widened over the cuts
// that would change a picture, and shows only them, unless they cover so
// much of it that drawing and sending it whole costs no more.
void DrawAndShowAreas(std::vector<SDL_Rect> &areas) {
    auto &screen = Screen();
    long long covered = 0;
    for (SDL_Rect &area : areas) {
        area = WidenOverCuts(screen.drawing, area);
        covered += Area(area);
    }
    if (static_cast<double>(covered) >
        MAX_PARTIAL_SHARE * static_cast<double>(Area(WholeFrame()))) {
        DrawWhole();
        return;
    }
    for (const SDL_Rect &area : areas) {
        RedrawInside(screen.drawing, area);
    }
    screen.lastUpdate =
        PresentAreas(areas, screen.lastShownRects) ? FrameUpdate::PARTIAL : FrameUpdate::FULL;
}

void StartNextFrame() {
    auto &screen = Screen();
    std::swap(screen.shown, screen.drawing);
    screen.drawing.commands.clear();
    screen.drawing.text.clear();
    screen.carriedOut = 0;
}

DrawCommand NewCall(DrawKind kind, Color color) {
    DrawCommand call{};
    call.kind = kind;
    call.color = PackColor(color);
    return call;
}

bool IsDrawing() {
    return Platform().video.renderer != nullptr;
}

}  // namespace

void RecordClear(Color color) {
    if (!IsDrawing()) {
        return;
    }
    DrawCommand call = NewCall(DrawKind::CLEAR, color);
    call.bounds = WholeFrame();
    Screen().drawing.commands.push_back(call);
}

void RecordFillRect(Rectangle rect, Color color) {
    if (!IsDrawing()) {
        return;
    }
    DrawCommand call = NewCall(DrawKind::FILL_RECT, color);
    call.x = rect.x;
    call.y = rect.y;
    call.width = rect.width;
    call.height = rect.height;
    call.bounds = CoverFloatRect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    Screen().drawing.commands.push_back(call);
}

void RecordTexture(unsigned int textureId, Rectangle source, Rectangle dest, Vector2 origin,
                   float rotation, Color tint) {
    if (!IsDrawing() || TextureFromId(textureId) == nullptr) {
        return;
    }
    DrawCommand call = NewCall(DrawKind::TEXTURE, tint);
    call.textureId = textureId;
    call.x = dest.x;
    call.y = dest.y;
    call.width = dest.width;
    call.height = dest.height;
    call.sourceX = source.x;
    call.sourceY = source.y;
    call.sourceWidth = source.width;
    call.sourceHeight = source.height;
    call.originX = origin.x;
    call.originY = origin.y;
    call.rotation = rotation;
    call.bounds = TextureBounds(call);
    call.cutGrid = CutGrid(call);
    Screen().drawing.commands.push_back(call);
}

void RecordText(const char *text, int posX, int posY, int fontSize, Color color) {
    if (!IsDrawing() || text == nullptr) {
        return;
    }
    FrameRecord &drawing = Screen().drawing;
    DrawCommand call = NewCall(DrawKind::TEXT, color);
    call.x = static_cast<float>(posX);
    call.y = static_cast<float>(posY);
    call.fontSize = fontSize;
    call.textLength = static_cast<std::uint32_t>(std::strlen(text));
    call.textStart = static_cast<std::uint32_t>(drawing.text.size());
    drawing.text.append(text, call.textLength);
    drawing.text.push_back('\0');
    // The ink stays within the glyphs' advances and the font's cell height.
    const int height = FontUnitsToPixels(FONT_CELL_HEIGHT, EffectiveFontSize(fontSize));
    call.bounds = ClipToFrame(SDL_Rect{posX, posY, MeasureText(text, fontSize) + 1, height});
    drawing.commands.push_back(call);
}

void CarryOutPendingDrawing() {
    auto &screen = Screen();
    if (!IsDrawing() || screen.carriedOut == screen.drawing.commands.size()) {
        return;
    }
    if (screen.carriedOut == 0) {
        PrepareDrawingSurface();  // for the window's size now
    }
    CarryOutRange(screen.drawing, screen.carriedOut, screen.drawing.commands.size());
    screen.carriedOut = screen.drawing.commands.size();
}

void CarryOutPendingAndForgetShownFrame() {
    CarryOutPendingDrawing();
    Screen().shownValid = false;
}

void ForgetShownFrame() {
    Screen().shownValid = false;
}

namespace {

// A window resized since the last frame holds none of it any more, whether
// or not its event has been read yet.
void NoteWindowSize() {
    auto &screen = Screen();
    SDL_Point size{0, 0};
    SDL_GetWindowSize(Platform().video.window, &size.x, &size.y);
    if (size.x != screen.shownWindowSize.x || size.y != screen.shownWindowSize.y) {
        screen.shownValid = false;
        screen.shownWindowSize = size;
    }
}

}  // namespace

void ShowFrame() {
    NoteWindowSize();
    auto &screen = Screen();
    FrameRecord &drawing = screen.drawing;
    const std::ptrdiff_t clear = LastClear(drawing);
    screen.lastShownRects.clear();
    if (screen.carriedOut > 0 || clear < 0) {
        // Already partly on the canvas, or drawn over whatever was there.
        CarryOutPendingDrawing();
        PresentFrame();
        screen.lastUpdate = FrameUpdate::FULL;
        DropCallsBefore(drawing, clear);
        screen.shownValid = clear >= 0;
        StartNextFrame();
        return;
    }
    DropCallsBefore(drawing, clear);
    PrepareDrawingSurface();  // for the window's size now
    std::vector<SDL_Rect> areas;
    if (screen.alwaysPresent || !screen.shownValid) {
        DrawWhole();
    } else if (ChangedAreas(screen.shown, drawing, areas); areas.empty()) {
        // Nothing that differs touches a pixel of the window.
        screen.lastUpdate = FrameUpdate::SKIPPED;
    } else {
        DrawAndShowAreas(areas);
    }
    screen.shownValid = true;
    StartNextFrame();
}

}  // namespace sdlplatform
