/*
 * Paints draw commands on the CPU into a picture in memory. execute fills a float buffer with the
 * background, follows the clip commands and splits each quad into two triangles; drawTriangle
 * finds the covered pixels, samples the texture and blends. Only at the end is the buffer rounded
 * into the 8-bit picture, which pixelAt and savePng read, so they show the last finished execute.
 * Commands use design coordinates with y up, while pixel rows count downwards; toPixels converts
 * between them.
 */
#include "engine/RasterRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/ImageWriter.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace bw {

namespace {

float factor(uint32_t f, float srcAlpha) {
    switch (f) {
        case blend::ZERO: return 0;
        case blend::SRC_ALPHA: return srcAlpha;
        case blend::ONE_MINUS_SRC_ALPHA: return 1 - srcAlpha;
        default: return 1;  // ONE, and what the window backend also treats as ONE
    }
}

// Premultiplied texel in 0..1 at normalised (u, v), v = 0 at the top row.
void sample(Texture& texture, float u, float v, bool nearest, float out[4]) {
    const auto& px = texture.pixels();
    const int w = texture.getPixelsWide(), h = texture.getPixelsHigh();
    // A texture whose pixel buffer is too short for its size reads as transparent instead of being
    // indexed past its end.
    if (w <= 0 || h <= 0 || px.size() < static_cast<size_t>(w) * h * 4) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return px[(static_cast<size_t>(y) * w + x) * 4 + c] / 255.0f;
    };
    // Kept within a texel of the edges (which clamp anyway), so the casts below stay defined.
    const float fx = std::isfinite(u) ? std::clamp(u * w - 0.5f, -1.0f, float(w)) : 0.0f;
    const float fy = std::isfinite(v) ? std::clamp(v * h - 0.5f, -1.0f, float(h)) : 0.0f;
    if (nearest) {
        // Adding the half back undoes the shift to texel centres: with 4 texels across, u = 0.5
        // picks texel 2.
        const int x = static_cast<int>(std::floor(fx + 0.5f)), y = static_cast<int>(std::floor(fy + 0.5f));
        for (int c = 0; c < 4; ++c) out[c] = texel(x, y, c);
        return;
    }
    // With 4 texels across, u = 0.5 gives fx = 1.5, so texels 1 and 2 count half each.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    for (int c = 0; c < 4; ++c) {
        const float top = texel(x0, y0, c) * (1 - tx) + texel(x0 + 1, y0, c) * tx;
        const float bottom = texel(x0, y0 + 1, c) * (1 - tx) + texel(x0 + 1, y0 + 1, c) * tx;
        out[c] = top * (1 - ty) + bottom * ty;
    }
}

// Twice the signed area of the triangle a, b, p. The sign tells on which side of the line from a
// to b the point lies; with y down, positive means clockwise on screen.
float edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

RasterRenderer::RasterRenderer(const Size& design, int pixelsWide, int pixelsHigh, Color3B background)
    : _design(design), _width(std::max(pixelsWide, 1)), _height(std::max(pixelsHigh, 1)), _background(background) {
    // Opaque white until the first execute.
    _rgba.assign(static_cast<size_t>(_width) * _height * 4, 255);
}

// For a 100 by 100 design on 200 by 200 pixels, (10, 80) becomes (20, 40). A design side of zero
// uses scale 1 to avoid the division.
Vec2 RasterRenderer::toPixels(const Vec2& p) const {
    const float sx = _design.width > 0 ? _width / _design.width : 1;
    const float sy = _design.height > 0 ? _height / _design.height : 1;
    return {p.x * sx, (_design.height - p.y) * sy};
}

RasterRenderer::PixelRect RasterRenderer::clipToPixels(const Rect& r) const {
    const Vec2 a = toPixels({r.getMinX(), r.getMaxY()}), b = toPixels({r.getMaxX(), r.getMinY()});
    // A pixel belongs to the clip when its centre does.
    auto lo = [](float v, int n) { return static_cast<int>(std::ceil(std::clamp(v - 0.5f, 0.0f, float(n)))); };
    // The ranges exclude their end: a clip from 1.5 to 3.5 gives 1 and 3, so pixels 1 and 2 are
    // painted, and a clip starting at 3.5 takes over at pixel 3.
    return {lo(a.x, _width), lo(a.y, _height), lo(b.x, _width), lo(b.y, _height)};
}

void RasterRenderer::execute(const std::vector<DrawCommand>& commands) {
    ++_frames;
    const size_t count = static_cast<size_t>(_width) * _height;
    // The loop below overwrites every value, so nothing from the previous frame survives.
    _accum.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        _accum[i * 4 + 0] = _background.r / 255.0f;
        _accum[i * 4 + 1] = _background.g / 255.0f;
        _accum[i * 4 + 2] = _background.b / 255.0f;
        _accum[i * 4 + 3] = 1;
    }
    const PixelRect whole{0, 0, _width, _height};
    // Starting from the whole picture keeps a clip left open by an earlier frame from affecting
    // this one.
    _clip = whole;
    for (const DrawCommand& cmd : commands) {
        switch (cmd.type) {
            case DrawCommandType::PushClip: _clip = clipToPixels(cmd.clip); break;
            // No stack is kept here: the pop command itself carries the enclosing clip, if there
            // is one.
            case DrawCommandType::PopClip: _clip = cmd.clipActive ? clipToPixels(cmd.clip) : whole; break;
            case DrawCommandType::Quad: {
                const QuadCommand& q = cmd.quad;
                Vertex v[4];
                for (int i = 0; i < 4; ++i) {
                    const Vec2 p = toPixels(q.corners[i]);
                    v[i] = {p.x, p.y, q.texCoords[i].x, q.texCoords[i].y};
                }
                // Both halves share the diagonal between corners 1 and 2.
                drawTriangle(q, v[0], v[1], v[2]);
                drawTriangle(q, v[2], v[1], v[3]);
                break;
            }
        }
    }
    // Clamping waits until here, so sums above 1 are kept while blending. A channel of 0.5 becomes
    // 127.5 and rounds to 128.
    for (size_t i = 0; i < count * 4; ++i)
        _rgba[i] = (i % 4 == 3) ? 255
                                : static_cast<uint8_t>(std::lround(std::clamp(_accum[i], 0.0f, 1.0f) * 255.0f));
}

