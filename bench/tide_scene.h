#pragma once
// A tide at the largest stage: twice the stage's cap of creatures crossing with their labels and
// effects, the field kept full. Shared by the benchmarks that time the game's frame and its drawing.
#include <memory>

#include "engine/engine.h"

namespace bench {

/// The game on an engine over the shipped assets, as a benchmark needs it: components registered,
/// singletons bound, the launch's start-up and the play field set up, a quiet run at grade 1 under
/// way, in `language` (the system language's name) when given. Unbind with `bindEngine(nullptr)`
/// before the engine goes.
std::unique_ptr<engine::Engine> startQuietRun(const char* language = nullptr);

class Tide {
public:
    /// Starts a run, moves it to the largest stage and keeps `creatures` on its lanes (0: twice the
    /// stage's cap, as a tide brings). One at a time: the game's singletons are bound to this tide
    /// until it is destroyed.
    /// With `playerAmong`, the player stays on the field among them and is kept invincible, so it
    /// eats the smaller ones (with their effects) and bumps the bigger ones without the run ending.
    explicit Tide(int creatures = 0, bool playerAmong = false);
    ~Tide();
    Tide(const Tide&) = delete;
    Tide& operator=(const Tide&) = delete;

    engine::Engine& eng() { return *eng_; }

    /// One frame of the game (1/60 s), then creatures back onto the lanes for those that left.
    void frame();
    int onField() const;

    /// Frames to run before measuring: a minute, so the pool holds all it needs; a second when
    /// QUORL_BENCH_SMOKE is set (a smoke run checks that the benchmark runs, not its figures).
    static int warmUpFrames();

private:
    void topUp();

    std::unique_ptr<engine::Engine> eng_;
    int target_ = 0;
    int next_ = 0;
    bool playerAmong_ = false;
};

}  // namespace bench
