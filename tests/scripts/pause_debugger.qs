# A development build's mediation debugger opening in the frame the game pauses (the SDK's ready
# event lands in the same frame as the pause button's click) covers the pause and gives it back on
# closing: the game stays paused (the kill streak's real-time wait still holds) and Escape resumes.
start 1
quiet
contact 1
expect-active Kill true
expect-state /ads/sdk/debugger false
# The SDK turns ready (seed 7, --dev) in the frame the button comes up.
frames 13
expect-state /frame 15
expect-state /ads/sdk/debugger false
press 660 1110
frames 1
release
frames 1
expect-active PauseUI true
expect-state /ads/sdk/debugger true
expect-active MediationDebugger true
click DebuggerClose
frames 1
expect-state /ads/sdk/debugger false
expect-active PauseUI true
expect-state /timeScale 0
wait 6
expect-active Kill true
key Escape
expect-active PauseUI false
expect-state /timeScale 1
wait 6
expect-active Kill false
