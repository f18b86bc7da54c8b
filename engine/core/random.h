#pragma once
#include <cstdint>
#include <random>

namespace engine {

/// The one shared random generator. Integer draws exclude the upper bound, equal bounds give the
/// lower one and a smaller upper bound gives a value in (max, min]; float draws include both bounds.
class Random {
public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }

    int range(int min, int max);
    float range(float min, float max);
    /// A uniform float in [0, 1], both ends included.
    float unit();

private:
    std::mt19937 gen_;
};

}  // namespace engine
