/*
 * Tests the query helpers: the 256-entry table of bytes that get escaped, EncodeQueryPair's
 * "name=value" output, DecodeQueryText's single decoding pass, and TrimControls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "online/QueryEscaping.h"

namespace kalvo::online {
namespace {

TEST(QueryEscapingTest, EscapeSetHoldsExactlyTheListedBytes) {
    const auto& set = QueryEscapeSet();
    // The passing list holds 26 + 26 + 10 + 9 = 71 characters, which leaves 256 − 71 = 185 escaped
    // bytes.
    EXPECT_EQ(std::count(set.begin(), set.end(), true), 185);
    const QByteArray passing =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"'()*-._";
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(set[static_cast<std::size_t>(b)], !passing.contains(static_cast<char>(b))) << b;
    }
}

TEST(QueryEscapingTest, EncodeEscapesTheBytesBelowPercentTwice) {
    // A byte below '%' is escaped and its '%' escaped again, so a blank becomes %20 and then
    // %2520; '%' and the escaped bytes above it are escaped once.
    const std::pair<QString, QString> cases[] = {
        {u"a b"_qs, u"user=a%2520b"_qs},
        {u"50%"_qs, u"user=50%25"_qs},
        {u"me@x.org"_qs, u"user=me%40x.org"_qs},
        {u"#$"_qs, u"user=%2523%2524"_qs},
        {u"\t"_qs, u"user=%2509"_qs},
        {u"&=+/"_qs, u"user=%26%3D%2B%2F"_qs},
        {QString(QChar(233)), u"user=%C3%A9"_qs},  // UTF-8 bytes, each above 127
        {u"Az09!\"'()*-._"_qs, u"user=Az09!\"'()*-._"_qs},
        {QString(), u"user="_qs},
    };
    for (const auto& [value, encoded] : cases) {
        EXPECT_EQ(EncodeQueryPair(u"user"_qs, value), encoded) << value.toStdString();
    }
}

TEST(QueryEscapingTest, DecodeIsOnePass) {
    // A "%" without two hex digits after it is dropped, and whatever follows is kept: "%zz1" gives
    // "1".
    const std::pair<QString, QString> cases[] = {
        {u"a%20b"_qs, u"a b"_qs},
        {u"%2520"_qs, u"%20"_qs},
        {u"100%%"_qs, u"100%"_qs},
        {u"abc%"_qs, u"abc"_qs},
        {u"a%4"_qs, u"a"_qs},
        {u"%zz1"_qs, u"1"_qs},
        {u"%c3%a9"_qs, QString(QChar(233))},
        {u"plain"_qs, u"plain"_qs},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(DecodeQueryText(text), decoded) << text.toStdString();
    }
}

TEST(QueryEscapingTest, TrimControlsDropsBlanksAndControlCharacters) {
    // Only the ends are trimmed, so inner blanks stay, and an all-blank text gives an empty
    // string.
    EXPECT_EQ(TrimControls(u" \t Ann  \r\n"_qs), u"Ann"_qs);
    EXPECT_EQ(TrimControls(u"\x01 a b \x1f"_qs), u"a b"_qs);
    EXPECT_EQ(TrimControls(u"   "_qs), QString());
}

}  // namespace
}  // namespace kalvo::online
