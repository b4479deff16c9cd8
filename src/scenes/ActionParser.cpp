// Building timed actions from the action language.
#include "scenes/ActionParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "core/Convert.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "media/ImageManager.h"
#include "scenes/BuildReport.h"
#include "scenes/NodeActions.h"
#include "scenes/xmlLoader.h"

namespace xmlLoader {

namespace {

using ActionPtr = IntrusivePtr<bw::Action>;
using Args = std::vector<std::string>;

// Deeper nesting than this is no animation anyone writes; it would only exhaust the stack.
constexpr int kMaxNesting = 64;
// Repetitions of one action, counting the repeats around it: a frame that passes over
// several runs every one of them, and an instant inner action passes over all of them
// in its first frame, so a huge count would stall the game.
constexpr double kMaxRepetitions = 10000;

// Collects the first reason why (part of) a text built nothing.
struct Context {
    std::string error;
    // Frames of animations that could not be found (the text may build once they are there).
    std::vector<std::string> missingPictures;
    bool usesPictures = false;
    int depth = 0;
    double repetitions = 1;  // the product of the counts of the repeats being built
    void fail(const std::string& reason) {
        if (error.empty()) error = reason;
    }
};

ActionPtr build(const std::string& text, Context& ctx);

// strtod rules on the leading part, as the number conversions read them.
bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    std::strtod(begin, &end);
    return end != begin;
}

bool isNumberOrRange(const std::string& text) {
    const size_t dots = text.find("..");
    if (dots == std::string::npos) return isNumber(text);
    return isNumber(text.substr(0, dots)) && isNumber(text.substr(dots + 2));
}

// Reads the argument at `index` of the action `name`; false (reason kept) when it is
// missing or no number.
bool number(const std::string& name, const Args& args, size_t index, float& out, Context& ctx) {
    if (index >= args.size() || args[index].empty()) {
        ctx.fail(name + " lacks argument " + std::to_string(index + 1));
        return false;
    }
    if (!isNumberOrRange(args[index])) {
        ctx.fail(name + " argument " + std::to_string(index + 1) + " [" + args[index] + "] is not a number");
        return false;
    }
    out = strToFloat(args[index]);
    return true;
}

bool integer(const std::string& name, const Args& args, size_t index, int& out, Context& ctx) {
    float value = 0;
    if (!number(name, args, index, value, ctx)) return false;
    // Truncated, inside the int range (a cast of a larger float is undefined).
    const double v = std::isnan(value) ? 0.0 : std::fmax(std::fmin(static_cast<double>(value), INT_MAX), INT_MIN);
    out = static_cast<int>(v);
    return true;
}

uint8_t channel(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

ActionPtr inner(const std::string& name, const Args& args, size_t index, Context& ctx) {
    if (index >= args.size() || args[index].empty()) {
        ctx.fail(name + " lacks argument " + std::to_string(index + 1));
        return nullptr;
    }
    return build(args[index], ctx);
}

std::vector<ActionPtr> parts(const Args& args, Context& ctx) {
    std::vector<ActionPtr> built;
    for (const auto& arg : args) {
        if (arg.empty()) continue;
        if (ActionPtr a = build(arg, ctx)) built.push_back(a);
    }
    return built;
}

ActionPtr animate(const std::string& name, const Args& args, Context& ctx) {
    float seconds = 0;
    if (!number(name, args, 0, seconds, ctx)) return nullptr;
    if (args.size() < 2) {
        ctx.fail(name + " lacks argument 2");
        return nullptr;
    }
    // The list should be bracketed when it has commas; unbracketed, its pieces arrive as
    // separate arguments and are joined again.
    std::string list = args[1];
    for (size_t i = 2; i < args.size(); ++i) list += "," + args[i];
    std::vector<std::string> names;
    std::string error;
    if (!animationFrameNames(list, names, error)) {
        ctx.fail(name + ": " + error);
        return nullptr;
    }
    if (names.empty()) {
        ctx.fail(name + " has no frames");
        return nullptr;
    }
    std::vector<IntrusivePtr<bw::SpriteFrame>> frames;
    ctx.usesPictures = true;
    for (const auto& frameName : names) {
        IntrusivePtr<bw::SpriteFrame> frame = ImageManager::shared().spriteFrame(frameName);
        if (!frame) {
            if (auto texture = bw::TextureCache::instance().addImage(frameName, false))
                frame = bw::SpriteFrame::createWithTexture(texture.get());
        }
        if (!frame) {
            bw::logf("cannot create animation. Path [%s].", frameName.c_str());
            ctx.missingPictures.push_back(frameName);
            ctx.fail(name + ": missing image [" + frameName + "]");
            return nullptr;
        }
        frames.push_back(frame);
    }
    return bw::Animate::create(bw::Animation::createWithDuration(std::move(frames), seconds).get());
}

using Builder = std::function<ActionPtr(const std::string& name, const Args&, Context&)>;

template <class E>
Builder rateEase() {
    return [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
        float rate = 0;
        ActionPtr a = inner(name, args, 0, ctx);
        if (!number(name, args, 1, rate, ctx) || !a) return nullptr;
        return E::create(a, rate);
    };
}

template <class E>
Builder plainEase() {
    return [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
        ActionPtr a = inner(name, args, 0, ctx);
        return a ? E::create(a) : nullptr;
    };
}

// Name, then three numbers: seconds and two values.
template <class A>
Builder secondsAndPair() {
    return [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
        float s, a, b;
        if (!number(name, args, 0, s, ctx) || !number(name, args, 1, a, ctx) || !number(name, args, 2, b, ctx))
            return nullptr;
        if constexpr (std::is_constructible_v<A, float, bw::Vec2>) {
            return A::create(s, bw::Vec2(a, b));
        } else {
            return A::create(s, a, b);
        }
    };
}

template <class A>
Builder secondsAndOne() {
    return [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
        float s, a;
        if (!number(name, args, 0, s, ctx) || !number(name, args, 1, a, ctx)) return nullptr;
        return A::create(s, a);
    };
}

template <class A>
Builder secondsOnly() {
    return [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
        float s;
        if (!number(name, args, 0, s, ctx)) return nullptr;
        return A::create(s);
    };
}

template <class A>
Builder jump() {
    return [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
        float s, x, y, h;
        int jumps;
        if (!number(name, args, 0, s, ctx) || !number(name, args, 1, x, ctx) || !number(name, args, 2, y, ctx) ||
            !number(name, args, 3, h, ctx) || !integer(name, args, 4, jumps, ctx))
            return nullptr;
        ActionPtr a = A::create(s, bw::Vec2(x, y), h, jumps);
        if (!a) ctx.fail(name + " with [" + std::to_string(jumps) + "] jumps");
        return a;
    };
}

template <class A>
Builder instant() {
    return [](const std::string&, const Args&, Context&) -> ActionPtr { return A::create(); };
}

const std::unordered_map<std::string, Builder>& builders() {
    static const std::unordered_map<std::string, Builder> table = {
        {"Sequence",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             auto built = parts(args, ctx);
             if (built.empty()) ctx.fail(name + " with nothing to run");
             return built.empty() ? nullptr : bw::Sequence::create(std::move(built));
         }},
        {"Spawn",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             auto built = parts(args, ctx);
             if (built.empty()) ctx.fail(name + " with nothing to run");
             return built.empty() ? nullptr : bw::Spawn::create(std::move(built));
         }},
        {"DelayTime", secondsOnly<bw::DelayTime>()},
        {"ScaleTo", secondsAndPair<bw::ScaleTo>()},
        {"ScaleBy", secondsAndPair<bw::ScaleBy>()},
        {"SkewTo", secondsAndPair<bw::SkewTo>()},
        {"SkewBy", secondsAndPair<bw::SkewBy>()},
        {"MoveTo", secondsAndPair<bw::MoveTo>()},
        {"MoveBy", secondsAndPair<bw::MoveBy>()},
        {"RotateTo", secondsAndOne<bw::RotateTo>()},
        {"RotateBy", secondsAndOne<bw::RotateBy>()},
        {"JumpTo", jump<bw::JumpTo>()},
        {"JumpBy", jump<bw::JumpBy>()},
        {"Blink",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             float s;
             int times;
             if (!number(name, args, 0, s, ctx) || !integer(name, args, 1, times, ctx)) return nullptr;
             if (times <= 0) {
                 ctx.fail(name + " with [" + std::to_string(times) + "] times");
                 return nullptr;
             }
             return bw::Blink::create(s, times);
         }},
        {"FadeTo",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             float s;
             int opacity;
             if (!number(name, args, 0, s, ctx) || !integer(name, args, 1, opacity, ctx)) return nullptr;
             return bw::FadeTo::create(s, channel(opacity));
         }},
        {"FadeIn", secondsOnly<bw::FadeIn>()},
        {"FadeOut", secondsOnly<bw::FadeOut>()},
        {"TintTo",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             float s;
             int r, g, b;
             if (!number(name, args, 0, s, ctx) || !integer(name, args, 1, r, ctx) || !integer(name, args, 2, g, ctx) ||
                 !integer(name, args, 3, b, ctx))
                 return nullptr;
             return bw::TintTo::create(s, channel(r), channel(g), channel(b));
         }},
        {"TintBy",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             float s;
             int r, g, b;
             if (!number(name, args, 0, s, ctx) || !integer(name, args, 1, r, ctx) || !integer(name, args, 2, g, ctx) ||
                 !integer(name, args, 3, b, ctx))
                 return nullptr;
             return bw::TintBy::create(s, r, g, b);
         }},
        {"RepeatForever",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             ActionPtr a = inner(name, args, 0, ctx);
             if (!a) return nullptr;
             ActionPtr r = bw::RepeatForever::create(a);
             if (!r) ctx.fail(name + " of an endless action");
             return r;
         }},
        {"Repeat",
         [](const std::string& name, const Args& args, Context& ctx) -> ActionPtr {
             int times;
             if (!integer(name, args, 1, times, ctx)) {
                 inner(name, args, 0, ctx);  // its own faults are reported too
                 return nullptr;
             }
             if (times <= 0) {
                 ctx.fail(name + " with [" + std::to_string(times) + "] times");
                 return nullptr;
             }
             if (ctx.repetitions * times > kMaxRepetitions) {
                 ctx.fail(name + " with [" + std::to_string(times) + "] times: more than " +
                          std::to_string(static_cast<int>(kMaxRepetitions)) + " repetitions in all");
                 return nullptr;
             }
             const double outer = ctx.repetitions;
             ctx.repetitions = outer * times;
             ActionPtr a = inner(name, args, 0, ctx);
             ctx.repetitions = outer;
             if (!a) return nullptr;
             ActionPtr r = bw::Repeat::create(a, times);
             if (!r) ctx.fail(name + " of an endless action");
             return r;
         }},
        {"EaseIn", rateEase<bw::EaseIn>()},
        {"EaseOut", rateEase<bw::EaseOut>()},
        {"EaseInOut", rateEase<bw::EaseInOut>()},
        {"BounceIn", plainEase<bw::EaseBounceIn>()},
        {"BounceOut", plainEase<bw::EaseBounceOut>()},
        {"BounceInOut", plainEase<bw::EaseBounceInOut>()},
        {"BackIn", plainEase<bw::EaseBackIn>()},
        {"BackOut", plainEase<bw::EaseBackOut>()},
        {"BackInOut", plainEase<bw::EaseBackInOut>()},
        {"SineIn", plainEase<bw::EaseSineIn>()},
        {"SineOut", plainEase<bw::EaseSineOut>()},
        {"SineInOut", plainEase<bw::EaseSineInOut>()},
        {"Animate", animate},
        {"RemoveSelf", [](const std::string&, const Args&, Context&) -> ActionPtr { return bw::RemoveSelf::create(); }},
        {"Show", instant<bw::Show>()},
        {"Hide", instant<bw::Hide>()},
        {"Enable", instant<ActionEnable>()},
        {"Disable", instant<ActionDisable>()},
    };
    return table;
}

