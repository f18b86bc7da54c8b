// The bot's way through the game's screens, and the record of each run it plays.
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ads/sdk/sdk_words.h"
#include "app/ads_commands.h"
#include "app/host.h"
#include "engine/engine.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widgets.h"
#include "gameplay/player_script.h"
#include "gameplay/scene_manager.h"
#include "shell/audio_manager.h"
#include "shell/game_context.h"
#include "shell/quorl_game_manager.h"
#include "ui/end_ui.h"
#include "ui/global_canvas.h"

namespace app {

namespace {

using engine::Node;
using engine::Vec2;
using nlohmann::json;
using nlohmann::ordered_json;

// A screen that has not moved on after this much real time has stopped answering.
constexpr double kStuckSeconds = 120;
// How long the bot playing with ads waits for a rewarded ad still loading before going on without.
constexpr double kAdPatience = 2;
// From asking for a rewarded ad to going on without its reward: its countdown and some.
constexpr double kRewardWait = 8;
// A run this long (game time) is let go at the next revive screen, even with ads to watch.
constexpr double kLongestRun = 1800;

// A node the bot looks for: a scene root by name, or a path under another such node. Screens are
// built when first opened and never destroyed, so a node once found stays found; until then each
// look is a walk of a few children, never of the whole scene.
class Seen {
public:
    explicit Seen(const char* root) : path_(root) {}
    Seen(Seen& parent, const char* path) : parent_(&parent), path_(path) {}
    Node* get(const engine::Scene& scene) {
        if (Node* n = node_.get()) return n;
        if (parent_) {
            Node* base = parent_->get(scene);
            node_ = base ? base->findPath(path_) : nullptr;
        } else {
            for (Node* r : scene.roots())
                if (!r->destroyed() && r->name() == std::string_view(path_)) node_ = r;
        }
        return node_.get();
    }

private:
    Seen* parent_ = nullptr;
    const char* path_;
    engine::Ref<Node> node_;
};

struct RunRecord {
    double seconds = 0;
    int grade = 0, score = 0, kills = 0, hits = 0, revives = 0, props = 0;
    bool top = false;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double hundredths(double v) { return std::round(v * 100) / 100; }

class Player {
public:
    Player(Host& host, const AutoplayOptions& o, std::ostream& out)
        : host_(host),
          e_(host.engine()),
          o_(o),
          out_(out),
          finger_(e_),
          rnd_(o.seed ^ 0x5bd1e995u),
          steering_(makeSteering(o.bot, o.seed, o.ads)) {}

    void play() {
        host_.start();
        stageSince_ = clock();
        while (int(records_.size()) < o_.runs) {
            step();
            host_.runFrames(1);
            if (o_.frameDone) o_.frameDone();
            const double now = clock();
            if (stage_ != Stage::Run && now - stageSince_ > kStuckSeconds)
                throw std::runtime_error(std::string("autoplay: the ") + stageName() +
                                         " did not move on in " + std::to_string(int(kStuckSeconds)) + " s");
        }
        summary();
    }

private:
    enum class Stage { Menu, Start, Run, Revive, End };

    const char* stageName() const {
        switch (stage_) {
            case Stage::Menu:
                return "boot and main menu";
            case Stage::Start:
                return "start screen";
            case Stage::Run:
                return "run";
            case Stage::Revive:
                return "revive screen";
            case Stage::End:
                return "end screen";
        }
        return "game";
    }

    const engine::Scene& scene() const { return e_.scene(); }
    // Real time as the frames pass it, ads and pauses included.
    double clock() const { return double(e_.presentationUs()) * 1e-6; }

    bool shown(Seen& s) {
        Node* n = s.get(scene());
        return n && n->activeInHierarchy();
    }

