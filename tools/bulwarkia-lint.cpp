// Content checker: builds every description of a package headless through the game's own
// loaders and prints one line per problem, then a summary.
//   bulwarkia-lint PACKAGE_DIR [PATH...] [--define NAME=VALUE]... [--atlas PLIST=NAME]... [--verbose]
// PATHs are relative to the package ("ini/dialogs/restart_app.xml"). Exit status: 0 when
// nothing is wrong, 1 when something is, 2 for a wrong command line or a PACKAGE_DIR that
// is no package (a folder without "ini/" and "dat/").
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/ContentPaths.h"
#include "lint/Checker.h"
#include "engine/Log.h"

namespace {

int usage() {
    std::cerr << "usage: bulwarkia-lint PACKAGE_DIR [PATH...] [--define NAME=VALUE]... [--atlas PLIST=NAME]... "
                 "[--verbose]\n"
                 "  --define  a macro the game sets at run time (dialog values, counters)\n"
                 "  --atlas   an atlas the game registers before the descriptions are shown\n"
                 "  --verbose also print the loaders' own log lines\n";
    return 2;
}

bool splitPair(const std::string& text, std::string& a, std::string& b) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    a = text.substr(0, eq);
    b = text.substr(eq + 1);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    containContentPaths();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string root;
    std::vector<std::string> files;
    bool verbose = false;
    lint::Package package("");
    std::vector<std::pair<std::string, std::string>> defines, atlases;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string a, b;
        if (arg == "--verbose") {
            verbose = true;
        } else if ((arg == "--define" || arg == "--atlas") && i + 1 < args.size() && splitPair(args[i + 1], a, b)) {
            (arg == "--define" ? defines : atlases).emplace_back(a, b);
            ++i;
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else if (root.empty()) {
            root = arg;
        } else {
            files.push_back(arg);
        }
    }
    if (root.empty()) return usage();
    // An empty report of nothing would read as a clean package.
    std::error_code error;
    if (!std::filesystem::is_directory(std::filesystem::path(root) / "ini", error) &&
        !std::filesystem::is_directory(std::filesystem::path(root) / "dat", error)) {
        std::cerr << "bulwarkia-lint: [" << root << "] is not a package: no ini/ or dat/ folder\n";
        return 2;
    }

    package = lint::Package(root);
    for (const auto& [name, value] : defines) package.defines[name] = value;
    package.atlases = atlases;
#ifdef BW_GENERATED_DIR
    // Without atlases named, the one this build packs from the art, so its frames count.
    std::error_code ec;
    const std::string built = std::string(BW_GENERATED_DIR) + "/images/images.plist";
    if (package.atlases.empty() && std::filesystem::is_regular_file(built, ec)) package.atlases.emplace_back(built, "images");
#endif

    // The loaders' own lines repeat what the report says; keep them for --verbose.
    bw::setLogSink([verbose](const std::string& line) {
        if (verbose) std::cerr << line << "\n";
    });

    lint::CheckerRegistry registry;
    lint::registerBuiltinCheckers(registry);
    lint::Report report;
    const lint::Summary summary = lint::checkPackage(registry, package, files, report);

    for (const auto& problem : report.problems()) std::cout << lint::Report::format(problem) << "\n";
    std::cout << "bulwarkia-lint: " << report.problems().size() << " problem(s) in " << summary.withProblems
              << " file(s); " << summary.checked << " file(s) checked, " << summary.skipped
              << " skipped (no checker for them)\n";
    return report.empty() ? 0 : 1;
}
