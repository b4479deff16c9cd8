#include "lint/ContractOwner.h"

#include "scenes/xmlLoader.h"

namespace lint {

NodeCallback ContractOwner::get_callback_by_description(const std::string& name) {
    if (callbackContracts::offers(_names, name)) return [](bw::Ref*) {};
    return nullptr;
}

OwnedBuild buildAsItsOwnerWould(const std::string& path) {
    OwnedBuild built;
    const callbackContracts::Contract* contract = callbackContracts::find(path);
    if (!contract) {
        built.root = xmlLoader::load_node(path);
        return built;
    }
    built.owner = bw::make_intrusive<ContractOwner>(contract->names);
    if (contract->built == callbackContracts::Built::Into) {
        built.owner->load(path);
        // Root and owner are the same object here; in the other branch they are separate.
        built.root = built.owner;
    } else {
        xmlLoader::DirectoryScope around(built.owner.get());
        built.root = xmlLoader::load_node(path);
    }
    return built;
}

}  // namespace lint
