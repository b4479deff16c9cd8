// Renders the source art (SVG) and packs it into the game's atlas, at 1x and 2x; with
// --package, also checks that every picture the descriptions name is provided, by the art
// or by the package itself. Run at build time; prints the atlas figures.
//
//   bulwarkia-atlas --art DIR --out DIR [--package DIR] [--jobs N] [--scales 1,2]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/art/ArtPipeline.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: bulwarkia-atlas --art DIR --out DIR [--package DIR] [--jobs N] [--scales 1,2]\n");
    return 2;
}

bool parseScales(const std::string& text, std::vector<int>& out) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string part = text.substr(start, comma - start);
        if (part != "1" && part != "2" && part != "3" && part != "4") return false;
        out.push_back(part[0] - '0');
        start = comma + 1;
    }
    return !out.empty();
}

}  // namespace

int main(int argc, char** argv) {
    art::PipelineOptions options;
    options.jobs = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::string package;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--art") options.artDir = value;
        else if (name == "--out") options.outDir = value;
        else if (name == "--package") package = value;
        else if (name == "--jobs") options.jobs = static_cast<unsigned>(std::max(1, std::atoi(value.c_str())));
        else if (name == "--scales") {
            if (!parseScales(value, options.scales)) {
                std::fprintf(stderr, "atlas: bad scales [%s]\n", value.c_str());
                return usage();
            }
        } else return usage();
    }
    if (argc % 2 == 0 || options.artDir.empty() || options.outDir.empty()) return usage();

    art::PipelineResult result;
    std::vector<std::string> errors;
    const bool built = art::runArtPipeline(options, result, errors);
    for (const std::string& e : errors) std::fprintf(stderr, "atlas: %s\n", e.c_str());
    if (!built) return 1;
    for (const art::ScaleFigures& f : result.scales)
        std::printf("atlas %dx: %zu frames on 1 page of %dx%d, fill %.3f, texture %.2f MiB; %zu plain pictures\n",
                    f.scale, f.frames, f.pageWidth, f.pageHeight, f.fillRatio,
                    static_cast<double>(f.textureBytes) / (1024.0 * 1024.0), f.plainPictures);
    if (package.empty()) return 0;
    const std::vector<std::string> missing = art::missingPictures(package, result.provided);
    for (const std::string& m : missing) std::fprintf(stderr, "atlas: no art for %s\n", m.c_str());
    return missing.empty() ? 0 : 1;
}
