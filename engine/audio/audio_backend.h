#pragma once
// Internal to engine/audio: what Audio drives underneath. Audio does the id bookkeeping, clamping
// and event recording; a backend only plays (or pretends to play) sources.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {

/// The playing half of Audio: OpenAL, or a recorder that only keeps time.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// True for a real (or loopback) OpenAL device.
    virtual bool hasDevice() const = 0;
    /// A new stopped source; the handle is only meaningful to this backend.
    virtual int createSource() = 0;
    virtual void destroySource(int handle) = 0;
    /// Attaches the clip (null detaches), stopping the source first if it is playing or paused.
    virtual void setClip(int handle, const std::shared_ptr<const AudioClip>& clip) = 0;
    virtual void setVolume(int handle, float volume) = 0;
    virtual void setPitch(int handle, float pitch) = 0;
    virtual void setLoop(int handle, bool loop) = 0;
    /// Restarts a playing source from the start, resumes a paused one, starts a stopped one.
    virtual void play(int handle) = 0;
    virtual void pause(int handle) = 0;
    virtual void stop(int handle) = 0;
    virtual SourceState state(int handle) const = 0;
    virtual double position(int handle) const = 0;
    /// Lets `seconds` of real time pass; a loopback device appends what it mixed to `mix`.
    virtual void advance(double seconds, std::vector<int16_t>& mix) = 0;
    virtual void setListenerGain(float gain) = 0;
    /// Stops or restarts the device's mixing as a whole (sources keep their state); a backend
    /// without a mixer of its own ignores it.
    virtual void setDevicePaused(bool) {}
};

/// Keeps each source's state and position by the clock advance() gives; no sound is made.
std::unique_ptr<AudioBackend> makeRecordingBackend();

/// Opens OpenAL Soft's default device, or its loopback device when `loopback`. On failure returns
/// null and puts the reason into `failure`.
std::unique_ptr<AudioBackend> makeOpenAlBackend(bool loopback, Log& log, std::string& failure);

}  // namespace engine
