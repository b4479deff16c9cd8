#pragma once
// Plays a sound effect, optionally after a delay; a looped one stops after `duration`.
#include <string>

#include "scenes/EventBase.h"

class EventPlaySound : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;
    // A sound started at once and not looped leaves nothing pending; a range drew a number
    // when it was set, which a shared event would not draw again.
    bool isSharable() const override { return predelay == 0 && !looped && !drewValue; }
    int getEffectId() const { return effectId; }

private:
    void play();
    void stop(int id);

    std::string sound;
    int effectId = -1;  // the latest effect started
    bool looped = false;
    float predelay = 0;
    float duration = 0;
    float panoram = 0;
    unsigned plays = 0;  // numbers the stop of each looped start
    bool drewValue = false;
};
