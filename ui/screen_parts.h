#pragma once
// Looking up a screen template's named parts; a missing part is an asset error that names the
// template and the part.

#include <string>

#include "engine/core/asset_error.h"
#include "engine/scene/node.h"

namespace quorl {

/// The node at `path` ('/'-separated names) under `parent` in a screen's template.
inline engine::Node& screenPart(engine::Node& parent, const char* screen, const char* path) {
    engine::Node* n = parent.findPath(path);
    if (!n)
        throw engine::AssetError(std::string("Prefabs/UI/") + screen + ": \"" + parent.name() +
                                 "\" has no child \"" + path + "\"");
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
