#pragma once
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

class Host;

/// A failed script line: the runner prints "script:LINE: " and the message, and exits 1.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs a test script, one command a line ('#' starts a comment), writing each query's answer as
/// one line to `out` (flushed, so another program can drive the game line by line). Returns the
/// exit code: 0 when every line ran and every check held, 1 otherwise.
int runScript(Host& host, std::istream& in, std::ostream& out, std::ostream& err);

/// Splits a script line into words; a word in double quotes may hold spaces.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace app
