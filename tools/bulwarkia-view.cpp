// Description viewer for content authors: builds one description of a package (a dialog,
// a layer, a whole screen) through the game's node builder and saves a picture of it
// headless, or shows it in a window.
//   bulwarkia-view PACKAGE DESCRIPTION.xml [--png FILE] [--size WxH] [--lang CODE]
//                  [--tap PATH]... [--dialog KEY [--dontask]] [--define NAME=VALUE]...
//                  [--pictures DIR]... [--seconds S] [--tree] [--verbose]
// Every problem met while building (unknown type, missing picture, unknown callback,
// nothing to tap) is one line on stderr. Exit status: 0 when the description was built
// (and the picture written), 1 when it could not be, 2 for a wrong command line. A
// description a screen class loads into itself is built as that class would, with the
// callback names the class books for it.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "lint/ContractOwner.h"
#include "lint/Package.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/RasterRenderer.h"
#include "lang/Language.h"
#include "media/CurrencyGlyphs.h"
#include "scenes/BuildReport.h"
#include "scenes/DialogConfirm.h"
#include "scenes/NodeExt.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#ifdef BW_HAVE_SDL
#include "app/ContentPaths.h"
#include "engine_sdl/SdlWindow.h"
#endif

namespace {

struct Options {
    std::string package, description, png, lang;
    int width = 1366, height = 768;
    float seconds = 0.5f;  // of play before the picture, so appearance animations settle
    std::vector<std::string> taps;
    std::vector<std::string> pictures;  // folders searched after the package
    std::vector<std::pair<std::string, std::string>> defines;
    bool verbose = false;
    bool tree = false;
    bool dialog = false;  // build it as a yes/no dialog pushed over a screen
    std::string dontAskKey;
    bool showDontAsk = false;
};

int usage() {
    std::cerr << "usage: bulwarkia-view PACKAGE DESCRIPTION.xml [--png FILE] [--size WxH] [--lang CODE] "
                 "[--tap PATH]... [--dialog KEY [--dontask]] [--define NAME=VALUE]... [--pictures DIR]... [--seconds S] "
                 "[--tree] [--verbose]\n"
                 "  --png      save a picture headless instead of opening a window\n"
                 "  --size     picture or window size in pixels (default 1366x768)\n"
                 "  --lang     language of the texts (a column of lang/languages.xml)\n"
                 "  --tap      tap the node at this path from the description's node (\"panel/menu/yes\"), in order\n"
                 "  --dialog   build it as a yes/no dialog with this ask-no-more key, pushed over a screen as\n"
                 "             the game does; each answer prints \"answer N\" on stdout (1 yes, 2 no, +4 switch on)\n"
                 "  --dontask  show the dialog's ask-no-more switch\n"
                 "  --define   a macro the game would set before building the description\n"
                 "  --pictures a folder of drawn pictures searched after the package (the build's own is added)\n"
                 "  --seconds  play time before the picture (default 0.5)\n"
                 "  --tree     print the built nodes (path, box in design units, shown or hidden)\n"
                 "  --verbose  also print the loaders' own log lines\n";
    return 2;
}

bool parseSize(const std::string& text, int& w, int& h) {
    char extra = 0;
    return std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

bool parse(const std::vector<std::string>& args, Options& o) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--tree") {
            o.tree = true;
        } else if (arg == "--dialog" && hasValue) {
            o.dialog = true;
            o.dontAskKey = args[++i];
        } else if (arg == "--dontask") {
            o.showDontAsk = true;
        } else if (arg == "--png" && hasValue) {
            o.png = args[++i];
        } else if (arg == "--lang" && hasValue) {
            o.lang = args[++i];
        } else if (arg == "--pictures" && hasValue) {
            o.pictures.push_back(args[++i]);
        } else if (arg == "--tap" && hasValue) {
            o.taps.push_back(args[++i]);
        } else if (arg == "--size" && hasValue) {
            if (!parseSize(args[++i], o.width, o.height)) {
                std::cerr << "bulwarkia-view: malformed size [" << args[i] << "]\n";
                return false;
            }
        } else if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            o.seconds = std::strtof(args[++i].c_str(), &end);
            if (!end || *end || !std::isfinite(o.seconds) || o.seconds < 0 || o.seconds > 600) {
                std::cerr << "bulwarkia-view: malformed seconds [" << args[i] << "]\n";
                return false;
            }
        } else if (arg == "--define" && hasValue) {
            const std::string& pair = args[++i];
            const size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0) return false;
            o.defines.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return false;
    o.package = positional[0];
    o.description = positional[1];
    return true;
}

