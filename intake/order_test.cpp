/*
 * Checks parseOrder's results and isWholeNumber's verdicts against fixed inputs. The two differ on
 * purpose in what they report: parseOrder gives 0 both for "0" and for most malformed text, so
 * only isWholeNumber can tell these apart.
 */
#include "intake/order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(ParseOrder, Table) {
  // Twenty digits, as many as the uint64 maximum 18446744073709551615 has, but larger, so the
  // value overflows even the unsigned range.
  const std::string nines(20, '9');
  struct Case {
    std::string Text;
    int64_t Want;
  };
  // Forty zeros before a 1 still give 1: the value decides about overflow, not the number of
  // digits.
  const Case cases[] = {
      {"3", 3},
      {"+3", 3},
      {"007", 7},
      {"-2", -2},
      {"0", 0},
      {"-0", 0},
      {std::string(40, '0') + "1", 1},
      // malformed: 0
      {"3.5", 0},
      {"1e3", 0},
      {"1_000", 0},
      {"0x10", 0},
      {"III", 0},
      {"", 0},
      {" 4", 0},
      {"4 ", 0},
      {"+", 0},
      {"-", 0},
      {"+-1", 0},
      {"--1", 0},
      {"12a", 0},
      {"\xD9\xA3", 0},  // ARABIC-INDIC DIGIT THREE
      // the limits and beyond
      {"9223372036854775807", kMax},
      {"9223372036854775808", kMax},
      {"-9223372036854775808", kMin},
      {"-9223372036854775809", kMin},
      {"18446744073709551615", kMax},
      {"18446744073709551616", kMax},
      {nines, kMax},
      {"-" + nines, kMin},
      {"+" + nines, kMax},
      // digits that exceed the uint64 range before the first non-digit decide the result
      {nines + "a", kMax},
      {"-" + nines + "a", kMin},
      {nines + ".5", kMax},
      {"18446744073709551616x", kMax},
      {"-18446744073709551616x", kMin},
      // ... but only if they already exceed it
      {"18446744073709551615x", 0},
      {"9223372036854775808x", 0},
  };
  for (const Case& c : cases) {
    // The brackets make leading and trailing blanks visible in a failure message.
    EXPECT_EQ(parseOrder(c.Text), c.Want) << "[" << c.Text << "]";
  }
}

// Only the form counts, not the range: twenty nines pass although parseOrder would clamp them.
TEST(IsWholeNumber, SignAndDigitsOnly) {
  for (const char* yes : {"3", "+3", "-2", "007", "99999999999999999999"}) EXPECT_TRUE(isWholeNumber(yes)) << yes;
  for (const char* no : {"", "+", "-", "1.5", "1e3", "1_000", "0x10", " 4", "4 ", "III", "--1"}) {
    EXPECT_FALSE(isWholeNumber(no)) << no;
  }
}

}  // namespace
