#pragma once
// The engine's application base: the one object the platform layer knows. The window
// backend calls launch once its drawing surface exists, and the background and foreground
// hooks when the window is minimised or loses focus and when it comes back.
#include <string>

#include "engine/Geometry.h"

namespace bw {

// The drawing surface a platform offers (a desktop window here).
class View {
public:
    virtual ~View() = default;
    virtual void setTitle(const std::string& title) = 0;
    // Full screen or a window, at once.
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object alive now, or null.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The desktop's full-screen key (F11); nothing by default.
    virtual void applicationFullscreenKey() {}

    // What the platform calls: each hook runs only on a real change, so a window that is
    // minimised after it already lost focus is sent to the background once.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return inBackground; }

    // The drawing view; null until a platform installs one (headless runs have none).
    static void setView(View* view);
    static View* getView();

private:
    bool inBackground = false;
};

}  // namespace bw
