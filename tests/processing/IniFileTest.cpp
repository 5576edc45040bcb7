/*
 * Pins down how IniFile reads INI text. sectionOf returns the trimmed, non-blank lines of the
 * first section with a given name, and valueOf returns the value of the first matching key in that
 * section. Both give no result when the section is missing. Section and key names are matched
 * whole and without regard to case. CR LF, lone CR and LF line ends are all accepted, and a
 * leading UTF-8 byte order mark is ignored.
 */
#include <gtest/gtest.h>

#include <optional>

#include "processing/IniFile.h"
#include "support/RawBuilder.h"

using namespace tarvonel;
using namespace tarvonel::test;

using Lines = std::vector<std::string>;

// sectionOf still returns "9X=1 2 3 4", whose name starts with a digit, so filtering entry names
// is left to the caller. The later "[semiconductors]" holding InP is never read because a name
// matches only its first section.
TEST(IniFile, SectionsInFileOrderAndKeysWithoutCase) {
    const std::string text =
        "; comment\n[colors]\nNpoint = 1 2 3 4\r\n[SEMICONDUCTORS]\nGaAs=2 12.9 144.64 5.317\r\n"
        "  gan = 3 9.5 83.73 6.15  \n\n9X=1 2 3 4\n[Other]\nGaAs=nope\n[semiconductors]\nInP=late\n";
    auto lines = IniFile::sectionOf(text, "Semiconductors");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"GaAs=2 12.9 144.64 5.317", "gan = 3 9.5 83.73 6.15", "9X=1 2 3 4"}));
    EXPECT_EQ(IniFile::valueOf(text, "SEMICONDUCTORS", "GAN"), "3 9.5 83.73 6.15");
    EXPECT_EQ(IniFile::valueOf(text, "COLORS", "npoint"), "1 2 3 4");
    EXPECT_FALSE(IniFile::valueOf(text, "SEMICONDUCTORS", "InP"));  // only the first section counts
    EXPECT_FALSE(IniFile::sectionOf(text, "PRINTOUT"));
}

TEST(IniFile, ValueOfAKey) {
    struct Case {
        const char* what;
        std::string text;
        const char* section;
        const char* key;
        std::optional<std::string> value;
    };
    // Each row gives the text, the section and key asked for, and the expected value, where
    // nullopt means valueOf finds nothing. A ";" starts a comment only at the start of a line.
    // After a key, the same character is part of the value.
    const Case cases[] = {
        {"plain", "[S]\nk=v\n", "S", "k", "v"},
        {"section and key without case", "[Printout]\nTopMargin=2\n", "PRINTOUT", "topmargin", "2"},
        {"spaces and tabs around key and value", "[S]\n \t k \t=\t two words \t\n", "S", "k", "two words"},
        {"spaces inside the brackets", "[ S ]\nk=v\n", "S", "k", "v"},
        {"a key with a space in it", "[S]\nTop Margin = 2\n", "S", "top margin", "2"},
        {"CR LF line ends", "[S]\r\nk=v\r\nm=w\r\n", "S", "k", "v"},
        {"lone CR line ends", "[S]\rm=w\rk=v\r", "S", "k", "v"},
        {"a UTF-8 byte order mark before the first section", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"no newline at the end", "[S]\nk=v", "S", "k", "v"},
        {"empty value is a value", "[S]\nk=\n", "S", "k", ""},
        {"value of spaces only is empty", "[S]\nk=   \n", "S", "k", ""},
        {"the first '=' splits", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"a ';' after the value belongs to it", "[S]\nk=v ; note\n", "S", "k", "v ; note"},
        {"the first of two keys", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        {"lines without '=' are passed over", "[S]\nk\nk=v\n", "S", "k", "v"},
        {"blank lines inside a section", "[S]\n\n   \nk=v\n", "S", "k", "v"},
        {"missing key", "[S]\nk=v\n", "S", "other", std::nullopt},
        {"a key is matched whole", "[S]\nkey=v\n", "S", "k", std::nullopt},
        {"commented-out key", "[S]\n;k=v\n", "S", "k", std::nullopt},
        {"missing section", "[S]\nk=v\n", "T", "k", std::nullopt},
        {"a section name is matched whole", "[S2]\nk=v\n", "S", "k", std::nullopt},
        {"keys before any section belong to none", "k=v\n[S]\n", "S", "k", std::nullopt},
        {"the section ends at the next one", "[S]\n[T]\nk=v\n", "S", "k", std::nullopt},
        {"only the first section of a name is read", "[S]\na=1\n[T]\n[s]\nk=v\n", "S", "k", std::nullopt},
        {"an indented section line", "[S]\nk=1\n  [T]\nk=2\n", "T", "k", "2"},
        {"text after the closing bracket", "[S] old\nk=v\n", "S", "k", "v"},
        {"no closing bracket", "[S\nk=v\n", "S", "k", "v"},
        {"empty text", "", "S", "k", std::nullopt},
    };
    // SCOPED_TRACE tags any failure with the row's description, since every row goes through the
    // same EXPECT line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IniFile::valueOf(c.text, c.section, c.key), c.value);
    }
}

// sectionOf keeps every non-blank line of the section, including comments, duplicate keys and
// lines without "=". It stops at the next section header. A section that is present but empty
// gives an empty list, which differs from nullopt for a section that is missing.
TEST(IniFile, SectionLinesInFileOrder) {
    struct Case {
        const char* what;
        std::string text;
        const char* name;
        std::optional<Lines> lines;
    };
    const Case cases[] = {
        {"trimmed, blank lines left out, comments and lines without '=' kept",
         "[S]\n  b = 2  \r\n\n; note\na=1\nplain\n", "s", Lines{"b = 2", "; note", "a=1", "plain"}},
        {"duplicate keys both listed", "[S]\nk=1\nk=2\n", "S", Lines{"k=1", "k=2"}},
        {"up to the next section", "[S]\na=1\n[T]\nb=2\n", "S", Lines{"a=1"}},
        {"the last section runs to the end without a newline", "[T]\nb=2\n[S]\na=1", "S", Lines{"a=1"}},
        {"only the first section of a name", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", Lines{"a=1"}},
        {"an empty section is found", "[S]\n\n[T]\nb=2\n", "S", Lines{}},
        {"an empty first section hides a later one", "[S]\n[S]\nb=2\n", "S", Lines{}},
        {"missing section", "[S]\na=1\n", "T", std::nullopt},
        {"empty text", "", "S", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IniFile::sectionOf(c.text, c.name), c.lines);
    }
}

// valueOf applies no length limit. kIniValueLimit is used here as 39, the length of the first
// value, and the 40-character value comes back whole, so refusing over-long entries is up to the
// caller.
TEST(IniFile, ValueIsReadWholeForTheCallerToRefuse) {
    const std::string text = "[S]\nk=" + std::string(39, 'a') + "\nlong=" + std::string(40, 'b') + "\n";
    EXPECT_EQ(IniFile::valueOf(text, "S", "k"), std::string(kIniValueLimit, 'a'));
    EXPECT_EQ(IniFile::valueOf(text, "S", "long"), std::string(40, 'b'));
}
