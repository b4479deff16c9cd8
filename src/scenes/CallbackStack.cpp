// The nodes whose descriptions are being built, asked innermost first for the callbacks
// that buttons name.
#include <vector>

#include "engine/Log.h"
#include "scenes/BuildReport.h"
#include "scenes/NodeBuilder.h"
#include "scenes/NodeExt.h"
#include "scenes/xmlLoader.h"

namespace xmlLoader {

namespace {

struct Provider {
    NodeExt* ext;
    IntrusivePtr<bw::Node> keepAlive;  // the provider's node stays alive while booked
};

std::vector<Provider>& providers() {
    static std::vector<Provider> stack;
    return stack;
}

}  // namespace

void bookDirectory(NodeExt* provider) { bookDirectory(provider, provider ? provider->as_node_pointer() : nullptr); }

void bookDirectory(NodeExt* provider, bw::Node* node) { providers().push_back({provider, IntrusivePtr<bw::Node>(node)}); }

void unbookDirectory() {
    if (!providers().empty()) providers().pop_back();
}

size_t directoryDepth() { return providers().size(); }

bool isInnermostDirectory(const NodeExt* provider) {
    return !providers().empty() && providers().back().ext == provider;
}

NodeCallback get_callback_by_description(const std::string& text) {
    // By index: a provider's answer may build nodes that book and unbook themselves.
    for (size_t i = providers().size(); i-- > 0;) {
        NodeExt* ext = providers()[i].ext;
        if (!ext) continue;
        if (NodeCallback callback = ext->get_callback_by_description(text)) return callback;
    }
    return nullptr;
}

NodeCallback resolveCallback(const std::string& text) {
    NodeCallback callback = get_callback_by_description(text);
    if (!callback && !text.empty()) {
        bw::logf("xmlLoader: no owner offers the callback [%s]", text.c_str());
        reportProblem("unknown callback [" + text + "]");
    }
    return callback;
}

}  // namespace xmlLoader
