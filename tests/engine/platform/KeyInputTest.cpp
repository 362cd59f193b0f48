/*
 * Exercises key chords and the delivery of key and text input. The chord tests check parsing,
 * writing and matching on plain values. The others put events into KeyInput's queue and call
 * Engine::Step, which hands them to the listeners, newest first, until one returns true. Listeners
 * append a line to a shared list, so its contents show who heard what and in which order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/KeyInput.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

TEST(KeyChordTest, ReadsChordsInAnyCaseAndWritesThemBack) {
  // written is the normal form. Modifiers come out in the order ctrl, shift, alt, meta however
  // they were typed, and the aliases control, cmd, esc and return become ctrl, meta, escape and
  // enter.
  struct Case {
    const char* text;
    KeyChord chord;
    const char* written;
  } cases[] = {
      {"z", {Key::Z, kModNone}, "z"},
      {"ctrl+z", {Key::Z, kModCtrl}, "ctrl+z"},
      {"Ctrl+Shift+Z", {Key::Z, kModCtrl | kModShift}, "ctrl+shift+z"},
      {"shift+control+z", {Key::Z, kModCtrl | kModShift}, "ctrl+shift+z"},
      {"cmd+v", {Key::V, kModMeta}, "meta+v"},
      {"alt+f4", {Key::F4, kModAlt}, "alt+f4"},
      {"1", {Key::Digit1, kModNone}, "1"},
      {"0", {Key::Digit0, kModNone}, "0"},
      {"esc", {Key::Escape, kModNone}, "escape"},
      {"ESCAPE", {Key::Escape, kModNone}, "escape"},
      {"return", {Key::Enter, kModNone}, "enter"},
      {"backspace", {Key::Backspace, kModNone}, "backspace"},
      {"shift+tab", {Key::Tab, kModShift}, "shift+tab"},
      {"pagedown", {Key::PageDown, kModNone}, "pagedown"},
      {"ctrl+alt+shift+meta+left", {Key::Left, 0xF}, "ctrl+shift+alt+meta+left"},
      {"f12", {Key::F12, kModNone}, "f12"},
  };
  for (const auto& c : cases) {
    auto chord = KeyChord::Parse(c.text);
    ASSERT_TRUE(chord) << c.text;
    EXPECT_EQ(*chord, c.chord) << c.text;
    EXPECT_EQ(chord->ToString(), c.written) << c.text;
    // Reading the written form gives the same chord again, so nothing is lost by keeping a chord
    // as text.
    EXPECT_EQ(KeyChord::Parse(chord->ToString()), chord) << c.text;
  }
  // Refused are chords with no key or an empty part, a modifier given twice, two keys, unknown
  // names, and a leading blank, which is not trimmed.
  for (const char* bad : {"", "+", "ctrl+", "+z", "ctrl", "ctrl+ctrl+z", "ctrl+z+x", "zz", "f13", "hyper+z",
                          "ctrl++", " ctrl+z", "10"})
    EXPECT_FALSE(KeyChord::Parse(bad)) << bad;
}

TEST(KeyChordTest, APressIsAChordOnlyWithExactlyItsModifiers) {
  const KeyEvent ctrlZ{KeyEvent::Down, Key::Z, kModCtrl};
  EXPECT_TRUE(ctrlZ.Is(Key::Z, kModCtrl));
  // Leaving out the modifiers means that none may be held; it does not mean that they are ignored.
  EXPECT_FALSE(ctrlZ.Is(Key::Z));
  EXPECT_FALSE((KeyEvent{KeyEvent::Down, Key::Z, kModCtrl | kModShift}).Is(Key::Z, kModCtrl));
  EXPECT_FALSE((KeyEvent{KeyEvent::Up, Key::Z, kModCtrl}).Is(Key::Z, kModCtrl)) << "a release is no press";
}

struct KeyInputTest : ::testing::Test {
  Engine engine;
  std::vector<std::string> seen;
  int Listen(const std::string& name, bool takes) {
    // Returns the listener's id for RemoveListener. A press is noted as "popup:escape" and a
    // release as "popup:escape^"; takes decides whether older listeners still get the event.
    return KeyInput::AddKeyListener([this, name, takes](const KeyEvent& e) {
      seen.push_back(name + ":" + KeyChord{e.key, e.modifiers}.ToString() +
                     (e.kind == KeyEvent::Up ? "^" : ""));
      return takes;
    });
  }
};

// The frame loop sleeps while nothing is due; a key or typed text must wake it, or it would be
// handled only when something else (a mouse move) next asks for a frame.
TEST_F(KeyInputTest, AQueuedKeyOrTextAsksForAFrame) {
  for (int kind = 0; kind < 2; ++kind) {
    // One step uses up what a new engine, or the previous round, has left to do. Only then can the
    // engine be idle, which shows as an infinite time until the next frame.
    engine.Step(1.0 / 60);
    // What drawing would have taken of the scene's changes (no renderer runs here).
    engine.scene().ClearStructureChanged();
    ASSERT_TRUE(std::isinf(engine.SecondsUntilNextFrame())) << "idle before the input";
    if (kind == 0)
      KeyInput::Enqueue({KeyEvent::Down, Key::Z, kModCtrl});
    else
      KeyInput::EnqueueText("z");
    // 0 means that a frame is due now, so the loop does not sleep.
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0) << (kind == 0 ? "key" : "text");
  }
}

TEST_F(KeyInputTest, NewestListenerFirstAndTheFirstThatTakesItEndsTheOffer) {
  Listen("screen", true);
  const int popup = Listen("popup", false);
  // One call queues a press and a release, which is why two listeners produce four entries below.
  KeyInput::EnqueueChord({Key::Escape, kModNone});
  EXPECT_TRUE(seen.empty()) << "events wait for the Input phase";
  engine.Step(1.0 / 60);
  // The popup was added last, so it is asked first; it returns false and the screen hears the
  // event as well. The press goes through all listeners before the release is offered.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"popup:escape", "screen:escape", "popup:escape^", "screen:escape^"}));
  seen.clear();
  KeyInput::RemoveListener(popup);
  const int modal = Listen("modal", true);
  KeyInput::Enqueue({KeyEvent::Down, Key::Z, kModCtrl});
  engine.Step(1.0 / 60);
  // The modal listener is the newest and returns true, so the offer ends there and the screen
  // hears nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"modal:ctrl+z"}));
  seen.clear();
  KeyInput::RemoveListener(modal);
  KeyInput::Enqueue({KeyEvent::Down, Key::Z, kModCtrl});
  engine.Step(1.0 / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"screen:ctrl+z"}));
}

TEST_F(KeyInputTest, KeysAndTextKeepTheirOrderAndAFaultyListenerIsSkipped) {
  testsupport::LogCapture log;
  Listen("keys", false);
  KeyInput::AddTextListener([this](std::string_view text) {
    seen.push_back("text:" + std::string(text));
    return true;
  });
  // Being the newest, this listener is asked first. Its exception must count as not taking the
  // event, or the "keys" listener would miss it.
  KeyInput::AddKeyListener([](const KeyEvent&) -> bool { throw std::runtime_error("boom"); });
  KeyInput::Enqueue({KeyEvent::Down, Key::A, kModShift});
  KeyInput::EnqueueText("A");
  KeyInput::EnqueueText("");  // nothing typed is no event
  KeyInput::EnqueueText("日本");
  // One key and two texts; the empty text was not queued.
  EXPECT_EQ(KeyInput::pendingCount(), 3u);
  engine.Step(1.0 / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"keys:shift+a", "text:A", "text:日本"}));
  // A single line, because only the key event is offered to key listeners; the two texts do not
  // reach the faulty one.
  EXPECT_EQ(log.errors, (std::vector<std::string>{"Key listener failed: boom"}));
}

TEST_F(KeyInputTest, WhatAListenerEnqueuesOrAddsWaitsForTheNextEventOrFrame) {
  KeyInput::AddKeyListener([this](const KeyEvent& e) {
    if (e.key == Key::A && e.kind == KeyEvent::Down) {
      // Step delivers only what was queued when it began. Otherwise a listener that queues a new
      // event for each one it hears could keep a single frame busy for ever.
      KeyInput::Enqueue({KeyEvent::Down, Key::B, kModNone});
      // The list of listeners changes here while it is being walked, so the walk must survive an
      // addition and must not offer A to the new entry.
      Listen("late", false);
    }
    return false;
  });
  KeyInput::Enqueue({KeyEvent::Down, Key::A, kModNone});
  KeyInput::Enqueue({KeyEvent::Down, Key::C, kModNone});
  engine.Step(1.0 / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"late:c"})) << "the listener added during A hears C, not A";
  seen.clear();
  // B was queued during the first step and comes with this one. The first listener reacts only to
  // A, so no second "late" listener is added.
  engine.Step(1.0 / 60);
  EXPECT_EQ(seen, (std::vector<std::string>{"late:b"}));
}

}  // namespace
}  // namespace engine
