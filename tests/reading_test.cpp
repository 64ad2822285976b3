// The reading rules: tokens, their conversion, and keys.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "console.hpp"
#include "scripted_console.hpp"

namespace hunchline::testing {
namespace {

TEST(ToNumber, FollowsTheConversionRules) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"42", 42},
      {"+7", 7},
      {"-3", -3},
      {"12abc", 12},
      {"abc", 0},
      {"007", 7},
      {"3.9", 3},
      {"-0", 0},
      {"", 0},
      {"-", 0},
      {"+-1", 0},
      {"--1", 0},
      {"1-2", 1},
      {" \t\n\v\f\r5", 5},
      {"x1", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"-99999999999999999999999", INT_MIN},
      {"00000000000000000000000000012", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(ToNumber(c.text), c.value) << '"' << c.text << '"';
}

// Reads tokens until input ends and lists them, with what is left after the
// first one as the next key read sees it.
struct Tokens {
  std::vector<std::string> tokens;
  int nextKey;
};
Tokens ReadAll(const std::string& input) {
  ScriptedConsole console(input);
  Tokens result{{}, 0};
  std::vector<char> buffer(kTokenSize, 'Z');
  while (ReadToken(console, buffer)) {
    result.tokens.emplace_back(buffer.data());
    if (result.tokens.size() == 1) result.nextKey = console.Peek();
  }
  return result;
}

TEST(ReadToken, SplitsOnWhiteSpaceAndKeepsTheEndingByte) {
  const Tokens got = ReadAll("\n\n  \t12 34\r\n\v\f56");
  EXPECT_EQ(got.tokens, (std::vector<std::string>{"12", "34", "56"}));
  EXPECT_EQ(got.nextKey, ' ');  // the byte that ended the first token is unread
}

TEST(ReadToken, KeepsTwentyNineBytesOfAnOverlongTokenAndDropsTheRest) {
  const std::string longToken(29, '7');
  const Tokens got = ReadAll(longToken + "89xyz\nnext");
  EXPECT_EQ(got.tokens, (std::vector<std::string>{longToken, "next"}));
  EXPECT_EQ(got.nextKey, '\n');
  EXPECT_EQ(ReadAll(longToken + " z").tokens.front(), longToken);
}

TEST(ReadToken, TakesNulAsPartOfATokenAndUsesATokenEndedByEndOfInput) {
  ScriptedConsole console(std::string("4\0002 9", 5));
  std::array<char, kTokenSize> buffer{};
  ASSERT_TRUE(ReadToken(console, buffer));
  EXPECT_EQ(ToNumber(buffer.data()), 4);
  EXPECT_EQ(buffer[2], '2');
  ASSERT_TRUE(ReadToken(console, buffer));
  EXPECT_STREQ(buffer.data(), "9");
  EXPECT_FALSE(ReadToken(console, buffer));
  EXPECT_STREQ(buffer.data(), "9");  // untouched at end of input
}

TEST(ReadToken, MeetsEndOfInputOnlyWhenNoTokenBegins) {
  EXPECT_TRUE(ReadAll("").tokens.empty());
  EXPECT_TRUE(ReadAll(" \n\t\r\n").tokens.empty());
  // 8-bit bytes are token bytes, not white space or end of input.
  EXPECT_EQ(ReadAll("\xff\xa0").tokens, (std::vector<std::string>{"\xff\xa0"}));
}

TEST(ReadKey, TakesEveryByteAndThenEndOfInputForGood) {
  ScriptedConsole console(std::string("a\n\0\xff", 4));
  for (const int expected : {int{'a'}, int{'\n'}, 0, 0xff, kEndOfInput, kEndOfInput}) {
    EXPECT_EQ(ReadKey(console), expected);
  }
}

}  // namespace
}  // namespace hunchline::testing