// Problems print as they come, one line each.
class PrintProblems : public xmlLoader::ProblemSink {
public:
    void report(const xmlLoader::Problem& p) override {
        std::string line = p.file.empty() ? "bulwarkia-view" : p.file;
        if (!p.path.empty()) line += ": " + p.path;
        line += ": " + p.message;
        if (_seen.insert(line).second) std::cerr << line << "\n";
        ++count;
    }
    int count = 0;

private:
    std::set<std::string> _seen;
};

// Callback names the description gives its buttons that no node of the built tree
// offers: the builder leaves those buttons dead without a word.
void reportUnknownCallbacks(bw::Node* root, const std::string& description, NodeExt* around) {
    std::vector<NodeExt*> providers;
    if (around) providers.push_back(around);
    std::function<void(bw::Node*)> gather = [&](bw::Node* node) {
        if (auto* ext = dynamic_cast<NodeExt*>(node)) providers.push_back(ext);
        for (bw::Node* child : node->getChildren()) gather(child);
    };
    gather(root);
    std::vector<std::unique_ptr<xmlLoader::DirectoryScope>> booked;
    // Outermost first, as during the build.
    for (NodeExt* ext : providers) booked.push_back(std::make_unique<xmlLoader::DirectoryScope>(ext));

    // The description and the templates it applies, each file once (cycles are the
    // builder's to report).
    std::set<std::string> walked;
    std::function<void(const std::string&)> walkFile;
    std::function<void(const pugi::xml_node&)> walk = [&](const pugi::xml_node& element) {
        if (pugi::xml_attribute callback = element.attribute("callback")) {
            const std::string name = xmlLoader::macros::parse(callback.value());
            if (!name.empty() && !xmlLoader::get_callback_by_description(name))
                xmlLoader::reportProblem(element, "unknown callback [" + name + "]");
        }
        const std::string templ = xmlLoader::macros::parse(element.attribute("template").as_string());
        if (!templ.empty()) walkFile(templ);
        for (pugi::xml_node child : element.children())
            if (child.type() == pugi::node_element) walk(child);
    };
    walkFile = [&](const std::string& file) {
        if (!walked.insert(file).second) return;
        xmlLoader::XmlDoc doc = xmlLoader::getDoc(file);
        xmlLoader::FileScope scope(file, pugi::xml_node());
        if (scope.active() && doc->document_element()) walk(doc->document_element());
    };
    walkFile(description);
}

// One line per node: its path from the description's node, its box in world (design)
// coordinates and whether it is shown.
void printTree(bw::Node* node, const std::string& path) {
    const bw::Size& size = node->getContentSize();
    const bw::Vec2 a = node->convertToWorldSpace(bw::Vec2(0, 0));
    const bw::Vec2 b = node->convertToWorldSpace(bw::Vec2(size.width, size.height));
    std::printf("%s  [%.0f,%.0f .. %.0f,%.0f]%s\n", path.c_str(), a.x, a.y, b.x, b.y,
                node->isVisible() ? "" : "  hidden");
    int unnamed = 0;
    for (bw::Node* child : node->getChildren()) {
        const std::string name = child->getName().empty() ? "#" + std::to_string(unnamed++) : child->getName();
        printTree(child, path == "." ? name : path + "/" + name);
    }
}

IntrusivePtr<bw::Scene> sceneFor(bw::Node* node) {
    if (auto* scene = dynamic_cast<bw::Scene*>(node)) return IntrusivePtr<bw::Scene>(scene);
    IntrusivePtr<bw::Scene> scene = bw::Scene::create();
    scene->addChild(node);
    return scene;
}

void play(float seconds) {
    const float step = 1.0f / 60.0f;
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / step)));
    for (int i = 0; i < frames; ++i) bw::Director::instance().step(step);
}

// Taps the centre of the node at `path` from the description's own node.
bool tap(bw::Node* root, const std::string& path) {
    auto& director = bw::Director::instance();
    bw::Node* node = getNodeByPath(root, path);
    if (!node) return false;
    const bw::Size& size = node->getContentSize();
    const bw::Vec2 at = node->convertToWorldSpace(bw::Vec2(size.width / 2, size.height / 2));
    director.getEventDispatcher().injectTouchesBegan({{0, at}});
    director.step(1.0f / 60.0f);
    director.getEventDispatcher().injectTouchesEnded({{0, at}});
    director.step(1.0f / 60.0f);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    containContentPaths();
    Options o;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), o)) return usage();
    if (!std::filesystem::is_directory(o.package)) {
        std::cerr << "bulwarkia-view: no package at [" << o.package << "]\n";
        return 2;
    }
    bw::setLogSink([verbose = o.verbose](const std::string& line) {
        if (verbose) std::cerr << line << "\n";
    });

    lint::Package package(o.package);
    for (const auto& [name, value] : o.defines) package.defines[name] = value;
