// Draws each level's map picture from its level file: terrain, the earth routes as roads,
// the sky routes as faint flight marks, the tower places, and with --art the scenery drawn
// from the SVG pieces in ART/map/ (an entrance and a keep at each road's ends, trees, rocks
// and bushes on the grass; placed by app/art/MapScenery.h). Run at build time so the
// picture always matches the level.
//
//   bulwarkia-mapgen --package DIR --out DIR [--art DIR] [--level N] [--scales 1,2]
//
// Writes OUT/images/maps/map<N+1>.jpg for every level file ini/maps/map<N>.xml found, and
// with scale 2 its sharper twin OUT/2x/images/maps/map<N+1>.jpg: the same map at twice the
// pixels (the game takes it for a large window and shows it at the level's size).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/art/MapScenery.h"
#include "battle/LevelLoader.h"
#include "engine/FileUtils.h"
#include "engine/ImageWriter.h"
#include "engine/PngImage.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    float r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Deterministic value noise, so the same level always gives the same picture.
float hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float smoothNoise(float x, float y, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed);
    float c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float fractal(float x, float y, int seed) {
    return 0.55f * smoothNoise(x / 90, y / 90, seed) + 0.3f * smoothNoise(x / 30, y / 30, seed + 1) +
           0.15f * smoothNoise(x / 8, y / 8, seed + 2);
}

float segmentDistance(const bw::Vec2& p, const bw::Vec2& a, const bw::Vec2& b) {
    bw::Vec2 d = b - a;
    float len2 = d.lengthSquared();
    float t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + d * t);
}

float laneDistance(const bw::Vec2& p, const RouteLane& lane) {
    float best = 1e9f;
    for (size_t i = 1; i < lane.size(); ++i)
        best = std::min(best, segmentDistance(p, lane[i - 1].position, lane[i].position));
    if (lane.size() == 1) best = p.distance(lane[0].position);
    return best;
}

struct PiecePicture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

using PiecePictures = std::map<std::string, PiecePicture>;

// Renders every scenery piece once at `scale` with the same renderer as the art pipeline.
// False with a log line naming the piece when one cannot be drawn: a map without its keep
// is wrong.
bool renderPieces(const std::string& artDir, const std::string& outDir, int scale, PiecePictures& pieces) {
    const fs::path work = fs::path(outDir) / (".map-work" + std::to_string(scale));
    if (work.string().find('\'') != std::string::npos || artDir.find('\'') != std::string::npos) {
        std::fprintf(stderr, "mapgen: a folder's name has a quote [%s]\n", work.string().c_str());
        return false;
    }
    std::error_code ec;
    fs::create_directories(work, ec);
    bool ok = true;
    for (const char* name : {"entrance", "keep", "tree1", "tree2", "rock1", "rock2", "bush"}) {
        const fs::path svg = fs::path(artDir) / "map" / (std::string(name) + ".svg");
        const fs::path png = work / (std::string(name) + ".png");
        const std::string command =
            "rsvg-convert -z " + std::to_string(scale) + " -o '" + png.string() + "' '" + svg.string() + "'";
        std::vector<uint8_t> bytes;
        PiecePicture& piece = pieces[name];
        if (std::system(command.c_str()) != 0 ||
            bw::FileUtils::instance().readFile(png.string(), bytes, 4u << 20) != 0 ||
            !bw::decodePng(bytes.data(), bytes.size(), 512 * scale, piece.rgba,
                           piece.width, piece.height)) {
            std::fprintf(stderr, "mapgen: cannot render the scenery piece [%s]\n", svg.string().c_str());
            ok = false;
        }
    }
    fs::remove_all(work, ec);
    return ok;
}

