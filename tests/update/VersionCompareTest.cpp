/*
 * Tests the version parsing used by update checks. CompareVersions returns -1, 0 or 1 for two
 * four-part version texts and treats an empty text like 0.0.0.0. It throws ConversionError,
 * quoting the part it rejected, when a part is not a 32-bit integer. TakeVersionPart removes one
 * part from the front of a text, and ParseVersion keeps only the first four parts.
 */
#include <gtest/gtest.h>

#include "update/ConversionError.h"
#include "update/VersionCompare.h"

namespace kalvo::update {
namespace {

TEST(CompareVersions, OrdersFourPartVersions) {
    const struct {
        const char* a;
        const char* b;
        // Expected result: -1 when a is older than b, 0 when they are equal, 1 when a is newer.
        int result;
    } cases[] = {
        {"2.0.1.96", "2.0.1.100", -1},  // numbers, not texts, are compared
        {"2.0.1.100", "2.0.1.96", 1},
        {"2.0.1.96", "2.0.1.96", 0},
        {"", "0.0.0.0", 0},
        {"0.0.0.0", "", 0},
        {"", "", 0},
        {"", "1.0.0.0", -1},
        {"2,0,1,96", "2.0.1.96", 0},        // a comma separates parts like a point
        {"v2.0 beta.1.96", "2.0.1.96", 0},  // letters and blanks inside a part are skipped
        {"3.0.0.0", "2.9.9.9", 1},
        {"2.1.0.0", "2.0.9.9", 1},
        {"1.0.0.2147483647", "1.0.0.0", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result)
            << c.a << " vs " << c.b;
    }
}

TEST(CompareVersions, RejectsTextsThatAreNotFourNumbers) {
    const struct {
        const char* version;
        const char* message;
    } cases[] = {
        {"2.1", "'' is not a valid integer value"},
        {"2.0.1.", "'' is not a valid integer value"},
        {"2..1.0", "'' is not a valid integer value"},
        {"abc", "'' is not a valid integer value"},
        {"1.0.0.2147483648", "'2147483648' is not a valid integer value"},
        {"99999999999.0.0.0", "'99999999999' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            // Each text either lacks a fourth part, as with "2.1", a trailing or doubled point, or
            // no digits at all, which is reported as the empty part '', or holds a part beyond
            // 2147483647. Either way the message quotes the rejected part.
            CompareVersions(QString::fromLatin1(c.version), QStringLiteral("1.0.0.0"));
            ADD_FAILURE() << c.version << " was accepted";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.version;
        }
    }
    // The second argument is checked the same way as the first.
    EXPECT_THROW(CompareVersions(QStringLiteral("1.0.0.0"), QStringLiteral("2.1")),
                 ConversionError);
}

TEST(TakeVersionPart, RemovesTheWalkedCharacters) {
    // The first call reads 10, skips the letter and removes everything up to and including the
    // point, which leaves "2,x3". The next call reads 2 up to the comma, and the last reads 3 from
    // "x3" and leaves nothing.
    QString text = QStringLiteral("10a.2,x3");
    EXPECT_EQ(TakeVersionPart(text), 10);
    EXPECT_EQ(text, QStringLiteral("2,x3"));
    EXPECT_EQ(TakeVersionPart(text), 2);
    EXPECT_EQ(TakeVersionPart(text), 3);
    EXPECT_TRUE(text.isEmpty());
    // A fifth part is ignored rather than rejected.
    EXPECT_EQ(ParseVersion(QStringLiteral("1.2.3.4.5")), (VersionParts{1, 2, 3, 4}));
}

TEST(StrToInt, AcceptsOnlyASignAndDigitsWithin32Bits) {
    EXPECT_EQ(StrToInt(QStringLiteral("8080")), 8080);
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int, yet the text form must still parse.
    EXPECT_EQ(StrToInt(QStringLiteral("-2147483648")), -2147483647 - 1);
    EXPECT_EQ(StrToInt(QStringLiteral("+7")), 7);
    // A lone sign, an empty text, blanks, a hex prefix, an exponent and values one past either
    // 32-bit end must all be rejected.
    for (const char* bad : {"", "-", " 1", "1 ", "0x10", "2147483648", "-2147483649", "1e3"}) {
        EXPECT_THROW(StrToInt(QString::fromLatin1(bad)), ConversionError) << bad;
    }
}

}  // namespace
}  // namespace kalvo::update
