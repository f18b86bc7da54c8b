# A run starts with creatures on the field; a smaller and an equal creature are eaten, a bigger
# one hurts, and three hurts from the same grade kill.
start 2
expect-state /run/isPlay true
expect-state /run/creatures > 0
expect-state /player/grade 2
expect-state /player/hp 3
quiet
expect-state /run/creatures 0
expect-state /run/isPlay true

contact 1
expect-state /player/ex 9
contact 2
expect-state /player/ex 11
expect-state /player/hp 3
expect-text Kill/Count 2

contact 3
expect-state /player/hp 2
expect-state /player/invincible true
contact 3
expect-state /player/hp 2
wait 2
contact 3
expect-state /player/hp 1
wait 2
contact 3
expect-state /player/hp 0
expect-state /player/isPlay false
sounds
haptics
