#pragma once
// The prompt asking the player to rate the game, shown by the map on every third visit
// until the player rates or refuses for good. On the desktop "rate" opens the project's
// web page (rateMeAddress), or nothing when no address is set.
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class RateMe : public LayerExt {
public:
    static constexpr const char* kKeyRated = "ratemealreadyrated";
    static constexpr const char* kKeyNever = "ratemenever";

    // Empty when it is not the time to ask (or the layer cannot be set up).
    static IntrusivePtr<RateMe> create(const std::string& path, bool forced = false);
    bool init(const std::string& path, bool forced);
    using LayerExt::init;

    bool canShow() const;
    static bool isRated();
    void rate();
    void later();
    void never();

    NodeCallback get_callback_by_description(const std::string& name) override;

    // The page "rate" opens; empty opens nothing.
    static std::string rateMeAddress;
    // The process-wide state: "later" silences the prompt until the game restarts.
    static void resetRun() {
        laterThisRun = false;
        attempts = 0;
    }
    static int getAttempts() { return attempts; }

private:
    static inline bool laterThisRun = false;
    static inline int attempts = 0;
};
