#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

// A component that plays clips. Play() starts `clip` from its beginning, cutting off the source's previous
// Play (never its one-shots); PlayOneShot() plays a clip once on top of everything the source plays, so
// that quick successive one-shots overlap. A source whose object is deactivated or destroyed goes quiet.
// `loop`, `volume` and `mute` may change while the source plays.
class AudioSource : public Component {
  public:
    // The clip Play() plays (and the one it played last).
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    // 0..1.
    float volume = 1.0f;
    // Muted plays go on and keep their time; they are just not heard.
    bool mute = false;

    // Plays `clip` from the start; does nothing without a clip (a missing clip was logged when loaded).
    void Play();
    // `pitch` 1 plays the clip as made; above 1 higher and shorter.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f, float pitch = 1.0f);
    // Ends every play of the source, one-shots included.
    void Stop();
    // Holds every play of the source where it is; UnPause goes on from there.
    void Pause();
    void UnPause();

    // A play of the source (its Play or a one-shot) is running, not paused.
    bool isPlaying() const;
    // How many of its plays are running.
    int playingCount() const;
    // Seconds into the clip started by Play (0 when none).
    float time() const;

    void OnDisable() override;
};

}  // namespace engine
