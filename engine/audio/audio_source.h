#pragma once
#include <memory>

#include "engine/audio/audio.h"
#include "engine/scene/component.h"

namespace engine {

/// A sound source on a node: one clip, volume, pitch and loop. play() on a playing source restarts
/// it, on a paused one resumes it; stop() rewinds.
class AudioSource : public Component {
public:
    void setClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void setVolume(float v);
    float volume() const { return volume_; }
    void setPitch(float p);
    float pitch() const { return pitch_; }
    void setLoop(bool l);
    bool loop() const { return loop_; }
    void play();
    void pause();
    void stop();
    SourceState state() const;

protected:
    void attached() override;
    void detached() override;

private:
    Audio::SourceId id_ = -1;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false;
};

/// Marks the node that hears the sources (one per game).
class AudioListener : public Component {};

}  // namespace engine
