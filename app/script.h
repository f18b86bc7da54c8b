#pragma once
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/script_line.h"

namespace app {

class Host;

/// Where a script's lines come from: a file, read whole before the first line runs, or a live
/// stream (standard input) whose lines are read as they arrive.
enum class ScriptSource { File, Live };

/// Runs script lines one at a time on one host, keeping what the queries read so far (the log's
/// and the events' cursors). The first line that does something starts the host's game.
class ScriptSession {
public:
    /// Simulated: `wait` and `frames` advance the clock by hand (headless). Real: the clock is the
    /// browser's, those two lines are refused, and the log keeps only its latest lines.
    enum class Clock { Simulated, Real };
    ScriptSession(Host& host, std::ostream& out, Clock clock = Clock::Simulated);
    ~ScriptSession();
    /// The lines a file will run, known before the first: the log holds back only what they ask.
    void expect(const std::vector<std::string>& lines);
    /// Runs one line ('#' starts a comment), writing a query's answer to `out`; throws
    /// ScriptError (or another std::exception) with the message for a bad line or failed check.
    void run(const std::string& line);
    /// The game was started (by the host itself, not by a line).
    void markStarted() { started_ = true; }

    struct Context;

private:
    Host& host_;
    std::ostream& out_;
    Clock clock_;
    std::unique_ptr<Context> context_;
    bool started_ = false;
};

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
