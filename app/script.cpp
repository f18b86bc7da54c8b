/*
 * Runs test scripts against a Host, one text line at a time. ScriptSession parses a line, starts
 * the host on the first real command, finds the command in one static table and runs it with a
 * shared Context. Commands drive input and frames, print to the output stream, or check something
 * and throw when it does not hold. After each successful command the log is scanned and trimmed,
 * guided by what the remaining lines are known to need. runScript feeds a session from a stream
 * and turns the first exception into a numbered error and exit code 1.
 */
#include "app/script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/ads_commands.h"
#include "app/game_commands.h"
#include "app/game_glue.h"
#include "app/host.h"
#include "app/memory_state.h"
#include "engine/ui/armature.h"
#include "engine/ui/widgets.h"

namespace app {

namespace {

using nlohmann::json;

// What the script may still ask of the log (see runScript).
struct LogWatch {
    bool holdAll = true;          // the script's later lines are not known
    int printsLeft = 0;           // `log` lines still to run, when they are known
    std::set<std::string> texts;  // the texts of the expect-log and expect-no-log lines
    std::set<std::string> seen;   // those of them some line has contained so far
    uint64_t scanned = 0;         // the lines looked through for them
};

}  // namespace

// The state that lasts from one command to the next. Host and stream are held by reference, so
// both must outlive the session.
struct ScriptSession::Context {
    Host& host;
    std::ostream& out;
    // Sequence number of the first log line the `log` command has not printed yet.
    uint64_t logCursor = 0;
    size_t eventsCursor = 0;
    LogWatch watch{};
};

namespace {

using Context = ScriptSession::Context;

// Looks through the lines logged since the last call for the texts the script will ask about,
// then lets the log drop every line the script cannot ask for any more.
void catchUpWithLog(Context& c) {
    engine::Log& log = c.host.engine().log();
    LogWatch& w = c.watch;
    // Must run before the trimming below: a line dropped unscanned could never satisfy an
    // expect-log.
    if (!w.texts.empty())
        for (const auto& line : log.linesFrom(w.scanned)) {
            for (const auto& t : w.texts)
                if (line.text.find(t) != std::string::npos) w.seen.insert(t);
            // Moves past this line even when nothing matched, so each line is searched once
            // however many commands run.
            w.scanned = line.seq + 1;
        }
    // Starts from "keep nothing" and lowers the bound for each remaining need. With logCursor 40,
    // scanned 55 and one `log` still to come, keep ends at 40; once that `log` has run, only the
    // scan matters and keep is 55.
    uint64_t keep = UINT64_MAX;
    if (w.holdAll) keep = 0;
    if (w.printsLeft > 0) keep = std::min(keep, c.logCursor);
    if (!w.texts.empty()) keep = std::min(keep, w.scanned);
    log.keepFrom(keep);
}

// True when some line logged since the start contains `text`.
bool loggedSinceStart(Context& c, const std::string& text) {
    // Texts that were not announced, as in a live script, can only be looked for in the lines the
    // log still holds.
    if (!c.watch.texts.count(text)) return c.host.engine().log().contains(text);
    // Lines logged since the last command are not scanned yet, so catch up before trusting `seen`.
    // A text found once stays found, even after its line has been dropped.
    catchUpWithLog(c);
    return c.watch.seen.count(text) > 0;
}

using Args = ScriptLine;
using Runner = std::function<void(Context&, const Args&)>;

// Lookup for commands that cannot go on without the node: a wrong path ends the command with a
// ScriptError instead of returning null.
engine::Node& node(Context& c, const std::string& path) {
    engine::Node* n = c.host.engine().scene().findPath(path);
    if (!n) throw ScriptError("no node '" + path + "'");
    return *n;
}

// Takes the middle of the world rectangle and converts it to screen pixels, the same space in
// which `press`, `move` and `drag` give their points.
engine::Vec2 centreOnScreen(Context& c, engine::Node& n) {
    const auto r = n.worldRect();
    return c.host.engine().platform().worldToScreen(r.min + r.size * 0.5f);
}

// Rounded so floats read as authored (0.3, not 0.30000001192092896; 590, not 590.0).
nlohmann::ordered_json shown(float v) {
    // Four decimals are kept: 0.3f widens to 0.30000001192..., becomes 3000 after scaling and
    // rounding, and comes back as 0.3.
    const double r = std::round(double(v) * 1e4) / 1e4;
    // Whole values become integers so they print without ".0". The 1e15 bound keeps the cast well
    // inside int64_t; larger values and infinities stay doubles.
    if (r == std::trunc(r) && std::abs(r) < 1e15) return int64_t(r);
    return r;
}

const char* fillMethodName(engine::FillMethod m) {
    switch (m) {
        case engine::FillMethod::Horizontal:
            return "horizontal";
        case engine::FillMethod::Radial:
            return "radial";
        case engine::FillMethod::None:
            break;
    }
    // None ends here, and so would a value that matches no case.
    return "none";
}

// A node and the values its components show, in key order; only the keys of components it has.
nlohmann::ordered_json tree(const engine::Node& n) {
    // ordered_json keeps keys in the order they are added, so the order of the blocks below is the
    // order in the printed tree.
    nlohmann::ordered_json j{{"name", n.name()}, {"active", n.activeSelf()}};
    // A node without a rectangle has no "pos" key at all, rather than a zero position.
    if (n.hasRect()) j["pos"] = {shown(n.anchoredPosition().x), shown(n.anchoredPosition().y)};
    if (auto* i = n.get<engine::Image>()) {
        j["fill"] = shown(i->fillAmount());
        if (i->fillMethod() != engine::FillMethod::None) j["fillMethod"] = fillMethodName(i->fillMethod());
    }
    if (auto* r = n.get<engine::RawImage>()) {
        const auto& uv = r->uvRect();
        j["uv"] = {shown(uv.x), shown(uv.y), shown(uv.w), shown(uv.h)};
    }
    if (auto* t = n.get<engine::Text>()) j["text"] = t->text();
    if (auto* b = n.get<engine::Button>()) j["button"] = {{"interactable", b->interactable()}};
    if (auto* t = n.get<engine::Toggle>())
        j["toggle"] = {
            {"isOn", t->isOn()}, {"interactable", t->interactable()}, {"group", t->group() != nullptr}};
    if (auto* s = n.get<engine::Slider>()) j["slider"] = shown(s->value());
    if (auto* g = n.get<engine::CanvasGroup>())
        j["canvasGroup"] = {{"alpha", shown(g->alpha())}, {"input", g->inputEnabled()}};
    if (auto* a = n.get<engine::Armature>())
        j["armature"] = {{"animation", a->animation()}, {"playing", a->playing()}};
    // Recurses through the children, leaving out those already marked destroyed. "children" is
    // missing for a node with none, but can be an empty array when all of them are destroyed.
    if (!n.children().empty()) {
        auto kids = nlohmann::ordered_json::array();
        for (auto* c : n.children())
            if (!c->destroyed()) kids.push_back(tree(*c));
        j["children"] = kids;
    }
    return j;
}

// Builds a fresh snapshot on each call, for both `state` and `expect-state`, so whatever is
// printed can also be checked. On a 720 by 1280 screen, the pointer /screen/0 reads 720.
json engineState(Context& c) {
    auto& e = c.host.engine();
    json s{{"frame", e.time().frame()},
           {"realTime", e.time().realSeconds()},
           {"gameTime", e.time().gameSeconds()},
           {"timeScale", e.time().timeScale()},
           {"screen", {e.platform().screenWidth(), e.platform().screenHeight()}},
           {"canvas", {shown(e.platform().canvasSize().x), shown(e.platform().canvasSize().y)}}};
    addGameState(e, s);
    addMemoryState(e, s);
    return s;
}

// Lets scripts leave plain words unquoted: 12 becomes a number and true a boolean, while careful
// is not valid JSON and becomes the string "careful".
json parseValue(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        return json(text);
    }
}

// Runs the one frame that follows an input change. Without a frame between them, a press and its
// release would both reach the game in the same frame.
void pointerFrame(Context& c) { c.host.runFrames(1); }

// What each script command does, the engine's and the game's; the syntax is in script_line.cpp.
const std::map<std::string, Runner>& runners() {
    static const std::map<std::string, Runner> table = [] {
        // `wait` turns seconds into whole frames at 60 per second, rounded to the nearest: 0.5
        // gives 30 and 0.01 gives 1.
        std::map<std::string, Runner> t{
            {"wait",
             [](Context& c, const Args& a) { c.host.runFrames(int(std::llround(a.number(0) * 60))); }},
            {"frames", [](Context& c, const Args& a) { c.host.runFrames(a.integer(0)); }},
            {"click",
             [](Context& c, const Args& a) {
                 // The centre is taken once, before the press, so the release happens at the same
                 // point even if the node moves in between. The node itself is not called: input
                 // decides what lies under the pointer.
                 auto p = centreOnScreen(c, node(c, a[0]));
                 auto& in = c.host.engine().input();
                 in.pointerDown(p);
                 pointerFrame(c);
                 in.pointerUp();
                 pointerFrame(c);
             }},
            {"press",
             [](Context& c, const Args& a) {
                 c.host.engine().input().pointerDown({float(a.number(0)), float(a.number(1))});
                 pointerFrame(c);
             }},
            // A key pressed and released in one frame, as the window reports one ("Escape", "A").
            {"key",
             [](Context& c, const Args& a) {
                 c.host.engine().input().keyDown(a[0]);
                 pointerFrame(c);
             }},
            {"move",
             [](Context& c, const Args& a) {
                 c.host.engine().input().pointerMove({float(a.number(0)), float(a.number(1))});
                 pointerFrame(c);
             }},
            {"release",
             [](Context& c, const Args&) {
                 c.host.engine().input().pointerUp();
                 pointerFrame(c);
             }},
            {"drag",
             [](Context& c, const Args& a) {
                 auto& in = c.host.engine().input();
                 const engine::Vec2 from{float(a.number(0)), float(a.number(1))};
                 const engine::Vec2 to{float(a.number(2)), float(a.number(3))};
                 // At least one frame, so a duration of 0 still makes a move and the division
                 // below is never by zero.
                 const int frames = std::max(1, int(std::llround(a.number(4) * 60)));
                 in.pointerDown(from);
                 pointerFrame(c);
                 for (int i = 1; i <= frames; ++i) {
                     // Each step is computed from the start point, so rounding does not add up.
                     // From x 100 to 400 over 30 frames, i = 1 gives 110 and i = 30 gives 400.
                     in.pointerMove(from + (to - from) * (float(i) / float(frames)));
                     pointerFrame(c);
                 }
                 in.pointerUp();
                 pointerFrame(c);
             }},
            {"text",
             [](Context& c, const Args& a) {
                 auto* t = node(c, a[0]).get<engine::Text>();
                 if (!t) throw ScriptError("node '" + a[0] + "' has no text label");
                 c.out << t->text() << '\n';
             }},
            {"active",
             [](Context& c, const Args& a) {
                 // Asks activeInHierarchy, whereas `tree` prints each node's own activeSelf, so
                 // the two can differ for the same node.
                 c.out << (node(c, a[0]).activeInHierarchy() ? "true" : "false") << '\n';
             }},
            {"where",
             [](Context& c, const Args& a) {
                 const auto p = centreOnScreen(c, node(c, a[0]));
                 c.out << shown(p.x).dump() << ' ' << shown(p.y).dump() << '\n';
             }},
            {"tree",
             [](Context& c, const Args& a) {
                 // With a path the output is one object; without one it is an array of the roots.
                 if (a.size() == 1) {
                     c.out << tree(node(c, a[0])).dump() << '\n';
                     return;
                 }
                 auto roots = nlohmann::ordered_json::array();
                 for (auto* r : c.host.engine().scene().roots())
                     if (!r->destroyed()) roots.push_back(tree(*r));
                 c.out << roots.dump() << '\n';
             }},
            {"prefs",
             [](Context& c, const Args&) {
                 json j = json::object();
                 // A plain json object sorts its keys, so the output does not depend on the order
                 // in which the store lists them.
                 for (auto& [k, v] : c.host.engine().store().all()) j[k] = v;
                 c.out << j.dump() << '\n';
             }},
            {"state", [](Context& c, const Args&) { c.out << engineState(c).dump() << '\n'; }},
            {"log",
             [](Context& c, const Args&) {
                 // Workers write to the log too: take the new lines as one copy.
                 for (const auto& line : c.host.engine().log().linesFrom(c.logCursor)) {
                     c.out << engine::logLevelName(line.level) << ": " << line.text << '\n';
                     // Advances line by line from the sequence numbers actually printed, so a line
                     // logged during the loop is left for the next `log`.
                     c.logCursor = line.seq + 1;
                 }
                 // After the last announced `log`, the count reaches 0 and the trimming no longer
                 // holds lines back for printing. The test keeps it from going negative when
                 // nothing was announced.
                 if (c.watch.printsLeft > 0) --c.watch.printsLeft;
             }},
            {"echo", [](Context& c, const Args& a) { c.out << a.rest << '\n'; }},
            {"set-pref",
             [](Context& c, const Args& a) { c.host.engine().store().set(a[0], int32_t(a.integer(1))); }},
            {"screenshot", [](Context& c, const Args& a) { c.host.screenshot(a[0]); }},
            {"expect-text",
             [](Context& c, const Args& a) {
                 auto* t = node(c, a[0]).get<engine::Text>();
                 if (!t) throw ScriptError("node '" + a[0] + "' has no text label");
                 const std::string want = a.textAfter(0);
                 std::string wantText = want;
                 // One surrounding pair of quotes is removed, so "Play" matches the label Play. A
                 // label that shows quotes itself needs a second pair. A single quote character is
                 // shorter than 2 and is compared as it stands.
                 if (wantText.size() >= 2 && wantText.front() == '"' && wantText.back() == '"')
                     wantText = wantText.substr(1, wantText.size() - 2);
                 if (t->text() != wantText)
                     throw ScriptError("expected text '" + wantText + "' at '" + a[0] + "', got '" +
                                       t->text() + "'");
             }},
            {"expect-active",
             [](Context& c, const Args& a) {
                 // Checked before the node is looked up, so a mistyped value is reported as such
                 // even when the path is wrong too.
                 if (a[1] != "true" && a[1] != "false")
                     throw ScriptError("expected true or false, got '" + a[1] + "'");
                 const bool is = node(c, a[0]).activeInHierarchy();
                 if (is != (a[1] == "true"))
                     throw ScriptError("expected '" + a[0] + "' active " + a[1] + ", it is " +
                                       (is ? "true" : "false"));
             }},
            {"expect-log",
             [](Context& c, const Args& a) {
                 // A line a worker thread writes (the analytics check) comes in real time, however
                 // fast the frames ran: give running workers a while to write it.
                 auto& eng = c.host.engine();
                 // A real-time limit on the steady clock, which changes to the system time do not
                 // affect. No frames run during the wait, so game time stands still.
                 const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                 // The wait ends early once the text is found or no worker is running, since then
                 // nothing more is expected from them.
                 while (!loggedSinceStart(c, a.rest) && eng.workers().running() > 0 &&
                        std::chrono::steady_clock::now() < end)
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                 // Looks again after the loop: a worker may log its line and finish between the
                 // failed search and the running() check, which ends the loop with the line
                 // unseen.
                 if (!loggedSinceStart(c, a.rest)) throw ScriptError("no log line contains '" + a.rest + "'");
             }},
            {"expect-no-log",
             [](Context& c, const Args& a) {
                 // Does not wait for workers: it speaks only for lines logged up to this moment.
                 if (loggedSinceStart(c, a.rest)) throw ScriptError("a log line contains '" + a.rest + "'");
             }},
            {"expect-pref",
             [](Context& c, const Args& a) {
                 const auto& store = c.host.engine().store();
                 // Needed because get falls back to 0: without this test, expecting 0 would pass
                 // for a key that was never stored.
                 if (!store.has(a[0])) throw ScriptError("the record holds no '" + a[0] + "'");
                 const int32_t got = store.get(a[0], 0);
                 if (got != a.integer(1))
                     throw ScriptError("expected " + a[0] + " = " + a[1] + ", got " + std::to_string(got));
             }},
            {"expect-event",
             [](Context&, const Args& a) { expectEvent(a[0], a.size() > 1 ? &a[1] : nullptr); }},
            {"expect-state",
             [](Context& c, const Args& a) {
                 const json s = engineState(c);
                 json::json_pointer ptr;
                 try {
                     // The library throws for a pointer that does not start with '/', and the
                     // catch turns that into a message naming the script's argument.
                     ptr = json::json_pointer(a[0]);
                 } catch (const json::exception&) {
                     throw ScriptError("'" + a[0] + "' is not a JSON pointer");
                 }
                 // Tested first so a missing entry gives the script's own message instead of the
                 // library's exception from at().
                 if (!s.contains(ptr)) throw ScriptError("state has no '" + a[0] + "'");
                 const json& got = s.at(ptr);
                 static const char* const kComparisons[] = {"<", "<=", ">", ">=", "!="};
                 // Only exactly three arguments can form a comparison, such as /frame >= 60. If
                 // the middle one is not a listed operator, the check falls through to equality,
                 // so a value of two words still works.
                 const std::string op = a.size() == 3 ? a[1] : "";
                 if (std::find(std::begin(kComparisons), std::end(kComparisons), op) !=
                     std::end(kComparisons)) {
                     const json bound = parseValue(a[2]);
                     if (!got.is_number() || !bound.is_number())
                         throw ScriptError(a[0] + " " + op + " needs two numbers, got " + got.dump() +
                                           " and " + a[2]);
                     // Comparisons are exact, != included; the tolerance below belongs to plain
                     // equality only.
                     const double x = got.get<double>(), y = bound.get<double>();
                     const bool ok = op == "<"    ? x < y
                                     : op == "<=" ? x <= y
                                     : op == ">"  ? x > y
                                     : op == ">=" ? x >= y
                                                  : x != y;
                     if (!ok)
                         throw ScriptError("expected " + a[0] + " " + op + " " + a[2] + ", got " +
                                           got.dump());
                     return;
                 }
                 const json want = parseValue(a.textAfter(0));
                 // Numbers match within 1e-6, so 5 equals 5.0 and an accumulated time of
                 // 0.99999999 passes for 1. Other types must be equal as JSON, so the string "5"
                 // does not match the number 5.
                 const bool same = (got.is_number() && want.is_number())
                                       ? std::abs(got.get<double>() - want.get<double>()) < 1e-6
                                       : got == want;
                 if (!same)
                     throw ScriptError("expected " + a[0] + " = " + want.dump() + ", got " + got.dump());
             }},
            // The game's commands.
            {"start", [](Context& c, const Args& a) { startRun(c.host, a.integer(0)); }},
            {"quiet", [](Context& c, const Args&) { quietField(c.host); }},
            {"contact", [](Context& c, const Args& a) { contactCreature(c.host, a.integer(0)); }},
            {"prop", [](Context& c, const Args& a) { contactProp(c.host, a[0]); }},
            {"open-ui", [](Context& c, const Args& a) { openScreen(c.host, a[0]); }},
            {"sounds", [](Context& c, const Args&) { printSounds(c.out); }},
            {"expect-sound", [](Context&, const Args& a) { expectSound(a[0], true); }},
            {"expect-no-sound", [](Context&, const Args& a) { expectSound(a[0], false); }},
            {"haptics", [](Context& c, const Args&) { printHaptics(c.host, c.out); }},
            // The ads.
            {"ads", [](Context& c, const Args&) { printAds(c.host, c.out); }},
            {"ad-play", [](Context& c, const Args& a) { adPlay(c.host, a[0]); }},
            {"ad-load", [](Context& c, const Args& a) { adLoad(c.host, a[0]); }},
            {"ad-sim", [](Context& c, const Args& a) { adSim(c.host, a[0], a.number(1)); }},
            // The remote configuration and analytics.
            {"remote", [](Context& c, const Args&) { printRemote(c.out); }},
            {"events", [](Context& c, const Args&) { printEvents(c.out, c.eventsCursor); }},
        };
        return t;
    }();
    return table;
}

}  // namespace

