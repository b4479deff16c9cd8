// Reading a unit description: the unit's own properties and sections.
#include <string>
#include <vector>

#include "battle/Unit.h"
#include "battle/UnitSkill.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/Log.h"

namespace {

// A malformed number keeps the property's previous value, with one line naming it.
bool numberOk(const Unit& unit, const std::string& name, const std::string& value, bool integer) {
    if (value.empty()) return true;  // an empty text reads as 0, as everywhere in XML
    const bool ok = integer ? isIntegerText(value.c_str()) : isNumberText(value.c_str());
    if (!ok)
        bw::logf("Unit [%s]: malformed number [%s] in property [%s], value kept", unit.getName().c_str(),
                 value.c_str(), name.c_str());
    return ok;
}

// The caller passes the present value in out, and it is overwritten only when numberOk accepts the
// text. So a malformed text leaves the property as it was, and the callers need no error path.
void readFloat(const Unit& unit, const std::string& name, const std::string& value, float& out) {
    if (numberOk(unit, name, value, false)) out = strToFloat(value);
}

void readInt(const Unit& unit, const std::string& name, const std::string& value, int& out) {
    if (numberOk(unit, name, value, true)) out = strToInt(value);
}

// Parses as a signed number first so that the sign can be tested: "-1" is logged and refused here,
// while converting it straight to unsigned would give a huge level such as 4294967295.
void readUnsigned(const Unit& unit, const std::string& name, const std::string& value, unsigned& out) {
    int number = static_cast<int>(out);
    if (!numberOk(unit, name, value, true)) return;
    number = strToInt(value);
    if (number < 0) {
        bw::logf("Unit [%s]: negative value [%s] in property [%s], value kept", unit.getName().c_str(),
                 value.c_str(), name.c_str());
        return;
    }
    out = static_cast<unsigned>(number);
}

// Keeps everything from the first to the last non-blank character, inner blanks included: for " a
// b " begin is 1 and end is 3, so 3 characters, "a b", are returned.
std::string trimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r\n");
    // With nothing but blanks both searches would give npos, so this case has to leave before the
    // length is computed.
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

// The result says whether the name was recognised, not whether the value was good: a refused
// number still returns true. Names not listed here are left to NodeExt, whose answer is passed on.
bool Unit::setProperty(const std::string& name, const std::string& value) {
    if (name == "radius") {
        // Starts from the present radius, so a refused text sets the same radius again.
        float radius = getRadius();
        readFloat(*this, name, value, radius);
        setRadius(radius);
    } else if (name == "health") {
        // The fallback is the default health, not the current one. One text sets all three values,
        // so even a refused number brings the current health back to the default.
        float health = _defaultHealth;
        readFloat(*this, name, value, health);
        _defaultHealth = _health = health;
        setCurrentHealth(health);
    } else if (name == "velocity") {
        float velocity = _mover.getDefaultVelocity();
        readFloat(*this, name, value, velocity);
        _mover.setVelocity(velocity);
        _mover.setDefaultVelocity(velocity);
    } else if (name == "unittype") {
        // Unlike the numbers, an unknown type does not keep the old value: the unit becomes none
        // and a line is logged. An empty text gives none without a log line.
        _type = strToUnitType(value);
        if (_type == UnitType::none && !value.empty())
            bw::logf("Unit [%s]: unknown unit type [%s]", getName().c_str(), value.c_str());
    } else if (name == "effect_on_shoot") {
        _effectOnShoot = value;
    } else if (name == "level") {
        readUnsigned(*this, name, value, _level);
    } else if (name == "maxlevel") {
        readUnsigned(*this, name, value, _maxLevel);
    } else if (name == "damagebysector") {
        _damageBySector = strToBool(value);
    } else if (name == "sectorangle") {
        readFloat(*this, name, value, _sectorAngle);
    } else if (name == "maxtargets") {
        readInt(*this, name, value, _maxTargets);
    } else if (name == "unitlayer") {
        // An empty text means no restriction and is decided here, without asking strToUnitLayer.
        _unitLayer = value.empty() ? UnitLayer::any : strToUnitLayer(value);
    } else if (name == "sound_onmove") {
        _soundMove = xmlLoader::macros::parse(value);
    } else if (name == "lifecost") {
        readInt(*this, name, value, _lifeCost);
    } else if (name == "allowtargets") {
        setAllowTargetsText(value);
    } else if (name == "bullet") {
        _bullet = value;
    } else if (name == "bullet_params") {
        setBulletParams(value);
    } else if (name == "additionalZorder") {
        readInt(*this, name, value, _additionalZ);
    } else if (name == "fsm.push_event") {
        // Acts as soon as it is read instead of storing a setting, so setting this property twice
        // pushes twice.
        push_event_by_name(value);
    } else if (name == "fsm.state_move.alwaysmove") {
        setAlwaysMove(strToBool(value));
    } else if (name == "pairunitname") {
        _pairUnitName = value;
    } else if (name == "name2") {
        setName(value);
    } else {
        return NodeExt::setProperty(name, value);
    }
    return true;
}

// Adds to the layers already allowed and does not clear them, so a second call extends the list
// and repeated names stay repeated. Blank pieces are dropped: "a, ,b" adds two entries.
void Unit::setAllowTargetsText(const std::string& text) {
    std::vector<std::string> names;
    split(names, text, ',');
    for (const std::string& name : names) {
        const std::string layer = trimmed(name);
        if (!layer.empty()) _allowTargets.push_back(strToUnitLayer(layer));
    }
}

// "angle,rotation,point|angle,rotation,point|..."; angle and rotation are whole degrees.
void Unit::setBulletParams(const std::string& text) {
    std::vector<std::string> entries;
    split(entries, text, '|');
    for (const std::string& entry : entries) {
        std::vector<std::string> fields;
        split(fields, entry, ',');
        // The field count must be tested first, because the two number tests index fields that a
        // shorter entry does not have.
        if (fields.size() != 3 || !isNumberText(fields[0].c_str()) || !isNumberText(fields[1].c_str())) {
            bw::logf("Unit [%s]: malformed bullet_params entry [%s], skipped", getName().c_str(), entry.c_str());
            // Only the bad entry is lost; the ones after it are still read.
            continue;
        }
        BulletParams params;
        params.angle = static_cast<float>(strToInt(trimmed(fields[0])));
        params.rotation = static_cast<float>(strToInt(trimmed(fields[1])));
        params.offset = strToPoint(trimmed(fields[2]));
        // The angle is the key, so a later entry with the same angle replaces the earlier one:
        // "45,10,p|45,20,p" leaves a single entry for 45, with rotation 20. Entries from earlier
        // calls stay unless their angle comes again.
        _bulletParams[params.angle] = params;
    }
}

bool Unit::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "machine_unit") {
        // The qualified name avoids virtual dispatch. A plain load(element) would enter the
        // override of the unit's real class, such as UnitWithFadeEffects::load, and treat this
        // section as a whole unit.
        MachineExt::load(element);
    } else if (tag == "effects") {
        _effect.load(element);
    } else if (tag == "mover") {
        _mover.load(element);
    } else if (tag == "extraproperties") {
        loadExtraProperties(element);
    } else if (tag == "skills") {
        loadSkills(element);
    } else {
        return NodeExt::loadXmlEntity(tag, element);
    }
    return true;
}

