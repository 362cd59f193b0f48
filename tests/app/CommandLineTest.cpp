/*
 * Checks what CommandLine::Parse makes of an argument list: options with their values and
 * defaults, or an empty result with the reason in the error string. One test reads a full command
 * line and an empty one. The other goes through refused lists and compares parts of the messages,
 * so a reworded message has to be changed here too.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLineTest, ReadsEveryOption) {
  std::string error;
  auto options = CommandLine::Parse({"--data-dir", "d", "--size", "2400x1080", "--headless", "--script",
                                     "s.txt", "--fixed-step", "--seed", "18446744073709551615"},
                                    &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->dataDir, "d");
  EXPECT_EQ(options->width, 2400);
  EXPECT_EQ(options->height, 1080);
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->scriptFile, "s.txt");
  EXPECT_TRUE(options->fixedStep);
  // 2^64 - 1, the largest 64-bit value, must come through unrounded; one more is refused in the
  // test below.
  EXPECT_EQ(options->seed, 18446744073709551615ull);
  auto defaults = CommandLine::Parse({}, &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->width, 1280);
  EXPECT_EQ(defaults->height, 720);
  EXPECT_FALSE(defaults->headless || defaults->fixedStep || defaults->help);
  // No seed given is an empty optional, which a caller can tell from a seed of 0.
  EXPECT_FALSE(defaults->seed);
}

TEST(CommandLineTest, RefusesBadArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--size", "1280"}, "--size needs WxH"},
      {{"--size", "0x720"}, "--size needs WxH"},
      {{"--size", "-5x720"}, "--size needs WxH"},
      {{"--size", "99999x720"}, "--size needs WxH"},
      {{"--size", "12a0x720"}, "--size needs WxH"},
      {{"--size"}, "--size needs WxH"},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--script", ""}, "--script needs a file"},
      {{"--seed"}, "--seed needs a number"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "12x"}, "--seed needs a whole number"},
      {{"--fullscreen"}, "unknown argument \"--fullscreen\""},
      {{"extra"}, "unknown argument \"extra\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(CommandLine::Parse(c.args, &error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // A huge or odd argument is quoted short, its control bytes escaped.
  std::string error;
  // 10 << 20 is 10,485,760 characters, of which the message may keep the first 40 and an ellipsis.
  EXPECT_FALSE(CommandLine::Parse({std::string(10 << 20, 'x')}, &error));
  EXPECT_EQ(error, "unknown argument \"" + std::string(40, 'x') + "…\"");
  // The length 4 is given because the text holds a NUL: built from the literal alone, the string
  // would end after "1".
  EXPECT_FALSE(CommandLine::Parse({"--size", std::string("1\0\x1b\xff", 4)}, &error));
  EXPECT_NE(error.find("not \"1\\x00\\x1b\\xff\""), std::string::npos) << error;
}

}  // namespace
