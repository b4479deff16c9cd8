#pragma once
// Catalogue names ("ini/sounds.xml") of the music and of the sounds the screens play
// themselves; units name theirs in their descriptions.
constexpr const char* kMusicMap = "##music_map##";
constexpr const char* kMusicGameBattle1 = "##music_battle1##";
constexpr const char* kMusicGameBattle2 = "##music_battle2##";
constexpr const char* kSoundWaveStart = "##wave_start##";
constexpr const char* kSoundLevelWon = "##finish_level_win##";
constexpr const char* kSoundLevelLost = "##finish_level_fail##";
constexpr const char* kSoundLifeLost = "##sound_life_lost##";
constexpr const char* kSoundBuild = "##sound_build##";
constexpr const char* kSoundUpgrade = "##sound_upgrade##";
constexpr const char* kSoundSell = "##sound_sell##";
constexpr const char* kSoundButton = "##sound_button##";
