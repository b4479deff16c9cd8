#pragma once
// The child node that shows a unit's current share of its full health. The unit only sets
// the share and the visibility; how the bar looks belongs to the battle screen, which
// installs its own maker.
#include <functional>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"

class UnitHealthBar : public bw::Node {
public:
    using Maker = std::function<IntrusivePtr<UnitHealthBar>()>;

    // A bar from the installed maker, or a plain one without a look.
    static IntrusivePtr<UnitHealthBar> create();
    // Replaces the maker; an empty one restores the plain bar. Returns the previous one.
    static Maker setMaker(Maker maker);

    // Share of full health, 0..1 (values outside are kept as given).
    virtual void setProgress(float share) { _progress = share; }
    float getProgress() const { return _progress; }

private:
    float _progress = 1.0f;
};
