#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace engine {

/// Decoded PCM of one sound file (16-bit, mono or stereo).
struct AudioClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved when stereo
    /// Length in seconds (0 for an empty or unset clip).
    float seconds() const;
};

/// Loads a WAV file and converts it to 16-bit samples at its own rate (more than two channels are
/// mixed down to stereo); throws AssetError naming the file and SDL's reason.
std::shared_ptr<AudioClip> loadWav(const std::filesystem::path& file, std::string name);

enum class SourceState { Stopped, Playing, Paused };

/// One recorded operation on a source (headless runs and tests read these).
struct AudioEvent {
    enum Kind { Play, Pause, Stop } kind;
    std::string clip;  // the clip's name, empty when the source has none
    float volume;
    float pitch;
    bool loop;
};

class AudioBackend;

/// The audio device. Sources follow the usual engine meaning: play on a playing source restarts it
/// from the start, play on a paused one resumes, stop rewinds. Not thread-safe: use from one thread.
class Audio {
public:
    /// Device: OpenAL Soft's default device. Recording: no device, only records and tracks time.
    /// Loopback: OpenAL Soft's loopback device, which mixes only inside advance() (tests, offline
    /// rendering); the last mix is readable through lastMix().
    enum class Mode { Device, Recording, Loopback };
    using SourceId = int;

    /// Sample rate of the loopback mix.
    static constexpr int kLoopbackRate = 44100;
    /// How many events takeEvents() keeps at most; older ones are dropped first.
    static constexpr std::size_t kMaxEvents = 4096;

    /// Opens the device for `mode`. If the device or its context cannot be made (no sound card), logs
    /// one warning "audio: no sound device (...); the game runs silent" and falls back to recording
    /// mode. Never throws for that.
    Audio(Mode mode, Log& log);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// True when an OpenAL device is open (Device or Loopback mode that did not fall back).
    bool hasDevice() const;

    /// A new stopped source without a clip, volume 1, pitch 1, not looping.
    SourceId createSource();
    /// Stops and frees the source; unknown ids are ignored. Calls with an unknown id do nothing
    /// (the setters and play/pause/stop log a warning).
    void destroySource(SourceId id);

    /// Sets the clip the source plays; a source that is playing or paused is stopped first.
    void setClip(SourceId id, std::shared_ptr<const AudioClip> clip);
    /// Gain of the source, clamped to >= 0 (1 = as recorded).
    void setVolume(SourceId id, float volume);
    /// Playback speed and pitch factor, clamped to [kMinPitch, kMaxPitch].
    void setPitch(SourceId id, float pitch);
    /// Whether the source repeats its clip until stopped.
    void setLoop(SourceId id, bool loop);

    /// Starts the source from the beginning, or resumes it when paused. Restarts a playing one.
    void play(SourceId id);
    /// Pauses a playing source; does nothing to a stopped one.
    void pause(SourceId id);
    /// Stops the source and rewinds it to the start.
    void stop(SourceId id);

    /// Current state; a non-looping source that reached its clip's end reads Stopped.
    SourceState state(SourceId id) const;
    /// Seconds into the clip of a playing or paused source (0 when stopped).
    double position(SourceId id) const;

    /// Called once per frame with the real time passed. Recording mode advances its sources and ends
    /// finished clips; loopback mode mixes that much sound.
    void advance(double realSeconds);
    /// Master gain applied to every source, clamped to >= 0.
    void setListenerGain(float gain);

    /// Holds all sound, as a phone does for an app sent to the background: every playing source
    /// pauses where it is and the device stops mixing. While suspended, play() starts or restarts a
    /// source as usual but holds it paused; pause(), stop() and a new clip release the hold. Neither
    /// call is recorded as an event (they are not the game's).
    void suspend();
    /// Plays on every source suspend() paused (or play() started meanwhile), from where it was.
    void resume();
    bool suspended() const { return suspended_; }

    /// Every play/pause/stop since the last call, oldest first (recorded in every mode; cleared by
    /// the call). Keeps at most the last kMaxEvents.
    std::vector<AudioEvent> takeEvents();

    /// Interleaved stereo frames mixed by the last advance() in loopback mode (empty otherwise).
    const std::vector<int16_t>& lastMix() const { return lastMix_; }

    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 10.0f;

private:
    struct Source {
        int handle = 0;  // the backend's name for it
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool held = false;  // paused by suspend(), to play on at resume()
    };

    Source* find(SourceId id, const char* operation);
    const Source* find(SourceId id) const;
    void record(AudioEvent::Kind kind, const Source& source);

    Log& log_;
    std::unique_ptr<AudioBackend> backend_;  // OpenAL, or the recorder when there is no device
    std::unordered_map<SourceId, Source> sources_;
    SourceId nextId_ = 1;
    std::deque<AudioEvent> events_;
    std::vector<int16_t> lastMix_;
    int unknownWarnings_ = 0;
    bool suspended_ = false;
};

}  // namespace engine
