/*
 * Turns one raw line of script text into a checked ScriptLine, or nullopt where there is nothing
 * to run. The line is trimmed and split into words, its first word is looked up in a fixed command
 * table, and the table's entry then decides how many arguments are allowed and how the leading
 * ones are converted to numbers. A line that breaks a rule leaves through a ScriptError, so a
 * caller never receives a half-checked one. Word ends are kept as offsets into the trimmed text,
 * which lets later queries recover arguments exactly as written, quotes included.
 */
#include "app/script_line.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "ads/sdk/knobs.h"
#include "app/number_text.h"

namespace app {

namespace {

// Carriage returns count as blanks, so lines ending in CRLF parse like others. For "  wait 2\r"
// the first kept index is 2 and the last is 7, giving 7 - 2 + 1 = 6 characters, "wait 2". An
// all-blank string must return early, as neither search would find a position to compute with.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The value of `word` as an argument of `kind`, or a ScriptError saying what was expected;
// `before` is the argument before it (a KnobValue's knob).
double argument(ArgKind kind, const std::string& word, const std::string& before) {
    // Builds the error without throwing it; each case throws the result itself.
    auto bad = [&](const std::string& what) { return ScriptError("'" + word + "' is not " + what); };
    switch (kind) {
        case ArgKind::Word:
            return 0;
        case ArgKind::Seconds: {
            const auto d = parseDecimal(word);
            if (!d || *d < 0 || *d > kMaxScriptSeconds) throw bad("a number of seconds from 0 to 100000");
            return *d;
        }
        case ArgKind::Frames: {
            const auto n = parseWhole(word, 0, kMaxScriptFrames);
            if (!n) throw bad("a whole number of frames from 0 to 10000000");
            // A double holds every 32-bit whole number exactly, so ScriptLine::integer casts back
            // to the same value.
            return double(*n);
        }
        case ArgKind::Coordinate: {
            const auto d = parseDecimal(word);
            if (!d || *d < -kMaxCoordinate || *d > kMaxCoordinate)
                throw bad("a coordinate in pixels from -1000000 to 1000000");
            return *d;
        }
        case ArgKind::Grade: {
            const auto n = parseWhole(word, INT32_MIN, INT32_MAX);
            if (!n) throw bad("a grade (a whole number)");
            return double(*n);
        }
        case ArgKind::Int32: {
            const auto n = parseWhole(word, INT32_MIN, INT32_MAX);
            if (!n) throw bad("a 32-bit integer");
            return double(*n);
        }
        case ArgKind::PngFile: {
            // Screenshots are written as PNG only; another extension would be a misnamed file.
            std::string ext = word.size() > 4 ? word.substr(word.size() - 4) : "";
            // The cast matters because tolower is undefined for negative char values. "a.PNG"
            // passes as ".png", while a bare ".png" has only 4 characters, leaves `ext` empty and
            // is refused.
            for (char& ch : ext) ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (ext != ".png") throw bad("a file name ending in .png (screenshots are PNG)");
            return 0;
        }
        case ArgKind::AdKnob:
            if (!adsdk::findKnob(word)) throw bad("an ad simulation knob (" + adsdk::knobNamesText() + ")");
            return 0;
        case ArgKind::KnobValue: {
            const adsdk::KnobSpec* k = adsdk::findKnob(before);
            const auto d = parseDecimal(word);
            // The order of the tests keeps a null knob or an empty number from being dereferenced.
            if (!k || !d || !adsdk::inRange(*k, *d)) {
                char range[32];
                std::snprintf(range, sizeof range, "%g", k ? k->max : 0.0);
                throw bad(std::string("a number from 0 to ") + range + " (the knob " + before + ")");
            }
            return *d;
        }
    }
    return 0;
}

}  // namespace

const std::vector<CommandSyntax>& scriptCommands() {
    using K = ArgKind;
    // Built once, on the first call, and never changed afterwards, so the pointers that
    // ScriptLine::syntax keeps into it stay valid. SIZE_MAX means no upper limit on arguments.
    static const std::vector<CommandSyntax> table{
        {"wait", "wait SECONDS", 1, 1, {K::Seconds}},
        {"frames", "frames N", 1, 1, {K::Frames}},
        {"click", "click PATH", 1, 1, {}},
        {"press", "press X Y", 2, 2, {K::Coordinate, K::Coordinate}},
        {"move", "move X Y", 2, 2, {K::Coordinate, K::Coordinate}},
        {"release", "release", 0, 0, {}},
        {"key", "key NAME", 1, 1, {}},
        {"drag",
         "drag X1 Y1 X2 Y2 SECONDS",
         5,
         5,
         {K::Coordinate, K::Coordinate, K::Coordinate, K::Coordinate, K::Seconds}},
        {"text", "text PATH", 1, 1, {}},
        {"active", "active PATH", 1, 1, {}},
        {"where", "where PATH", 1, 1, {}},
        {"tree", "tree [PATH]", 0, 1, {}},
        {"prefs", "prefs", 0, 0, {}},
        {"state", "state", 0, 0, {}},
        {"log", "log", 0, 0, {}},
        {"echo", "echo TEXT", 0, SIZE_MAX, {}},
        {"set-pref", "set-pref KEY VALUE", 2, 2, {K::Word, K::Int32}},
        {"screenshot", "screenshot FILE.png", 1, 1, {K::PngFile}},
        {"expect-text", "expect-text PATH TEXT", 1, SIZE_MAX, {}},
        {"expect-active", "expect-active PATH true|false", 2, 2, {}},
        {"expect-log", "expect-log TEXT", 1, SIZE_MAX, {}},
        {"expect-no-log", "expect-no-log TEXT", 1, SIZE_MAX, {}},
        {"expect-pref", "expect-pref KEY VALUE", 2, 2, {K::Word, K::Int32}},
        {"expect-event", "expect-event NAME [VALUE]", 1, 2, {}},
        {"expect-state", "expect-state POINTER [< | <= | > | >= | !=] VALUE", 2, SIZE_MAX, {}},
        {"start", "start G", 1, 1, {K::Grade}},
        {"quiet", "quiet", 0, 0, {}},
        {"contact", "contact G", 1, 1, {K::Grade}},
        {"prop", "prop KIND", 1, 1, {}},
        {"open-ui", "open-ui NAME", 1, 1, {}},
        {"sounds", "sounds", 0, 0, {}},
        {"expect-sound", "expect-sound NAME", 1, 1, {}},
        {"expect-no-sound", "expect-no-sound NAME", 1, 1, {}},
        {"haptics", "haptics", 0, 0, {}},
        {"ads", "ads", 0, 0, {}},
        {"ad-play", "ad-play NAME", 1, 1, {}},
        {"ad-load", "ad-load NAME", 1, 1, {}},
        {"ad-sim", "ad-sim KNOB VALUE", 2, 2, {K::AdKnob, K::KnobValue}},
        {"remote", "remote", 0, 0, {}},
        {"events", "events", 0, 0, {}},
    };
    return table;
}

namespace {
// Splits `line` into words, and notes where in it each word ends (past a closing quote).
std::vector<std::string> split(const std::string& line, std::vector<size_t>* ends) {
    // For `echo "a b" c` the words are echo, a b and c, and the ends are 4, 10 and 12. Quotes only
    // switch blanks on and off as separators, so a"b c"d is the single word ab cd.
    std::vector<std::string> words;
    std::string cur;
    bool inQuotes = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '"') {
            inQuotes = !inQuotes;
            // Marks a word as begun even if nothing follows, so "" yields an empty word instead of
            // vanishing.
            any = true;
        } else if ((ch == ' ' || ch == '\t') && !inQuotes) {
            // After the first blank of a run `any` is false, so repeated blanks add no empty
            // words.
            if (any) {
                words.push_back(cur);
                if (ends) ends->push_back(i);
            }
            cur.clear();
            any = false;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (inQuotes) throw ScriptError("unterminated quote");
    // The last word has no blank after it to close it.
    if (any) {
        words.push_back(cur);
        if (ends) ends->push_back(line.size());
    }
    return words;
}
}  // namespace

std::vector<std::string> splitWords(const std::string& line) { return split(line, nullptr); }

// ends[0] belongs to the command, hence i + 1. After the last argument the result is empty; an
// index past it throws std::out_of_range.
std::string ScriptLine::textAfter(size_t i) const { return trim(text.substr(ends.at(i + 1))); }

std::optional<ScriptLine> parseScriptLine(const std::string& raw) {
    const std::string text = trim(raw);
    // Only a leading '#' makes a comment; later in the line it is ordinary text.
    if (text.empty() || text[0] == '#') return std::nullopt;
    ScriptLine line;
    line.text = text;
    line.words = split(text, &line.ends);
    if (line.words.empty()) return std::nullopt;  // only an empty quoted word's spaces
    for (const auto& c : scriptCommands())
        if (c.name == line.words[0]) line.syntax = &c;
    if (!line.syntax) throw ScriptError("unknown command '" + line.words[0] + "'");
    const CommandSyntax& cmd = *line.syntax;
    // size() leaves out the command word, so a lone "wait" has 0 arguments and gets the usage
    // message.
    if (line.size() < cmd.minArgs || line.size() > cmd.maxArgs) throw ScriptError("usage: " + cmd.usage);
    line.rest = trim(text.substr(line.ends[0]));
    // Each argument gets a slot, so number() and integer() return 0 for plain words: `set-pref a
    // 5` gives {0, 5}.
    line.values.assign(line.size(), 0);
    // Goes left to right, so a knob's name has been checked before its value is. Arguments beyond
    // `kinds` stay unchecked words.
    for (size_t i = 0; i < line.size() && i < cmd.kinds.size(); ++i)
        line.values[i] = argument(cmd.kinds[i], line[i], i > 0 ? line[i - 1] : std::string());
    return line;
}

}  // namespace app
