// The JSON reader under the range store (ReadJsonObject) against nlohmann's parser, an
// independent one: every text must be taken or refused alike, and a text taken must give the same
// events. The test runs in each program that links a form of the reader (test_range: simdjson's;
// test_range_lean: the lean command line's own), on hand-picked texts at the edges of the grammar
// and on a real stored range damaged in many small ways.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "range/HandChart.h"
#include "range/JsonEvents.h"
#include "range/RangeJson.h"

namespace {

// The readers hand an integer over differently (its text, or its value written again, which
// turns "-0" into "0"), so an integer's text is compared by its value; every other text as is.
std::string Normal(std::string_view text) {
  if (text.empty() || text.find_first_of(".eE") != std::string_view::npos) return std::string(text);
  if (text[0] == '-') {
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) return std::to_string(value);
  } else {
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc() && end == text.data() + text.size()) return std::to_string(value);
  }
  return std::string(text);
}

class Recorder final : public JsonEvents {
 public:
  bool Open(std::string_view key) override {
    log += "{" + std::string(key) + "\n";
    ++depth;
    return true;
  }
  bool Scalar(std::string_view key, std::string_view text) override {
    if (depth == 0) return false;  // the root must be an object
    log += std::string(key) + "=" + Normal(text) + "\n";
    return true;
  }
  bool Close() override {
    log += "}\n";
    --depth;
    return true;
  }
  std::string log;
  int depth = 0;
};

// nlohmann's SAX events turned into the same calls, with what the store's reader refuses
// refused: null, arrays, a NUL byte or a byte order mark.
class Oracle final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Oracle(Recorder& recorder) : recorder_(recorder) {}
  bool null() override { return false; }
  bool boolean(bool value) override { return recorder_.Scalar(key_, value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override {
    return recorder_.Scalar(key_, std::to_string(value));
  }
  bool number_unsigned(number_unsigned_t value) override {
    return recorder_.Scalar(key_, std::to_string(value));
  }
  bool number_float(number_float_t, const string_t& text) override { return recorder_.Scalar(key_, text); }
  bool string(string_t& value) override { return recorder_.Scalar(key_, value); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return recorder_.Open(key_); }
  bool key(string_t& key) override {
    key_ = key;
    return true;
  }
  bool end_object() override { return recorder_.Close(); }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    overflow = std::string_view(error.what()).find("number overflow") != std::string_view::npos;
    return false;
  }
  // nlohmann refuses a number beyond a double's range where the store's readers hand its text on
  // (the range's own number reading refuses it then); such a text is not compared.
  bool overflow = false;

 private:
  Recorder& recorder_;
  std::string key_;
};

struct Reading {
  bool taken = false;
  std::string events;
  bool overflow = false;  // nlohmann stopped at a number too large for a double
};

Reading Ours(const std::string& text) {
  Recorder recorder;
  const bool taken = ReadJsonObject(text, recorder);
  return {taken, taken ? recorder.log : ""};
}

Reading Theirs(const std::string& text) {
  if (text.find('\0') != std::string::npos || text.starts_with("\xEF\xBB\xBF")) return {};
  Recorder recorder;
  Oracle oracle(recorder);
  const bool taken =
      nlohmann::json::sax_parse(text, &oracle, nlohmann::json::input_format_t::json, true, false);
  return {taken, taken ? recorder.log : "", oracle.overflow};
}

void ExpectAlike(const std::string& text) {
  const Reading ours = Ours(text), theirs = Theirs(text);
  if (theirs.overflow) return;
  EXPECT_EQ(ours.taken, theirs.taken) << "text: " << text;
  EXPECT_EQ(ours.events, theirs.events) << "text: " << text;
}

