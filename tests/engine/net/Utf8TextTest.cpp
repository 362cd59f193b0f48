#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/Utf8Text.h"

namespace {

TEST(Utf8TextTest, DecodeReplacesIllFormedSequences) {
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"plain", "plain"},
      {"日本語 ok 🂡", "日本語 ok 🂡"},
      {"\xEF\xBB\xBFtext", "text"},        // the byte order mark goes
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},  // only a leading one
      {"a\xFF"
       "b",
       "a" + R + "b"},                      // never a valid byte
      {"\xC0\xAF", R + R},                  // overlong "/"
      {"\xED\xA0\x80", R + R + R},          // a surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"\xE6\x97"
       "c",
       R + "c"},            // cut short: one replacement for the prefix
      {"\xF0\x9F\x82", R},  // cut short at the end
      {"\x80\x80", R + R},  // stray continuation bytes
  };
  for (const Case& k : cases) EXPECT_EQ(engine::Utf8Text::Decode(k.in), k.out) << k.in;
}

}  // namespace
