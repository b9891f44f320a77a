// Drawing on the page's 2D canvas, pictures the browser decoded, and reading
// the screen back. Rectangles and pictures land on whole pixels exactly as
// SDL's software renderer puts them (positions and sizes cut to whole
// pixels), text is the shared pixel font, and pictures are stretched with
// nearest-neighbour sampling, so the canvas shows the desktop's pixels.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform_common.h"
#include "web_platform.h"

namespace {

// DrawText sends glyph runs to the canvas in batches of this many.
constexpr int TEXT_RECT_BATCH = 256;

// clang-format off
EM_JS(void, ClearCanvas, (int r, int g, int b, int a), { CoilrushWeb.clear(r, g, b, a); });
EM_JS(void, FillCanvasRects, (const int *rects, int count, int r, int g, int b, int a), {
    CoilrushWeb.fillRects(HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4), r, g, b, a);
});
EM_JS(void, DrawCanvasTexture, (unsigned int id, int sx, int sy, int sw, int sh, int dx, int dy,
                                int dw, int dh, bool flipX, bool flipY, float originX,
                                float originY, float degrees, int alpha), {
    CoilrushWeb.drawTexture(id, sx, sy, sw, sh, dx, dy, dw, dh, flipX, flipY, originX, originY,
                            degrees, alpha);
});
EM_JS(unsigned int, LoadCanvasTexture, (const char *path), {
    return CoilrushWeb.loadTexture(UTF8ToString(path));
});
EM_JS(unsigned int, LoadPlaceholderTexture, (const char *path, const unsigned char *rgba, int size), {
    return CoilrushWeb.loadPlaceholder(UTF8ToString(path),
                                       HEAPU8.slice(rgba, rgba + size * size * 4), size);
});
EM_JS(int, TextureWidth, (unsigned int id), {
    var bitmap = CoilrushWeb.textures[id];
    return bitmap ? bitmap.width : 0;
});
EM_JS(int, TextureHeight, (unsigned int id), {
    var bitmap = CoilrushWeb.textures[id];
    return bitmap ? bitmap.height : 0;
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

void ClearBackground(Color color) {
    ClearCanvas(color.r, color.g, color.b, color.a);
}

void DrawRectangleRec(Rectangle rec, Color color) {
    const PixelRect rect = ToPixelRect(rec.x, rec.y, rec.width, rec.height);
    const int rects[4] = {rect.x, rect.y, rect.width, rect.height};
    FillCanvasRects(rects, 1, color.r, color.g, color.b, color.a);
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
    if (texture.id == 0) {
        return;
    }
    const bool flipX = source.width < 0;
    const bool flipY = source.height < 0;
    const PixelRect to = ToPixelRect(dest.x - origin.x, dest.y - origin.y, dest.width, dest.height);
    DrawCanvasTexture(texture.id, RoundToInt(source.x), RoundToInt(source.y),
                      RoundToInt(std::fabs(source.width)), RoundToInt(std::fabs(source.height)),
                      to.x, to.y, to.width, to.height, flipX, flipY, origin.x, origin.y, rotation,
                      tint.a);
}

void DrawText(const char *text, int posX, int posY, int fontSize, Color color) {
    if (text == nullptr) {
        return;
    }
    int batch[TEXT_RECT_BATCH * 4];
    int batched = 0;
    ForEachTextInkRect(text, posX, posY, fontSize, [&](int x, int y, int width, int height) {
        int *slot = batch + batched * 4;
        slot[0] = x;
        slot[1] = y;
        slot[2] = width;
        slot[3] = height;
        if (++batched == TEXT_RECT_BATCH) {
            FillCanvasRects(batch, batched, color.r, color.g, color.b, color.a);
            batched = 0;
        }
    });
    if (batched > 0) {
        FillCanvasRects(batch, batched, color.r, color.g, color.b, color.a);
    }
}

// Pictures are decoded by the browser while the page loads, before the game
// starts; a file that was missing or would not decode is drawn as the
// placeholder checkerboard, as on the desktop.
Texture2D LoadTexture(const char *fileName) {
    Texture2D texture{};
    if (fileName == nullptr || !webplatform::BrowserLayer().windowOpen) {
        return texture;
    }
    const std::string path = webplatform::BrowserAssetPath(fileName);
    texture.id = LoadCanvasTexture(path.c_str());
    if (texture.id == 0) {
        unsigned char placeholder[PLACEHOLDER_BYTES];
        FillPlaceholderPixels(placeholder);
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
        SaveCanvasPng(fileName);
    }
}
