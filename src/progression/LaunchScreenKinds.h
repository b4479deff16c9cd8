#pragma once
class Factory;

// "game0": the loading screen of the first level in normal mode.
void bookLaunchScreenKinds(Factory& factory);