ActionPtr build(const std::string& text, Context& ctx) {
    const size_t open = text.find('[');
    if (open == std::string::npos) {
        ctx.fail("undefinited action type [" + text + "] (brackets are required)");
        return nullptr;
    }
    int level = 0;
    size_t close = std::string::npos;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '[') ++level;
        if (text[i] == ']' && --level == 0) {
            close = i;
            break;
        }
    }
    if (close == std::string::npos) {
        ctx.fail("no matching ] in [" + text + "]");
        return nullptr;
    }
    const std::string name = text.substr(0, open);
    auto found = builders().find(name);
    if (found == builders().end()) {
        ctx.fail("undefinited action type [" + name + "]");
        return nullptr;
    }
    if (ctx.depth >= kMaxNesting) {
        ctx.fail("actions nested deeper than " + std::to_string(kMaxNesting));
        return nullptr;
    }
    ++ctx.depth;
    ActionPtr action = found->second(name, splitActionArguments(text.substr(open + 1, close - open - 1)), ctx);
    --ctx.depth;
    return action;
}

}  // namespace

std::vector<std::string> splitActionArguments(const std::string& text) {
    std::vector<std::string> args(1);
    int level = 0;
    for (char c : text) {
        if (c == '[') ++level;
        if (c == ']') --level;
        if (c == ',' && level == 0) {
            args.emplace_back();
            continue;
        }
        args.back() += c;
    }
    return args;
}

