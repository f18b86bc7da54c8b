# A negative wait is a bad line, not a cast: the script stops here with exit 1.
start 1
wait -5
echo not reached
