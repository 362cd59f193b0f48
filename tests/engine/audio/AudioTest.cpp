/*
 * Checks how sounds are loaded and played, using bytes built in memory. The loading tests hand
 * good, damaged and oversized WAV and Ogg data to AudioClip::FromBytes, then look at the clip's
 * length or at the warnings logged for a refusal. The playback tests attach an AudioSource to a
 * scene node, give it a clip and advance the engine frame by frame, so playing time is simulated
 * time and not the wall clock. The last tests cover volume limits on a source and on the listener,
 * whose volume is static and so shared by whatever runs in the process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundHeader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "tests/engine/audio/WavFixture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OggFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct AudioFixture : testsupport::EngineFixture {
  void StepSeconds(double seconds) {
    // Rounds to the nearest whole frame, because the division may land just below an integer and a
    // plain cast would then lose a frame. 0.45 s gives 27 steps.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) engine.Step(kFrame);
  }
};

TEST_F(AudioFixture, ClipLengthComesFromTheDecodedSamples) {
  // The tolerance below leaves room for whole frames: 0.75 s at 22050 Hz is 16537.5 frames, which
  // MakeWav rounds to 16538.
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
  // 30 bytes end inside the format chunk, whose body runs from byte 20 to 35, so the data chunk is
  // gone too.
  truncated.resize(30);
  EXPECT_FALSE(AudioClip::FromBytes("junk", junk));
  EXPECT_FALSE(AudioClip::FromBytes("cut", truncated));
  EXPECT_FALSE(AudioClip::FromBytes("empty", {}));
  // Eight bytes that SDL_mixer refuses without closing the stream it was handed; the
  // sanitised build's leak check fails the test if the stream is left open.
  const std::vector<unsigned char> shortJunk{0x52, 0x7d, 0x50, 0x01, 0x00, 0x89, 0x44, 0x71};
  EXPECT_FALSE(AudioClip::FromBytes("short", shortJunk));
  // One warning for each of the four refused inputs; the log is not cleared between them.
  EXPECT_EQ(warnings.size(), 4u);
}

// Headers that would make the decoder allocate or convert far more than the file holds are
// refused before any decoder sees the bytes, each with its reason.
TEST_F(AudioFixture, HeadersThatAskForTooMuchAreRefusedWithTheirReason) {
  // Overwrites `width` bytes at offset `at`, low byte first as WAV stores numbers. In MakeWav's
  // layout the channel count is at 22, the rate at 24, the bits per sample at 34 and the data size
  // at 40. The unpatched sound has 2205 frames, hence 2205 seconds at 1 Hz.
  const auto patched = [](size_t at, uint32_t value, size_t width) {
    auto wav = testsupport::MakeWav(0.1);
    for (size_t i = 0; i < width; ++i) wav[at + i] = static_cast<unsigned char>(value >> (8 * i));
    return wav;
  };
  // Copies by iterator, so the zero bytes inside the strings are kept.
  const auto text = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
  // An Ogg identification page at 1 Hz whose granule position claims 2^64 - 2 sample frames.
  std::string ogg = "OggS" + std::string(22, '\0') + "\x01\x1e\x01vorbis" + std::string(4, '\0') + "\x01";
  // The explicit length 4 is needed: built from the bare literal, the string would end at the
  // first zero byte.
  ogg += std::string("\x01\0\0\0", 4) + std::string(40, '\0');
  // Bytes 6 to 13 of an Ogg page hold the granule position, low byte first. 2^64 - 2 has no exact
  // double; the nearest is 2^64, the figure in the expected message.
  for (size_t i = 6; i < 14; ++i) ogg[i] = static_cast<char>(i == 6 ? 0xFE : 0xFF);
  // Changes only the rate of a finished WAV. 599 frames at 1 Hz last 599 s, just under the 600 s
  // limit, so the refusal has to come from the minimum rate.
  const auto atOneHertz = [](std::vector<unsigned char> wav) {
    for (size_t i = 0; i < 4; ++i) wav[24 + i] = i == 0 ? 1 : 0;
    return wav;
  };
  auto formatOnly = testsupport::MakeWav(0.1);
  // Keeps the RIFF header and the whole format chunk, and drops the data chunk that starts at byte
  // 36.
  formatOnly.resize(36);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    const char* reason;
  };
  // The size limit counts frames at 48 kHz and 8 bytes each, whatever the file's own rate. 100 s
  // make 4800000 frames or 38400000 bytes, over 33554432, while the 80 s clip after the loop makes
  // 30720000 and passes.
  const std::vector<Case> cases = {
      {"data chunk past the end", patched(40, 0xCE00012Cu, 4), "the file is shorter than its chunks say"},
      {"a rate of 1 Hz", patched(24, 1, 4), "it plays 2205 seconds; a clip may play at most 600"},
      {"a rate of 1 Hz for 599 s", atOneHertz(testsupport::MakeWav(599.0 / 8000, 8000)),
       "its sample rate is 1 Hz; a clip needs at least 8000"},
      {"a rate of 7999 Hz", testsupport::MakeWav(0.5, 7999),
       "its sample rate is 7999 Hz; a clip needs at least 8000"},
      {"six channels", patched(22, 6, 2), "it has 6 channels; a clip may have at most 2"},
      {"100 s at 44.1 kHz", testsupport::MakeWav(100, 44100),
       "decoded it could take 4800000 frames of 8 bytes; a clip may take at most 33554432 bytes"},
      {"no channels", patched(22, 0, 2), "the WAV format has no channels, rate or sample size"},
      {"no sample size", patched(34, 0, 2), "the WAV format has no channels, rate or sample size"},
      {"no data chunk", formatOnly, "a WAV file needs a format and a data chunk"},
      {"Ogg of 2^64 frames", text(ogg), "it plays 18446744073709551616 seconds; a clip may play at most 600"},
      {"Ogg without Vorbis", text("OggS" + std::string(80, '\x01')), "not an Ogg Vorbis stream"},
      {"another format", text("fLaC" + std::string(80, '\0')), "not a WAV or Ogg Vorbis sound"},
  };
  for (const Case& c : cases) {
    // Without this, warnings from earlier cases would add up and the count of one would fail.
    ClearLog();
    EXPECT_FALSE(AudioClip::FromBytes("clip", c.bytes)) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    EXPECT_EQ(warnings[0], std::string("AudioClip: 「clip」 is refused: ") + c.reason) << c.what;
  }
  // A long clip at the lowest rate is a sound like any other.
  EXPECT_TRUE(AudioClip::FromBytes("long", testsupport::MakeWav(80, 8000)));
}

// What an Ogg file holds is counted from its packets, not from the length its last page claims:
// ten minutes of sound under a header that says 100 seconds used to be decoded whole.
TEST_F(AudioFixture, AnOggIsBoundedByWhatItHoldsNotByWhatItClaims) {
  const std::string sound = testsupport::MakeOgg({.seconds = 1.5});
  // The span only points into the string, so the string must outlive its use. A temporary argument
  // lasts until the end of the full expression, which is enough for a direct call to FromBytes.
  const auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  };
  auto clip = AudioClip::FromBytes("sound", bytes(sound));
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 1.5, 0.01);
  // The bound is tested directly: 1.5 s at 48 kHz is 72000 frames or 576000 bytes, and the
  // estimate may exceed that by up to eight times.
  Result<uint64_t> held = DecodedSoundBytes(bytes(sound));
  ASSERT_TRUE(held) << held.error();
  EXPECT_GE(*held, uint64_t{72000} * 8);  // at least the 1.5 s it plays, at 48 kHz
  EXPECT_LE(*held, uint64_t{72000} * 8 * 8);

  struct Case {
    const char* what;
    testsupport::OggPlan plan;
    const char* reason;
  };
  const Case cases[] = {
      {"ten minutes claiming 100 s",
       {.repeats = 600 * 8000 / 128, .claimedFrames = 100 * 8000},
       "decoded it could take"},
      {"a second stream", {.secondStream = true}, "an Ogg file may hold only one stream"},
      {"six channels", {.channels = 6}, "it has 6 channels"},
  };
  for (const Case& c : cases) {
    ClearLog();
    const std::string ogg = testsupport::MakeOgg(c.plan);
    EXPECT_FALSE(AudioClip::FromBytes("clip", bytes(ogg))) << c.what;
    ASSERT_EQ(warnings.size(), 1u) << c.what;
    // Matches only part of the message, so the figures in it may change without breaking the test.
    EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << c.what << ": " << warnings[0];
  }
  // Pages hidden after bytes that are no page, and a file cut inside a page.
  const std::string hidden = sound.substr(0, sound.size() / 2) + "junk" + sound.substr(sound.size() / 2);
  EXPECT_FALSE(AudioClip::FromBytes("clip", bytes(hidden)));
  EXPECT_FALSE(AudioClip::FromBytes("clip", bytes(sound.substr(0, sound.size() - 3))));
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
  // 27 and then 6 steps make 33 frames, or 0.55 s, which is past the 0.5 s clip.
  StepSeconds(0.1);
  EXPECT_FALSE(source->isPlaying());

  // Play restarts from the beginning.
  source->Play();
  // Had the position carried over from the first run, the source would already be past its end
  // here.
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
  // Ten times the clip's length, so a source that did not loop would have stopped long before.
  StepSeconds(2);
  EXPECT_TRUE(source->isPlaying());
  // No frame is stepped before the check, so deactivating the node has to stop the source at once.
  node->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, SourceWithoutClipNeverPlays) {
  auto* source = engine.scene().CreateRoot("Empty")->AddComponent<AudioSource>();
  // Play without a clip must be harmless and leave the source stopped.
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, VolumesAreClampedAndNonFiniteValuesBecomeSilence) {
  auto* source = engine.scene().CreateRoot("Speaker")->AddComponent<AudioSource>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Positive infinity must give 0 and not the upper limit 1, so clamping alone is not enough:
  // non-finite values need their own test. Finite values are held to the range 0 to 1.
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

// Uses no fixture, so the engine built here is the test's own. The listener's volume is static and
// could outlast an earlier engine, so a new one has to start with it at 1.
TEST(AudioListenerFresh, NewEngineStartsAtFullVolume) {
  Engine engine;
  EXPECT_EQ(AudioListener::volume(), 1);
}

}  // namespace
