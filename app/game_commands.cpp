/*
 * Carries out script commands on the running game: it starts or empties a run, puts creatures and
 * props onto the player, opens screens, and prints or checks sounds, haptics and analytics events.
 * Calls into the run go through asScript, which turns the game's errors into script errors. The
 * two contact commands then run frames, so the contact has had a physics step before the next
 * command. Printing and checking sounds draw on the same record and empty it, while events stay
 * with their client and can be read again.
 */
#include "app/game_commands.h"

#include <cstdio>
#include <stdexcept>

#include "ads/ads_data.h"
#include "ads/platform/analytics_client.h"
#include "app/field_control.h"
#include "app/host.h"
#include "app/script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/quorl_game_manager.h"
#include "ui/global_canvas.h"

namespace app {

using namespace quorl;

namespace {
// Two frames hold at least one physics step at 60 frames per second.
void settle(Host& host) { host.runFrames(2); }

// The game's own errors become script errors, so the line number is reported.
template <class F>
auto asScript(F f) {
    try {
        return f();
    } catch (const std::logic_error& e) {
        // Only std::logic_error and its subclasses are translated; a std::runtime_error, for
        // example, passes through unchanged.
        throw ScriptError(e.what());
    }
}
}  // namespace

void startRun(Host&, int grade) {
    asScript([&] { StartRunAt(grade); });
}

void quietField(Host&) {
    asScript([] { QuietField(); });
}

void contactCreature(Host& host, int grade) {
    asScript([&] { return SendCreatureOntoPlayer(grade); });
    settle(host);
}

void contactProp(Host& host, const std::string& kind) {
    const auto k = propKindNamed(kind);
    // The name is checked before the field is touched, so an unknown kind leaves the run as it
    // was.
    if (!k) throw ScriptError("unknown prop '" + kind + "' (MaxGrade, UPEX, Bomb or DoubleEX)");
    asScript([&] { return SendPropOntoPlayer(*k); });
    settle(host);
}

void openScreen(Host& host, const std::string& name) {
    if (!GlobalCanvas::Exists() || !host.engine().resources().hasTemplate("Prefabs/UI/" + name))
        throw ScriptError("no screen '" + name + "'");
    // The HUD, the revive and the end screen work on the run's player: without a run they would
    // read a player that does not exist.
    if ((name == "GamUI" || name == "RecurUI" || name == "EndUI") &&
        (!SceneManager::Exists() || !SceneManager::Instance().playerScript))
        throw ScriptError(name + " needs a run (start G first)");
    GlobalCanvas::Instance().OpenUI(name, UILayer::Middle);
}

void printSounds(std::ostream& out) {
    if (!AudioManager::Exists()) return;
    for (const auto& p : AudioManager::Instance().TakePlayed()) {
        char buf[64];
        // Four fixed decimals keep the output stable: volume 0.5 and pitch 1 print as "0.5000
        // 1.0000" after the name.
        std::snprintf(buf, sizeof buf, " %.4f %.4f", double(p.volume), double(p.pitch));
        out << p.name << buf << '\n';
    }
}

void expectSound(const std::string& name, bool played) {
    std::string heard;
    bool found = false;
    if (AudioManager::Exists())
        for (const auto& p : AudioManager::Instance().TakePlayed()) {
            // The loop goes on after a match, so that a failure can list everything heard.
            found = found || p.name == name;
            heard += (heard.empty() ? "" : ", ") + p.name;
        }
    if (found != played)
        throw ScriptError((played ? "no sound '" : "the sound '") + name +
                          "' was played (heard: " + (heard.empty() ? "nothing" : heard) + ")");
}

void printHaptics(Host& host, std::ostream& out) {
    for (const auto& h : host.engine().platform().takeHaptics()) out << h << '\n';
}

void printRemote(std::ostream& out) {
    asScript([&] {
        out << remoteConfigValueText(
                   *QuorlGameManager::Instance().AdvertisementData.CurrendRemoteComfigJson.load())
            << '\n';
    });
}

void printEvents(std::ostream& out, size_t& cursor) {
    if (!AnalyticsClient::Exists()) return;
    const auto events = AnalyticsClient::Instance().Events();
    // The caller's cursor moves with each line: with 5 events and a cursor of 3, events 3 and 4
    // are printed and it ends at 5.
    for (; cursor < events.size(); ++cursor) out << events[cursor].jsonLine() << '\n';
}

void expectEvent(const std::string& name, const std::string* value) {
    // A null `value` lets the name alone match. One matching event is enough, and without a client
    // the check fails.
    if (AnalyticsClient::Exists())
        for (const auto& e : AnalyticsClient::Instance().Events())
            if (e.name == name && (!value || e.value == *value)) return;
    throw ScriptError("no analytics event '" + name + "'" +
                      (value ? " with value " + *value : std::string()));
}

}  // namespace app
