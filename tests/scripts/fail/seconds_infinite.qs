# --seconds inf is refused with exit 1 before anything runs.
echo not reached
