/*
 * Tests the query-text helpers: ParseQuery's single decoding pass, FullText's second decoding step
 * for stored values, and the UTF-8, control-character and HTML-escaping checks applied to uploaded
 * text.
 */
#include <gtest/gtest.h>

#include "server/QueryText.h"

namespace kalvo::server {
namespace {

TEST(QueryTextTest, ParseQueryDecodesEachValueOnce) {
    std::string error;
    const auto params =
        ParseQuery("user=a%2520b&mail=me%40x.org&plus=a+b&bad=%zz&empty=&flag", error);
    ASSERT_TRUE(params.has_value()) << error;
    // %2520 decodes once to %20, not to a blank. '+' stays a plus, and a malformed escape such as
    // %zz is kept as written.
    EXPECT_EQ(params->at("user"), "a%20b");
    EXPECT_EQ(params->at("mail"), "me@x.org");
    EXPECT_EQ(params->at("plus"), "a+b");
    EXPECT_EQ(params->at("bad"), "%zz");
    EXPECT_EQ(params->at("empty"), "");
    // A name with no '=' counts as present, with an empty value.
    EXPECT_EQ(params->at("flag"), "");

    // A repeated name fails the whole parse, and the error names the parameter in quotes.
    EXPECT_FALSE(ParseQuery("a=1&a=2", error).has_value());
    EXPECT_NE(error.find("'a'"), std::string::npos);
    EXPECT_FALSE(ParseQuery("=1", error).has_value());
}

TEST(QueryTextTest, FullTextUndoesOnlyTheSecondLevel) {
    // Escapes such as %20, %23 or %0A are decoded, while %25 and %40 stay as they are. So do a
    // trailing '%', a cut-off "%2" and literal characters.
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"}, {"%23%24", "#$"}, {"%0A", "\n"},      {"50%", "50%"},
        {"%25", "%25"},   {"%40", "%40"},   {"100%2", "100%2"}, {"@&=", "@&="},
    };
    for (const auto& [stored, full] : cases) {
        EXPECT_EQ(FullText(stored), full) << stored;
    }
}

TEST(QueryTextTest, Utf8Checks) {
    EXPECT_TRUE(
        IsValidUtf8("Gr\xC3\xBC\xC3\x9F"
                    "e \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // Each of these is refused: a byte that UTF-8 never uses, a lead byte with nothing after it,
    // an overlong form, an encoded surrogate, and a code point beyond the Unicode range.
    for (const char* bad : {"\xFF", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
    // The length counts characters, not bytes: a two-byte, a one-byte and a three-byte character
    // make 3.
    EXPECT_EQ(Utf8Length("\xC3\xBC"
                         "a\xE2\x82\xAC"),
              3u);
    EXPECT_TRUE(HasControlCharacters("a\tb"));
    // DEL counts as a control character, as do the bytes below 32. A blank and non-ASCII letters
    // do not.
    EXPECT_TRUE(HasControlCharacters("a\x7F"));
    EXPECT_FALSE(HasControlCharacters("a b\xC3\xBC"));
    EXPECT_EQ(HtmlEscape("<a href=\"x\">'&'</a>"),
              "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
}  // namespace kalvo::server
