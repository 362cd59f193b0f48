/*
 * Plays sounds through L4_Sound and inspects the player nodes it creates beneath the "L4_Sound"
 * root. A play call adds a child named by channel and asset, such as BGM_a, SE_x or Voice_y, whose
 * AudioSource shows volume, loop and clip. Music replaces the previous piece with a fade, effects
 * are cut per asset name and voices per character. Time advances only through StepSeconds and
 * StepFrames, so a check placed straight after a call tests what happened inside that call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "l4/services/L4_Asset.h"
#include "l4/services/L4_Sound.h"
#include "l4/services/L4_SoundPlayer.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/l4/services/ServicesFixture.h"

using namespace engine;

namespace {

// The base constructor runs first and points Resources at the temporary folder, so the clips
// written here are the ones L4_Asset finds.
struct SoundFixture : testsupport::ServicesFixture {
  SoundFixture() {
    // Clips of different lengths under Sound/, registered by asset name.
    for (auto [name, seconds] : {std::pair{"a", 2.0}, {"b", 2.0}, {"x", 1.0}, {"y", 1.0}, {"short", 0.3}}) {
      WriteFile(std::string("Sound/") + name + ".wav", testsupport::MakeWav(seconds));
      L4_Asset::Add(name, L4_Asset::AssetType::Resources, "Sound");
    }
    // Added without a file, so the name is known but yields no clip. That differs from "never",
    // which is not registered at all.
    L4_Asset::Add("missing", L4_Asset::AssetType::Resources, "Sound");
    L4_Sound::Initialize();
  }

  Node* soundRoot() { return engine.scene().FindRoot("L4_Sound"); }
  // The live (not yet destroyed) player nodes, in order.
  std::vector<std::string> LivePlayers() {
    // A destroyed player can stay a child until a frame is stepped, so childCount alone would
    // still include players that were already cut.
    std::vector<std::string> names;
    for (size_t i = 0; i < soundRoot()->childCount(); ++i)
      if (!soundRoot()->child(i)->isDestroyed()) names.push_back(soundRoot()->child(i)->name());
    return names;
  }
  // Gives null when no node has that name, so tests that follow the pointer rely on the player
  // still being there.
  AudioSource* SourceOf(const std::string& nodeName) {
    Node* n = soundRoot()->Find(nodeName);
    return n ? n->GetComponent<AudioSource>() : nullptr;
  }
  using Names = std::vector<std::string>;
};

TEST_F(SoundFixture, InitializeMakesOneKeptServiceNode) {
  // The fixture's constructor already called Initialize, so this is the second call and must not
  // add a root.
  L4_Sound::Initialize();
  ASSERT_NE(soundRoot(), nullptr);
  EXPECT_TRUE(soundRoot()->keepAcrossSceneLoads());
  size_t roots = 0;
  for (size_t i = 0; i < engine.scene().rootCount(); ++i)
    roots += engine.scene().root(i)->name() == "L4_Sound";
  EXPECT_EQ(roots, 1u);
}

TEST_F(SoundFixture, SameMusicTwiceKeepsOnePlayerWithoutRestart) {
  L4_Sound::PlayBGM("a", 1);
  Node* first = soundRoot()->Find("BGM_a");
  ASSERT_NE(first, nullptr);
  StepSeconds(0.5);
  // The repeat asks for volume 0.3, but the running player is left alone: same node, no restart,
  // and its volume is still 1 below.
  L4_Sound::PlayBGM("a", 0.3f);
  StepSeconds(0.5);
  EXPECT_EQ(LivePlayers(), Names{"BGM_a"});
  EXPECT_EQ(soundRoot()->Find("BGM_a"), first);
  EXPECT_TRUE(SourceOf("BGM_a")->isPlaying());
  EXPECT_TRUE(SourceOf("BGM_a")->loop());
  EXPECT_FLOAT_EQ(SourceOf("BGM_a")->volume(), 1);
}

TEST_F(SoundFixture, SwitchingMusicFadesTheOldPieceOverTwoTenths) {
  L4_Sound::PlayBGM("a", 1);
  L4_Sound::PlayBGM("b", 1);
  AudioSource* oldSource = SourceOf("BGM_a");
  ASSERT_NE(oldSource, nullptr);
  EXPECT_FLOAT_EQ(SourceOf("BGM_b")->volume(), 1);
  // Halfway through the 0.2-second fade, so the old piece is near 0.5, while the new one has been
  // at full volume from the start.
  StepSeconds(0.1);
  EXPECT_NEAR(oldSource->volume(), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(SourceOf("BGM_b")->volume(), 1);
  // 0.25 seconds in total is past the fade's end, so the old player is gone. oldSource must not be
  // used from here on.
  StepSeconds(0.15);
  EXPECT_EQ(LivePlayers(), Names{"BGM_b"});
  EXPECT_EQ(soundRoot()->childCount(), 1u);
  // Only b is in the channel now: playing b again changes nothing, playing a starts it anew.
  L4_Sound::PlayBGM("b", 1);
  EXPECT_EQ(LivePlayers(), Names{"BGM_b"});
  L4_Sound::PlayBGM("a", 1);
  // Both are alive because b has only begun to fade out. The order is that of creation.
  EXPECT_EQ(LivePlayers(), (Names{"BGM_b", "BGM_a"}));
}

TEST_F(SoundFixture, SameEffectTwiceCutsTheFirstInsideTheCall) {
  L4_Sound::PlaySE("x", 1);
  // Both pointers are fetched before the second call, because afterwards two nodes share the name
  // SE_x.
  Node* first = soundRoot()->Find("SE_x");
  AudioSource* firstSource = SourceOf("SE_x");
  L4_Sound::PlaySE("x", 1);
  EXPECT_TRUE(first->isDestroyed());
  // The cut passed the fade's non-finite value on as silence.
  EXPECT_EQ(firstSource->volume(), 0);
  // The step lets the destroyed node leave the tree, which brings childCount down to 1. The first
  // player's pointers are good only before it.
  StepFrames(1);
  EXPECT_EQ(LivePlayers(), Names{"SE_x"});
  EXPECT_EQ(soundRoot()->childCount(), 1u);
  // Another file overlaps.
  L4_Sound::PlaySE("y", 1);
  EXPECT_EQ(LivePlayers(), (Names{"SE_x", "SE_y"}));
}

TEST_F(SoundFixture, OneShotEffectIsRemovedAtTheHalfSecondCheckAfterItsEnd) {
  L4_Sound::PlaySE("x", 0.5f);
  EXPECT_FLOAT_EQ(SourceOf("SE_x")->volume(), 0.5f);
  EXPECT_FALSE(SourceOf("SE_x")->loop());
  // The check at 0.5 seconds finds the 1-second clip still running and leaves the player in place.
  StepSeconds(0.95);
  EXPECT_EQ(LivePlayers(), Names{"SE_x"});
  // Checks run at 0, 0.5, 1.0 s: the one at 1.0 s finds the 1-second clip over.
  StepSeconds(0.1);
  EXPECT_TRUE(LivePlayers().empty());
}

TEST_F(SoundFixture, StopEffectsCutAtOnce) {
  L4_Sound::PlaySE("x", 1);
  L4_Sound::PlaySE("y", 1);
  L4_Sound::StopSE("x");
  EXPECT_EQ(LivePlayers(), Names{"SE_y"});
  L4_Sound::StopSE("x");  // no entry any more: nothing happens
  L4_Sound::StopAllSE();
  EXPECT_TRUE(LivePlayers().empty());
}

TEST_F(SoundFixture, VoicesAreOnePerCharacter) {
  L4_Sound::PlayVoice("alice", "x", 1);
  Node* first = soundRoot()->Find("Voice_x");
  L4_Sound::PlayVoice("alice", "y", 1);
  EXPECT_TRUE(first->isDestroyed());
  // The key is the character, not the clip: bob may play x while alice plays y, and neither cuts
  // the other.
  L4_Sound::PlayVoice("bob", "x", 1);
  EXPECT_TRUE(L4_Sound::IsVoicePlaying("alice"));
  EXPECT_TRUE(L4_Sound::IsVoicePlaying("bob"));
  EXPECT_FALSE(L4_Sound::IsVoicePlaying("carol"));
  EXPECT_EQ(LivePlayers(), (Names{"Voice_y", "Voice_x"}));
  L4_Sound::StopVoice("alice");
  StepFrames(1);
  EXPECT_FALSE(L4_Sound::IsVoicePlaying("alice"));
  EXPECT_TRUE(L4_Sound::IsVoicePlaying("bob"));
  L4_Sound::StopAllVoice();
  StepFrames(1);
  EXPECT_FALSE(L4_Sound::IsVoicePlaying("bob"));
}

TEST_F(SoundFixture, VoiceCountsAsPlayingUntilTheCheckAfterItsEnd) {
  L4_Sound::PlayVoice("alice", "short", 1);
  StepSeconds(0.4);
  // The 0.3-second voice is over, but its player waits for the check at 0.5 s.
  EXPECT_FALSE(SourceOf("Voice_short")->isPlaying());
  EXPECT_TRUE(L4_Sound::IsVoicePlaying("alice"));
  // 0.55 seconds in total, just past the check at 0.5 that removes the finished player.
  StepSeconds(0.15);
  EXPECT_FALSE(L4_Sound::IsVoicePlaying("alice"));
}

TEST_F(SoundFixture, VoiceFromAClipGivenDirectly) {
  auto bytes = testsupport::MakeWav(0.5);
  auto clip = AudioClip::FromBytes("direct", bytes);
  L4_Sound::PlayVoice("alice", clip, 0.25f);
  // A clip passed in directly has no asset name, so the node gets the fixed name audioClip after
  // the prefix.
  EXPECT_EQ(LivePlayers(), Names{"Voice_audioClip"});
  EXPECT_EQ(SourceOf("Voice_audioClip")->clip(), clip);
  EXPECT_FLOAT_EQ(SourceOf("Voice_audioClip")->volume(), 0.25f);
}

TEST_F(SoundFixture, MissingClips) {
  // A one-shot player without a clip goes at once; music without one stays, silent, on its key.
  L4_Sound::PlaySE("missing", 1);
  StepFrames(1);
  EXPECT_TRUE(LivePlayers().empty());
  L4_Sound::PlayBGM("missing", 1);
  // The silent player still holds the music channel, so asking for the same name again adds no
  // second node.
  L4_Sound::PlayBGM("missing", 1);
  StepSeconds(1);
  EXPECT_EQ(LivePlayers(), Names{"BGM_missing"});
  EXPECT_FALSE(SourceOf("BGM_missing")->isPlaying());
  // A name never added is reported by the registry and plays nothing.
  L4_Sound::PlaySE("never", 1);
  EXPECT_TRUE(Logged(LogLevel::Error, "L4_Asset:「never」はAddされていません！"));
}

TEST_F(SoundFixture, StopAllSoundFadesMusicAndCutsTheRest) {
  L4_Sound::PlayBGM("a", 1);
  L4_Sound::PlaySE("x", 1);
  L4_Sound::PlayVoice("alice", "y", 1);
  L4_Sound::StopAllSound();
  EXPECT_EQ(LivePlayers(), Names{"BGM_a"});
  // Stopping everything fades music more slowly than switching does. Half volume at 0.75 seconds
  // and removal by 1.55 fit a linear fade of 1.5 seconds, while the effect and the voice went
  // inside the call.
  StepSeconds(0.75);
  EXPECT_NEAR(SourceOf("BGM_a")->volume(), 0.5f, 0.05f);
  StepSeconds(0.8);
  EXPECT_TRUE(LivePlayers().empty());
}

TEST_F(SoundFixture, SwitchesSetTheListenerVolumeAndRecordTheChoice) {
  L4_Sound::PlaySE("x", 0.5f);
  EXPECT_TRUE(L4_Sound::isEnable());
  L4_Sound::SetSoundDisable();
  EXPECT_FALSE(L4_Sound::isEnable());
  EXPECT_EQ(AudioListener::volume(), 0);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine.store().GetInt("L4_Sound_enable", -1), 0);
  // The players keep running at their own volumes.
  EXPECT_TRUE(SourceOf("SE_x")->isPlaying());
  EXPECT_FLOAT_EQ(SourceOf("SE_x")->volume(), 0.5f);
  L4_Sound::SetSoundEnable();
  EXPECT_TRUE(L4_Sound::isEnable());
  EXPECT_EQ(AudioListener::volume(), 1);
  EXPECT_EQ(engine.store().GetInt("L4_Sound_enable", -1), 1);
}

TEST(SoundBeforeInitialize, StopAllSoundCreatesTheServiceAndStopsNothing) {
  // A plain engine without the fixture, so L4_Sound::Initialize has not been called and
  // StopAllSound has to create the root itself.
  Engine engine;
  L4_Sound::StopAllSound();
  Node* root = engine.scene().FindRoot("L4_Sound");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->childCount(), 0u);
}

}  // namespace
