// Draws the pictures the package names but does not ship: every image="images/….png"
// of the descriptions under ini/ that is missing from the package gets a generated
// picture (towers, creeps, projectiles, the hero, anything else as a plain badge).
// Run at build time, next to the map pictures.
//
//   bulwarkia-artgen --package DIR --out DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/ImageWriter.h"

namespace fs = std::filesystem;

namespace {

// The colour channels run from 0 to 255 but alpha from 0 to 1; blend() relies on this mix.
struct Color {
    float r, g, b, a;
};

// A small RGBA canvas with anti-aliased shapes drawn from signed distances.
class Canvas {
public:
    // Four bytes per pixel, row by row, all starting at zero, so untouched pixels stay fully
    // transparent.
    Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h * 4, 0) {}
    int width() const { return _w; }
    int height() const { return _h; }

    // Takes a function giving the distance in pixels from a point to the shape's edge, negative
    // inside. It is sampled at pixel centres, and the half pixel on either side of the edge
    // becomes a ramp: a distance of -0.5 gives full cover, 0 gives half and 0.5 gives none. Only
    // pixels of the canvas are visited, so a shape may reach past its border and is cut off there.
    template <class Distance>
    void fill(const Color& c, Distance dist) {
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x) {
                float d = dist(x + 0.5f, y + 0.5f);
                float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover > 0) blend(x, y, c, cover);
            }
    }
    void circle(float cx, float cy, float r, const Color& c) {
        fill(c, [&](float x, float y) { return std::hypot(x - cx, y - cy) - r; });
    }
    // The stroke is centred on the radius: r = 10 with width = 4 covers distances 8 to 12 from the
    // centre.
    void ring(float cx, float cy, float r, float width, const Color& c) {
        fill(c, [&](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; });
    }
    void box(float x0, float y0, float x1, float y1, float radius, const Color& c) {
        // The half sizes are shrunk by the corner radius, and the distance to that inner core less
        // the radius gives the rounded edge. For corners (10, 40) and (54, 72) with radius 6, hx
        // is 16 and hy is 10; the point (53, 56) gives dx = 5, so 5 - 6 = -1, one pixel inside.
        // The core itself yields -radius, so a radius below 0.5 would leave the interior only
        // partly covered.
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
        fill(c, [&](float x, float y) {
            float dx = std::max(std::fabs(x - cx) - hx, 0.0f), dy = std::max(std::fabs(y - cy) - hy, 0.0f);
            return std::hypot(dx, dy) - radius;
        });
    }
    // A convex polygon, corners in either winding order.
    void polygon(const std::vector<std::pair<float, float>>& pts, const Color& c) {
        // The shoelace sum gives twice the signed area. Only its sign is used, to make the edge
        // distances below negative inside for either winding.
        float area = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            area += ax * by - bx * ay;
        }
        const float winding = area < 0 ? -1.0f : 1.0f;
        fill(c, [&](float x, float y) {
            // A point is inside only if it lies behind every edge, so the largest edge distance
            // decides; this holds for convex shapes only. Repeated corners are skipped because
            // their zero length would divide by zero. At least one edge must have a length, or the
            // start value would count the whole canvas as inside.
            float worst = -1e9f;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
                if (len <= 0) continue;
                // Signed distance to the edge's line, positive outside.
                float d = winding * ((x - ax) * ey - (y - ay) * ex) / len;
                worst = std::max(worst, d);
            }
            return worst;
        });
    }
    bool save(const std::string& path) const { return bw::writePng(path, _w, _h, _px); }

private:
    // Source-over blending, so the order of drawing calls decides what is on top. Colours are
    // stored weighted by alpha: white at half cover over an empty pixel gives 127 in all four
    // channels. There is no bounds check; fill() passes only coordinates on the canvas.
    void blend(int x, int y, const Color& c, float cover) {
        uint8_t* p = &_px[(static_cast<size_t>(y) * _w + x) * 4];
        float a = c.a * cover, inv = 1 - a;
        p[0] = static_cast<uint8_t>(std::clamp(c.r * a + p[0] * inv, 0.0f, 255.0f));
        p[1] = static_cast<uint8_t>(std::clamp(c.g * a + p[1] * inv, 0.0f, 255.0f));
        p[2] = static_cast<uint8_t>(std::clamp(c.b * a + p[2] * inv, 0.0f, 255.0f));
        p[3] = static_cast<uint8_t>(std::clamp(255 * a + p[3] * inv, 0.0f, 255.0f));
    }
    int _w, _h;
    std::vector<uint8_t> _px;
};

