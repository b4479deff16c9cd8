#pragma once
// Headless backend that paints the draw list into an RGBA picture, so tests and tools can
// keep an image of a frame without a window. It follows the window backend's rules:
// premultiplied pictures, vertex colour times opacity, the quad's blend factors, clips.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Renderer.h"

namespace bw {

class RasterRenderer : public Renderer {
public:
    // A picture of `pixelsWide` × `pixelsHigh` showing the design area `design` (origin at
    // the bottom left), cleared to `background` (opaque) at every frame.
    RasterRenderer(const Size& design, int pixelsWide, int pixelsHigh, Color3B background = Color3B(0, 0, 0));

    int width() const { return _width; }
    int height() const { return _height; }
    // RGBA8 rows from the top, opaque (the background shows through transparent parts).
    const std::vector<uint8_t>& pixels() const { return _rgba; }
    Color4B pixelAt(int x, int y) const;
    // The pixel under a design point (y up).
    Color4B pixelAtDesign(const Vec2& point) const;
    unsigned frames() const { return _frames; }

    // Writes the last frame; false when the file cannot be written (logged).
    bool savePng(const std::string& path) const;

protected:
    void execute(const std::vector<DrawCommand>& commands) override;

private:
    struct PixelRect {
        int x0, y0, x1, y1;  // half-open
    };
    struct Vertex {
        float x, y;  // picture pixels, y down
        float u, v;
    };
    Vec2 toPixels(const Vec2& design) const;
    PixelRect clipToPixels(const Rect& design) const;
    void drawTriangle(const QuadCommand& quad, const Vertex& a, const Vertex& b, const Vertex& c);
    void blendPixel(float* dst, const float src[4], const BlendFunc& blend) const;

    Size _design;
    int _width, _height;
    Color3B _background;
    std::vector<float> _accum;  // premultiplied RGBA in 0..1 while painting
    std::vector<uint8_t> _rgba;
    PixelRect _clip{};
    unsigned _frames = 0;
};

}  // namespace bw
