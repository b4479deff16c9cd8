// The built-in meaning of every property of the table. A property that names a node
// kind (sprite, menu item, progress bar...) applies only to nodes of that kind and is
// quietly ignored on others.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Convert.h"
#include "core/GeometryUtils.h"
#include "core/Strech.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "lang/Language.h"
#include "media/ImageManager.h"
#include "scenes/BuildReport.h"
#include "scenes/NodeBuilder.h"
#include "scenes/NodeExt.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace xmlLoader {

namespace {

// Beyond this many points a circle placement is surely a typing error.
constexpr int kMaxCirclePoints = 1 << 16;

// A name counts as present when it is a known sprite frame or a file of its own.
bool imageExists(const std::string& name) {
    return ImageManager::shared().spriteFrame(name) || bw::FileUtils::instance().isFileExist(name);
}

void reportMissingImage(const std::string& name) {
    if (reportingProblems() && !imageExists(name)) reportProblem("missing image [" + name + "]");
}

// "lo..hi" or a plain number; lo == hi for a plain number.
void readRange(const std::string& text, float& lo, float& hi) {
    // The first pair of dots splits the text: "1.5..2.5" gives 1.5 and 2.5, as the single dots do
    // not match.
    size_t dots = text.find("..");
    if (dots == std::string::npos) {
        lo = hi = strToFloat(text);
        return;
    }
    lo = strToFloat(text.substr(0, dots));
    hi = strToFloat(text.substr(dots + 2));
}

float drawInRange(const std::string& text) {
    float lo, hi;
    readRange(text, lo, hi);
    // Draws only from a real interval: "10..20" is random, while "7" and the reversed "20..10"
    // give 7 and 20.
    return lo < hi ? random(lo, hi) : lo;
}

void setPosInterval(bw::Node* node, const std::string& value) {
    // "10..20x5" splits at the first x: the horizontal position is drawn from 10 to 20 and the
    // vertical one is 5.
    size_t x = value.find('x');
    if (x == std::string::npos) {
        bw::logf("xmlLoader: posinterval [%s] is not of the form AxB; position left as it is", value.c_str());
        reportProblem("malformed posinterval [" + value + "]");
        return;
    }
    node->setPosition(drawInRange(value.substr(0, x)), drawInRange(value.substr(x + 1)));
}

void setPosRadius(bw::Node* node, const std::string& value) {
    ParamCollection pc(value);
    const float radius = strToFloat(pc.get("radius"));
    const int count = strToInt(pc.get("circlecount"));
    const int index = strToInt(pc.get("circlepos"));
    // The index picks one of `count` points: outside them there is no point to take.
    if (count <= 0 || count > kMaxCirclePoints || index < 0 || index >= count) {
        bw::logf("xmlLoader: posradius [%s] has circlepos [%d] outside the [%d] points of its circle; position left as it is",
                 value.c_str(), index, count);
        reportProblem("posradius [" + value + "]: circlepos outside the circle's points");
        return;
    }
    std::vector<bw::Vec2> points;
    // Computes the whole circle to take one point, hence the upper limit on the count checked
    // above; the check on the index keeps the access below in range.
    computePointsByRadius(points, radius, static_cast<unsigned>(count), 0);
    bw::Vec2 p = points[static_cast<size_t>(index)];
    if (pc.isExist("scale")) {
        bw::Vec2 s = strToPoint(pc.get("scale"));
        // Scaling comes before the offset, so it flattens the circle without moving its centre:
        // (0, 100) with scale 1x0.5 becomes (0, 50), and with pos 200x300 it ends at (200, 350).
        p = bw::Vec2(p.x * s.x, p.y * s.y);
    }
    node->setPosition(p + strToPoint(pc.get("pos", "0x0")));
}

// True when nothing is stored, which leaves the alias property without effect by default.
bool fullscreenPreferred() { return UserData::shared().get<bool>("use_fullscreen", true); }

void setImage(bw::Node* node, const std::string& value) {
    if (auto* sprite = kindOf<bw::Sprite>(node)) {
        // A sprite frame of that name is tried first, then a texture file. setTexture() stands
        // before reportingProblems() in the condition because it does the work and has to run
        // whether or not problems are collected.
        if (auto frame = ImageManager::shared().spriteFrame(value)) {
            sprite->setSpriteFrame(frame.get());
        } else if (!sprite->setTexture(value) && reportingProblems()) {
            reportProblem("missing image [" + value + "]");
        }
    } else if (auto* bar = kindOf<bw::ProgressTimer>(node)) {
        if (auto sprite = ImageManager::shared().sprite(value)) {
            bar->setSprite(sprite.get());
        } else if (reportingProblems()) {
            reportProblem("missing image [" + value + "]");
        }
    }
}

// 0 normal, 1 selected, 2 disabled.
void setItemImage(bw::Node* node, int which, const std::string& value) {
    // The game's own button is tried first and takes the picture by name; the engine's item needs
    // a ready sprite, which is fetched here.
    if (auto* item = dynamic_cast<MenuItemTarget*>(node)) {
        reportMissingImage(value);
        if (which == 0) item->setImageNormal(value);
        if (which == 1) item->setImageSelected(value);
        if (which == 2) item->setImageDisabled(value);
    } else if (auto* image = dynamic_cast<bw::MenuItemImage*>(node)) {
        // An empty value asks for no picture and passes null without a report; a name that is not
        // found is reported and also passes null.
        auto sprite = value.empty() ? nullptr : ImageManager::shared().sprite(value);
        if (!value.empty() && !sprite) reportProblem("missing image [" + value + "]");
        if (which == 0) image->setNormalImage(sprite.get());
        if (which == 1) image->setSelectedImage(sprite.get());
        if (which == 2) image->setDisabledImage(sprite.get());
    }
}

void setText(bw::Node* node, const std::string& raw, const std::string& value) {
    // The value, already expanded once, is looked up as a language string, and the result is
    // expanded again because a translated text can name macros of its own.
    const std::string text = macros::parse(Language::shared().string(value, 10));
    if (auto* item = dynamic_cast<MenuItemTarget*>(node)) item->setText(text);
    if (auto* label = dynamic_cast<bw::Label*>(node)) {
        label->setString(text);
        // The raw text is handed over, with its macros unexpanded and not translated, so the label
        // can work its text out anew when the language changes.
        if (auto* source = dynamic_cast<TextTarget*>(node)) source->setSourceString(raw);
    }
}

void setTTF(bw::Label* label, const std::string* name, const float* size) {
    // Starts from the label's current config, so a null argument leaves that part as it was:
    // setting the size keeps the font file.
    bw::TTFConfig config = label->getTTFConfig();
    if (name) config.fontFilePath = *name;
    if (size) config.fontSize = *size;
    label->setTTFConfig(config);
}

bw::TextHAlignment alignment(const std::string& value) {
    if (value == "center") return bw::TextHAlignment::CENTER;
    if (value == "right") return bw::TextHAlignment::RIGHT;
    // Any other value, an empty one included, aligns left.
    return bw::TextHAlignment::LEFT;
}

// raw.find("##") != npos, without a library call for the short values most are.
bool namesMacro(const std::string& raw) {
    if (raw.size() > 32) return raw.find("##") != std::string::npos;
    // Starts at 1 and compares with the character before, so texts of 0 or 1 characters end at
    // once; "a##b" matches at i = 2.
    for (size_t i = 1; i < raw.size(); ++i)
        if (raw[i] == '#' && raw[i - 1] == '#') return true;
    return false;
}

// Calls `apply` with the node seen as a T, or does nothing when it is not one; this is how cases
// below pass over nodes of another kind.
template <class T, class F>
void ifKind(bw::Node* node, F&& apply) {
    if (auto* kind = kindOf<T>(node)) apply(*kind);
}

}  // namespace

