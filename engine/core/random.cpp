/*
 * Draws integers and floats from one shared generator.
 */
#include "engine/core/random.h"

namespace engine {

int Random::range(int min, int max) {
    // Returns without advancing the generator.
    if (min == max) return min;
    if (max > min) {
        std::uniform_int_distribution<int64_t> d(min, int64_t(max) - 1);
        return int(d(gen_));
    }
    // With min 5 and max 2 this draws from 3 to 5.
    std::uniform_int_distribution<int64_t> d(int64_t(max) + 1, min);
    return int(d(gen_));
}

float Random::unit() { return float(double(gen_()) / double(std::mt19937::max())); }

float Random::range(float min, float max) { return min + (max - min) * unit(); }

}  // namespace engine
