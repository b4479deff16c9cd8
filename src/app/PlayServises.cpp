#include "app/PlayServises.h"

#include <vector>

namespace PlayServises {

namespace {

struct State {
    bool connected = false;
    std::vector<std::function<void()>> onConnect;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool isConnected() { return state().connected; }

void connect() {}

// With a service these would reach it; without one they have nowhere to go.
void unlockAchievement(const std::string&) {}
void incrementAchievement(const std::string&, int) {}
void submitScore(const std::string&, int) {}
void showAchievements() {}
void showLeaderboard(const std::string&) {}

void addConnectedCallback(std::function<void()> callback) {
    if (callback) state().onConnect.push_back(std::move(callback));
}

void onConnected() {
    state().connected = true;
    // A copy: a callback may add another one.
    const auto callbacks = state().onConnect;
    for (const auto& callback : callbacks) callback();
}

void reset() { state() = State{}; }

}  // namespace PlayServises
