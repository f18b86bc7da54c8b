#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "shell/singleton.h"

namespace quorl {

/// One named sound of the sound list.
struct Sound {
    std::string name;
    std::shared_ptr<const engine::AudioClip> clip;
    float volume = 0.75f;
    float volumeVariance = 0.1f;
    float pitch = 1;
    float pitchVariance = 0.1f;
    bool loop = false;
    engine::AudioSource* source = nullptr;
};

/// Plays the game's sounds by name, each on a source of its own, with a little random spread of
/// volume and pitch per play.
class AudioManager : public QuorlEngine::SingleMono<AudioManager> {
public:
    static constexpr const char* TypeName = "AudioManager";
    std::vector<Sound> sounds;

    /// Loads "Prefabs/Data/AudioData" and gives every sound its source.
    void InitAudio();
    /// Plays `sound` unless its switch is off: the music "BG" follows SetSound, every other sound
    /// (the effects) follows SetSoundFx; a sound not played is not listed by TakePlayed either.
    void Play(const std::string& sound);
    /// Plays an effect as Play does but at its authored volume and pitch, drawing nothing from the
    /// game's generator: a flourish over the play must not change what the game draws next.
    void PlayUnvaried(const std::string& sound);
    void Pause(const std::string& sound);
    void Stop(const std::string& sound);
    /// true plays the background music "BG", false pauses it; while off, Play("BG") plays nothing.
    void SetSound(bool mute);
    /// The effects' switch beside the music's: false stops every effect now playing and keeps the
    /// effects silent until it is switched on again.
    void SetSoundFx(bool on);
    bool MusicOn() const { return musicOn_; }
    bool SoundFxOn() const { return soundFxOn_; }

    /// One play as it happened (for the script driver's `sounds`).
    struct Played {
        std::string name;
        float volume, pitch;
    };
    std::vector<Played> TakePlayed();

private:
    Sound* Find(const std::string& name);
    void Start(Sound& s, const std::string& name, float volume, float pitch);
    std::vector<Played> played_;
    bool musicOn_ = true;
    bool soundFxOn_ = true;
};

/// Haptics behind an on/off switch.
class VibrateController : public Mirrowen::Single<VibrateController> {
public:
    bool Vibrate = true;
    void Init();
    void SetVibrate(bool IsOpen) { Vibrate = IsOpen; }
    void Release();
    void TriggerSelection();
    virtual void TriggerDefault();
    virtual ~VibrateController() = default;

private:
    friend class Mirrowen::Single<VibrateController>;
    VibrateController() = default;
};

/// Applies the player's stored switches (music, sound effects, vibration) to the sound manager and
/// the vibration controller; run at start-up, after the sounds are loaded and before any plays.
void ApplyStoredSwitches();

}  // namespace quorl
