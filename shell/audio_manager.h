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
    void Play(const std::string& sound);
    void Pause(const std::string& sound);
    void Stop(const std::string& sound);
    /// true plays the background music "BG", false pauses it.
    void SetSound(bool mute);

    /// One play as it happened (for the script driver's `sounds`).
    struct Played {
        std::string name;
        float volume, pitch;
    };
    std::vector<Played> TakePlayed();

private:
    Sound* Find(const std::string& name);
    std::vector<Played> played_;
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

}  // namespace quorl
