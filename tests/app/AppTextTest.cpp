// Texts between the files' bytes and the screen, and the number fields of the dialogs.

#include <gtest/gtest.h>

#include "app/AppText.h"
#include "app/DialogInput.h"

using namespace tarvonel;

TEST(AppText, FileTextsShowInTheirEncoding) {
    struct Case {
        std::string bytes;
        QString shown;
    };
    // Each line is shown as UTF-8 when its bytes are valid UTF-8, otherwise as Windows-1252, which
    // the last two cases check with truncated and overlong sequences.
    const Case cases[] = {
        {"Depth (\xB5m) N (/cm\xB3) A (cm\xB2)", QStringLiteral("Depth (\u00B5m) N (/cm\u00B3) A (cm\u00B2)")},
        {"\x80 \x93quoted\x94 \x9F", QStringLiteral("\u20AC \u201Cquoted\u201D \u0178")},
        {"M\xC3\xBCller.raw", QStringLiteral("M\u00FCller.raw")},  // a UTF-8 file name
        // A header line of Windows-1252 after a line with a UTF-8 name: each line by itself.
        {"File: \xC3\xBC.raw\r\nRing: 3 \xB5m\r\n", QStringLiteral("File: \u00FC.raw\nRing: 3 \u00B5m\n")},
        {"\xC3", QStringLiteral("\u00C3")},           // cut short: not UTF-8
        {"\xE0\x80\x80", QStringLiteral("\u00E0\u20AC\u20AC")},  // overlong: not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(displayText(c.bytes), c.shown) << c.bytes;
}

TEST(AppText, ScreenTextsGoBackToWindows1252) {
    EXPECT_EQ(toCp1252(QStringLiteral("5 \u00B5m \u00B2 \u00B3 \u20AC \u2013 \u00FF")), "5 \xB5m \xB2 \xB3 \x80 \x96 \xFF");
    // Characters that Windows-1252 lacks become one question mark each, a character outside the
    // 16-bit range included.
    EXPECT_EQ(toCp1252(QStringLiteral("\u4E2D \U0001F600")), "? ?");
    // Every printable byte that Windows-1252 assigns must come back unchanged after being shown
    // and stored again.
    for (int b = 0x20; b < 0x100; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) continue;  // unassigned
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(toCp1252(displayText(one)), one) << b;
    }
}

TEST(DialogInput, IntegerFieldsTakeWholeNumbersOnly) {
    struct Case {
        const char* text;
        bool isSigned;
        std::optional<std::int64_t> value;
    };
    // Signed fields hold the 32-bit signed range and unsigned fields the 32-bit unsigned range.
    // Surrounding spaces and a plus sign are accepted, while a fraction, an exponent, a lone sign
    // or an empty text give no value.
    const Case cases[] = {
        {"17", true, 17},          {" -3 ", true, -3},     {"+12", true, 12},       {"15.5", true, std::nullopt},
        {"", true, std::nullopt},  {"-", true, std::nullopt}, {"1e3", true, std::nullopt},
        {"2147483647", true, 2147483647}, {"2147483648", true, std::nullopt},
        {"-5", false, std::nullopt}, {"4294967295", false, 4294967295LL}, {"4294967296", false, std::nullopt},
        {"99999999999999999999", false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(dialogInteger(c.text, c.isSigned), c.value) << c.text;
}

TEST(DialogInput, DecimalFieldsReadTheirLeadingNumber) {
    struct Case {
        const char* text;
        std::size_t chars;
        std::optional<double> value;
    };
    // Text after the leading number is ignored ("-1e3x" gives -1000). A text with no number, or
    // with inf or nan, gives no value, and the limit cuts "123456789012" to 12345678901.
    const Case cases[] = {
        {"2.5", 11, 2.5},       {"  -1e3x", 11, -1000.0}, {"+.25", 11, 0.25},  {"abc", 11, std::nullopt},
        {"", 11, std::nullopt}, {"--1", 11, std::nullopt}, {"inf", 11, std::nullopt}, {"nan", 11, std::nullopt},
        {"123456789012", 11, 12345678901.0},  // the field is read to its limit
    };
    for (const Case& c : cases) EXPECT_EQ(leadingDouble(c.text, c.chars), c.value) << c.text;
}

TEST(DialogInput, ForcedDepthAndResistanceFitTheirFields) {
    // Three decimals are kept while they fit in the width; 1234.5678 loses one to fit seven
    // characters.
    EXPECT_EQ(fitNumber(5, 7), "5.000");
    EXPECT_EQ(fitNumber(-99.999, 7), "-99.999");
    EXPECT_EQ(fitNumber(1234.5678, 7), "1234.57");
    EXPECT_EQ(fitNumber(9999999, 7), "9999999");
    // A value too large for fixed notation still fits the width and reads back as the same number.
    EXPECT_EQ(fitNumber(1e99, 7).size() <= 7, true);
    EXPECT_DOUBLE_EQ(std::stod(fitNumber(1e99, 7)), 1e99);

    // The fraction is dropped, negatives become 0 and values beyond the 32-bit unsigned range stop
    // at 4294967295.
    EXPECT_EQ(unsignedOhms(150.9), "150");
    EXPECT_EQ(unsignedOhms(0), "0");
    EXPECT_EQ(unsignedOhms(-20), "0");
    EXPECT_EQ(unsignedOhms(1e12), "4294967295");
}
