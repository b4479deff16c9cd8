#pragma once
// One gear item: a kind, a level and at most one running timer (merge upgrade or
// extraction from a tower), measured on the wall clock so it runs while the game is closed.
#include <cstdint>
#include <functional>
#include <string>

#include "core/IntrusivePtr.h"
#include "core/Observer.h"

class GearItem : public bw::Ref {
public:
    enum State : int { Idle = 0, Upgrading = 1, Extracting = 2 };

    // A new idle item; empty for an unknown kind.
    static IntrusivePtr<GearItem> create(const std::string& kind, int level, int id);
    // An item read back from its text; empty (logged) when the text is damaged.
    static IntrusivePtr<GearItem> createFromText(const std::string& text);

    const std::string& getName() const { return name; }
    int getLevel() const { return level; }
    int getOrder() const { return order; }
    float getSpare() const { return spare; }
    int getID() const { return id; }
    int getState() const { return state; }
    const std::string& getHolder() const { return holder; }
    bool isEquipped() const { return !holder.empty(); }
    int getDuration() const { return duration; }
    int64_t getStart() const { return start; }

    void equip(const std::string& tower) { holder = tower; }
    // Seconds left of the running operation.
    float getTime() const { return static_cast<float>(remaining); }

    // Starts the timed removal from the holder.
    void extract();
    // Raises the level and starts the upgrade timer of the old level.
    void merge();
    // Lets the running timer end within a second (paid for by the caller); saved at once.
    void rateTime();
    // Merge preview against `other`, in percent.
    float getPercentUpgrade(const GearItem& other) const;

    // "id kind level state holder remaining duration start spare".
    std::string serialize() const;
    void serialize(std::string& text) const { text = serialize(); }
    // False (logged, item unchanged) when the text is damaged.
    bool deserialize(const std::string& text);

    // Advances the timer from the wall clock; `dt` is not used.
    void update(float dt);

    // Inventory order: kind order ascending, level descending, state ascending.
    bool operator<(const GearItem& other) const;

    // Told the remaining seconds while a timer runs.
    Observer<GearItem, std::function<void(float)>> timeObservers;

    GearItem() = default;

private:
    void startTimer(int seconds, State newState);

    std::string name;
    int level = 1;
    int order = 0;
    float spare = 0;
    int id = 0;
    int state = Idle;
    std::string holder;
    int remaining = 0;
    int64_t start = 0;
    int duration = 0;
};

using GearItemPtr = IntrusivePtr<GearItem>;
