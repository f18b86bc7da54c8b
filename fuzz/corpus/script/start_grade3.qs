# A run started at grade 3 begins with grade 2's limit as its EX.
start 3
expect-state /player/grade 3
expect-state /player/ex 24
expect-state /limits/1 24
expect-state /grades 10
