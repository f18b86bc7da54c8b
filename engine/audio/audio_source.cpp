/*
 * Forwards a node's sound settings and playback calls to the engine's Audio under one source id,
 * held from attached() to detached(). The setters keep a local copy too, which the getters return
 * without asking Audio.
 */
#include "engine/audio/audio_source.h"

#include "engine/engine.h"

namespace engine {

void AudioSource::attached() { id_ = engine().audio().createSource(); }
void AudioSource::detached() { engine().audio().destroySource(id_); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Copied, not moved, because the next line hands on the parameter.
    clip_ = clip;
    engine().audio().setClip(id_, std::move(clip));
}
void AudioSource::setVolume(float v) {
    volume_ = v;
    engine().audio().setVolume(id_, v);
}
void AudioSource::setPitch(float p) {
    pitch_ = p;
    engine().audio().setPitch(id_, p);
}
void AudioSource::setLoop(bool l) {
    loop_ = l;
    engine().audio().setLoop(id_, l);
}
void AudioSource::play() { engine().audio().play(id_); }
void AudioSource::pause() { engine().audio().pause(id_); }
void AudioSource::stop() { engine().audio().stop(id_); }
SourceState AudioSource::state() const { return engine().audio().state(id_); }

}  // namespace engine
