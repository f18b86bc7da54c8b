#pragma once
// The whole game on one engine over the shipped assets: the game's components registered and its
// singletons bound, forgotten again when the test ends so the next one starts clean.

#include "tests/support/engine_fixture.h"

namespace quorl_test {

class GameTest : public EngineTest {
protected:
    GameTest();
    ~GameTest() override;

    /// The start-up of a launch without its screens: the services and the play field are ready.
    void initShell();
    /// A launch as the game makes it: the start-up, then the boot screen opens.
    void launch();
    /// Start-up (once, unless launched), then a run started directly as the driver's `start G` does:
    /// a boot under way is cut short, the screens are put away, and the run at grade `grade` begins
    /// with the HUD open, as the start screen's Play does.
    void startRun(int grade);
    /// Stops spawning and clears the field, so only the test decides what touches the player.
    void quiet();

private:
    bool shellReady_ = false;
};

}  // namespace quorl_test