    // The screen pixel a press on `n` would go to, when a press there reaches its button.
    bool reachable(Seen& s, Vec2& px) {
        Node* n = s.get(scene());
        if (!n || !n->activeInHierarchy()) return false;
        auto* button = n->get<engine::Selectable>();
        if (!button || !button->interactable()) return false;
        const auto r = n->worldRect();
        const Vec2 centre = r.min + r.size * 0.5f;
        if (engine::PointerDispatcher::selectableAt(scene(), centre) != button) return false;
        px = e_.platform().worldToScreen(centre);
        return true;
    }

    // Presses `s` and lifts two frames later, after a moment to take the screen in.
    bool click(Seen& s, bool atOnce = false) {
        Vec2 px;
        if (!reachable(s, px)) return false;
        if (!atOnce && look_ <= 0) {
            look_ = rnd_.range(0.2f, 0.5f);
            return false;
        }
        if (!atOnce && (look_ -= 1.0f / 60) > 0) return false;
        look_ = 0;
        finger_.up();
        finger_.down(px);
        release_ = 2;
        return true;
    }

    void to(Stage s) {
        stage_ = s;
        stageSince_ = clock();
        look_ = 0;
    }

    // A rewarded ad asked for has had its time (its countdown and a moment after) and not paid.
    bool answerLate() const { return clock() - askedAt_ > kRewardWait; }

    bool rewardLoaded() {
        const json ads = adsState(e_);
        if (!ads.is_object()) return false;
        for (const auto& w : ads["waterfalls"])
            if (w["kind"] == "rewarded" && w["state"] == "loaded") return true;
        return false;
    }

    // One frame of the bot: what it sees decides what its finger does before the frame runs.
    void step() {
        const double game = e_.time().gameSeconds();
        const float dt = float(game - lastGame_);
        lastGame_ = game;
        if (release_ > 0) {
            if (--release_ == 0) finger_.up();
            return;
        }
        if (stage_ != Stage::Run && ++quietFrames_ % 60 == 0) bites();
        if (shown(adOverlay_)) {
            ad();
            return;
        }
        watchingAd_ = false;
        switch (stage_) {
            case Stage::Menu:
                if (click(menuPlay_)) to(Stage::Start);
                break;
            case Stage::Start:
                start();
                break;
            case Stage::Run:
                run(dt);
                break;
            case Stage::Revive:
                revive();
                break;
            case Stage::End:
                end();
                break;
        }
    }

    // A full-screen ad: an interstitial is closed at once, a rewarded one watched to its reward when
    // the bot plays with ads and closed at once when not.
    void ad() {
        finger_.up();
        Node* countdown = adCountdown_.get(scene());
        const auto* label = countdown ? countdown->get<engine::Text>() : nullptr;
        // A rewarded ad's pill counts down to its reward; an interstitial's says it is an ad.
        const bool rewarded = label && !label->text().empty() && !adsdk::words::Ad.is(label->text());
        const bool earned = label && adsdk::words::RewardEarned.is(label->text());
        if (rewarded && o_.ads && !earned) {
            watchingAd_ = true;
            return;
        }
        click(adClose_, true);
    }

    void start() {
        if (!shown(startUI_)) {
            // Play, or the reels' stop, has started the run.
            if (startPressed_) beginRun();
            return;
        }
        if (!startPressed_ && o_.ads && !spinAsked_) {
            Vec2 px;
            if (reachable(startAds_, px) && rewardLoaded() && click(startAds_)) {
                spinAsked_ = true;
                startPressed_ = true;
                askedAt_ = clock();
            }
            // A moment for an ad still loading; then Play.
            if (!spinAsked_ && clock() - stageSince_ < kAdPatience) return;
        }
        // Play when there is no spin to wait for: no ads, or the spin's ad did not pay out.
        if (spinAsked_ && !answerLate()) return;
        if (click(startPlay_)) startPressed_ = true;
    }

    // What the bot hears: each meal's bite. The sounds and vibrations the headless platform keeps
    // are taken now and then, as a script would, so their records stay short.
    int bites() {
        e_.platform().takeHaptics();
        if (!quorl::AudioManager::Exists()) return 0;
        int n = 0;
        for (const auto& p : quorl::AudioManager::Instance().TakePlayed()) n += p.name == "Kill";
        return n;
    }