// Lays a piece over the picture with its foot (bottom centre) at the game point (x, y); the
// picture has `scale` pixels per game unit, the piece was rendered at the same scale.
void stamp(std::vector<uint8_t>& pixels, int w, int h, int scale, const PiecePicture& piece, float x, float y) {
    const float half = 0.5f * static_cast<float>(scale - 1);  // the middle of a unit's pixels
    const int left = static_cast<int>(std::lround(x * scale + half)) - piece.width / 2;
    const int top = (h - 1 - static_cast<int>(std::lround(y * scale + half))) - piece.height + 1;
    for (int row = 0; row < piece.height; ++row) {
        const int py = top + row;
        if (py < 0 || py >= h) continue;
        for (int column = 0; column < piece.width; ++column) {
            const int px = left + column;
            if (px < 0 || px >= w) continue;
            const uint8_t* src = &piece.rgba[(static_cast<size_t>(row) * piece.width + column) * 4];
            const int a = src[3];
            if (a == 0) continue;
            uint8_t* dst = &pixels[(static_cast<size_t>(py) * w + px) * 3];
            for (int k = 0; k < 3; ++k) dst[k] = static_cast<uint8_t>((src[k] * a + dst[k] * (255 - a) + 127) / 255);
        }
    }
}

// The level file read for drawing; empty `level.root` when it cannot be drawn (logged).
LevelData readLevel(int index) {
    LevelData level = LevelLoader::load(index, GameMode::normal);
    if (!level.root) return level;
    // The game plays such a level at the design size, but a picture of the wrong size
    // would not match it: the level is not drawn until its size is mended.
    if (const pugi::xml_attribute text = level.root.attribute("mapsize")) {
        bw::Size size;
        std::string why;
        if (!LevelLoader::parseMapSize(text.value(), size, &why)) {
            std::fprintf(stderr, "mapgen: level [%d]: mapsize [%s] %s, not drawn\n", index, text.value(), why.c_str());
            level.root = pugi::xml_node();
        }
    }
    return level;
}

// Draws one level at `scale` pixels per game unit; the line to report (or the failure) in
// `report`. Reads only `level` and `pieces`, so levels and scales are drawn side by side.
bool drawLevel(const LevelData& level, int scale, const std::string& outDir, const PiecePictures& pieces,
               std::string& report) {
    const int index = level.levelIndex;
    const int w1 = std::max(1, static_cast<int>(level.mapSize.width));
    const int h1 = std::max(1, static_cast<int>(level.mapSize.height));
    const int w = w1 * scale, h = h1 * scale;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 3);

    const Rgb grassDark{52, 92, 40}, grassLight{104, 148, 62}, dirt{178, 146, 98}, dirtEdge{120, 94, 60},
        stone{150, 150, 144}, stoneDark{96, 96, 92}, sky{200, 225, 255};
    const float roadHalf = 26, edge = 5;
    const float unit = 1.0f / static_cast<float>(scale), half = 0.5f * unit - 0.5f;

    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            // Picture rows go top-down; the game's y axis points up. At 2x each pixel is
            // sampled at its own centre in game units.
            bw::Vec2 p(static_cast<float>(px) * unit + half, static_cast<float>(h - 1 - py) * unit + half);
            float n = fractal(p.x, p.y, index * 7 + 3);
            Rgb c = mix(grassDark, grassLight, n);
            for (const auto& route : level.creepsRoutes) {
                float d = laneDistance(p, route.main);
                if (route.type == UnitLayer::sky) {
                    // Dashed flight mark along the sky lane.
                    if (d < 3 && std::fmod(p.x + p.y, 28.0f) < 14) c = mix(c, sky, 0.5f);
                    continue;
                }
                if (d < roadHalf + edge) {
                    float wobble = 0.85f + 0.3f * smoothNoise(p.x / 6, p.y / 6, 11);
                    Rgb road = mix(dirt, dirtEdge, 0.35f * wobble);
                    c = d < roadHalf ? road : mix(dirtEdge, c, (d - roadHalf) / edge);
                }
            }
            for (const auto& place : level.towerPlaces) {
                float d = p.distance(place.position);
                if (d < 30) c = mix(place.active ? stone : stoneDark, stoneDark, d / 30 * 0.6f);
                else if (d < 33) c = mix(stoneDark, c, (d - 30) / 3);
            }
            // Soft vignette towards the borders.
            float ex = std::min(p.x, w1 - 1 - p.x) / 60, ey = std::min(p.y, h1 - 1 - p.y) / 60;
            float v = std::clamp(std::min(ex, ey), 0.0f, 1.0f);
            c = mix(Rgb{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f}, c, v);
            uint8_t* out = &pixels[(static_cast<size_t>(py) * w + px) * 3];
            out[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 255.0f));
            out[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 255.0f));
            out[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 255.0f));
        }
    }
    size_t scenery = 0;
    if (!pieces.empty()) {
        for (const art::SceneryPiece& piece : art::placeScenery(level, index * 131 + 17)) {
            stamp(pixels, w, h, scale, pieces.at(piece.kind), piece.x, piece.y);
            ++scenery;
        }
    }
    const fs::path root = scale == 1 ? fs::path(outDir) : fs::path(outDir) / (std::to_string(scale) + "x");
    fs::path dir = root / "images" / "maps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string file = (dir / ("map" + std::to_string(index + 1) + ".jpg")).string();
    char line[512];
    if (!bw::writeJpg(file, w, h, pixels, 90)) {
        std::snprintf(line, sizeof line, "mapgen: cannot write [%s]\n", file.c_str());
        report = line;
        return false;
    }
    std::snprintf(line, sizeof line, "mapgen: %s (%dx%d, %zu routes, %zu tower places, %zu scenery pieces)\n",
                  file.c_str(), w, h, level.creepsRoutes.size(), level.towerPlaces.size(), scenery);
    report = line;
    return true;
}

