/*
 * Renders a folder of SVG drawings to PNG at each requested scale, packs part of them into an
 * atlas, and finds pictures that the package's descriptions name but nobody supplies. Drawings
 * become jobs once; each scale then renders all jobs, writes the plain pictures and packs the rest
 * into one page with its plist and contact sheet. Messages are appended to the caller's `errors`,
 * and a run succeeds when it has added none. The `provided` names of a run are written the way
 * descriptions write them, so they can be given to missingPictures.
 */
#include "app/art/ArtPipeline.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <pugixml.hpp>

#include "app/art/PictureName.h"
#include "app/art/SvgFrames.h"
#include "engine/ImageWriter.h"
#include "engine/PngImage.h"
#include "scenes/ActionParser.h"

namespace fs = std::filesystem;

namespace art {

namespace {

constexpr const char* kAtlasFolder = "atlas";
constexpr const char* kPlainFolder = "images";
// Names the plist and its texture, and is the part before "::" in a frame's full name.
// findPictureNames searches for the same word as a literal, so the two must change together.
constexpr const char* kAtlasName = "images";
// A rendered frame larger than this is a mistake in its SVG's size.
constexpr int kMaxPictureSide = 8192;

// Holds no scale: the same list is rendered again for each one, and a job's index ties it to its
// picture.
struct Job {
    std::string name;     // frame name
    std::string svgText;  // its document
    // True: packed into the atlas page; false: written as a file of its own.
    bool atlas = false;
};

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The flush brings write errors such as a full disk into the result. A folder that could not be
// created shows up as a failed open.
bool writeFile(const fs::path& path, const std::string& text) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

bool writePicture(const fs::path& path, int w, int h, const std::vector<uint8_t>& rgba) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return bw::writePng(path.string(), w, h, rgba);
}

// Every SVG under `folder`, in name order, as frames named relative to it.
void collectJobs(const fs::path& folder, bool atlas, std::vector<Job>& jobs, std::vector<std::string>& errors) {
    // A missing folder yields no jobs and no error, so art may consist of atlas frames or plain
    // pictures alone.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    // Directory order is unspecified; sorting keeps the jobs, and with them the messages and the
    // packer's input, in the same order on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string text, error;
        if (!readFile(file, text)) {
            errors.push_back("cannot read [" + file.string() + "]");
            continue;
        }
        // Under the atlas folder "ui/a.svg" gives the base "ui/a"; under the plain folder it gives
        // "images/ui/a", the path that descriptions use.
        std::string base = fs::relative(file, folder, ec).replace_extension().generic_string();
        if (!atlas) base = std::string(kPlainFolder) + "/" + base;
        std::vector<SvgFrame> frames;
        // One document can give several frames. A file that cannot be split is reported and
        // skipped, so one run shows the errors of all files.
        if (!splitSvgFrames(text, base, frames, error)) {
            errors.push_back(error + " in [" + file.string() + "]");
            continue;
        }
        for (SvgFrame& f : frames) jobs.push_back({std::move(f.name), std::move(f.svgText), atlas});
    }
}

// Renders every job at `scale` with a few renderer processes at once; results by job index.
bool renderAll(const PipelineOptions& options, const std::vector<Job>& jobs, int scale, const fs::path& work,
               std::vector<Picture>& out, std::vector<std::string>& errors) {
    // Both vectors get their full size before the threads start. Each worker then writes only the
    // elements of the index it took, so no lock is needed.
    out.assign(jobs.size(), Picture());
    std::vector<std::string> failures(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic increment gives each index to one worker; a worker stops at the first index
        // past the end.
        for (size_t i; (i = next++) < jobs.size();) {
            const fs::path svg = work / (std::to_string(i) + "@" + std::to_string(scale) + ".svg");
            const fs::path png = work / (std::to_string(i) + "@" + std::to_string(scale) + ".png");
            if (!writeFile(svg, jobs[i].svgText)) {
                failures[i] = "cannot write [" + svg.string() + "]";
                continue;
            }
            // Paths are safe names under the output folder; quoting keeps blanks in the folder.
            const std::string command = options.renderer + " -z " + std::to_string(scale) + " -o '" + png.string() +
                                        "' '" + svg.string() + "'";
            std::string bytes;
            Picture& picture = out[i];
            // Evaluated left to right: the PNG is read only after the renderer exits with 0, and
            // decoded only if it could be read.
            const bool rendered = std::system(command.c_str()) == 0 && readFile(png, bytes) &&
                                  bw::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                kMaxPictureSide, picture.rgba, picture.width, picture.height);
            if (!rendered) {
                failures[i] = "cannot render [" + jobs[i].name + "] at " + std::to_string(scale) + "x";
                continue;
            }
            picture.name = jobs[i].name;
            std::error_code ec;
            fs::remove(svg, ec);
            fs::remove(png, ec);
        }
    };
    std::vector<std::thread> threads;
    // With `jobs` at 0 no thread would start and the pictures would stay empty without an error,
    // hence at least one.
    for (unsigned t = 0; t < std::max(1u, options.jobs); ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    bool ok = true;
    // Failures are gathered after the join and by index, so their order does not depend on which
    // thread finished first.
    for (const std::string& f : failures)
        if (!f.empty()) errors.push_back(f), ok = false;
    return ok;
}

}  // namespace