// Checks up front that each command the parser knows has a runner, so a gap shows when the session
// is created and not in the middle of a script.
ScriptSession::ScriptSession(Host& host, std::ostream& out, Clock clock)
    : host_(host), out_(out), clock_(clock), context_(std::make_unique<Context>(Context{host, out})) {
    const auto& table = runners();
    for (const auto& c : scriptCommands())
        if (!table.count(c.name))
            throw std::logic_error("script command '" + c.name + "' has nothing to run");
    // A page's lines come one at a time for as long as it lives: its log keeps only the latest.
    if (clock == Clock::Real) context_->watch.holdAll = false;
}

// Defined here because Context is complete only in this source; the unique_ptr needs the full type
// to delete it.
ScriptSession::~ScriptSession() = default;

// Announces the lines to come; call it before the first run and with the whole script. Clearing
// holdAll lets the log drop lines, so a later `log` or expect-log that was not announced may find
// them gone. Two `log` lines and one "expect-log ready" give printsLeft 2 and texts {ready}.
void ScriptSession::expect(const std::vector<std::string>& ahead) {
    LogWatch& w = context_->watch;
    w.holdAll = false;
    for (const auto& text : ahead) {
        std::optional<ScriptLine> line;
        try {
            line = parseScriptLine(text);
        } catch (const std::exception&) {
            continue;  // reported when the script reaches it
        }
        // A line that parses to nothing has no command and asks nothing of the log; run skips it
        // in the same way.
        if (!line) continue;
        if (line->command() == "log") ++w.printsLeft;
        if (line->command() == "expect-log" || line->command() == "expect-no-log") w.texts.insert(line->rest);
    }
}