bool parseScales(const std::string& text, std::vector<int>& out) {
    out.clear();
    for (size_t start = 0; start <= text.size();) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        if (part != "1" && part != "2") return false;
        const int scale = part[0] - '0';
        if (std::find(out.begin(), out.end(), scale) == out.end()) out.push_back(scale);
        start = comma + 1;
    }
    return !out.empty();
}

int usage() {
    std::fprintf(stderr, "usage: bulwarkia-mapgen --package DIR --out DIR [--art DIR] [--level N] [--scales 1,2]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string package, out, artDir;
    std::vector<int> scales{1};
    int only = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--package" && i + 1 < argc) package = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--art" && i + 1 < argc) artDir = argv[++i];
        else if (a == "--level" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "--scales" && i + 1 < argc) {
            const std::string text = argv[++i];
            if (!parseScales(text, scales)) {
                std::fprintf(stderr, "mapgen: bad scales [%s]\n", text.c_str());
                return usage();
            }
        } else return usage();
    }
    if (package.empty() || out.empty()) return usage();
    bw::FileUtils::instance().setSearchPaths({package});
    std::map<int, PiecePictures> pieces;  // by scale; empty without --art
    for (int scale : scales) {
        PiecePictures& atScale = pieces[scale];  // made here, only read by the drawing threads
        if (!artDir.empty() && !renderPieces(artDir, out, scale, atScale)) return 1;
    }
    // The level files are read one after the other (the file and document caches are not
    // shared between threads); the pictures are then drawn side by side.
    std::vector<LevelData> levels;
    int failed = 0;
    for (int i = 0; i < 1000; ++i) {
        if (only >= 0 && i != only) continue;
        std::string file = package + "/ini/maps/map" + std::to_string(i) + ".xml";
        if (!fs::exists(file)) {
            if (only >= 0) {
                std::fprintf(stderr, "mapgen: no level file [%s]\n", file.c_str());
                return 2;
            }
            break;
        }
        LevelData level = readLevel(i);
        if (level.root) levels.push_back(std::move(level));
        else ++failed;
    }
    struct Job {
        const LevelData* level;
        int scale;
        bool drawn = false;
        std::string report;
    };
    std::vector<Job> jobs;
    for (const LevelData& level : levels)
        for (int scale : scales) jobs.push_back({&level, scale, false, {}});
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t j; (j = next++) < jobs.size();) {
            Job& job = jobs[j];
            job.drawn = drawLevel(*job.level, job.scale, out, pieces.at(job.scale), job.report);
        }
    };
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& thread : pool) thread.join();
    int drawn = 0;
    for (const Job& job : jobs) {
        std::fputs(job.report.c_str(), job.drawn ? stdout : stderr);
        if (job.drawn) ++drawn;
        else ++failed;
    }
    std::printf("mapgen: %d map pictures drawn, %d failed\n", drawn, failed);
    return failed ? 1 : 0;
}
