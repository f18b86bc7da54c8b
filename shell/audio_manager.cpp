/*
 * Loads the sound list, plays sounds by name and gates them behind a music and an effects switch;
 * haptics sit behind a switch of their own. InitAudio must run first, since the other calls look
 * names up in the list and use the source it attached. Each sound that gets through passes Start,
 * which also records it for TakePlayed.
 */
#include "shell/audio_manager.h"

#include "engine/engine.h"
#include "engine/resources/fields.h"
#include "shell/game_tools.h"

namespace quorl {

void AudioManager::InitAudio() {
    node().add<engine::AudioListener>();
    auto& res = eng().resources();
    const std::string path = "Prefabs/Data/AudioData";
    engine::Fields f(res.json(path), res.file(path, ".json").string());
    sounds.clear();
    for (auto& s : f.objects("sounds", true)) {
        Sound sound;
        sound.name = s.string("name");
        sound.clip = res.clip(s.string("clip"), f.file() + ": " + s.fieldName("clip"));
        // Passing the current value as the fallback keeps the struct's default when the field is
        // left out.
        sound.volume = s.number("volume", sound.volume);
        sound.volumeVariance = s.number("volumeVariance", sound.volumeVariance);
        sound.pitch = s.number("pitch", sound.pitch);
        sound.pitchVariance = s.number("pitchVariance", sound.pitchVariance);
        sound.loop = s.boolean("loop", false);
        sounds.push_back(std::move(sound));
    }
    // Sources are added after the list is complete, so the pointers stay valid.
    for (auto& sound : sounds) {
        sound.source = &node().add<engine::AudioSource>();
        sound.source->setClip(sound.clip);
        sound.source->setLoop(sound.loop);
    }
}

// With duplicate names the first entry wins. The pointer holds only as long as the list is not
// changed.
Sound* AudioManager::Find(const std::string& name) {
    for (auto& s : sounds)
        if (s.name == name) return &s;
    eng().log().warning("Sound: " + name + " not found!");
    return nullptr;
}

namespace {
constexpr const char* kMusic = "BG";
}  // namespace

void AudioManager::Play(const std::string& name) {
    Sound* s = Find(name);
    if (!s) return;
    // The variance is drawn whether or not the sound is switched on, so a seeded game plays out the
    // same with its sounds off.
    auto& rnd = eng().random();
    // The variance is the full width of the spread: volume 0.75 with 0.1 gives 0.7125 to 0.7875.
    const float v = s->volume * (1 + rnd.range(-s->volumeVariance / 2, s->volumeVariance / 2));
    const float p = s->pitch * (1 + rnd.range(-s->pitchVariance / 2, s->pitchVariance / 2));
    if (!(name == kMusic ? musicOn_ : soundFxOn_)) return;
    Start(*s, name, v, p);
}

void AudioManager::PlayUnvaried(const std::string& name) {
    Sound* s = Find(name);
    if (!s || !soundFxOn_) return;
    Start(*s, name, s->volume, s->pitch);
}

void AudioManager::Start(Sound& s, const std::string& name, float volume, float pitch) {
    s.source->setVolume(volume);
    s.source->setPitch(pitch);
    s.source->play();
    // Drops the oldest record at 4096, so the list stays bounded when nobody takes it.
    if (played_.size() >= 4096) played_.erase(played_.begin());
    played_.push_back({name, volume, pitch});
}

void AudioManager::Pause(const std::string& name) {
    if (Sound* s = Find(name)) s->source->pause();
}

void AudioManager::Stop(const std::string& name) {
    if (Sound* s = Find(name)) s->source->stop();
}

void AudioManager::SetSound(bool mute) {
    // Set before Play, which checks this switch and would otherwise stay silent.
    musicOn_ = mute;
    if (mute)
        Play(kMusic);
    else
        Pause(kMusic);
}

// Switching on restarts nothing; effects sound again from their next Play.
void AudioManager::SetSoundFx(bool on) {
    soundFxOn_ = on;
    if (on) return;
    for (auto& s : sounds)
        if (s.name != kMusic && s.source) s.source->stop();
}

std::vector<AudioManager::Played> AudioManager::TakePlayed() {
    std::vector<Played> out;
    // The swap leaves the record empty, so each play is handed out once.
    out.swap(played_);
    return out;
}

void VibrateController::Init() { eng().platform().haptic("prepare"); }
void VibrateController::Release() { eng().platform().haptic("release"); }

void VibrateController::TriggerSelection() {
    if (Vibrate) eng().platform().haptic("selection");
}

void VibrateController::TriggerDefault() {
    if (Vibrate) eng().platform().vibrate();
}

void ApplyStoredSwitches() {
    // Switches that are on need nothing: on is where the managers start, and switching the music
    // on here would start it before the menu does.
    auto& audio = AudioManager::Instance();
    // SetSound(false) looks "BG" up and pauses its source, hence the need for loaded sounds.
    if (!GameTools::Music()) audio.SetSound(false);
    if (!GameTools::SoundFx()) audio.SetSoundFx(false);
    VibrateController::Instance().SetVibrate(GameTools::Vibration());
}

}  // namespace quorl
