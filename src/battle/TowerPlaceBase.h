#pragma once
// What the board needs of a tower place on the battle screen: where it is, how it scales
// the range of a tower built on it, and whether it is open for building. The battle
// screen's place node and the headless host's plain record both implement it.
#include <string>

#include "engine/Geometry.h"

class TowerPlaceBase {
public:
    virtual ~TowerPlaceBase() = default;

    virtual bw::Vec2 getPlacePosition() const = 0;
    virtual const std::string& getPlaceName() const = 0;
    virtual float getRateRadius() const = 0;
    virtual void setRateRadius(float rate) = 0;
    // A closed place must be dug open (bought) before a tower can be built on it.
    virtual bool getActive() const = 0;
    // Opens (true) or closes (false) the place.
    virtual void setActive(bool active) = 0;
};