// A factor above 1 may push a channel past 255, such as 235 * 1.2 = 282; blend() clamps it. Alpha
// is kept.
Color shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The first key found anywhere in the name wins, so table order matters: a name holding both
// "armored" and "boss" gets the armored colour.
Color colorFor(const std::string& name) {
    struct Named {
        const char* key;
        Color color;
    } table[] = {
        {"arrow", {150, 105, 60, 1}},   {"cannon", {90, 92, 100, 1}},  {"mortar", {70, 64, 58, 1}},
        {"ice", {150, 210, 245, 1}},    {"tesla", {150, 90, 210, 1}},  {"light", {110, 190, 80, 1}},
        {"armored", {130, 130, 140, 1}}, {"fast", {235, 200, 60, 1}},  {"flyer", {120, 170, 235, 1}},
        {"boss", {200, 50, 45, 1}},     {"healer", {240, 240, 230, 1}}, {"split", {235, 140, 50, 1}},
        {"burn", {230, 90, 30, 1}},     {"hero", {60, 110, 220, 1}},    {"guard", {70, 140, 200, 1}},
    };
    for (const auto& n : table)
        if (name.find(n.key) != std::string::npos) return n.color;
    // FNV-1a hash with the unsigned overflow it relies on, so a name without a key gets the same
    // colour on every run. Each channel falls between 80 and 229, neither near black nor full
    // white.
    uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    return {static_cast<float>(80 + h % 150), static_cast<float>(80 + (h >> 8) % 150),
            static_cast<float>(80 + (h >> 16) % 150), 1};
}

// Reads the last character only: "arrow3" gives 3, while "arrow10" ends in 0 and is raised to 1. A
// name without a final digit is level 1, and digits above 5 are lowered to 5.
int levelOf(const std::string& name) {
    int level = 1;
    if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) level = name.back() - '0';
    return std::clamp(level, 1, 5);
}

// Paints from back to front: shadow, stone base, body, then the emblem for the kind of tower and
// one dot per level.
Canvas drawTower(const std::string& name) {
    Canvas c(64, 80);
    Color body = colorFor(name);
    int level = levelOf(name);
    Color stone{120, 118, 110, 1}, dark{40, 38, 36, 1};
    c.circle(32, 66, 26, {0, 0, 0, 0.3f});  // shadow
    c.box(10, 40, 54, 72, 6, shade(stone, 0.8f));
    c.box(12, 38, 52, 68, 6, stone);
    // A higher level makes a taller body: its top edge is at y = 16 for level 1 and y = 8 for
    // level 5.
    c.box(14, 18 - level * 2, 50, 50, 8, body);
    c.box(14, 18 - level * 2, 50, 26 - level * 2, 6, shade(body, 1.2f));
    if (name.find("cannon") != std::string::npos || name.find("mortar") != std::string::npos) {
        // Both radii grow with the level, so the dark rim around the bore stays 4 pixels thick.
        c.circle(32, 24, 9 + level, dark);
        c.circle(32, 24, 5 + level, {15, 15, 15, 1});
    } else if (name.find("ice") != std::string::npos) {
        c.polygon({{32, 2}, {42, 22}, {32, 34}, {22, 22}}, {220, 245, 255, 0.95f});
    } else if (name.find("tesla") != std::string::npos) {
        // Level 1 draws two rings, of radius 6 and 9.5; each further level adds one 3.5 pixels
        // wider.
        for (int i = 0; i < level + 1; ++i) c.ring(32, 22, 6.0f + i * 3.5f, 2, {240, 220, 255, 0.9f});
        c.circle(32, 22, 5, {255, 255, 200, 1});
    } else {
        c.polygon({{32, 6}, {44, 24}, {20, 24}}, shade(body, 0.6f));
    }
    for (int i = 0; i < level; ++i) c.circle(22.0f + i * 10, 60, 3, {240, 210, 90, 1});
    return c;
}

Canvas drawCreep(const std::string& name) {
    bool boss = name.find("boss") != std::string::npos;
    int size = boss ? 72 : 40;
    Canvas c(size, size);
    Color body = colorFor(name);
    // Features are sized from this radius, so a boss is the same figure at a larger scale: 40
    // pixels give 15.2 and 72 give 27.36.
    float r = size * 0.38f, cx = size / 2.0f, cy = size / 2.0f;
    c.circle(cx, cy + r * 0.8f, r * 0.9f, {0, 0, 0, 0.25f});
    if (name.find("flyer") != std::string::npos) {
        // The wings come before the body discs, which cover their inner ends.
        c.polygon({{cx - r * 2.2f, cy - r * 0.2f}, {cx, cy - r * 0.5f}, {cx, cy + r * 0.3f}}, shade(body, 0.8f));
        c.polygon({{cx, cy - r * 0.5f}, {cx + r * 2.2f, cy - r * 0.2f}, {cx, cy + r * 0.3f}}, shade(body, 0.8f));
    }
    c.circle(cx, cy, r, shade(body, 0.7f));
    c.circle(cx, cy - r * 0.1f, r * 0.85f, body);
    if (name.find("armored") != std::string::npos || boss) c.ring(cx, cy, r * 0.8f, r * 0.2f, {70, 70, 80, 1});
    if (name.find("healer") != std::string::npos) {
        c.box(cx - r * 0.15f, cy - r * 0.55f, cx + r * 0.15f, cy + r * 0.25f, 1, {220, 40, 40, 1});
        c.box(cx - r * 0.45f, cy - r * 0.3f, cx + r * 0.45f, cy, 1, {220, 40, 40, 1});
    }
    float eye = r * 0.18f;
    // The eyes come after the armour ring so that it cannot hide them. The pupils sit 0.03 r right
    // of and below the eye centres.
    c.circle(cx - r * 0.35f, cy - r * 0.25f, eye, {255, 255, 255, 1});
    c.circle(cx + r * 0.35f, cy - r * 0.25f, eye, {255, 255, 255, 1});
    c.circle(cx - r * 0.32f, cy - r * 0.22f, eye * 0.5f, {0, 0, 0, 1});
    c.circle(cx + r * 0.38f, cy - r * 0.22f, eye * 0.5f, {0, 0, 0, 1});
    return c;
}