// Assigns every field on each call, so an attribute left out does not keep an earlier value:
// scales go back to the defaults given here, and positions to what an empty text converts to.
void Unit::loadExtraProperties(const pugi::xml_node& element) {
    const char* context = "extraproperties";
    _extra.electroPosition = strToPoint(element.attribute("electro_pos").as_string());
    _extra.electroSize = element.attribute("electro_size").as_string();
    _extra.electroScale = attrFloat(element, "electro_scale", 1.0f, context);
    _extra.firePosition = strToPoint(element.attribute("fire_pos").as_string());
    _extra.fireScale = attrFloat(element, "fire_scale", 1.0f, context);
    _extra.freezingPosition = strToPoint(element.attribute("freezing_pos").as_string());
    _extra.freezingScale = attrFloat(element, "freezing_scale", 0.5f, context);
}

void Unit::loadSkills(const pugi::xml_node& element) {
    for (pugi::xml_node child : element.children()) {
        // Text between the elements is a child node too; without this test it would reach
        // UnitSkill::create and be logged as an unknown skill.
        if (child.type() != pugi::node_element) continue;
        IntrusivePtr<UnitSkill> skill = UnitSkill::create(child.name(), child, this);
        // The owner is passed only to be named in log lines; the skill does not store it. A null
        // result has already been logged by create, so it is simply left out of the list.
        if (skill) _skills.push_back(skill);
    }
}