// Runs one line and reports failure by throwing. A parse error or an empty result leaves before
// the host is started.
void ScriptSession::run(const std::string& text) {
    const auto line = parseScriptLine(text);
    if (!line) return;
    if (clock_ == Clock::Real && (line->command() == "wait" || line->command() == "frames"))
        throw ScriptError("'" + line->command() + "' is not for the browser: time passes by itself there");
    if (!started_) {
        // The flag is set only after start returns, so if start throws, the next line tries again.
        host_.start();
        started_ = true;
    }
    runners().at(line->command())(*context_, *line);
    // Reached only when the command succeeded; a throwing command skips both the trimming and the
    // flush.
    catchUpWithLog(*context_);
    out_.flush();
}

int runScript(Host& host, std::istream& in, std::ostream& out, std::ostream& err, ScriptSource source) {
    ScriptSession session(host, out);
    // A file is known whole: what its lines will ask of the log is known before the first runs.
    std::vector<std::string> ahead;
    // A live source is never announced: its later lines are unknown, so holdAll stays true and the
    // log keeps everything. Reading ahead would also block on input that has not been typed yet.
    if (source == ScriptSource::File) {
        for (std::string text; std::getline(in, text);) ahead.push_back(text);
        session.expect(ahead);
    }
    std::string text;
    int lineNo = 0;
    // lineNo counts the lines already taken, so it is also the index of the next one in `ahead`.
    auto nextLine = [&] {
        if (source == ScriptSource::Live) return bool(std::getline(in, text));
        if (size_t(lineNo) >= ahead.size()) return false;
        text = ahead[size_t(lineNo)];
        return true;
    };
    while (nextLine()) {
        // Counted before the line runs, and for blank lines too, so the number in the error
        // message is the 1-based line of the script.
        ++lineNo;
        try {
            session.run(text);
        } catch (const std::exception& e) {
            // Brings out what earlier commands and the failed one printed before the error message
            // appears.
            out.flush();
            // One write, so a line a worker logs to the same stream meanwhile cannot split it.
            err << ("script:" + std::to_string(lineNo) + ": " + e.what() + "\n") << std::flush;
            return 1;
        }
    }
    return 0;
}

}  // namespace app
