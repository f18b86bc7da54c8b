#!/bin/sh
# Runs a command and passes only when it exits with exactly the expected status, so a crash or
# an abort never counts as the expected failure. Usage: expect_exit.sh STATUS COMMAND [ARGS...]
want=$1
shift
"$@"
got=$?
if [ "$got" -ne "$want" ]; then
    echo "expected exit status $want, got $got" >&2
    exit 1
fi
exit 0