TEST(JsonEvents, TakesAndRefusesTheEdgesOfTheGrammarAsAnIndependentParserDoes) {
  const std::vector<std::string> texts = {
      // Shapes and whitespace.
      "{}",
      " \t\r\n{ } \n",
      "{\"a\":{}}",
      "{\"a\":{\"b\":{\"c\":\"1\"}},\"d\":true}",
      "{\"a\":1,\"a\":2}",
      "",
      " ",
      "{",
      "}",
      "{}}",
      "{}{}",
      "{} x",
      "[]",
      "{\"a\":[]}",
      "{\"a\":null}",
      "\"text\"",
      "1",
      "true",
      "{\"a\" 1}",
      "{\"a\":}",
      "{\"a\":1,}",
      "{,\"a\":1}",
      "{\"a\":1 \"b\":2}",
      "{a:1}",
      "{'a':1}",
      "{\"a\":1}\v",
      "\f{}",
      "\xEF\xBB\xBF{}",
      std::string("{\"a\":1}\0", 8),
      std::string("{\0}", 3),
      // Literals.
      "{\"a\":false}",
      "{\"a\":tru}",
      "{\"a\":truex}",
      "{\"a\":True}",
      "{\"a\":nul}",
      // Numbers.
      "{\"a\":0}",
      "{\"a\":-0}",
      "{\"a\":0.25}",
      "{\"a\":1e5}",
      "{\"a\":1E+5}",
      "{\"a\":2.5e-3}",
      "{\"a\":-0.0}",
      "{\"a\":18446744073709551615}",
      "{\"a\":18446744073709551616}",
      "{\"a\":-9223372036854775809}",
      "{\"a\":01}",
      "{\"a\":-}",
      "{\"a\":.5}",
      "{\"a\":5.}",
      "{\"a\":1e}",
      "{\"a\":1e+}",
      "{\"a\":+1}",
      "{\"a\":0x10}",
      "{\"a\":1.5.2}",
      "{\"a\":--1}",
      "{\"a\":1e400}",  // not compared (see Oracle::overflow), but read without harm
      // Strings, escapes and UTF-8.
      "{\"\":\"\"}",
      "{\"a\\\"b\":\"c\\\\d\"}",
      "{\"\\/\\b\\f\\n\\r\\t\":\"x\"}",
      "{\"a\":\"\\u0041\\u00e9\"}",
      "{\"a\":\"\\u20AC\\ud83d\\ude00\"}",
      "{\"a\":\"\\ud83d\"}",
      "{\"a\":\"\\ude00\"}",
      "{\"a\":\"\\ud83dx\"}",
      "{\"a\":\"\\ud83d\\u0041\"}",
      "{\"a\":\"\\u12\"}",
      "{\"a\":\"\\u12G4\"}",
      "{\"a\":\"\\x\"}",
      "{\"a\":\"\\\"}",
      "{\"a\":\"tab\there\"}",
      "{\"a\":\"\x1f\"}",
      "{\"a\":\"\x7f\"}",
      "{\"a\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}",
      "{\"\xE6\x97\xA5\":\"1\"}",
      "{\"a\":\"\xC3\"}",
      "{\"a\":\"\xC0\xAF\"}",
      "{\"a\":\"\xE0\x80\xAF\"}",
      "{\"a\":\"\xED\xA0\x80\"}",
      "{\"a\":\"\xF4\x90\x80\x80\"}",
      "{\"a\":\"\xF5\x80\x80\x80\"}",
      "{\"a\":\"\x80\"}",
      "{\"a\":\"\xFF\"}",
      "{\"a\":\"unterminated}",
      "{\"a\\u0000b\":\"1\"}",
      "{\"a\":\"x\\u0000\"}",
  };
  for (const std::string& text : texts) ExpectAlike(text);
}

// A real stored range (every hand and combo mixed) and its marks, then the same text damaged: a
// byte changed, dropped or doubled, or cut short. Most damage is refused, some gives another
// text that reads (a digit changed); both readers must agree on every one.
TEST(JsonEvents, AgreeOnAStoredRangeAndOnItsDamagedCopies) {
  RangeParams range = HandChart::FreshRange();
  int step = 0;
  for (auto& [hand, combos] : range)
    for (auto& [combo, mix] : combos) {
      const float raise = static_cast<float>(step++ % 9) / 8.0f;
      mix = {
          {"Raise", raise}, {"Call", (1.0f - raise) / 3.0f}, {"Fold", 1.0f - raise - (1.0f - raise) / 3.0f}};
    }
  const std::string stored = RangeJson::WriteRange(range);
  // A few hands of it, to damage: every damaged copy is read whole by both.
  RangeParams few;
  for (const auto& [hand, combos] : range)
    if (few.size() < 6) few.AppendUnique(hand, combos);
  const std::string part = RangeJson::WriteRange(few);
  const std::string marks = RangeJson::WriteOutOfRange(HandChart::FreshOutOfRange());
  ExpectAlike(stored);
  ExpectAlike(part);
  ExpectAlike(marks);
  ASSERT_TRUE(Ours(stored).taken);

  std::mt19937 random(24);
  const std::string alphabet = "{}[]:,\"\\ .-+eE019atfnu\x80\xC3\xFF";
  int taken = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string text = i % 2 == 0 ? part : marks;
    const size_t at = std::uniform_int_distribution<size_t>(0, text.size() - 1)(random);
    switch (i % 4) {
      case 0: text[at] = alphabet[random() % alphabet.size()]; break;
      case 1: text.erase(at, 1); break;
      case 2: text.insert(at, 1, text[at]); break;
      case 3: text.resize(at); break;
    }
    const Reading ours = Ours(text), theirs = Theirs(text);
    if (theirs.overflow) continue;
    ASSERT_EQ(ours.taken, theirs.taken) << "text: " << text;
    ASSERT_EQ(ours.events, theirs.events) << "text: " << text;
    taken += ours.taken;
  }
  // The damage reaches both sides of the line.
  EXPECT_GT(taken, 50);
  EXPECT_LT(taken, 2900);
}

}  // namespace