#ifdef BW_GENERATED_DIR
    // The atlas this build packs from the package's art, registered as the game does.
    std::error_code ec;
    const std::string builtAtlas = std::string(BW_GENERATED_DIR) + "/images/images.plist";
    if (std::filesystem::is_regular_file(builtAtlas, ec)) package.atlases.emplace_back(builtAtlas, "images");
#endif
    lint::PackageScope scope(package);
#ifdef BW_GENERATED_DIR
    // Pictures the build draws from the package's sources.
    if (std::filesystem::is_directory(BW_GENERATED_DIR, ec)) bw::FileUtils::instance().addSearchPath(BW_GENERATED_DIR);
#endif
    for (const std::string& folder : o.pictures) bw::FileUtils::instance().addSearchPath(folder);
    // Prices show their coins as in the game.
    installCurrencyGlyphs();
    PrintProblems problems;
    xmlLoader::ProblemScope reporting(&problems);

    Language& language = Language::reloadShared();
    if (!o.lang.empty()) {
        if (language.getLanguageIndex(o.lang) < 0) xmlLoader::reportProblem("unknown language [" + o.lang + "]");
        language.set(o.lang);
    }

    auto& director = bw::Director::instance();
    director.setFrameSize(bw::Size(static_cast<float>(o.width), static_cast<float>(o.height)));
    director.initDesignResolutionForFrame();

    if (package.fullPath(o.description).empty() &&
        package.fullPath("dat/" + o.description.substr(o.description.rfind("ini/", 0) == 0 ? 4 : 0)).empty()) {
        std::cerr << "bulwarkia-view: no description [" << o.description << "] in the package\n";
        return 1;
    }
    IntrusivePtr<bw::Node> root;
    IntrusivePtr<bw::Scene> scene;
    lint::OwnedBuild built;
    if (o.dialog) {
        IntrusivePtr<DialogConfirm> dialog = DialogConfirm::create(o.description, o.dontAskKey, o.showDontAsk);
        IntrusivePtr<SmartScene> screen = dialog ? SmartScene::create(bw::Layer::create().get()) : nullptr;
        if (!screen) {
            std::cerr << "bulwarkia-view: cannot build [" << o.description << "] as a dialog\n";
            return 1;
        }
        dialog->observer.add(0, [](int answer) {
            std::printf("answer %d\n", answer);
            return true;
        });
        director.runWithScene(screen.get());
        director.step(0);
        screen->pushLayer(dialog.get(), true, false);
        root = dialog;
        scene = screen;
    } else {
        // As the class that shows it builds it, when the description names such a class.
        built = lint::buildAsItsOwnerWould(o.description);
        root = built.root;
        if (!root) {
            std::cerr << "bulwarkia-view: cannot build [" << o.description << "]\n";
            return 1;
        }
        scene = sceneFor(root.get());
        director.runWithScene(scene.get());
    }
    // A stand-in the description was built within (not into) answers its names too.
    NodeExt* around = built.owner && static_cast<bw::Node*>(built.owner.get()) != root.get() ? built.owner.get() : nullptr;
    reportUnknownCallbacks(root.get(), o.description, around);
    play(o.seconds);
    for (const std::string& path : o.taps) {
        if (!tap(root.get(), path)) xmlLoader::reportProblem("nothing to tap at [" + path + "]");
        play(o.seconds);
    }

    if (o.tree) printTree(root.get(), ".");
    if (!o.png.empty()) {
        bw::RasterRenderer renderer(director.getDesignResolutionSize(), o.width, o.height);
        director.drawScene(renderer);
        std::error_code folderError;
        const std::filesystem::path folder = std::filesystem::path(o.png).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, folderError);
        if (!renderer.savePng(o.png)) {
            std::cerr << "bulwarkia-view: cannot write [" << o.png << "]\n";
            return 1;
        }
        return 0;
    }
#ifdef BW_HAVE_SDL
    if (!bw::SdlWindow::displayAvailable()) {
        std::cerr << "bulwarkia-view: no display here; use --png FILE\n";
        return 1;
    }
    bw::SdlWindow window;
    bw::WindowOptions options;
    options.title = "bulwarkia-view " + o.description;
    options.width = o.width;
    options.height = o.height;
    if (!window.open(options)) {
        std::cerr << "bulwarkia-view: cannot open a window\n";
        return 1;
    }
    window.run();
    return 0;
#else
    std::cerr << "bulwarkia-view: built without a window; use --png FILE\n";
    return 1;
#endif
}