namespace {

// Texts parsed before, by their text after the macros, handed out as clones, and texts
// that failed, reported again without a second parse. Left out: a range ("0.5..1.5")
// draws its number while it is parsed. Frames of an animation depend on the pictures
// loaded at the time: such a text is kept only while the pictures stay as they were, and
// one that missed a picture is parsed again once that picture can be found.
struct ParsedText {
    ActionPtr action;   // what it built, even when part of it failed
    std::string error;  // empty: it built whole
    std::vector<std::string> missingPictures;
    bool usesPictures = false;
    unsigned pictures = 0;  // the picture generation it was parsed under
};

std::unordered_map<std::string, ParsedText>& parsedActions() {
    static std::unordered_map<std::string, ParsedText> parsed;
    return parsed;
}

bool keepsParsed(const std::string& text) { return text.find("..") == std::string::npos; }

bool pictureFound(const std::string& name) {
    return ImageManager::shared().spriteFrame(name) || bw::TextureCache::instance().addImage(name, false);
}

void reportFailure(const std::string& text, const ParsedText& parsed) {
    for (const std::string& picture : parsed.missingPictures)
        bw::logf("cannot create animation. Path [%s].", picture.c_str());
    bw::logf("xmlLoader: action [%s]: %s", text.c_str(), parsed.error.c_str());
    if (reportingProblems()) reportProblem("unparsable action [" + text + "]: " + parsed.error);
}

// Once the pictures change, texts built from the old ones go at once rather than when
// they are next asked for: they would keep a closed scope's textures alive.
void dropStalePictureTexts() {
    static unsigned swept = 0;
    const unsigned now = bw::TextureCache::instance().generation();
    if (now == swept) return;
    swept = now;
    std::erase_if(parsedActions(), [now](const auto& entry) {
        return entry.second.usesPictures && entry.second.pictures != now;
    });
}

// The kept result for the text, or null when it must be parsed (again).
const ParsedText* keptResult(const std::string& text) {
    dropStalePictureTexts();
    auto found = parsedActions().find(text);
    if (found == parsedActions().end()) return nullptr;
    const ParsedText& parsed = found->second;
    const bool current = !parsed.usesPictures || parsed.pictures == bw::TextureCache::instance().generation();
    if (current && std::none_of(parsed.missingPictures.begin(), parsed.missingPictures.end(), pictureFound))
        return &parsed;
    parsedActions().erase(found);
    return nullptr;
}

}  // namespace

