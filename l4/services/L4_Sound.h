#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
}
class L4_SoundPlayer;

// The sound service: background music (one piece at a time, looping), sound effects (one
// instance per file) and voices (one per character). Every sound plays on its own node under
// "L4_Sound" with an L4_SoundPlayer, made when the sound starts and destroyed when it ends or
// has faded out. Clips are found by asset name through L4_Asset. Class-wide: the state belongs
// to the running engine. Every operation but StopAllSound expects Initialize to have run.
class L4_Sound {
 public:
  L4_Sound() = delete;

  // Creates the "L4_Sound" node (kept across scene loads), once.
  static void Initialize();
  // Plays the clip as looping music. Music of that name that is already playing (or started
  // and not stopped) is left alone; any other music fades out over 0.2 s meanwhile.
  static void PlayBGM(const std::string& fileName, float volume);
  static void StopBGM(float fadeTime);
  // Plays the clip once; the same effect still playing is cut first.
  static void PlaySE(const std::string& fileName, float volume);
  static void StopSE(const std::string& fileName);
  static void StopAllSE();
  // Plays the clip once as the character's voice, cutting the character's previous voice.
  static void PlayVoice(const std::string& characterName, const std::string& fileName, float volume);
  static void PlayVoice(const std::string& characterName, std::shared_ptr<engine::AudioClip> audioClip,
                        float volume);
  static void StopVoice(const std::string& characterName);
  static void StopAllVoice();
  // Whether the character's voice player still exists (it goes within half a second after
  // the voice has ended).
  static bool IsVoicePlaying(const std::string& characterName);
  // Music fades over 1.5 s, effects and voices are cut; initializes the service if needed.
  static void StopAllSound();
  // Switch all output on or off through the listener's volume and record the choice under
  // "L4_Sound_enable" (1 or 0). Players are not touched. Output is on at every start; the
  // record is not read back.
  static void SetSoundEnable();
  static void SetSoundDisable();
  static bool isEnable();

  // Factor applied to every volume; 1 unless changed.
  static float masterVolume();

 private:
  using PlayerMap = std::map<std::string, engine::Ref<L4_SoundPlayer>>;
  struct State {
    engine::Ref<engine::Node> parent;
    PlayerMap BGM;
    PlayerMap SE;
    PlayerMap Voice;
    float masterVolume = 1;
    bool _isEnable = true;
    bool isInitialized = false;
  };
  static State& state();
  static L4_SoundPlayer* MakePlayer(PlayerMap& channel, const std::string& nodeName, const std::string& key);
  static void CutAll(PlayerMap& channel);
  static void Cut(PlayerMap& channel, const std::string& key);
};
