# A grade is whole: 1.9 is a bad line, not grade 1.
start 1.9
