#pragma once
// The daily login award, "ini/layers/awardeveryday.xml": a six-day cycle, one gift per
// calendar day (UTC day numbers); a missed day starts the cycle again at day 1.
//
// Contract: nodes "menuitems/1" … "menuitems/6" (the gifts), label "award_caption",
// button callback "get". Parameters: "award_pos", "award_caption_" + day, and
// "award_gear_" + day ("kind:level") for days 1 to 5 (defaults below).
#include <cstdint>
#include <optional>
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class EveryDayAward : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/layers/awardeveryday.xml";
    static constexpr const char* kKeyDay = "everydayaward_day";
    static constexpr const char* kKeyNumber = "everydayaward_awardnumber";
    static constexpr unsigned kDays = 6;
    static constexpr int kGoldOfLastDay = 2000;

    // Empty when there is nothing to show today (or the clock cannot be read).
    static IntrusivePtr<EveryDayAward> create(bool forced = false);
    bool init(bool forced);
    using LayerExt::init;

    // Whole days since the last award: 1 before the first, 0 when taken today — and also
    // when the clock now reads earlier than the day recorded (it was set back), so a clock
    // moved back neither wraps the count nor pays again.
    static unsigned getDayNumber();
    // Today's day number, or nothing when the clock cannot be read.
    static std::optional<int64_t> today();
    void writeCurrentDay();
    void displayAward();
    void cb_get(bw::Ref* sender);
    bool expandInventoryAnswer(int answer);

    unsigned getAwardDay() const { return awardDay; }
    const std::string& getGearKind() const { return gearKind; }
    int getGearLevel() const { return gearLevel; }

    NodeCallback get_callback_by_description(const std::string& name) override;

private:
    // The gift of `awardDay` from the parameters, levels kept within the gear tables.
    void readGift();
    bool giveGear();
    void finish();

    unsigned awardDay = 1;
    std::string gearKind;
    int gearLevel = 0;
};

// Shows today's award over the running layer stack (the map on entering); false when
// there is nothing to take today.
bool pushEveryDayAward(bool forced = false);
