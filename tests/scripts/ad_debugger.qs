# A development build opens the mediation debugger once the SDK is ready; it pauses the game until
# it is closed, and the banner and the loads go on behind it.
start 1
quiet
wait 1
expect-state /ads/sdk/debugger true
expect-active MediationDebugger true
screenshot ad_debugger.png
click DebuggerClose
frames 1
expect-state /ads/sdk/debugger false
expect-state /ads/waterfalls/1/state loaded
expect-state /ads/waterfalls/2/state loaded
expect-state /ads/banner/shown true
screenshot ad_banner.png
