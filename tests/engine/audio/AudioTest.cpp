#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct AudioFixture : testsupport::EngineFixture {
  void StepSeconds(double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.Step(kFrame);
  }
};

TEST_F(AudioFixture, ClipLengthComesFromTheDecodedSamples) {
  for (uint32_t rate : {8000u, 22050u, 44100u}) {
    auto bytes = testsupport::MakeWav(0.75, rate);
    auto clip = AudioClip::FromBytes("tone", bytes);
    ASSERT_TRUE(clip) << rate;
    EXPECT_NEAR(clip->length(), 0.75, 0.002) << rate;
    EXPECT_EQ(clip->name(), "tone");
  }
}

TEST_F(AudioFixture, DataThatIsNoSoundGivesNothingAndAWarning) {
  std::vector<unsigned char> junk(300, 0x5a);
  auto truncated = testsupport::MakeWav(0.5);
  truncated.resize(30);
  EXPECT_FALSE(AudioClip::FromBytes("junk", junk));
  EXPECT_FALSE(AudioClip::FromBytes("cut", truncated));
  EXPECT_FALSE(AudioClip::FromBytes("empty", {}));
  EXPECT_EQ(warnings.size(), 3u);
}

TEST_F(AudioFixture, OneShotStopsPlayingAfterItsLengthInFrameTime) {
  auto bytes = testsupport::MakeWav(0.5);
  Node* node = engine.scene().CreateRoot("Speaker");
  auto* source = node->AddComponent<AudioSource>();
  source->SetClip(AudioClip::FromBytes("tone", bytes));
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  StepSeconds(0.45);
  EXPECT_TRUE(source->isPlaying());
  StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());

  // Play restarts from the beginning.
  source->Play();
  StepSeconds(0.3);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, LoopingSourcePlaysUntilStoppedOrDisabled) {
  auto bytes = testsupport::MakeWav(0.2);
  Node* node = engine.scene().CreateRoot("Music");
  auto* source = node->AddComponent<AudioSource>();
  source->SetClip(AudioClip::FromBytes("tone", bytes));
  source->SetLoop(true);
  source->Play();
  StepSeconds(2);
  EXPECT_TRUE(source->isPlaying());
  node->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, SourceWithoutClipNeverPlays) {
  auto* source = engine.scene().CreateRoot("Empty")->AddComponent<AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, VolumesAreClampedAndNonFiniteValuesBecomeSilence) {
  auto* source = engine.scene().CreateRoot("Speaker")->AddComponent<AudioSource>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {nan, 0}, {inf, 0}, {-inf, 0}, {2, 1}, {-1, 0}};
  for (auto c : cases) {
    source->SetVolume(c.in);
    EXPECT_EQ(source->volume(), c.out) << c.in;
    AudioListener::SetVolume(c.in);
    EXPECT_EQ(AudioListener::volume(), c.out) << c.in;
  }
}

TEST(AudioListenerFresh, NewEngineStartsAtFullVolume) {
  Engine engine;
  EXPECT_EQ(AudioListener::volume(), 1);
}

}  // namespace