    void beginRun() {
        bites();
        runStart_ = e_.time().gameSeconds();
        record_ = RunRecord{};
        watcher_.forget();
        hearts_ = -1;
        bombHeld_ = 0;
        startPressed_ = spinAsked_ = false;
        to(Stage::Run);
    }

    void run(float dt) {
        if (++runFrames_ % 30 == 0) record_.kills += bites();
        // A glance at the whole field every tenth of a second; the own creature every frame.
        const FieldView& view = watcher_.look(scene(), dt, runFrames_ % 6 == 0);
        if (hearts_ >= 0 && view.player.hearts < hearts_) ++record_.hits;
        hearts_ = view.player.hearts;
        record_.props += view.propsVanished;
        if (shown(endUI_)) {
            finishRun(true);
            return;
        }
        if (shown(recurUI_)) {
            finger_.up();
            reviveAsked_ = false;
            to(Stage::Revive);
            return;
        }
        if (shown(bomb_)) {
            bombHeld_ += dt;
            Vec2 px;
            if (steering_->wantsBomb(view, bombHeld_) && reachable(bomb_, px)) {
                click(bomb_, true);
                bombHeld_ = 0;
                return;
            }
        }
        steering_->play(view, finger_, dt);
    }

    void revive() {
        if (!shown(recurUI_)) {
            if (shown(endUI_)) {
                finishRun(false);
            } else {
                ++record_.revives;
                hearts_ = -1;
                to(Stage::Run);
            }
            return;
        }
        const bool longRun = e_.time().gameSeconds() - runStart_ > kLongestRun;
        if (o_.ads && !reviveAsked_ && !longRun) {
            Vec2 px;
            if (reachable(recurYes_, px) && rewardLoaded() && click(recurYes_)) {
                reviveAsked_ = true;
                askedAt_ = clock();
            }
            if (reviveAsked_) return;
        }
        if (reviveAsked_ && !answerLate()) return;
        // "No thanks" as soon as it shows: no ad to watch, or the ad did not revive.
        click(recurNo_);
    }

    void finishRun(bool top) {
        finger_.up();
        record_.top = top;
        record_.seconds = e_.time().gameSeconds() - runStart_;
        record_.kills += bites();
        readEnd();
        tripleAsked_ = backPressed_ = false;
        to(Stage::End);
    }

    // The score on the end screen and the player's grade, as the game's state reports them (the
    // end screen's "playerScore" while it shows, the player's "grade"), read without building the
    // whole state: this runs every half second while the end screen is up.
    void readEnd() {
        using namespace quorl;
        if (!hasEngine() || &eng() != &e_ || !QuorlGameManager::Exists()) return;
        if (GlobalCanvas::Exists())
            for (const auto& [name, ref] : GlobalCanvas::Instance().UIGameObjects)
                if (const auto* end = dynamic_cast<const EndUI*>(ref.get()); end && end->node().activeSelf())
                    record_.score = end->PlayerScore;
        if (!SceneManager::Exists() || !SceneManager::Instance().SceneTransform) return;
        if (const PlayerScript* p = SceneManager::Instance().playerScript.get()) record_.grade = p->Grade();
    }

    void end() {
        if (!shown(endUI_)) {
            if (shown(startUI_)) {
                lineFor(record_);
                to(Stage::Start);
            }
            return;
        }
        // The score as it stands; the tripling changes it before the climb.
        if (++endFrames_ % 30 == 0) readEnd();
        // The climb follows the tripling's reward by itself; without the reward, Back.
        if (tripleAsked_ && backPressed_ && answerLate()) backPressed_ = false;
        if (backPressed_) return;
        if (o_.ads && !tripleAsked_) {
            Vec2 px;
            if (reachable(endTriple_, px) && rewardLoaded() && click(endTriple_)) {
                tripleAsked_ = true;
                backPressed_ = true;
                askedAt_ = clock();
            }
            if ((tripleAsked_ && backPressed_) || clock() - stageSince_ < kAdPatience) return;
        }
        if (click(endBack_)) backPressed_ = true;
    }

