// The action language on arbitrary text: whatever it builds must survive being run on a
// node for a few frames of odd lengths, and so must its clone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "scenes/xmlLoader.h"

namespace {

void play(bw::Action* action) {
    IntrusivePtr<bw::Node> target = bw::Sprite::create();
    IntrusivePtr<bw::Node> parent = bw::Node::create();
    parent->addChild(target.get());
    action->startWithTarget(target.get());
    for (float dt : {0.0f, 0.016f, 0.25f, 1.0f, 1e6f}) {
        if (action->isDone()) break;
        action->step(dt);
    }
    action->stop();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bw::setLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    IntrusivePtr<bw::Action> action = xmlLoader::load_action(text);
    if (!action) return 0;
    IntrusivePtr<bw::Action> copy = action->clone();
    play(action.get());
    if (copy) play(copy.get());
    return 0;
}
