/*
 * Exercises the platform layer, first through the null platform an engine starts with, then
 * through a headless SDL backend that installs its own. Clipboard, address and capture calls go to
 * whichever platform is current, and their results come back through callbacks. Once a render
 * system exists, a capture is answered during the next engine step, so the tests step before they
 * look at the result. Input tests push events onto SDL's queue, let the backend pump them and
 * compare what the listeners recorded with one ordered list.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/input/KeyInput.h"
#include "engine/platform/NullPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SdlBackend.h"
#include "engine/platform/desktop/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/ImageDecoder.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PngFile.h"

namespace engine {
namespace {

// The log member is a reference to the fixture's own list, so clearing it clears the captured log
// lines themselves.
struct PlatformTest : testsupport::EngineFixture {
  std::vector<std::pair<LogLevel, std::string>>& log = logs;
  // Relies on the callback running before ReadClipboard returns: it writes to a local by
  // reference, and a platform that answered later would leave "(no answer)" as the result.
  static std::string Clipboard() {
    std::string text = "(no answer)";
    Platform::Current().ReadClipboard(
        [&](Result<std::string> got) { text = got ? *got : "error: " + got.error(); });
    return text;
  }
};

TEST_F(PlatformTest, EveryEngineStartsWithItsOwnNullPlatform) {
  auto* null = dynamic_cast<NullPlatform*>(&Platform::Current());
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(Clipboard(), "");
  ASSERT_TRUE(Platform::Current().WriteClipboard("Raise: AA\nCall: KK"));
  EXPECT_EQ(Clipboard(), "Raise: AA\nCall: KK");
  EXPECT_EQ(Platform::Current().pasteChord(), (KeyChord{Key::V, kModCtrl}));
  EXPECT_TRUE(Platform::Current().dataFolder().empty());
  Platform::Current().SetTextInputEnabled(true);
  EXPECT_TRUE(Platform::Current().textInputEnabled());

  Platform::Install(std::make_unique<SdlPlatform>(false));
  EXPECT_EQ(Clipboard(), "") << "an installed platform starts with its own clipboard";
  EXPECT_FALSE(Platform::Current().dataFolder().empty()) << "the desktop platform knows the user's folder";
  // Installing nothing brings back a null platform instead of leaving none, so Current() still
  // returns a usable reference.
  Platform::Install(nullptr);
  EXPECT_NE(dynamic_cast<NullPlatform*>(&Platform::Current()), nullptr);
}

// The null platform records the addresses it is given, which lets the test see exactly what got
// through. The cast to a reference throws if another platform is current.
TEST_F(PlatformTest, OpensOnlyWebAddresses) {
  auto& null = dynamic_cast<NullPlatform&>(Platform::Current());
  EXPECT_TRUE(Platform::Current().OpenAddress("https://example.com/a?b=1"));
  EXPECT_TRUE(Platform::Current().OpenAddress("HTTP://example.com"));
  // Covers other schemes, a missing scheme, a missing host, and spaces or control characters
  // inside the address.
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://", "https:///x",
                          "example.com", "", "https://a b", "https://a\n--flag", "https://a\x7f"}) {
    // Cleared for each address, so a size of one proves that every refusal writes exactly one
    // line.
    log.clear();
    EXPECT_FALSE(Platform::Current().OpenAddress(url)) << url;
    ASSERT_EQ(log.size(), 1u) << url;
    EXPECT_EQ(log[0].second, "Platform: refused to open \"" + std::string(url) +
                                 "\": only http and https addresses are opened");
  }
  // None of the refused addresses was recorded. The scheme is matched without regard to case, but
  // the address is handed on as written, so "HTTP" stays in capitals.
  EXPECT_EQ(null.openedAddresses(),
            (std::vector<std::string>{"https://example.com/a?b=1", "HTTP://example.com"}));
  // Device's address opener hands over to the platform, after its own check and log line.
  log.clear();
  EXPECT_TRUE(Device::OpenURL("https://example.org"));
  EXPECT_FALSE(Device::OpenURL("ftp://example.org"));
  EXPECT_EQ(null.openedAddresses().back(), "https://example.org");
  // One line for each of the two calls: the address that opens is announced once, with nothing
  // added by the platform, and the refused one gives a single error.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].second, "Device: opening https://example.org");
  EXPECT_EQ(log[1].first, LogLevel::Error);
}

// Each pixel's first byte encodes its place as 10 * y + x. A box is given as left, top, right,
// bottom with the last two exclusive, so {1, 1, 10, 10} on a 4 × 3 image is clipped to columns 1
// to 3 and rows 1 to 2. The cut's pixel (0, 0) is then source (1, 1), value 11, and its (2, 1) is
// source (3, 2), value 23.
TEST_F(PlatformTest, CropKeepsThePixelsOfTheAreaClippedToTheImage) {
  PixelImage image(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.PixelAt(x, y)[0] = uint8_t(10 * y + x);
  auto cut = Platform::Crop(image, {1, 1, 10, 10});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width(), 3);
  EXPECT_EQ(cut->height(), 2);
  EXPECT_EQ(cut->PixelAt(0, 0)[0], 11);
  EXPECT_EQ(cut->PixelAt(2, 1)[0], 23);
  // The first box starts just past the last column, the second ends where the image begins, and
  // the third has no width. An empty cut is a failure, not an image of size zero.
  for (PixelBox outside : {PixelBox{4, 0, 8, 3}, PixelBox{-5, -5, 0, 0}, PixelBox{2, 2, 2, 3}})
    EXPECT_FALSE(Platform::Crop(image, outside));
}

TEST_F(PlatformTest, CaptureFailsClearlyWhenNothingCanBeRead) {
  std::string error;
  // With no render system the answer comes inside the call, so the error can be checked without a
  // step.
  Platform::Current().CaptureFrame(std::nullopt, [&](Result<PixelImage> frame) { error = frame.error(); });
  EXPECT_EQ(error, "no frame to capture: nothing draws frames");
  NullRenderer renderer(64, 32);
  // From here on a request waits for a frame. The null renderer draws no pixels to read, so the
  // step answers with a different error.
  RenderSystem render(engine, renderer, nullptr);
  error.clear();
  Platform::Current().CaptureFrame(std::nullopt, [&](Result<PixelImage> frame) { error = frame.error(); });
  EXPECT_TRUE(error.empty()) << "the answer comes with the next drawn frame";
  engine.Step(1.0 / 60);
  EXPECT_EQ(error, "the frame could not be read back");
}

// A headless backend draws a camera's background, blue, with a red band across the top rows.
struct CaptureTest : PlatformTest {
  // Declared before render, which is built on this backend's renderer and text, so that members
  // destroyed in reverse order release render first.
  std::unique_ptr<SdlBackend> backend;
  std::unique_ptr<RenderSystem> render;
  void SetUp() override {
    PlatformTest::SetUp();
    // The capture sizes and the finger positions expected below all follow from this 160 × 90
    // frame.
    auto opened = SdlBackend::Open({.headless = true, .width = 160, .height = 90});
    // A failure here leaves SetUp with both pointers empty. GoogleTest then skips the test body
    // but still runs TearDown, where resetting an empty pointer does nothing.
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(*opened);
    render = std::make_unique<RenderSystem>(engine, backend->renderer(), &backend->text());
    Node* node = engine.scene().CreateRoot("Camera");
    node->transform().SetLocalPosition({0, 0, -100});
    node->AddComponent<Camera>()->SetBackgroundColor({0, 0, 1, 1});
  }
  void TearDown() override {
    render.reset();
    backend.reset();
    PlatformTest::TearDown();
  }
};

TEST_F(CaptureTest, CapturesTheFrameOrAnAreaAndWritesItAsPng) {
  // The optional around the result keeps three outcomes apart: no answer yet, an error, and an
  // image.
  std::optional<Result<PixelImage>> whole, part;
  Platform::Current().CaptureFrame(std::nullopt, [&](Result<PixelImage> f) { whole.emplace(std::move(f)); });
  // Both requests are pending before the single step that answers them. This box reaches past the
  // frame and is clipped to 160 - 150 = 10 by 90 - 80 = 10 pixels.
  Platform::Current().CaptureFrame(PixelBox{150, 80, 200, 200},
                                   [&](Result<PixelImage> f) { part.emplace(std::move(f)); });
  engine.Step(1.0 / 60);
  ASSERT_TRUE(whole && *whole) << (whole ? whole->error() : "no answer");
  EXPECT_EQ(whole->value().width(), 160);
  EXPECT_EQ(whole->value().height(), 90);
  EXPECT_EQ(whole->value().PixelAt(5, 5)[2], 255) << "blue";
  ASSERT_TRUE(part && *part);
  EXPECT_EQ(part->value().width(), 10);
  EXPECT_EQ(part->value().height(), 10);

  const auto path = TempPath() / "capture.png";
  std::optional<Result<void>> saved;
  Platform::Current().SaveFrame(path, PixelBox{0, 0, 32, 16}, [&](Result<void> r) { saved.emplace(r); });
  engine.Step(1.0 / 60);
  ASSERT_TRUE(saved && *saved) << (saved ? saved->error() : "no answer");
  // Reads the file back from disk, so the size and the blue byte are checked on what was really
  // written.
  auto decoded = testsupport::ReadPng(path);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ((*decoded)->width, 32);
  EXPECT_EQ((*decoded)->height, 16);
  EXPECT_EQ((*decoded)->rgba[2], 255);

  // Emptied so that the earlier success cannot pass for the answer to the next request.
  saved.reset();
  Platform::Current().SaveFrame("/nonexistent-folder/x.png", std::nullopt,
                                [&](Result<void> r) { saved.emplace(r); });
  engine.Step(1.0 / 60);
  ASSERT_TRUE(saved);
  ASSERT_FALSE(*saved);
  EXPECT_NE(saved->error().find("cannot write /nonexistent-folder/x.png"), std::string::npos)
      << saved->error();
}

TEST_F(CaptureTest, TheBackendInstallsTheSdlPlatformAndFeedsKeysAndText) {
  EXPECT_NE(dynamic_cast<SdlPlatform*>(&Platform::Current()), nullptr);
  ASSERT_TRUE(Platform::Current().WriteClipboard("KK+"));
  EXPECT_EQ(Clipboard(), "KK+") << "headless, the clipboard is kept in memory";

  std::vector<std::string> got;
  // Notes a key as its chord, with "^" for a release and " repeat" for a repeated press, so that
  // one list shows both order and kind.
  KeyInput::AddKeyListener([&](const KeyEvent& e) {
    got.push_back(KeyChord{e.key, e.modifiers}.ToString() + (e.kind == KeyEvent::Up ? "^" : "") +
                  (e.repeat ? " repeat" : ""));
    return true;
  });
  KeyInput::AddTextListener([&](std::string_view text) {
    got.push_back("text " + std::string(text));
    return true;
  });
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.keysym.sym = SDLK_z;
  down.key.keysym.scancode = SDL_SCANCODE_Z;
  // A left and a right modifier are mixed on purpose: the expected chord is plain "ctrl+shift",
  // whichever side was held.
  down.key.keysym.mod = KMOD_LCTRL | KMOD_RSHIFT;
  SDL_Event repeat = down;
  repeat.key.repeat = 1;
  // Copied from the first press and not from the repeat, so its repeat flag stays 0.
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // SDL holds the text in a fixed array inside the event, so the copy is bounded by that array's
  // size.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "é");
  // SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out and a
  // negative value is an error.
  for (SDL_Event* e : {&down, &repeat, &up, &text}) ASSERT_EQ(SDL_PushEvent(e), 1) << SDL_GetError();
  backend->PumpEvents(engine, render.get());
  engine.Step(1.0 / 60);
  EXPECT_EQ(got,
            (std::vector<std::string>{"ctrl+shift+z", "ctrl+shift+z repeat", "ctrl+shift+z^", "text é"}));

  // Destroying the backend early is what takes its platform away again; the reset in TearDown then
  // finds an empty pointer.
  backend.reset();
  EXPECT_NE(dynamic_cast<NullPlatform*>(&Platform::Current()), nullptr)
      << "with SDL gone, the engine goes back to the null platform";
}

TEST_F(CaptureTest, ThePumpTurnsMouseAndFingersIntoPointersWithTheirOwnIds) {
  std::vector<std::string> got;
  // The sink is called during PumpEvents, so this test needs no engine step. Positions arrive in
  // pixels and are cut to whole numbers for the list.
  backend->events().SetPointerSink([&](SdlEventPump::PointerAction action, int id, Vec2 pixel) {
    const char* name = action == SdlEventPump::PointerAction::Down ? "down"
                       : action == SdlEventPump::PointerAction::Up ? "up"
                                                                   : "move";
    got.push_back(std::string(name) + " " + std::to_string(id) + " " + std::to_string(int(pixel.x)) + "," +
                  std::to_string(int(pixel.y)));
  });
  // Here which is the mouse button, while SDL's own field of that name holds the device the event
  // came from, passed as mouse.
  auto button = [](Uint32 type, Uint8 which, Uint32 mouse, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
  };
  // SDL gives finger positions as fractions of the window, unlike the mouse events, which carry
  // pixels.
  auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 12;
  motion.motion.y = 34;
  SDL_Event events[] = {
      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 10, 20),
      motion,
      button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 1, 1),               // only the left button
      button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID, 1, 1),  // a touch's copy
      button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 12, 34),
      finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f),
      finger(SDL_FINGERDOWN, 88, 0.25f, 0.0f),
      finger(SDL_FINGERMOTION, 77, 1.0f, 1.0f),
      finger(SDL_FINGERUP, 77, 1.0f, 1.0f),
      finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f),  // a finger that is not down any more
      finger(SDL_FINGERDOWN, 99, 0.0f, 0.0f),    // takes the id the lifted finger freed
  };
  for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  backend->PumpEvents(engine, render.get());
  // Eleven events give eight entries, as the right button, the touch's copy and the late motion
  // are dropped. The mouse is 0, and fingers take the lowest free id from 1: 77 gets 1, 88 gets 2,
  // and 99 gets 1 again once 77 is up. Fractions are scaled by the frame, so (0.5, 0.5) becomes
  // 80,45 and (0.25, 0) becomes 40,0.
  EXPECT_EQ(got, (std::vector<std::string>{"down 0 10,20", "move 0 12,34", "up 0 12,34", "down 1 80,45",
                                           "down 2 40,0", "move 1 160,90", "up 1 160,90", "down 1 0,0"}));
}

// The keycode, which follows the layout, is preferred: SDLK_z at the place of Y is still Z. The
// scancode decides only where the keycode matches no engine key. Keypad digits and the keypad's
// Enter map to the same keys as the main ones, and a key the engine has no name for gives Unknown.
TEST(SdlPlatformKeys, MapsSdlKeysToEngineKeys) {
  struct Case {
    int keycode, scancode;
    Key key;
  } cases[] = {
      {SDLK_a, SDL_SCANCODE_A, Key::A},
      {SDLK_z, SDL_SCANCODE_Z, Key::Z},
      {SDLK_z, SDL_SCANCODE_Y, Key::Z},  // a German layout: the key printed Z is where Y is
      {0x44f, SDL_SCANCODE_Z, Key::Z},   // a Cyrillic layout: the key's place decides
      {0x3c9, SDL_SCANCODE_0, Key::Digit0},
      {SDLK_1, SDL_SCANCODE_1, Key::Digit1},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, Key::Digit4},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, Key::Digit0},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, Key::Enter},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, Key::Enter},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, Key::Backspace},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, Key::Left},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, Key::PageDown},
      {SDLK_F12, SDL_SCANCODE_F12, Key::F12},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Key::Unknown},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, Key::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(SdlPlatform::KeyFromSdl(c.keycode, c.scancode), c.key) << c.keycode;
  // Left and right variants fold into one flag each. Num Lock is dropped, as Caps Lock is below,
  // so a lock that happens to be on does not change which chord is seen.
  EXPECT_EQ(SdlPlatform::ModifiersFromSdl(KMOD_RCTRL | KMOD_LALT | KMOD_RGUI | KMOD_NUM),
            kModCtrl | kModAlt | kModMeta);
  EXPECT_EQ(SdlPlatform::ModifiersFromSdl(KMOD_CAPS), kModNone);
}

}  // namespace
}  // namespace engine
