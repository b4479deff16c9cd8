/*
 * Keeps process-wide pointers to the live application and its view, and turns repeated platform
 * focus events into single hook calls by way of one flag.
 */
#include "engine/Application.h"

namespace bw {

namespace {

Application* s_application = nullptr;
View* s_view = nullptr;

}  // namespace

Application::Application() { s_application = this; }

Application::~Application() {
    // A newer application may have taken the slot, so only the current holder clears it.
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() { return s_application; }

void Application::enterBackground() {
    if (inBackground) return;
    inBackground = true;
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground) return;
    inBackground = false;
    applicationWillEnterForeground();
}

void Application::setView(View* view) { s_view = view; }

View* Application::getView() { return s_view; }

}  // namespace bw
