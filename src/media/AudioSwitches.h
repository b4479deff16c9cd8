#pragma once
// The sound and music switches kept in the user data ("sound_enabled", "music_enabled",
// default on): the audio catalogue reads them there, and every change is written back.

// Wires the switches once; later calls, and a start-up that wired them already, change nothing.
void wireAudioSwitchesToUserData();
