// Route 2: reef animals seen from the side, facing right. Designed 100 units across, scaled per grade.
#include "tools/art/art.h"
#include "tools/art/parts.h"

namespace art {

Json reefCreature(int grade) {
    Rig rig(creatureSize(grade) / 100);
    rig.animation("idle", 1.6f);
    rig.ellipse("body", {0, 0}, {50, 30}).paint("#f08a3c", 3);
    return rig.build();
}

}  // namespace art
