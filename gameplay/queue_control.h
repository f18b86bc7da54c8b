#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace quorl {

class AIScript;

/// A lane's two end points: the left one first.
using Tuple = std::pair<engine::Vec2, engine::Vec2>;

/// One lane: its end points and the creatures crossing it. Lanes are shared: a creature keeps its
/// lane after the layout is rebuilt, until it leaves.
class QueueControl : public std::enable_shared_from_this<QueueControl> {
public:
    Tuple tuple;
    std::vector<AIScript*> aIs;
    bool IsL_R = false;
    int AICount = 0;

    void SetTuole(const Tuple& t) { tuple = t; }
    /// Takes a creature of `Grade` from the pool and starts it across this lane.
    void LoadAI(int Grade, bool istide = false);
    /// Takes a creature off the lane and off the field list.
    void Remove(AIScript* ai);
};

}  // namespace quorl
