#pragma once
// Looking up a screen template's named parts; a missing part is an asset error that names the
// template and the part.

#include <string>

#include "engine/core/asset_error.h"
#include "engine/scene/node.h"

namespace quorl {

/// The direct child `name` of a screen's root.
inline engine::Node& screenPart(engine::Node& root, const char* screen, const char* name) {
    engine::Node* n = root.find(name);
    if (!n)
        throw engine::AssetError(std::string("Prefabs/UI/") + screen + ": missing child \"" + name + "\"");
    return *n;
}

/// The component T of node `n` of a screen's template; `what` names T in the message.
template <class T>
T& screenWidget(engine::Node& n, const char* screen, const char* what) {
    T* w = n.get<T>();
    if (!w)
        throw engine::AssetError(std::string("Prefabs/UI/") + screen + ": \"" + n.name() + "\" has no " +
                                 what);
    return *w;
}

}  // namespace quorl
