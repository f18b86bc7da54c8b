// The shared random generator's ranges and its reproducibility.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/random.h"

namespace quorl_test {
namespace {

using engine::Random;

TEST(RandomTest, IntegerRangesFollowTheirBounds) {
    struct Case {
        int min, max;
        std::set<int> values;  // every value the range may give, and all of them appear
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2}},                  // the upper bound is excluded
        {-2, 1, {-2, -1, 0}}, {5, 5, {5}},  // equal bounds give the lower one
        {5, 2, {3, 4, 5}},                  // a smaller upper bound: (max, min]
        {0, 1, {0}},          {1, 0, {1}},
    };
    Random rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) seen.insert(rng.range(c.min, c.max));
        EXPECT_EQ(seen, c.values);
    }
}

TEST(RandomTest, TheWidestIntegerRangesStayInBounds) {
    Random rng(7);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int up = rng.range(INT_MIN, INT_MAX);
        EXPECT_LT(up, INT_MAX);
        const int down = rng.range(INT_MAX, INT_MIN);
        EXPECT_GT(down, INT_MIN);
        negative |= up < 0;
        positive |= up > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangesIncludeBothBounds) {
    Random rng(7);
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0, 1}, Case{-3.5f, 2.25f}, Case{2, 1}, Case{4, 4}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        float smallest = hi, largest = lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = rng.range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            smallest = std::min(smallest, v);
            largest = std::max(largest, v);
        }
        // Spread over the whole range, not a corner of it.
        EXPECT_LT(smallest, lo + (hi - lo) * 0.01f + 1e-6f);
        EXPECT_GT(largest, hi - (hi - lo) * 0.01f - 1e-6f);
    }
    EXPECT_EQ(rng.range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    auto draw = [](Random& r) {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(r.range(0, 1000));
            out.push_back(r.range(-1.0f, 1.0f));
            out.push_back(r.unit());
        }
        return out;
    };
    Random a(42), b(42), c(43);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    a.seed(42);  // reseeding starts the sequence over
    EXPECT_EQ(first, draw(a));
}

}  // namespace
}  // namespace quorl_test
