# The pause button freezes the run: time scale 0 and no game time passes, the real-time streak of
# kills holds too; Resume goes on. Escape pauses as well and, while paused, resumes; End run ends
# the run as declining a revive does. No pause opens over the revive screen.
start 1
quiet
wait 1
contact 1
expect-text Kill/Count 1
click PauseBut
expect-active PauseUI true
expect-state /pause/open true
expect-state /timeScale 0
expect-state /gameTime < 1.1
screenshot pause.png
wait 6
expect-state /gameTime < 1.1
expect-active Kill true
click ResumeBut
expect-active PauseUI false
expect-state /timeScale 1
expect-state /run/isPlay true
expect-active Kill true
key Escape
expect-active PauseUI true
expect-state /pause/open true
expect-state /timeScale 0
key Escape
expect-active PauseUI false
expect-state /timeScale 1
expect-state /run/isPlay true
frames 2
expect-active PauseUI false
key Escape
expect-active PauseUI true
click EndBut
expect-active PauseUI false
expect-state /timeScale 1
expect-state /run/isPlay false
expect-active EndUI true
start 1
quiet
wait 1
contact 10
expect-active RecurUI true
key Escape
click PauseBut
expect-active PauseUI false
