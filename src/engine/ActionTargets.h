#pragma once
// Small interfaces that let actions drive node kinds without knowing them.
namespace bw {

// Anything with a percentage (0..100) that ProgressTo / ProgressFromTo can animate,
// such as a progress timer.
class PercentageTarget {
public:
    virtual ~PercentageTarget() = default;
    virtual void setPercentage(float percent) = 0;
    virtual float getPercentage() const = 0;
};

}  // namespace bw