void RasterRenderer::drawTriangle(const QuadCommand& q, const Vertex& a, const Vertex& b0, const Vertex& c0) {
    float area = edge(a.x, a.y, b0.x, b0.y, c0.x, c0.y);
    if (area == 0 || !std::isfinite(area)) return;  // degenerate (the triangle half of a radial bar)
    // One winding for all, so the fill rule below is the same for every edge.
    const Vertex& b = area > 0 ? b0 : c0;
    const Vertex& c = area > 0 ? c0 : b0;
    area = std::fabs(area);
    // Clamped as floats first: a node scaled far off the picture must not overflow an int.
    auto lo = [](float v, int limit) { return static_cast<int>(std::floor(std::clamp(v, 0.0f, float(limit)))); };
    auto hi = [](float v, int limit) { return static_cast<int>(std::ceil(std::clamp(v, 0.0f, float(limit)))); };
    // The triangle's bounding box cut to the clip; this alone enforces clipping, as the pixel loop
    // does not test it again.
    const int x0 = std::max(_clip.x0, lo(std::min({a.x, b.x, c.x}), _width));
    const int x1 = std::min(_clip.x1, hi(std::max({a.x, b.x, c.x}), _width));
    const int y0 = std::max(_clip.y0, lo(std::min({a.y, b.y, c.y}), _height));
    const int y1 = std::min(_clip.y1, hi(std::max({a.y, b.y, c.y}), _height));
    if (x0 >= x1 || y0 >= y1) return;

    // Shared edges of the two halves of a quad are painted once: a pixel centre exactly on an
    // edge belongs to the triangle only for "top" or "left" edges.
    auto owns = [](float w, const Vertex& p, const Vertex& q2) {
        if (w > 0) return true;
        if (w < 0) return false;
        // The neighbouring triangle walks the same edge the other way, so both signs flip and
        // exactly one of the two accepts the pixel.
        const float dx = q2.x - p.x, dy = q2.y - p.y;
        return dy < 0 || (dy == 0 && dx > 0);
    };
    // The colour is premultiplied like the pictures, unless the blend multiplies by the
    // source alpha itself (flat rectangles): doing both would square their opacity.
    const float opacity = q.opacity / 255.0f;
    // At half opacity, a flat rectangle blended by source alpha keeps its full colour here and is
    // halved in blendPixel; a textured quad is halved here.
    const float colourScale = !q.texture && q.blend.src == blend::SRC_ALPHA ? 1.0f : opacity;
    const float tint[4] = {q.color.r / 255.0f * colourScale, q.color.g / 255.0f * colourScale,
                           q.color.b / 255.0f * colourScale, opacity};
    auto* texture = const_cast<Texture*>(q.texture);
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f;
        for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f;
            // Each value is the weight of the corner opposite its edge. The three add up to area,
            // so dividing by it below gives shares that sum to 1.
            const float wa = edge(b.x, b.y, c.x, c.y, px, py);
            const float wb = edge(c.x, c.y, a.x, a.y, px, py);
            const float wc = edge(a.x, a.y, b.x, b.y, px, py);
            if (!owns(wa, b, c) || !owns(wb, c, a) || !owns(wc, a, b)) continue;
            float src[4] = {tint[0], tint[1], tint[2], tint[3]};
            if (texture) {
                const float u = (wa * a.u + wb * b.u + wc * c.u) / area;
                const float v = (wa * a.v + wb * b.v + wc * c.v) / area;
                float t[4];
                sample(*texture, u, v, q.nearest, t);
                // Texels are premultiplied too, so colour and alpha can be scaled channel by
                // channel.
                for (int k = 0; k < 4; ++k) src[k] *= t[k];
            }
            blendPixel(&_accum[(static_cast<size_t>(y) * _width + x) * 4], src, q.blend);
        }
    }
}

// Both factors come from the source alpha. The blend function governs colour only; alpha uses
// plain coverage, so over the opaque background it stays 1, as in 0.25 + 1 × 0.75.
void RasterRenderer::blendPixel(float* dst, const float src[4], const BlendFunc& f) const {
    const float fs = factor(f.src, src[3]), fd = factor(f.dst, src[3]);
    for (int k = 0; k < 3; ++k) dst[k] = src[k] * fs + dst[k] * fd;
    dst[3] = src[3] + dst[3] * (1 - src[3]);
}

Color4B RasterRenderer::pixelAt(int x, int y) const {
    // Painted pixels are opaque, so a zero alpha tells the caller that the position was outside
    // the picture.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
    const size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    return {_rgba[i], _rgba[i + 1], _rgba[i + 2], _rgba[i + 3]};
}

Color4B RasterRenderer::pixelAtDesign(const Vec2& point) const {
    const Vec2 p = toPixels(point);
    // floor matters left of and above the picture: a bare cast would turn -0.5 into 0 and report
    // an edge pixel.
    return pixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool RasterRenderer::savePng(const std::string& path) const {
    if (writePng(path, _width, _height, _rgba)) return true;
    logf("picture: cannot write [%s]", path.c_str());
    return false;
}

}  // namespace bw
