#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_commands.h"
#include "app/game_glue.h"
#include "app/host.h"
#include "engine/ui/widgets.h"

namespace app {

namespace {

using nlohmann::json;

struct Context {
    Host& host;
    std::ostream& out;
    size_t logCursor = 0;
    size_t eventsCursor = 0;
};

struct Args {
    std::vector<std::string> words;  // words[0] is the command
    std::string rest;                // everything after the command word, trimmed

    size_t size() const { return words.size() - 1; }
    const std::string& operator[](size_t i) const { return words.at(i + 1); }
    double number(size_t i) const {
        try {
            size_t used = 0;
            double d = std::stod((*this)[i], &used);
            if (used == (*this)[i].size() && std::isfinite(d)) return d;
        } catch (const std::exception&) {
        }
        throw ScriptError("'" + (*this)[i] + "' is not a number");
    }
};

struct Command {
    std::string usage;
    size_t minArgs, maxArgs;
    std::function<void(Context&, const Args&)> run;
};

engine::Node& node(Context& c, const std::string& path) {
    engine::Node* n = c.host.engine().scene().findPath(path);
    if (!n) throw ScriptError("no node '" + path + "'");
    return *n;
}

engine::Vec2 centreOnScreen(Context& c, engine::Node& n) {
    const auto r = n.worldRect();
    return c.host.engine().platform().worldToScreen(r.min + r.size * 0.5f);
}

json tree(const engine::Node& n) {
    json j{{"name", n.name()}, {"active", n.activeSelf()}};
    if (auto* t = n.get<engine::Text>()) j["text"] = t->text();
    if (!n.children().empty()) {
        json kids = json::array();
        for (auto* c : n.children())
            if (!c->destroyed()) kids.push_back(tree(*c));
        j["children"] = kids;
    }
    return j;
}

json engineState(Context& c) {
    auto& e = c.host.engine();
    json s{{"frame", e.time().frame()},
           {"realTime", e.time().realSeconds()},
           {"gameTime", e.time().gameSeconds()},
           {"timeScale", e.time().timeScale()}};
    addGameState(e, s);
    return s;
}

json parseValue(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception&) {
        return json(text);
    }
}

void pointerFrame(Context& c) { c.host.runFrames(1); }

// The one table of script commands, the engine's and the game's.
const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = [] {
        std::map<std::string, Command> t{
            {"wait",
             {"wait SECONDS", 1, 1,
              [](Context& c, const Args& a) { c.host.runFrames(int(std::llround(a.number(0) * 60))); }}},
            {"frames",
             {"frames N", 1, 1, [](Context& c, const Args& a) { c.host.runFrames(int(a.number(0))); }}},
            {"click",
             {"click PATH", 1, 1,
              [](Context& c, const Args& a) {
                  auto p = centreOnScreen(c, node(c, a[0]));
                  auto& in = c.host.engine().input();
                  in.pointerDown(p);
                  pointerFrame(c);
                  in.pointerUp();
                  pointerFrame(c);
              }}},
            {"press",
             {"press X Y", 2, 2,
              [](Context& c, const Args& a) {
                  c.host.engine().input().pointerDown({float(a.number(0)), float(a.number(1))});
                  pointerFrame(c);
              }}},
            {"move",
             {"move X Y", 2, 2,
              [](Context& c, const Args& a) {
                  c.host.engine().input().pointerMove({float(a.number(0)), float(a.number(1))});
                  pointerFrame(c);
              }}},
            {"release",
             {"release", 0, 0,
              [](Context& c, const Args&) {
                  c.host.engine().input().pointerUp();
                  pointerFrame(c);
              }}},
            {"drag",
             {"drag X1 Y1 X2 Y2 SECONDS", 5, 5,
              [](Context& c, const Args& a) {
                  auto& in = c.host.engine().input();
                  const engine::Vec2 from{float(a.number(0)), float(a.number(1))};
                  const engine::Vec2 to{float(a.number(2)), float(a.number(3))};
                  const int frames = std::max(1, int(std::llround(a.number(4) * 60)));
                  in.pointerDown(from);
                  pointerFrame(c);
                  for (int i = 1; i <= frames; ++i) {
                      in.pointerMove(from + (to - from) * (float(i) / float(frames)));
                      pointerFrame(c);
                  }
                  in.pointerUp();
                  pointerFrame(c);
              }}},
            {"text",
             {"text PATH", 1, 1,
              [](Context& c, const Args& a) {
                  auto* t = node(c, a[0]).get<engine::Text>();
                  if (!t) throw ScriptError("node '" + a[0] + "' has no text label");
                  c.out << t->text() << '\n';
              }}},
            {"active",
             {"active PATH", 1, 1,
              [](Context& c, const Args& a) {
                  c.out << (node(c, a[0]).activeInHierarchy() ? "true" : "false") << '\n';
              }}},
            {"tree",
             {"tree [PATH]", 0, 1,
              [](Context& c, const Args& a) {
                  if (a.size() == 1) {
                      c.out << tree(node(c, a[0])).dump() << '\n';
                      return;
                  }
                  json roots = json::array();
                  for (auto* r : c.host.engine().scene().roots())
                      if (!r->destroyed()) roots.push_back(tree(*r));
                  c.out << roots.dump() << '\n';
              }}},
            {"prefs",
             {"prefs", 0, 0,
              [](Context& c, const Args&) {
                  json j = json::object();
                  for (auto& [k, v] : c.host.engine().store().all()) j[k] = v;
                  c.out << j.dump() << '\n';
              }}},
            {"state",
             {"state", 0, 0, [](Context& c, const Args&) { c.out << engineState(c).dump() << '\n'; }}},
            {"log",
             {"log", 0, 0,
              [](Context& c, const Args&) {
                  // Workers write to the log too: take the new lines as one copy.
                  for (const auto& line : c.host.engine().log().linesFrom(c.logCursor)) {
                      c.out << engine::logLevelName(line.level) << ": " << line.text << '\n';
                      ++c.logCursor;
                  }
              }}},
            {"echo", {"echo TEXT", 0, SIZE_MAX, [](Context& c, const Args& a) { c.out << a.rest << '\n'; }}},
            {"set-pref",
             {"set-pref KEY VALUE", 2, 2,
              [](Context& c, const Args& a) {
                  const double v = a.number(1);
                  if (v != std::floor(v) || v < INT32_MIN || v > INT32_MAX)
                      throw ScriptError("'" + a[1] + "' is not a 32-bit integer");
                  c.host.engine().store().set(a[0], int32_t(v));
              }}},
            {"screenshot",
             {"screenshot FILE.png", 1, 1, [](Context& c, const Args& a) { c.host.screenshot(a[0]); }}},
            {"expect-text",
             {"expect-text PATH TEXT", 1, SIZE_MAX,
              [](Context& c, const Args& a) {
                  auto* t = node(c, a[0]).get<engine::Text>();
                  if (!t) throw ScriptError("node '" + a[0] + "' has no text label");
                  const std::string want = a.rest.substr(std::min(a.rest.size(), a.words[1].size() + 1));
                  std::string wantText = want;
                  if (wantText.size() >= 2 && wantText.front() == '"' && wantText.back() == '"')
                      wantText = wantText.substr(1, wantText.size() - 2);
                  if (t->text() != wantText)
                      throw ScriptError("expected text '" + wantText + "' at '" + a[0] + "', got '" +
                                        t->text() + "'");
              }}},
            {"expect-active",
             {"expect-active PATH true|false", 2, 2,
              [](Context& c, const Args& a) {
                  if (a[1] != "true" && a[1] != "false")
                      throw ScriptError("expected true or false, got '" + a[1] + "'");
                  const bool is = node(c, a[0]).activeInHierarchy();
                  if (is != (a[1] == "true"))
                      throw ScriptError("expected '" + a[0] + "' active " + a[1] + ", it is " +
                                        (is ? "true" : "false"));
              }}},
            {"expect-log",
             {"expect-log TEXT", 1, SIZE_MAX,
              [](Context& c, const Args& a) {
                  if (!c.host.engine().log().contains(a.rest))
                      throw ScriptError("no log line contains '" + a.rest + "'");
              }}},
            {"expect-state",
             {"expect-state POINTER [< | <= | > | >= | !=] VALUE", 2, SIZE_MAX,
              [](Context& c, const Args& a) {
                  const json s = engineState(c);
                  json::json_pointer ptr;
                  try {
                      ptr = json::json_pointer(a[0]);
                  } catch (const json::exception&) {
                      throw ScriptError("'" + a[0] + "' is not a JSON pointer");
                  }
                  if (!s.contains(ptr)) throw ScriptError("state has no '" + a[0] + "'");
                  const json& got = s.at(ptr);
                  static const char* const kComparisons[] = {"<", "<=", ">", ">=", "!="};
                  const std::string op = a.size() == 3 ? a[1] : "";
                  if (std::find(std::begin(kComparisons), std::end(kComparisons), op) !=
                      std::end(kComparisons)) {
                      const json bound = parseValue(a[2]);
                      if (!got.is_number() || !bound.is_number())
                          throw ScriptError(a[0] + " " + op + " needs two numbers, got " + got.dump() +
                                            " and " + a[2]);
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
                  const json want = parseValue(a.rest.substr(a.words[1].size() + 1));
                  const bool same = (got.is_number() && want.is_number())
                                        ? std::abs(got.get<double>() - want.get<double>()) < 1e-6
                                        : got == want;
                  if (!same)
                      throw ScriptError("expected " + a[0] + " = " + want.dump() + ", got " + got.dump());
              }}},
            // The game's commands.
            {"start",
             {"start G", 1, 1, [](Context& c, const Args& a) { startRun(c.host, int(a.number(0))); }}},
            {"quiet", {"quiet", 0, 0, [](Context& c, const Args&) { quietField(c.host); }}},
            {"contact",
             {"contact G", 1, 1,
              [](Context& c, const Args& a) { contactCreature(c.host, int(a.number(0))); }}},
            {"prop", {"prop KIND", 1, 1, [](Context& c, const Args& a) { contactProp(c.host, a[0]); }}},
            {"sounds", {"sounds", 0, 0, [](Context& c, const Args&) { printSounds(c.out); }}},
            {"haptics", {"haptics", 0, 0, [](Context& c, const Args&) { printHaptics(c.host, c.out); }}},
            {"remote", {"remote", 0, 0, [](Context& c, const Args&) { printRemote(c.out); }}},
            {"events", {"events", 0, 0, [](Context& c, const Args&) { printEvents(c.out, c.eventsCursor); }}},
        };
        return t;
    }();
    return table;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuotes = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((ch == ' ' || ch == '\t') && !inQuotes) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (inQuotes) throw ScriptError("unterminated quote");
    if (any) words.push_back(cur);
    return words;
}

int runScript(Host& host, std::istream& in, std::ostream& out, std::ostream& err) {
    Context ctx{host, out};
    std::string line;
    int lineNo = 0;
    bool started = false;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string text = trim(line);
        if (text.empty() || text[0] == '#') continue;
        try {
            if (!started) {
                host.start();
                started = true;
            }
            Args args{splitWords(text), {}};
            const auto& table = commands();
            auto it = table.find(args.words[0]);
            if (it == table.end()) throw ScriptError("unknown command '" + args.words[0] + "'");
            const Command& cmd = it->second;
            if (args.size() < cmd.minArgs || args.size() > cmd.maxArgs)
                throw ScriptError("usage: " + cmd.usage);
            args.rest = trim(text.substr(args.words[0].size()));
            cmd.run(ctx, args);
            out.flush();
        } catch (const std::exception& e) {
            out.flush();
            err << "script:" << lineNo << ": " << e.what() << std::endl;
            return 1;
        }
    }
    return 0;
}

}  // namespace app
