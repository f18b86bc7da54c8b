#pragma once
#include <istream>
#include <ostream>

#include "app/script_line.h"

namespace app {

class Host;

/// Runs a test script, one command a line ('#' starts a comment), writing each query's answer as
/// one line to `out` (flushed, so another program can drive the game line by line). Returns the
/// exit code: 0 when every line ran and every check held, 1 otherwise.
int runScript(Host& host, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace app