// A null node gives false. The extension is searched for once here and passed along to the steps
// that need it.
bool setProperty(bw::Node* node, const std::string& name, const std::string& value) {
    return node && setPropertyOf(node, kindOf<NodeExt>(node), name, value);
}

bool setProperty(bw::Node* node, int id, const std::string& raw) {
    return node && setPropertyOf(node, kindOf<NodeExt>(node), id, raw);
}

bool setPropertyOf(bw::Node* node, NodeExt* ext, const std::string& name, const std::string& value) {
    if (name == "template") return true;  // applied while building
    const int id = strToPropertyType(name);
    // First the id, which covers the extension's own meaning and the built-in one, then the name.
    // A name without a built-in meaning is refused by the switch and so reaches the extension as
    // text.
    if (setPropertyOf(node, ext, id, value)) return true;
    // The value is passed on unexpanded; a property link sends it through setProperty() on its
    // target, where the macros are expanded.
    return ext && ext->setProperty(name, value);
}

// Has to keep the order of setPropertyOf() by name: the extension by id, the built-in meaning,
// then the extension by name.
bool setAttributeOf(bw::Node* node, NodeExt* ext, int id, const char* name, const std::string& value,
                    std::string& nameBuffer) {
    if (id == kTemplate) return true;  // applied while building
    if (setPropertyOf(node, ext, id, value)) return true;
    if (!ext) return false;
    nameBuffer.assign(name);
    return ext->setProperty(nameBuffer, value);
}

