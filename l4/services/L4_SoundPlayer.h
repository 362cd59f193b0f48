#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "l4/interaction/L4_TaskComponent.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

// Plays one sound of L4_Sound on its own node and removes that node when the sound is over: a
// one-shot sound is checked every half second and its node destroyed once it has stopped; any
// sound can be faded out, after which its node is destroyed.
class L4_SoundPlayer : public engine::ComponentT<L4_SoundPlayer, L4_TaskComponent> {
 public:
  L4_SoundPlayer() = default;
  // A copy plays nothing: the source belongs to the original's node.
  L4_SoundPlayer(const L4_SoundPlayer& other) : engine::ComponentT<L4_SoundPlayer, L4_TaskComponent>(other) {}

  const char* TypeName() const override { return "L4_SoundPlayer"; }

  // Adds an audio source to this node and plays the clip at L4_Sound's master volume times
  // `volume`. A one-shot player (isLoop false) destroys its node once the sound has ended; one
  // without a clip does so at once.
  void Play(std::shared_ptr<engine::AudioClip> clip, float volume, bool isLoop);
  // Lowers the volume linearly to 0 over fadeTime seconds, then destroys the node. A fadeTime
  // of 0 does all of it inside this call (a cut). Does nothing for a player that never played.
  void FadeOut(float fadeTime);

 private:
  // The pause between two end-of-sound checks, shared by every player.
  static constexpr engine::WaitSeconds autoDestroyWait{0.5};

  engine::Routine AutoDestroy();

  engine::Ref<engine::AudioSource> audioSource;
};
