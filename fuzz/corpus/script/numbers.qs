wait -5
frames 1.5
start 1e10
set-pref NowLevel 0x10
echo "two words" and more
tree
expect-state /run/creatures <= 17
drag 100 200 300 400 0.5
press 1e30 0
