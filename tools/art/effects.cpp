#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

Json effect(const std::string& name) {
    Rig rig(1);
    rig.animation("Sprite", 0.6f);
    (void)name;
    rig.circle("ring", {0, 0}, 50).outline("#ffffff", 6);
    return rig.build();
}

Json prop(const std::string& name) {
    Rig rig(1);
    rig.animation("idle", 1.6f);
    (void)name;
    rig.circle("glow", {0, 0}, 45).fill("#ffe080").soft(20);
    return rig.build();
}

}  // namespace art