void clearParsedActions() { parsedActions().clear(); }

namespace {

// `shared`: the caller only reads the action or runs copies of it, so a kept one is handed
// out itself.
IntrusivePtr<bw::Action> resolve(std::string_view source, bool shared) {
    // Put together in a kept buffer: a text parsed before then costs no allocation. A call
    // made while it is in use (none is known) gets a buffer of its own.
    static std::string kept;
    static bool keptInUse = false;
    std::string own;
    const bool useKept = !keptInUse;
    struct Release {
        bool active;
        ~Release() {
            if (active) keptInUse = false;
        }
    } release{useKept};
    keptInUse = true;
    std::string& text = useKept ? kept : own;
    text.resize(source.size());
    size_t length = 0;
    for (char c : source)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') text[length++] = c;
    text.resize(length);
    if (text.find("##") != std::string::npos) text = macros::parse(text);

    const bool keep = keepsParsed(text);
    if (keep) {
        if (const ParsedText* parsed = keptResult(text)) {
            if (!parsed->error.empty()) reportFailure(text, *parsed);
            if (!parsed->action || shared) return parsed->action;
            return parsed->action->clone();
        }
    }
    Context ctx;
    ActionPtr action = build(text, ctx);
    const bool failed = !ctx.error.empty();
    if (failed) {
        bw::logf("xmlLoader: action [%s]: %s", text.c_str(), ctx.error.c_str());
        reportProblem("unparsable action [" + text + "]: " + ctx.error);
    }
    if (!keep || (!failed && !action)) return action;
    ParsedText parsed;
    parsed.action = action;
    parsed.error = std::move(ctx.error);
    parsed.missingPictures = std::move(ctx.missingPictures);
    parsed.usesPictures = ctx.usesPictures;
    parsed.pictures = bw::TextureCache::instance().generation();
    parsedActions().insert_or_assign(text, std::move(parsed));
    // The kept one is never run: every caller that runs it gets a clone, this first one too.
    if (!action || shared) return action;
    return action->clone();
}

}  // namespace

IntrusivePtr<bw::Action> load_action(const std::string& source) { return resolve(source, false); }

IntrusivePtr<bw::Action> load_action_prototype(std::string_view source) { return resolve(source, true); }

IntrusivePtr<bw::Action> load_action(const pugi::xml_node& element) {
    return load_action(std::string(element.attribute("value").as_string()));
}

IntrusivePtr<bw::Action> load_action_from_file(const std::string& path) {
    XmlDoc doc = getDoc(path);
    return load_action(doc->document_element());
}

}  // namespace xmlLoader
