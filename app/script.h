#pragma once
#include <istream>
#include <ostream>

#include "app/script_line.h"

namespace app {

class Host;

/// Where a script's lines come from: a file, read whole before the first line runs, or a live
/// stream (standard input) whose lines are read as they arrive.
enum class ScriptSource { File, Live };

/// Runs a test script, one command a line ('#' starts a comment), writing each query's answer as
/// one line to `out` (flushed, so another program can drive the game line by line). Returns the
/// exit code: 0 when every line ran and every check held, 1 otherwise.
///
/// The engine's log holds only its latest lines, so the driver holds back what the script may
/// still ask for (the host holds every line until the script starts): from a file, the lines a
/// later `log` prints, and whether each text of its expect-log and expect-no-log lines has been
/// logged; from a live stream, whose later lines may ask about anything, every line.
int runScript(Host& host, std::istream& in, std::ostream& out, std::ostream& err, ScriptSource source);

}  // namespace app