bool runArtPipeline(const PipelineOptions& options, PipelineResult& result, std::vector<std::string>& errors) {
    result = PipelineResult();
    // The caller's list may already hold messages, so success is judged by growth and not by
    // emptiness.
    const size_t errorsBefore = errors.size();
    std::vector<Job> jobs;
    collectJobs(fs::path(options.artDir) / kAtlasFolder, true, jobs, errors);
    collectJobs(fs::path(options.artDir) / kPlainFolder, false, jobs, errors);
    // Names must be unique across both folders, because a plain picture's name is its output path
    // and an atlas frame is looked up by name. Rendering starts only when this check and the
    // collecting added no error.
    std::set<std::string> names;
    for (const Job& j : jobs)
        if (!names.insert(j.name).second) errors.push_back("picture [" + j.name + "] is drawn by two files");
    if (errors.size() != errorsBefore) return false;

    const fs::path out(options.outDir);
    const fs::path work = out / ".art-work";
    // The renderer is started through the shell with quoted paths.
    if (work.string().find('\'') != std::string::npos) {
        errors.push_back("the output folder's name has a quote [" + options.outDir + "]");
        return false;
    }
    for (int scale : options.scales) {
        // Scale 1 is written straight into the output folder, scale 2 into "2x" with the same
        // names below it.
        const fs::path root = scale == 1 ? out : out / (std::to_string(scale) + "x");
        std::vector<Picture> pictures;
        // A failed render ends the run: `result` keeps the figures of the scales finished before,
        // and `provided` stays empty.
        if (!renderAll(options, jobs, scale, work, pictures, errors)) return false;
        ScaleFigures figures;
        figures.scale = scale;
        std::vector<Picture> atlasPictures;
        for (size_t i = 0; i < jobs.size(); ++i) {
            if (jobs[i].atlas) {
                // The move leaves `pictures[i]` without its pixels; it is not used again in this
                // round.
                atlasPictures.push_back(std::move(pictures[i]));
                continue;
            }
            const Picture& p = pictures[i];
            if (!writePicture(root / p.name, p.width, p.height, p.rgba))
                errors.push_back("cannot write [" + (root / p.name).string() + "]");
            ++figures.plainPictures;
        }
        if (!atlasPictures.empty()) {
            AtlasPage page;
            std::string error;
            PackOptions pack;
            // The limit grows with the frames: 2048 at 1x, 4096 at 2x.
            pack.maxPageSize = 2048 * scale;
            if (!packAtlas(atlasPictures, pack, page, error)) {
                errors.push_back(error + " at " + std::to_string(scale) + "x");
                return false;
            }
            const fs::path plist = root / "images" / (std::string(kAtlasName) + ".plist");
            // The plist names its texture without a folder, since both files lie side by side.
            const std::string textureName = std::string(kAtlasName) + ".png";
            if (!writeFile(plist, atlasPlistText(page, textureName)) ||
                !writePicture(plist.parent_path() / textureName, page.width, page.height, page.rgba))
                errors.push_back("cannot write the atlas [" + plist.string() + "]");
            const fs::path sheet = out / "contact" / (std::string(kAtlasName) + "@" + std::to_string(scale) + "x.png");
            if (!writePicture(sheet, page.width, page.height, contactSheet(page)))
                errors.push_back("cannot write [" + sheet.string() + "]");
            figures.frames = page.frames.size();
            figures.pageWidth = page.width;
            figures.pageHeight = page.height;
            figures.fillRatio = page.fillRatio();
            // Four bytes per RGBA pixel: a 1024 by 512 page takes 2097152. The cast comes first so
            // that the product is computed in size_t.
            figures.textureBytes = static_cast<size_t>(page.width) * page.height * 4;
        }
        result.scales.push_back(figures);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    // An atlas frame is listed as "images::" plus its name; a plain picture's name already starts
    // with "images/".
    for (const Job& j : jobs) result.provided.insert(j.atlas ? std::string(kAtlasName) + "::" + j.name : j.name);
    return errors.size() == errorsBefore;
}

namespace {

// The cast is needed because isalnum is undefined for negative char values, which non-ASCII bytes
// can be.
bool nameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '/' || c == '-'; }

// Every "images::….png" and "images/….png" inside a text (an attribute, an action); a
// numbered frame list "indexes:NAME.png,1:4" stands for the frames it names.
void findPictureNames(std::string text, std::vector<std::string>& out) {
    for (size_t at = text.find("indexes:"); at != std::string::npos; at = text.find("indexes:", at + 1)) {
        const size_t end = text.find(']', at);
        // A list runs up to the next ']' or, without one, to the end of the text.
        const size_t length = (end == std::string::npos ? text.size() : end) - at;
        std::vector<std::string> frames;
        std::string error;
        // A damaged list is the action checker's to report.
        if (xmlLoader::animationFrameNames(text.substr(at, length), frames, error))
            out.insert(out.end(), frames.begin(), frames.end());
        // Blanks of the same length keep all positions valid and hide the list's pattern name from
        // the search below, which could take it for a picture.
        text.replace(at, length, std::string(length, ' '));
    }
    for (size_t at = text.find("images"); at != std::string::npos; at = text.find("images", at + 1)) {
        size_t start = at + 6;
        // The word "images" without "::" or "/" behind it is ordinary text and is passed over.
        if (text.compare(start, 2, "::") == 0) start += 2;
        else if (text.compare(start, 1, "/") == 0) start += 1;
        else continue;
        size_t end = start;
        while (end < text.size() && nameChar(text[end])) ++end;
        // In "images::ui/a.png" the name starts at 8, ends at 16 and has ".png" at 12, so all 16
        // characters are taken. A ".png" reaching past `end` belongs to some later name, and one
        // at `start` has no name before it.
        const size_t png = text.find(".png", start);
        if (png == std::string::npos || png + 4 > end || png == start) continue;
        out.push_back(text.substr(at, png + 4 - at));
        at = png;
    }
}

}  // namespace

