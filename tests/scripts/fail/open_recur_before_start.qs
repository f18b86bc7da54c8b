# The revive screen needs a run: opening it before any run is a failed line, not a crash.
frames 2
open-ui RecurUI
