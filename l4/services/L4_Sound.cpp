/*
 * Plays named clips on three channels: background music, sound effects and character voices. A
 * play call first stops what it replaces, then has MakePlayer hang a new L4_SoundPlayer under one
 * shared parent node and record it in the channel's map, and finally hands it the clip loaded
 * through L4_Asset. Stopping takes the entry out of the map before the fade starts, so the maps
 * list just the current sounds while older ones may still be fading. Initialize has to run before
 * anything is played, since it creates that parent.
 */
#include "l4/services/L4_Sound.h"

#include <cassert>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "l4/services/L4_Asset.h"
#include "l4/services/L4_SoundPlayer.h"

namespace {
constexpr const char* kEnableKey = "L4_Sound_enable";
}

L4_Sound::State& L4_Sound::state() { return engine::Engine::Current().Statics<State>(); }

void L4_Sound::Initialize() {
  State& s = state();
  if (s.isInitialized) return;
  engine::AudioClip::RegisterLoader();
  engine::Node* node = engine::Engine::Current().scene().CreateRoot("L4_Sound");
  // The players are children of this node, so keeping it lets music carry on through a scene
  // change.
  node->SetKeepAcrossSceneLoads(true);
  s.parent = node;
  s.BGM = {};
  s.SE = {};
  s.Voice = {};
  s.isInitialized = true;
}

// Overwrites whatever the key held without stopping it, so callers clear the key first; otherwise
// the old player could no longer be reached to stop it.
L4_SoundPlayer* L4_Sound::MakePlayer(PlayerMap& channel, const std::string& nodeName,
                                     const std::string& key) {
  engine::Node* parent = state().parent.get();
  assert(parent && "L4_Sound::Initialize must run first");
  engine::Node* node = parent->AddChild(nodeName);
  L4_SoundPlayer* player = node->AddComponent<L4_SoundPlayer>();
  channel[key] = player;
  return player;
}

void L4_Sound::PlayBGM(const std::string& fileName, float volume) {
  State& s = state();
  // Asking again for the current track neither restarts it nor applies the new volume.
  if (s.BGM.contains(fileName)) return;
  // The old track fades over 0.2 while the new one already starts, so the two overlap briefly.
  StopBGM(0.2f);
  L4_SoundPlayer* player = MakePlayer(s.BGM, "BGM_" + fileName, fileName);
  player->Play(L4_Asset::LoadAudioClip(fileName), volume, true);
}

void L4_Sound::StopBGM(float fadeTime) {
  State& s = state();
  PlayerMap playing = std::move(s.BGM);
  // A moved-from map has no guaranteed content, hence the explicit reset.
  s.BGM = {};
  for (auto& [name, player] : playing)
    if (L4_SoundPlayer* p = player.get()) p->FadeOut(fadeTime);
}

void L4_Sound::Cut(PlayerMap& channel, const std::string& key) {
  auto it = channel.find(key);
  if (it == channel.end()) return;
  // Copied before the erase, which destroys the map's own reference.
  engine::Ref<L4_SoundPlayer> player = it->second;
  channel.erase(it);
  if (L4_SoundPlayer* p = player.get()) p->FadeOut(0);
}

void L4_Sound::CutAll(PlayerMap& channel) {
  PlayerMap playing = std::move(channel);
  channel = {};
  for (auto& [key, player] : playing)
    if (L4_SoundPlayer* p = player.get()) p->FadeOut(0);
}

void L4_Sound::PlaySE(const std::string& fileName, float volume) {
  StopSE(fileName);
  L4_SoundPlayer* player = MakePlayer(state().SE, "SE_" + fileName, fileName);
  player->Play(L4_Asset::LoadAudioClip(fileName), volume, false);
}

void L4_Sound::StopSE(const std::string& fileName) { Cut(state().SE, fileName); }

void L4_Sound::StopAllSE() { CutAll(state().SE); }

void L4_Sound::PlayVoice(const std::string& characterName, const std::string& fileName, float volume) {
  // Keyed by character, not clip: a new line cuts off that character's previous one, while other
  // characters keep talking.
  StopVoice(characterName);
  L4_SoundPlayer* player = MakePlayer(state().Voice, "Voice_" + fileName, characterName);
  player->Play(L4_Asset::LoadAudioClip(fileName), volume, false);
}

void L4_Sound::PlayVoice(const std::string& characterName, std::shared_ptr<engine::AudioClip> audioClip,
                         float volume) {
  StopVoice(characterName);
  L4_SoundPlayer* player = MakePlayer(state().Voice, "Voice_audioClip", characterName);
  player->Play(std::move(audioClip), volume, false);
}

void L4_Sound::StopVoice(const std::string& characterName) { Cut(state().Voice, characterName); }

void L4_Sound::StopAllVoice() { CutAll(state().Voice); }

bool L4_Sound::IsVoicePlaying(const std::string& characterName) {
  State& s = state();
  auto it = s.Voice.find(characterName);
  // An entry can outlast its player, so finding the name is not enough.
  return it != s.Voice.end() && it->second.get() != nullptr;
}

void L4_Sound::StopAllSound() {
  if (!state().isInitialized) Initialize();
  StopBGM(1.5f);
  StopAllSE();
  StopAllVoice();
}

namespace {

// The switch takes effect at once whatever the store says; only its survival to the next run
// depends on the store taking it.
void StoreEnable(int64_t value) {
  if (engine::Result<void> saved = engine::Engine::Current().store().SetInt(kEnableKey, value); !saved)
    engine::Log::Error("L4_Sound: " + saved.error());
}

}  // namespace

void L4_Sound::SetSoundEnable() {
  state()._isEnable = true;
  engine::AudioListener::SetVolume(1);
  StoreEnable(1);
}

void L4_Sound::SetSoundDisable() {
  // Only the listener is muted; the channels keep their players.
  state()._isEnable = false;
  engine::AudioListener::SetVolume(0);
  StoreEnable(0);
}

bool L4_Sound::isEnable() { return state()._isEnable; }

float L4_Sound::masterVolume() { return state().masterVolume; }
