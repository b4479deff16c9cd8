#pragma once
// The application object: owns the start-up order (store, search paths, macros, class
// registration, services, window, design resolution, first scene) and the lifecycle
// (background and foreground).
#include <string>
#include <vector>

#include "engine/Application.h"

namespace bw {
class Ref;
}

class AppDelegate : public bw::Application {
public:
    // Where content is looked up: the package, then the pictures and sounds the build
    // draws. Each root gets the three search paths.
    struct Roots {
        std::string package;
        std::string generated;
    };

    explicit AppDelegate(Roots roots);
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // F11 on the desktop: the same switch a settings button makes.
    void applicationFullscreenKey() override { switchScreenMode(nullptr); }

    // The launch steps, public so that a language change and tests can run them.
    void configurePath();
    void loadXmlValues();
    void prepare();
    void initWindow();
    void initDesignResolution();
    void startScene();

    // Inverts "use_fullscreen" (saved), sets the macro "fullscreen" and the item's picture
    // ("on" / "off" of its parameters) and switches the window at once. Settings buttons
    // reach it through getInstance().
    void switchScreenMode(bw::Ref* item);
    // The application object alive now, or null.
    static AppDelegate* getInstance();

    // The search paths for a language code, in lookup order.
    std::vector<std::string> searchPathsFor(const std::string& languageCode) const;
    const Roots& getRoots() const { return roots; }

private:
    Roots roots;
    bool languageRead = false;
};

// The listener registered for language changes.
void configurePath_wrap();
