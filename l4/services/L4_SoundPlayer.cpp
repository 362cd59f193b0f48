#include "l4/services/L4_SoundPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "l4/interaction/L4_Easing.h"
#include "l4/services/L4_Sound.h"

void L4_SoundPlayer::Play(std::shared_ptr<engine::AudioClip> clip, float volume, bool isLoop) {
  engine::AudioSource* source = node().AddComponent<engine::AudioSource>();
  audioSource = source;
  source->SetLoop(isLoop);
  source->SetClip(std::move(clip));
  source->SetVolume(L4_Sound::masterVolume() * volume);
  source->Play();
  if (!isLoop) StartRoutine(AutoDestroy());
}

engine::Routine L4_SoundPlayer::AutoDestroy() {
  for (;;) {
    engine::AudioSource* source = audioSource.get();
    if (!source || !source->isPlaying()) {
      engine::Destroy(&node());
      co_return;
    }
    co_await autoDestroyWait;
  }
}

void L4_SoundPlayer::FadeOut(float fadeTime) {
  engine::AudioSource* source = audioSource.get();
  if (!source) return;
  const float v = source->volume();
  // A fade of length 0 reports Linear at duration 0, which is not a finite number; the source
  // takes that as silence just before the node goes.
  AddAnimationTask(
      "FadeOut", fadeTime, 0, 0, v, 0, L4_Easing::Linear, {}, {},
      [this](float value) {
        if (engine::AudioSource* s = audioSource.get()) s->SetVolume(value);
      },
      [this] { engine::Destroy(&node()); });
}
