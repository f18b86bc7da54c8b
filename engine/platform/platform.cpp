/*
 * Answers what the game asks about its device: its language, where a pixel lies on the canvas, and
 * its vibration requests. The language comes from the first locale variable with a value, reduced
 * to a language name. The two coordinate conversions undo each other through the viewport and
 * canvas sizes the Platform holds, and haptic calls just append to a capped list that takeHaptics
 * empties.
 */
#include "engine/platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

std::string Platform::languageFromLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return "English";
    // With no separator, find_first_of gives npos and the whole string is the language.
    // "zh_TW.UTF-8" splits into "zh" and "TW"; "sr@latin" gets no region.
    const std::string lang = locale.substr(0, locale.find_first_of("_.@"));
    const std::string region = locale.size() > lang.size() + 1 && locale[lang.size()] == '_'
                                   ? locale.substr(lang.size() + 1, 2)
                                   : std::string();
    if (lang == "zh") {
        if (region == "TW" || region == "HK" || region == "MO") return "ChineseTraditional";
        if (region == "CN" || region == "SG") return "ChineseSimplified";
        return "Chinese";
    }
    static const std::pair<const char*, const char*> names[] = {
        {"en", "English"},  {"fr", "French"},  {"de", "German"},     {"es", "Spanish"}, {"it", "Italian"},
        {"ja", "Japanese"}, {"ko", "Korean"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"nl", "Dutch"},
        {"pl", "Polish"},   {"tr", "Turkish"}, {"ar", "Arabic"},     {"sv", "Swedish"}, {"vi", "Vietnamese"},
    };
    for (auto [code, name] : names)
        if (lang == code) return name;
    return "Unknown";
}

std::string Platform::systemLanguage() {
    // An empty variable counts as unset, so LC_ALL="" falls through to LC_MESSAGES.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return languageFromLocale(v);
    return "English";
}

Vec2 Platform::screenToWorld(Vec2 px) const {
    // The viewport's middle is world 0: with a 720 × 1280 viewport and canvas, pixel (540, 640)
    // gives (180, 0).
    return {(px.x / float(width_) - 0.5f) * canvas_.x, (px.y / float(height_) - 0.5f) * canvas_.y};
}

Vec2 Platform::worldToScreen(Vec2 w) const {
    return {(w.x / canvas_.x + 0.5f) * float(width_), (w.y / canvas_.y + 0.5f) * float(height_)};
}

namespace {
// Only a script takes the record: a window game would keep every meal's vibration for ever, so
// only the latest are kept, as the sound manager keeps its played sounds.
constexpr size_t kKeptHaptics = 4096;

void record(std::vector<std::string>& haptics, std::string what) {
    if (haptics.size() >= kKeptHaptics) haptics.erase(haptics.begin());
    haptics.push_back(std::move(what));
}
}  // namespace

void Platform::vibrate() { record(haptics_, "vibrate"); }

void Platform::haptic(const std::string& kind) { record(haptics_, "haptic " + kind); }

std::vector<std::string> Platform::takeHaptics() {
    std::vector<std::string> out;
    out.swap(haptics_);
    return out;
}

}  // namespace engine