// Returns pairs of picture name and description file, sorted by name. Only attribute values are
// searched, not the text inside elements.
std::vector<std::pair<std::string, std::string>> picturesNamedBy(const std::string& packageDir) {
    std::map<std::string, std::string> found;
    std::error_code ec;
    const fs::path ini = fs::path(packageDir) / "ini";
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(ini, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".xml") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) continue;  // the checker reports damaged files
        const std::string relative = fs::relative(file, packageDir, ec).generic_string();
        for (pugi::xpath_node n : doc.select_nodes("//@*")) {
            std::vector<std::string> names;
            findPictureNames(n.attribute().value(), names);
            // emplace keeps an existing entry, so a picture named in several files is reported
            // with the first in path order.
            for (const std::string& name : names) found.emplace(name, relative);
        }
    }
    return {found.begin(), found.end()};
}

// A name with "::" is a frame inside an atlas and counts only if `provided` has it; other names
// may also exist as files in the package.
std::vector<std::string> missingPictures(const std::string& packageDir, const std::set<std::string>& provided) {
    std::vector<std::string> missing;
    std::error_code ec;
    for (const auto& [name, file] : picturesNamedBy(packageDir)) {
        if (provided.count(name)) continue;
        if (name.find("::") == std::string::npos && fs::is_regular_file(fs::path(packageDir) / name, ec)) continue;
        missing.push_back("picture [" + name + "] named by " + file);
    }
    return missing;
}

}  // namespace art