    void lineFor(const RunRecord& r) {
        records_.push_back(r);
        ordered_json j{{"run", records_.size()},
                       {"seed", o_.seed},
                       {"seconds", hundredths(r.seconds)},
                       {"grade", r.grade},
                       {"score", r.score},
                       {"kills", r.kills},
                       {"hits", r.hits},
                       {"revives", r.revives},
                       {"props", r.props},
                       {"end", r.top ? "top" : "declined"}};
        out_ << j.dump() << '\n';
        out_.flush();
    }

    void summary() {
        std::vector<double> seconds, grades, scores, kills, hits;
        int top = 0, early = 0, topIn10 = 0, revives = 0, props = 0;
        double total = 0;
        for (const RunRecord& r : records_) {
            seconds.push_back(r.seconds);
            grades.push_back(r.grade);
            scores.push_back(r.score);
            kills.push_back(r.kills);
            hits.push_back(r.hits);
            top += r.top;
            early += !r.top && r.seconds < 15;
            topIn10 += r.top && r.seconds <= 600;
            revives += r.revives;
            props += r.props;
            total += r.seconds;
        }
        ordered_json j{{"runs", records_.size()},
                       {"bot", o_.bot == BotKind::Careful ? "careful" : "clumsy"},
                       {"ads", o_.ads},
                       {"seed", o_.seed},
                       {"top", top},
                       {"declined", int(records_.size()) - top},
                       {"endedUnder15s", early},
                       {"topWithin600s", topIn10},
                       {"medianSeconds", hundredths(median(seconds))},
                       {"medianGrade", median(grades)},
                       {"medianScore", median(scores)},
                       {"medianKills", median(kills)},
                       {"medianHits", median(hits)},
                       {"revives", revives},
                       {"props", props},
                       {"gameSeconds", hundredths(total)}};
        out_ << j.dump() << '\n';
        out_.flush();
    }

    Host& host_;
    engine::Engine& e_;
    AutoplayOptions o_;
    std::ostream& out_;
    Finger finger_;
    engine::Random rnd_;
    std::unique_ptr<Steering> steering_;
    FieldWatcher watcher_;

    Seen canvasRoot_{"GlobalCanvasGroup"}, middle_{canvasRoot_, "GlobalCanvas/Middle"};
    Seen menuPlay_{middle_, "MainMenuUI/PlayBut"};
    Seen startUI_{middle_, "StartUI"}, startPlay_{startUI_, "PlayBut"}, startAds_{startUI_, "AdsBut"};
    Seen bomb_{middle_, "GamUI/BombBut"};
    Seen recurUI_{middle_, "RecurUI"}, recurYes_{recurUI_, "ResurrectionBut"}, recurNo_{recurUI_, "NoBut"};
    Seen endUI_{middle_, "EndUI"}, endTriple_{endUI_, "RecurBut"}, endBack_{endUI_, "BackBut"};
    Seen adOverlay_{"AdOverlay"}, adClose_{adOverlay_, "AdClose"},
        adCountdown_{adOverlay_, "CountdownPill/AdCountdown"};

    Stage stage_ = Stage::Menu;
    double stageSince_ = 0, lastGame_ = 0, runStart_ = 0, askedAt_ = 0;
    float look_ = 0, bombHeld_ = 0;
    int release_ = 0, hearts_ = -1, endFrames_ = 0, runFrames_ = 0, quietFrames_ = 0;
    bool startPressed_ = false, spinAsked_ = false, reviveAsked_ = false, tripleAsked_ = false,
         backPressed_ = false, watchingAd_ = false;
    RunRecord record_;
    std::vector<RunRecord> records_;
};

}  // namespace

void runAutoplay(Host& host, const AutoplayOptions& options, std::ostream& out) {
    Player(host, options, out).play();
}

}  // namespace app
