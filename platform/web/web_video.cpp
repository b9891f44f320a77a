// Drawing on the page's 2D canvas, pictures the browser decoded, and reading
// the screen back. Rectangles and pictures land on whole pixels exactly as
// SDL's software renderer puts them (positions and sizes cut to whole
// pixels), text is the shared pixel font, and pictures are stretched with
// nearest-neighbour sampling, so the canvas shows the desktop's pixels.
//
// A frame's drawing is recorded here as a list of operations and handed to
// the browser when the frame ends, and only when it differs from the frame
// the canvas shows: the menu, and the frames between two snake steps, cost
// the browser nothing. The browser then repaints only what changed
// (web_repaint.js). Each operation is a code followed by its numbers:
//   clear:   r g b a
//   rects:   r g b a count x y width height ... (count numbers after it)
//   texture: id sx sy sw sh dx dy dw dh flipX flipY originX originY degrees
//            alpha (originX, originY and degrees as float bits)
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform_common.h"
#include "web_platform.h"

namespace {

enum DrawOp : std::int32_t { OP_CLEAR = 0, OP_RECTS = 1, OP_TEXTURE = 2 };

struct DrawList {
    std::vector<std::int32_t> frame;  // this frame's operations so far
    std::vector<std::int32_t> shown;  // what the canvas shows
    bool shownKnown = false;          // false once the canvas was painted otherwise
    bool recording = true;            // false while frames nobody will see run
};

DrawList drawList;

// clang-format off
EM_JS(void, ShowCanvasFrame, (const std::int32_t *ops, int count), {
    CoilrushWeb.presentFrame(HEAP32.slice(ops >> 2, (ops >> 2) + count));
});
EM_JS(void, PaintCanvasNow, (const std::int32_t *ops, int count), {
    CoilrushWeb.paintNow(HEAP32.slice(ops >> 2, (ops >> 2) + count));
});
EM_JS(unsigned int, LoadCanvasTexture, (const char *path, const unsigned char *rgba, int size), {
    return CoilrushWeb.loadTexture(UTF8ToString(path), HEAPU8.slice(rgba, rgba + size * size * 4),
                                   size);
});
EM_JS(unsigned int, LoadPlaceholderTexture, (const char *path, const unsigned char *rgba, int size), {
    return CoilrushWeb.loadPlaceholder(UTF8ToString(path),
                                       HEAPU8.slice(rgba, rgba + size * size * 4), size);
});
EM_JS(int, TextureWidth, (unsigned int id), {
    var size = CoilrushWeb.textureSizes[id];
    return size ? size[0] : 0;
});
EM_JS(int, TextureHeight, (unsigned int id), {
    var size = CoilrushWeb.textureSizes[id];
    return size ? size[1] : 0;
});
EM_JS(void, UnloadCanvasTexture, (unsigned int id), {
    if (id > 0 && id < CoilrushWeb.textures.length) CoilrushWeb.textures[id] = null;
});
// Copies pixels (width x height RGBA) into wasm memory: a picture by its
// asset path, or the screen when path is null. Returns a malloc'd block.
EM_JS(unsigned char *, ReadPixelsInto, (const char *path, int *width, int *height), {
    var pixels = null;
    var w = 0;
    var h = 0;
    if (path) {
        var bitmap = CoilrushWeb.pictures[UTF8ToString(path)];
        if (bitmap) {
            w = bitmap.width;
            h = bitmap.height;
            pixels = CoilrushWeb.readPixels(bitmap, w, h);
        }
    } else if (CoilrushWeb.canvas) {
        w = CoilrushWeb.canvas.width;
        h = CoilrushWeb.canvas.height;
        pixels = CoilrushWeb.screenPixels();
    }
    if (!pixels) return 0;
    var block = _malloc(pixels.length);
    if (!block) return 0;
    HEAPU8.set(pixels, block);
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    return block;
});
EM_JS(void, SaveCanvasPng, (const char *path), { CoilrushWeb.saveScreenshot(UTF8ToString(path)); });
// clang-format on

std::int32_t FloatBits(float value) {
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void RecordColor(Color color) {
    drawList.frame.insert(drawList.frame.end(), {color.r, color.g, color.b, color.a});
}

// Where a rects operation keeps its count, to be filled in once its
// rectangles are in.
std::size_t BeginRects(Color color) {
    drawList.frame.push_back(OP_RECTS);
    RecordColor(color);
    drawList.frame.push_back(0);
    return drawList.frame.size() - 1;
}

void EndRects(std::size_t countAt) {
    drawList.frame[countAt] = static_cast<std::int32_t>(drawList.frame.size() - countAt - 1);
}

// The screen as it is about to be read: the frame so far, painted now.
void PaintFrameSoFar() {
    PaintCanvasNow(drawList.frame.data(), static_cast<int>(drawList.frame.size()));
    drawList.shownKnown = false;
}

// As SDL's renderer takes a float rectangle: position and size cut toward
// zero, a size never below one pixel.
struct PixelRect {
    int x;
    int y;
    int width;
    int height;
};

PixelRect ToPixelRect(float x, float y, float width, float height) {
    return PixelRect{TruncateToInt(x), TruncateToInt(y), std::max(TruncateToInt(width), 1),
                     std::max(TruncateToInt(height), 1)};
}

Image ImageFromBlock(unsigned char *pixels, int width, int height) {
    Image image{};
    if (pixels == nullptr) {
        return image;
    }
    image.data = pixels;
    image.width = width;
    image.height = height;
    image.mipmaps = 1;
    image.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return image;
}

}  // namespace

namespace webplatform {

void SetDrawingShown(bool shown) {
    drawList.recording = shown;
}

// Ends a frame: its drawing goes to the browser unless the canvas already
// shows exactly that.
void PresentFrame() {
    if (!drawList.recording) {
        drawList.frame.clear();
        return;
    }
    if (!drawList.shownKnown || drawList.frame != drawList.shown) {
        ShowCanvasFrame(drawList.frame.data(), static_cast<int>(drawList.frame.size()));
        drawList.shown.swap(drawList.frame);
        drawList.shownKnown = true;
    }
    drawList.frame.clear();
}

}  // namespace webplatform

void ClearBackground(Color color) {
    if (drawList.recording) {
        drawList.frame.push_back(OP_CLEAR);
        RecordColor(color);
    }
}

void DrawRectangleRec(Rectangle rec, Color color) {
    if (!drawList.recording) {
        return;
    }
    const PixelRect rect = ToPixelRect(rec.x, rec.y, rec.width, rec.height);
    const std::size_t countAt = BeginRects(color);
    drawList.frame.insert(drawList.frame.end(), {rect.x, rect.y, rect.width, rect.height});
    EndRects(countAt);
}

void DrawRectangleV(Vector2 position, Vector2 size, Color color) {
    DrawRectangleRec(Rectangle{position.x, position.y, size.x, size.y}, color);
}

// The source part of the texture stretched over dest, turned by rotation
// degrees about origin (measured from dest's top-left corner). A negative
// source width or height mirrors the picture, as in raylib. The tint's
// colour is not applied (the game always draws with white); its alpha is.
void DrawTexturePro(Texture2D texture, Rectangle source, Rectangle dest, Vector2 origin,
                    float rotation, Color tint) {
    if (texture.id == 0 || tint.a == 0 || !drawList.recording) {
        return;
    }
    const bool flipX = source.width < 0;
    const bool flipY = source.height < 0;
    const PixelRect to = ToPixelRect(dest.x - origin.x, dest.y - origin.y, dest.width, dest.height);
    drawList.frame.insert(
        drawList.frame.end(),
        {OP_TEXTURE, static_cast<std::int32_t>(texture.id), RoundToInt(source.x),
         RoundToInt(source.y), RoundToInt(std::fabs(source.width)),
         RoundToInt(std::fabs(source.height)), to.x, to.y, to.width, to.height, flipX ? 1 : 0,
         flipY ? 1 : 0, FloatBits(origin.x), FloatBits(origin.y), FloatBits(rotation), tint.a});
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color) {
    if (text == nullptr || !drawList.recording) {
        return;
    }
    const std::size_t countAt = BeginRects(color);
    ForEachTextInkRect(text, posX, posY, fontSize, [](int x, int y, int width, int height) {
        drawList.frame.insert(drawList.frame.end(), {x, y, width, height});
    });
    EndRects(countAt);
}

// Pictures are fetched and decoded by the browser after the game has
// started; the texture of one still on its way has its size at once and its
// pixels when they arrive. A file that is missing or would not decode is
// drawn as the placeholder checkerboard, as on the desktop.
Texture2D LoadTexture(const char *fileName) {
    Texture2D texture{};
    if (fileName == nullptr || !webplatform::BrowserLayer().windowOpen) {
        return texture;
    }
    const std::string path = webplatform::BrowserAssetPath(fileName);
    unsigned char placeholder[PLACEHOLDER_BYTES];
    FillPlaceholderPixels(placeholder);
    texture.id = LoadCanvasTexture(path.c_str(), placeholder, PLACEHOLDER_SIZE);
    if (texture.id == 0) {
        texture.id = LoadPlaceholderTexture(path.c_str(), placeholder, PLACEHOLDER_SIZE);
    }
    if (texture.id == 0) {
        return texture;
    }
    texture.width = TextureWidth(texture.id);
    texture.height = TextureHeight(texture.id);
    texture.mipmaps = 1;
    texture.format = PIXELFORMAT_UNCOMPRESSED_R8G8B8A8;
    return texture;
}

void UnloadTexture(Texture2D texture) {
    UnloadCanvasTexture(texture.id);
}

Image LoadImage(const char *fileName) {
    if (fileName == nullptr) {
        return Image{};
    }
    int width = 0;
    int height = 0;
    unsigned char *pixels =
        ReadPixelsInto(webplatform::BrowserAssetPath(fileName).c_str(), &width, &height);
    return ImageFromBlock(pixels, width, height);
}

Image LoadImageFromScreen(void) {
    PaintFrameSoFar();
    int width = 0;
    int height = 0;
    unsigned char *pixels = ReadPixelsInto(nullptr, &width, &height);
    return ImageFromBlock(pixels, width, height);
}

void UnloadImage(Image image) {
    std::free(image.data);
}

// The PNG goes into the page's in-memory file system under fileName.
void TakeScreenshot(const char *fileName) {
    if (fileName != nullptr) {
        PaintFrameSoFar();
        SaveCanvasPng(fileName);
    }
}