bool setPropertyOf(bw::Node* node, NodeExt* ext, int id, const std::string& raw) {
    // Most values name no macro: they are used as they are, without a copy.
    const bool hasMacro = namesMacro(raw);
    const std::string expanded = hasMacro ? macros::parse(raw) : std::string();
    // Refers to `expanded` or to the caller's string, so both have to last through the switch; the
    // lambdas below use it by reference and run at once.
    const std::string& value = hasMacro ? expanded : raw;
    // The extension sees the expanded value first, and true from it ends the call, so a class can
    // replace a built-in meaning entirely.
    if (ext && ext->setProperty(id, value)) return true;

    switch (id) {
        // Counts as handled, so the name is not offered to the extension afterwards.
        case kType: break;
        case kPos: node->setPosition(strToPoint(value)); break;
        case kX: node->setPositionX(strToFloat(value)); break;
        case kY: node->setPositionY(strToFloat(value)); break;
        case kPosInterval: setPosInterval(node, value); break;
        case kPosRadius: setPosRadius(node, value); break;
        case kScale: {
            // One number reads as 0x0 and hides the node: a slip the checkers name.
            if (reportingProblems() && !value.empty() && value.find('x') == std::string::npos)
                reportProblem("scale [" + value + "] is one number and reads as 0x0; write [" + value + "x" + value + "]");
            bw::Vec2 s = strToPoint(value);
            node->setScale(s.x, s.y);
            break;
        }
        case kRotation: node->setRotation(strToFloat(value)); break;
        case kStrech: {
            Strech rule = strToStrech(value);
            // The rule is applied at once, and a text node is also given it to keep.
            strechNode(node, rule);
            ifKind<TextTarget>(node, [&](TextTarget& t) { t.setStrech(rule); });
            break;
        }
        case kSize: node->setContentSize(strToSize(value)); break;
        case kVisible: node->setVisible(strToBool(value)); break;
        case kZ: node->setLocalZOrder(strToInt(value)); break;
        case kGlobalZOrder: node->setGlobalZOrder(static_cast<float>(strToInt(value))); break;
        case kCenter: node->setAnchorPoint(strToPoint(value)); break;
        case kTag: node->setTag(strToInt(value)); break;
        case kCascadeColor: node->setCascadeColorEnabled(strToBool(value)); break;
        case kCascadeOpacity: node->setCascadeOpacityEnabled(strToBool(value)); break;
        case kName: node->setName(value); break;
        case kImage: setImage(node, value); break;
        case kBlending:
            ifKind<bw::Sprite>(node, [&](bw::Sprite& s) { s.setBlendFunc(strToBlendFunc(value)); });
            break;
        case kAlias:
            ifKind<bw::Sprite>(node, [&](bw::Sprite& s) {
                // Needs a texture already, so on a sprite without one an alias applied before the
                // image does nothing; it also does nothing while fullscreen is preferred.
                if (s.getTexture() && !fullscreenPreferred()) s.setPixelated(strToBool(value));
            });
            break;
        // Only the low 8 bits count: 256 is transparent again.
        case kOpacity: node->setOpacity(static_cast<uint8_t>(strToInt(value) & 0xFF)); break;
        case kColor: node->setColor(strToColor3B(value)); break;
        case kAnimation:
        case kAction:
            if (auto action = load_action(value)) node->runAction(action.get());
            break;
        case kImageN: setItemImage(node, 0, value); break;
        case kImageS: setItemImage(node, 1, value); break;
        case kImageD: setItemImage(node, 2, value); break;
        case kEnabled: {
            const bool on = strToBool(value);
            // The tests are independent of each other, so a node that is more than one of these
            // kinds has each part switched.
            ifKind<bw::MenuItem>(node, [&](bw::MenuItem& m) { m.setEnabled(on); });
            ifKind<bw::Menu>(node, [&](bw::Menu& m) { m.setEnabled(on); });
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setEnabled(on); });
            break;
        }
        case kText: setText(node, raw, value); break;
        case kFont:
            ifKind<bw::Label>(node, [&](bw::Label& l) {
                if (!l.setBMFontFilePath(value)) reportProblem("missing font [" + value + "]");
            });
            ifKind<MenuItemTarget>(node, [&](MenuItemTarget& m) { m.setFont(value); });
            break;
        case kFontTTF:
            // The game's label sits on top of an engine label, so its own setter is asked first
            // and the engine config is left alone; for other labels the config is changed
            // directly.
            if (auto* text = dynamic_cast<TextTarget*>(node)) {
                text->setTTFFontName(value);
            } else {
                ifKind<bw::Label>(node, [&](bw::Label& l) { setTTF(&l, &value, nullptr); });
            }
            ifKind<MenuItemTarget>(node, [&](MenuItemTarget& m) { m.setSystemFontName(value); });
            break;
        case kFontSize: {
            const int size = strToInt(value);
            if (auto* text = dynamic_cast<TextTarget*>(node)) {
                // Negative sizes become 0, since -1 turned into unsigned would be a huge number.
                text->setTTFFontSize(static_cast<unsigned>(std::max(size, 0)));
            } else {
                const float points = static_cast<float>(size);
                ifKind<bw::Label>(node, [&](bw::Label& l) { setTTF(&l, nullptr, &points); });
            }
            ifKind<MenuItemTarget>(node, [&](MenuItemTarget& m) { m.setSystemFontSize(size); });
            break;
        }
        case kTextWidth: ifKind<bw::Label>(node, [&](bw::Label& l) { l.setMaxLineWidth(strToFloat(value)); }); break;
        case kTextAlign:
            ifKind<bw::Label>(node, [&](bw::Label& l) { l.setHorizontalAlignment(alignment(value)); });
            break;
        case kCallback: {
            // The name is resolved inside the branches, so a node that is no menu item costs no
            // lookup; the game's button is set through its own interface alone.
            if (auto* item = dynamic_cast<MenuItemTarget*>(node)) {
                item->setCallback(resolveCallback(value));
            } else {
                ifKind<bw::MenuItem>(node, [&](bw::MenuItem& m) { m.setCallback(resolveCallback(value)); });
            }
            break;
        }
        case kScaleEffect:
            ifKind<MenuItemTarget>(node, [&](MenuItemTarget& m) { m.setScaleEffect(strToBool(value)); });
            break;
        case kSound:
            // Checks the raw text, because that is where the macro names stand before expansion.
            reportUndefinedMacros(currentElement(), raw, "sound");
            ifKind<MenuItemTarget>(node, [&](MenuItemTarget& m) { m.setSound(value); });
            break;
        case kCols: ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setAlignedColumns(strToInt(value)); }); break;
        case kAlignStartPos:
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setAlignedStartPosition(strToPoint(value)); });
            break;
        case kGridSize: ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setGridSize(strToSize(value)); }); break;
        case kScissorRect:
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setScissorRect(strToRect(value)); });
            break;
        case kScissorEnabled:
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setScissorEnabled(strToBool(value)); });
            break;
        case kScrollEnabled:
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setScrollEnabled(strToBool(value)); });
            break;
        case kAllowScrollByX:
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setAllowScrollByX(strToBool(value)); });
            break;
        case kAllowScrollByY:
            ifKind<ScrollMenuTarget>(node, [&](ScrollMenuTarget& m) { m.setAllowScrollByY(strToBool(value)); });
            break;
        case kDelayOnActivate:
            ifKind<MenuItemTarget>(node, [&](MenuItemTarget& m) { m.setDelayOnActivate(strToFloat(value)); });
            break;
        case kFolder: ifKind<PanelTarget>(node, [&](PanelTarget& p) { p.setFolder(value); }); break;
        case kHotLocalisation:
            ifKind<TextTarget>(node, [&](TextTarget& t) { t.useLocation(strToBool(value)); });
            break;
        case kMidpoint: ifKind<bw::ProgressTimer>(node, [&](bw::ProgressTimer& p) { p.setMidpoint(strToPoint(value)); }); break;
        case kPercent: ifKind<bw::ProgressTimer>(node, [&](bw::ProgressTimer& p) { p.setPercentage(strToFloat(value)); }); break;
        case kBarRate:
            ifKind<bw::ProgressTimer>(node, [&](bw::ProgressTimer& p) { p.setBarChangeRate(strToPoint(value)); });
            break;
        case kProgressType:
            ifKind<bw::ProgressTimer>(node, [&](bw::ProgressTimer& p) {
                // Anything but "bar" is radial, misspellings included.
                p.setType(value == "bar" ? bw::ProgressTimer::Type::BAR : bw::ProgressTimer::Type::RADIAL);
            });
            break;
        case kFlipX: ifKind<bw::Sprite>(node, [&](bw::Sprite& s) { s.setFlippedX(strToBool(value)); }); break;
        case kResource:
            ifKind<bw::ParticleSystem>(node, [&](bw::ParticleSystem& p) {
                if (!p.initWithFile(value)) reportProblem("missing particle file [" + value + "]");
            });
            // With false the callers go on to offer the name to the extension, even though the
            // file was already handed to the particle system above.
            return false;  // node classes may want to see it too
        default: return false;  // 0, "path", "template", "duration": nothing built in
    }
    // True also when the node was of another kind and nothing changed, so a property link whose
    // name maps to kPercent, say, is not followed even on a node that is no progress bar.
    return true;
}

}  // namespace xmlLoader