// Does not use colorFor(): a name containing "ice" is pale and the rest are dark.
Canvas drawBullet(const std::string& name) {
    Canvas c(16, 16);
    Color body = name.find("ice") != std::string::npos ? Color{200, 240, 255, 1} : Color{40, 40, 40, 1};
    c.circle(8, 8, 6, body);
    c.circle(6, 6, 2, {255, 255, 255, 0.6f});
    return c;
}

Canvas drawHero(const std::string& name) {
    Canvas c(48, 56);
    Color body = colorFor(name);
    c.circle(24, 50, 14, {0, 0, 0, 0.25f});
    c.box(12, 20, 36, 50, 8, body);
    c.circle(24, 14, 10, {240, 200, 160, 1});
    c.polygon({{38, 8}, {42, 10}, {30, 44}, {26, 42}}, {220, 220, 230, 1});
    return c;
}

Canvas drawBadge(const std::string& name) {
    Canvas c(48, 48);
    Color body = colorFor(name);
    c.circle(24, 24, 20, shade(body, 0.7f));
    c.circle(24, 22, 17, body);
    return c;
}

// The directory picks the kind of picture and the bare file name its details. Dropping the
// extension matters to levelOf(): "images/towers/arrow3.png" becomes "arrow3", whose last
// character is the level. "/hero" has no closing slash, so it matches both a directory and a file
// name starting that way.
Canvas drawFor(const std::string& path) {
    std::string stem = fs::path(path).stem().string();
    if (path.find("/towers/") != std::string::npos) return drawTower(stem);
    if (path.find("/creeps/") != std::string::npos) return drawCreep(stem);
    if (path.find("/bullets/") != std::string::npos) return drawBullet(stem);
    if (path.find("/hero") != std::string::npos || path.find("/desant") != std::string::npos) return drawHero(stem);
    return drawBadge(stem);
}

// Every attribute of the description that names a picture of the package ("images/….png").
void collectPictures(const pugi::xml_node& node, std::set<std::string>& out) {
    // Attributes are judged by value, whatever their name, and the set merges pictures named more
    // than once. The prefix test ensures at least seven characters, so size() - 4 cannot wrap
    // around.
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string value = a.value();
        if (value.rfind("images/", 0) == 0 && value.size() > 4 && value.compare(value.size() - 4, 4, ".png") == 0)
            out.insert(value);
    }
    for (const pugi::xml_node& child : node.children()) collectPictures(child, out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string package, out;
    // Arguments are read in pairs: an unknown option is skipped with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--package") package = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
    }
    if (package.empty() || out.empty()) {
        std::fprintf(stderr, "usage: bulwarkia-artgen --package DIR --out DIR\n");
        return 2;
    }
    std::set<std::string> wanted;
    std::error_code ec;
    // The error code keeps the walk from throwing. If the ini directory cannot be opened, the
    // iterator equals the end at once and nothing is wanted.
    for (auto it = fs::recursive_directory_iterator(fs::path(package) / "ini", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file() || it->path().extension() != ".xml") continue;
        pugi::xml_document doc;
        if (!doc.load_file(it->path().c_str())) continue;  // the checker reports broken files
        collectPictures(doc, wanted);
    }
    int drawn = 0, failed = 0;
    for (const auto& rel : wanted) {
        // Only the package is checked, so pictures from an earlier run in the output directory are
        // drawn again.
        if (fs::exists(fs::path(package) / rel)) continue;  // real artwork wins
        fs::path target = fs::path(out) / rel;
        fs::create_directories(target.parent_path(), ec);
        if (drawFor(rel).save(target.string())) ++drawn;
        else {
            std::fprintf(stderr, "artgen: cannot write [%s]\n", target.string().c_str());
            ++failed;
        }
    }
    std::printf("artgen: %d pictures drawn, %d failed\n", drawn, failed);
    // A failed picture does not stop the others, but it turns the exit code to 1; 2 means wrong
    // usage.
    return failed ? 1 : 0;
}
