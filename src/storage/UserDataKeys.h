/*
 * Supplies the fragments that are joined into element names of the save file: the score of level 3
 * in mode 1 is stored under "level_3mode_1scores_". Changing a text cuts the game off from values
 * already saved under the old name.
 */
#pragma once
// Key texts of the user-data store shared by every Part that reads or writes progress.

inline constexpr const char* kUser_Level_prefix = "level_";
inline constexpr const char* kUser_Level_launchmode = "launchmode";
inline constexpr const char* kUser_Gamemode_prefix = "mode_";
inline constexpr const char* kUser_Complite_suffix = "complite_";
inline constexpr const char* kUser_Scores_suffix = "scores_";
inline constexpr const char* kUser_Replay_suffix = "replay_";
inline constexpr const char* kUser_ReplayBeforeWin_suffix = "replaybw_";
inline constexpr const char* kUser_passedLevels = "level_passed";
// Completion is tested by comparing with this exact text, so a missing or different value means
// not complete.
inline constexpr const char* kUserValue_CompliteYes = "complite_yes";
inline constexpr const char* kUserValue_CompliteNo = "complite_no";
inline constexpr const char* kUserSoundEnabled = "sound_enabled";
inline constexpr const char* kUserMusicEnabled = "music_enabled";

namespace k::user {
inline constexpr const char* Version = "version";
inline constexpr const char* LevelScores = "levelsscores";
inline constexpr const char* TotalScores = "totalscores";
}  // namespace k::user
