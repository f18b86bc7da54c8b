#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

/// A bad or failed script line: the runner prints "script:LINE: " and the message, and exits 1.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What one argument of a command must be; a number out of its range is a bad line, never cast.
enum class ArgKind {
    Word,        // any word
    Seconds,     // a decimal number from 0 to kMaxScriptSeconds
    Frames,      // a whole number from 0 to kMaxScriptFrames
    Coordinate,  // a decimal number of pixels within ±kMaxCoordinate
    Grade,       // a whole number in 32-bit range (the game says which grades exist)
    Int32,       // a whole number in 32-bit range
    PngFile,     // a file name ending in .png (any case)
    AdKnob,      // the name of one of the simulated ad SDK's knobs
    KnobValue,   // a decimal number within the range of the knob named by the argument before
};

inline constexpr double kMaxScriptSeconds = 100000;  // a little over a day of play
inline constexpr int kMaxScriptFrames = 10000000;    // about 46 hours at 60 frames a second
inline constexpr double kMaxCoordinate = 1000000;

/// One command of the script language: its name, usage text and arguments.
struct CommandSyntax {
    std::string name;
    std::string usage;
    size_t minArgs = 0, maxArgs = 0;
    std::vector<ArgKind> kinds;  // the leading arguments' kinds; the rest are words
};

/// One checked script line.
struct ScriptLine {
    const CommandSyntax* syntax = nullptr;
    std::vector<std::string> words;  // words[0] is the command
    std::string rest;                // everything after the command word, trimmed
    std::vector<double> values;      // the value of each numeric argument (0 for words)
    std::string text;                // the line as written, trimmed
    std::vector<size_t> ends;        // where in `text` each word ends

    /// The text after argument `i` as written (quotes kept), trimmed.
    std::string textAfter(size_t i) const;

    const std::string& command() const { return words[0]; }
    size_t size() const { return words.size() - 1; }
    const std::string& operator[](size_t i) const { return words.at(i + 1); }
    /// Argument `i` of a Seconds, Coordinate or KnobValue kind.
    double number(size_t i) const { return values.at(i); }
    /// Argument `i` of a Frames, Grade or Int32 kind.
    int integer(size_t i) const { return int(values.at(i)); }
};

/// Every command a script may use.
const std::vector<CommandSyntax>& scriptCommands();

/// Parses one line of a script: nullopt for a blank line or a '#' comment; a ScriptError for an
/// unknown command, a wrong number of arguments or an argument that is not what its kind needs.
std::optional<ScriptLine> parseScriptLine(const std::string& line);

/// Splits a script line into words; a word in double quotes may hold spaces.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace app
