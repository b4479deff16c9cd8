#pragma once
// The platform's games service (achievements and leaderboards). The desktop has none: it
// never reports a connection, so every operation but connect does nothing.
#include <functional>
#include <string>

namespace PlayServises {

bool isConnected();
// Asks for a connection; on the desktop nobody answers.
void connect();
void unlockAchievement(const std::string& id);
void incrementAchievement(const std::string& id, int amount);
void submitScore(const std::string& leaderboard, int score);
void showAchievements();
void showLeaderboard(const std::string& leaderboard);
// Run (in the order added) each time the service reports a connection.
void addConnectedCallback(std::function<void()> callback);

// What the platform calls when the service has connected; sets the flag and runs the
// callbacks.
void onConnected();
// Back to "never connected", without callbacks (tests, a new start-up).
void reset();

}  // namespace PlayServises
