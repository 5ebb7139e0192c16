/*
 * Tests THyperParse, which splits mark-up text into an ordered list of runs. Each run is either
 * plain text or a tag with an upper-cased name and its attributes, and entities are decoded only
 * after the split. Runs flattens one parse into a single line, so each case compares as one
 * string. Other tests cover case-insensitive attribute lookup, replacing and clearing the text,
 * the callback made every 512 characters, and random input that must never give control
 * characters, or brackets inside a tag.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <random>

#include "markup/THyperParse.h"

namespace kalvo::markup {
namespace {

// The runs of a parse in one line: "P:text" for plain runs, "T:NAME" and its attributes as
// "[name=value]" for tags.
QString Runs(const QString& text) {
    // A fresh parser on each call, so runs from an earlier text cannot leak in.
    THyperParse parser;
    parser.SetText(text);
    QStringList runs;
    // Count and Items give the runs in text order.
    for (int i = 0; i < parser.Count(); ++i) {
        const THtmlInfo& run = parser.Items(i);
        if (!run.IsTag) {
            runs << QStringLiteral("P:") + run.Text;
            continue;
        }
        QString tag = QStringLiteral("T:") + run.TagName;
        for (const THtmlParameter& param : run.Params) {
            // Comment tags, whose names start with "!--", are shown by each parameter's raw text
            // because their words have no name/value split; other tags show name=value, with an
            // empty value for a bare attribute such as "b" in "<a <b>".
            tag += run.TagName.startsWith(u"!--")
                       ? QStringLiteral("[%1]").arg(param.Raw)
                       : QStringLiteral("[%1=%2]").arg(param.Name, param.Value);
        }
        runs << tag;
    }
    return runs.join(u" | ");
}

struct ParseCase {
    const char16_t* text;
    const char16_t* runs;
};

// In the first case "&Web Update" stays as written because "&W" starts no known entity, and
// attribute names keep their case while tag names are upper-cased.
TEST(THyperParse, SplitsTextIntoPlainRunsAndTags) {
    const ParseCase cases[] = {
        {u"<b>Kalvo</b> (1.0, <a href=#update>&Web Update</a>)",
         u"T:B | P:Kalvo | T:/B | P: (1.0,  | T:A[href=#update] | P:&Web Update | T:/A | P:)"},
        {u"a\r\nb\tc", u"P:abc"},  // control characters are never kept
        {u"\r\n<br>", u"T:BR"},
        {u"x>y", u"P:x | P:y"},   // a lone ">" ends the plain run
        {u"<a <b>", u"T:A[b=]"},  // "<" inside a tag is dropped
        {u"a<b", u"P:a | T:B"},   // an unclosed tag ends with the text
        {u"<>", u"T:"},
        {u"<font>", u"T:FONT"},
        {u"<!-- note -->", u"T:!--[note]"},
        {u"<!--a b-c--->", u"T:!--A[a b-c]"},
        {u"&lt;b&gt;", u"P:<b>"},  // entities are decoded after the split
        {u"<a href=\"a b=c\" target=_blank>", u"T:A[href=a b=c][target=_blank]"},
        {u"<a href=a b>", u"T:A[href=a][b=]"},  // an unquoted value ends at the blank
        {u"<a href=\"open", u"T:A[href=open]"},
        {u"<P   ALIGN=x  >", u"T:P[ALIGN=x]"},
        {u"<a href= x>", u"T:A[href=][x=]"},
    };
    // Each expected string has the Runs format, so a failure prints the whole split of the text.
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(Runs(text).toStdString(), QString::fromUtf16(c.runs).toStdString());
    }
}

TEST(THyperParse, GetParamIgnoresCaseAndTakesTheFirstMatch) {
    THyperParse parser;
    // HREF appears twice in different cases, so lookup must pick the first; the quotes stay in the
    // raw text but not in the value.
    parser.SetText(u"<A HREF=\"#help\" href=second Target=_top>"_qs);
    ASSERT_EQ(parser.Count(), 1);
    const THtmlInfo& tag = parser.Items(0);
    // A tag run's Text is everything between the brackets, with the name not upper-cased.
    EXPECT_EQ(tag.Text, u"A HREF=\"#help\" href=second Target=_top"_qs);
    EXPECT_EQ(tag.Params.at(0).Raw, u"HREF=\"#help\""_qs);
    EXPECT_EQ(tag.GetParam(u"href"), u"#help"_qs);
    EXPECT_EQ(tag.GetParam(u"TARGET"), u"_top"_qs);
    // An absent attribute gives an empty QString, not an error.
    EXPECT_EQ(tag.GetParam(u"title"), QString());
}

TEST(THyperParse, AssigningANewTextReplacesTheRuns) {
    THyperParse parser;
    parser.SetText(u"<b>one</b>"_qs);
    // SetText replaces the runs rather than appending: the three runs of the earlier text are
    // gone.
    parser.SetText(u"two"_qs);
    ASSERT_EQ(parser.Count(), 1);
    EXPECT_EQ(parser.Items(0).Text, u"two"_qs);
    EXPECT_EQ(parser.Text(), u"two"_qs);
    // Clear leaves no runs.
    parser.Clear();
    EXPECT_EQ(parser.Count(), 0);
}

TEST(THyperParse, LetsPendingMessagesRunEvery512Characters) {
    const struct {
        qsizetype length;
        int calls;
    } cases[] = {{511, 0}, {512, 1}, {1023, 1}, {1024, 2}, {1600, 3}};
    for (const auto& c : cases) {
        int calls = 0;
        // The callback is given at construction, and every call has been made by the time SetText
        // returns, so calls can be checked right after it.
        THyperParse parser([&calls] { ++calls; });
        parser.SetText(QString(c.length, u'x'));
        EXPECT_EQ(calls, c.calls) << c.length;
    }
}

// Random characters, with the mark-up's own characters over-represented, must always parse to
// runs without control characters and tags without brackets.
TEST(THyperParse, SurvivesRandomInput) {
    // A fixed seed gives every run the same 500 inputs, so a failure repeats.
    std::mt19937 random(20240601);
    const char16_t special[] = {u'<', u'>', u'&', u'#', u';', u' ', u'"', u'=', u'x', u'!', u'-'};
    std::uniform_int_distribution<int> length(0, 3000);
    // Kind 0 draws any 16-bit unit, kind 1 a value up to 255, and kinds 2 and 3 a mark-up
    // character, so about half of all characters are mark-up.
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<int> anyUnit(0, 0xFFFF);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> pick(0, std::size(special) - 1);
    // One parser is reused across all rounds, so each SetText also replaces the runs of the round
    // before.
    THyperParse parser;
    for (int round = 0; round < 500; ++round) {
        // Qt::Uninitialized leaves the contents unset; every character is assigned below before
        // parsing, and a length of 0 covers empty text.
        QString text(length(random), Qt::Uninitialized);
        for (QChar& c : text) {
            switch (kind(random)) {
                case 0:
                    c = QChar(static_cast<char16_t>(anyUnit(random)));
                    break;
                case 1:
                    c = QChar(static_cast<char16_t>(byte(random)));
                    break;
                default:
                    c = QChar(special[pick(random)]);
                    break;
            }
        }
        parser.SetText(text);
        for (int i = 0; i < parser.Count(); ++i) {
            const THtmlInfo& run = parser.Items(i);
            for (const QChar c : run.Text) {
                // Any unit below 32, a control character, fails the check, in plain runs and in
                // tags alike.
                ASSERT_GE(c.unicode(), 32) << "round " << round;
            }
            if (run.IsTag) {
                // A tag's text must never hold either bracket: a "<" inside a tag is dropped and a
                // ">" ends it.
                ASSERT_FALSE(run.Text.contains(u'<') || run.Text.contains(u'>'));
            }
        }
    }
}

}  // namespace
}  // namespace kalvo::markup
