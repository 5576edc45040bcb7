/*
 * Checks the number-to-text helpers against fixed expected strings: formatGeneral writes its
 * exponent with a sign and at least three digits, formatFixed keeps trailing zeros, and
 * formatShortest gives the fewest digits for a float. The Windows-1252 converters turn high bytes
 * into UTF-8, and the terminal variant also escapes control bytes as \xNN. Every formatter spells
 * non-finite values the same way, and nonFiniteText returns null for finite values.
 */
#include <gtest/gtest.h>

#include <utility>

#include <limits>

#include "data/NumberFormat.h"

using namespace tarvonel;

TEST(NumberFormat, GeneralFormatWithThreeDigitExponent) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // At precision 3, 999.5 rounds to 1000, which needs a fourth significant digit, so the result
    // switches to exponent form "1e+003". 0.0001 stays plain while 0.00001234 goes to exponent
    // form, and trailing zeros are dropped, as in "100" and "2.5".
    const Case cases[] = {
        {1.5e17, 3, "1.5e+017"},      {12.3456, 3, "12.3"},        {12.3456, 6, "12.3456"},
        {0.0001, 3, "0.0001"},        {0.00001234, 3, "1.23e-005"}, {-3.2e15, 3, "-3.2e+015"},
        {999.5, 3, "1e+003"},         {100, 3, "100"},             {0, 6, "0"},
        {1e100, 3, "1e+100"},         {1.25e-300, 3, "1.25e-300"}, {0.1963, 6, "0.1963"},
        {123456789.0, 6, "1.23457e+008"}, {2.5, 6, "2.5"},
        {std::numeric_limits<double>::infinity(), 3, "inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatGeneral(c.value, c.precision), c.text) << c.value;
}

TEST(NumberFormat, FixedAndShortest) {
    EXPECT_EQ(formatFixed(0.3, 3), "0.300");
    EXPECT_EQ(formatFixed(0.19625, 4), "0.1963");
    // -0.0004 rounds to zero at three places but keeps its minus sign.
    EXPECT_EQ(formatFixed(-0.0004, 3), "-0.000");
    EXPECT_EQ(formatShortest(0.1f), "0.1");
    // The shortest form writes a two-digit exponent, "1.5e+17", where formatGeneral writes
    // "1.5e+017".
    EXPECT_EQ(formatShortest(1.5e17f), "1.5e+17");
}

TEST(NumberFormat, Windows1252ToUtf8) {
    EXPECT_EQ(cp1252ToUtf8("Depth (\xB5m)"), "Depth (\xC2\xB5m)");
    EXPECT_EQ(cp1252ToUtf8("cm\xB2 cm\xB3"), "cm\xC2\xB2 cm\xC2\xB3");
    // One high byte can grow to three UTF-8 bytes.
    EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(cp1252ToUtf8("plain"), "plain");
}

TEST(NumberFormat, TerminalTextShowsControlCharactersEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"del\x7f", "del\\x7f"},
        {"tab\tline\r\nend\n", "tab\tline\r\nend\n"},  // kept as they are
        {"\xB5m \x80", "\xC2\xB5m \xE2\x82\xAC"},      // text beyond ASCII is converted, not escaped
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(cp1252ToTerminal(in), out);
    }
}

// One spelling whatever the sign bit of a NaN: 0/0 carries it on x86, a constant does
// not, and the files must not depend on which one a build produced.
TEST(NumberFormat, ValuesThatAreNotFiniteHaveOneSpelling) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{nan, "nan"}, {-nan, "nan"}, {inf, "inf"}, {-inf, "-inf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatGeneral(c.value, 3), c.text);
        EXPECT_EQ(formatGeneral(c.value, 6), c.text);
        EXPECT_EQ(formatFixed(c.value, 4), c.text);
        EXPECT_STREQ(nonFiniteText(c.value), c.text);
    }
    // Finite values, even one as large as 1e308, give null rather than a spelling.
    EXPECT_EQ(nonFiniteText(0.0), nullptr);
    EXPECT_EQ(nonFiniteText(1e308), nullptr);
}
