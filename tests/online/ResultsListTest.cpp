/*
 * Tests the results list's sorting, selection and score views, plus the details text built for a
 * chosen result. Rows go in through Add, and ApplyScoreView or SetView then sorts them and fills
 * each row's shownValue, so order checks read Rows() only after one of those calls. ColumnClick
 * reverses the direction on the current column and starts ascending on a new one, and Clear brings
 * back score descending. The helpers build items whose counts default to one and list the names in
 * display order.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "online/ResultDetails.h"
#include "online/ResultsList.h"

namespace kalvo::online {
namespace {

// Sets only name, score, cores and threads, and every other field keeps its default; counts of "1"
// make the per-core and per-thread views divide by one.
OnlineResultItem Item(const char* name, const char* score, const char* cores = "1",
                      const char* threads = "1") {
    OnlineResultItem item;
    item.name = QString::fromUtf8(name);
    item.score = QString::fromLatin1(score);
    item.cores = QString::fromLatin1(cores);
    item.threads = QString::fromLatin1(threads);
    return item;
}

// Reads the names in the list's current display order, so order checks compare against a plain
// QStringList.
QStringList Names(const ResultsList& list) {
    QStringList names;
    for (const ResultRow& row : list.Rows()) {
        names << row.item.name;
    }
    return names;
}

TEST(ResultsListTest, ColumnClicksSortBothWays) {
    ResultsList list;
    list.Add(Item("beta", "20"));
    list.Add(Item("Alpha", "300"));
    list.Add(Item("gamma", "100"));
    // Scores compare as numbers: as text "100" would sort below "20", yet gamma (100) ends up
    // above beta (20).
    list.ApplyScoreView();
    EXPECT_EQ(Names(list), QStringList({"Alpha", "gamma", "beta"}));  // highest first

    // A fresh list is sorted by score, highest first: a click on that header turns it round.
    list.ColumnClick(1);
    EXPECT_EQ(Names(list), QStringList({"beta", "gamma", "Alpha"}));
    list.ColumnClick(1);
    EXPECT_EQ(Names(list), QStringList({"Alpha", "gamma", "beta"}));
    // A click on another column, the name, starts ascending, and names fold case, so "Alpha" comes
    // before "beta".
    list.ColumnClick(0);
    EXPECT_EQ(Names(list), QStringList({"Alpha", "beta", "gamma"}));
    // A second click on the same name column reverses it to descending.
    list.ColumnClick(0);
    EXPECT_EQ(Names(list), QStringList({"gamma", "beta", "Alpha"}));

    // Clear resets the sort to the score column (1), descending, whatever column was chosen
    // before.
    list.Clear();
    EXPECT_EQ(list.SortColumn(), 1);
    EXPECT_FALSE(list.SortAscending());
}

TEST(ResultsListTest, NameComparisonFoldsAsciiOnly) {
    // Only ASCII letters fold: "abc" equals "ABC", "ab" is a prefix and sorts first, and the
    // accented pair U+00E9/U+00C9 stays unequal.
    EXPECT_EQ(CompareNames(u"abc"_qs, u"ABC"_qs), 0);
    EXPECT_LT(CompareNames(u"ab"_qs, u"ABC"_qs), 0);
    EXPECT_GT(CompareNames(u"a_"_qs, u"ab"_qs), 0) << "'_' (95) comes after 'B' (66)";
    EXPECT_NE(CompareNames(QString(QChar(0xE9)), QString(QChar(0xC9))), 0);
}

// Every row whose name matches the own processor name, whatever its case, gets own set. After the
// score sort the order is Other 900, the 500 row, then the 100 row, and the 100 row stays selected
// because it was the first own row added; so Selected is 2.
TEST(ResultsListTest, FirstOwnProcessorRowIsSelected) {
    ResultsList list;
    list.SetOwnProcessorName(u"Intel Core2 CPU 6600"_qs);
    list.Add(Item("Other", "900"));
    list.Add(Item("intel core2 cpu 6600", "100"));
    list.Add(Item("INTEL CORE2 CPU 6600", "500"));
    EXPECT_FALSE(list.Rows()[0].own);
    EXPECT_TRUE(list.Rows()[1].own);
    EXPECT_TRUE(list.Rows()[2].own);
    list.ApplyScoreView();
    ASSERT_NE(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.SelectedItem()->score, u"100"_qs) << "the selection follows its row";
    EXPECT_EQ(list.Selected(), 2);
}

// PerCore divides the score by cores and PerThread by threads, with a zero count taken as one. Per
// core: a 12000/4=3000, b 5000/1=5000, c 700/1=700, so the order is b, a, c, and row 1 shows
// "3,000.0" with the English grouping set in main. Per thread, b's 5000/2=2500 heads the list.
TEST(ResultsListTest, PerCoreAndPerThreadViews) {
    ResultsList list;
    list.Add(Item("a", "12000", "4", "8"));
    list.Add(Item("b", "5000", "1", "2"));
    list.Add(Item("c", "700", "0", "0"));
    list.SetView(ScoreView::PerCore);
    EXPECT_EQ(list.ScoreCaption(), u"Per Core"_qs);
    EXPECT_EQ(Names(list), QStringList({"b", "a", "c"}));
    EXPECT_EQ(list.Rows()[1].item.shownValue, u"3,000.0"_qs);
    // ParseSortValue reads the shown text back without its group separator, so rows sort by the
    // same value they display.
    EXPECT_EQ(ParseSortValue(list.Rows()[1].item.shownValue), 3000.0);
    EXPECT_EQ(list.Rows()[2].item.shownValue, u"700.0"_qs) << "a count of 0 counts as 1";
    list.SetView(ScoreView::PerThread);
    EXPECT_EQ(list.ScoreCaption(), u"Per Thread"_qs);
    EXPECT_EQ(list.Rows()[0].item.shownValue, u"2,500.0"_qs);
    list.SetView(ScoreView::Score);
    // Back on the plain score view the order is score descending again: a 12000, b 5000, c 700.
    EXPECT_EQ(Names(list), QStringList({"a", "b", "c"}));
    // The leading number of a text is taken and text with no number gives 0, so speed texts and
    // "n/a" can still be sorted.
    EXPECT_EQ(ParseSortValue(u"2.93GHz or more"_qs), 2.93);
    EXPECT_EQ(ParseSortValue(u"n/a"_qs), 0.0);
}

TEST(ResultsListTest, RemovingSelectsTheNextOrTheNewLastRow) {
    ResultsList list;
    for (const char* score : {"30", "20", "10"}) {
        list.Add(Item(score, score));
    }
    list.ApplyScoreView();
    // Row 1 holds "20" after the descending sort; removing it moves "10" into index 1, which then
    // stays selected.
    list.Select(1);
    list.RemoveSelected();
    EXPECT_EQ(list.SelectedItem()->name, u"10"_qs);
    list.RemoveSelected();  // the last row: the new last one is selected
    EXPECT_EQ(list.SelectedItem()->name, u"30"_qs);
    list.RemoveSelected();
    // With no rows left the selection is -1 and SelectedItem gives null, which DescribeResult
    // turns into a prompt with its buttons hidden.
    EXPECT_EQ(list.Selected(), -1);
    EXPECT_EQ(DescribeResult(list.SelectedItem(), true).name,
              u"(select an item to see its details)"_qs);
    EXPECT_FALSE(DescribeResult(nullptr, true).buttonsVisible);
}

// Load throws at Item_2's "bad" score and the exception passes out, but the two records read
// before it stay in the list, already sorted (9 before 5). Records without a cpu field are named
// after their section.
TEST(ResultsListTest, LoadErrorKeepsSortedRowsAndPassesOn) {
    ResultsList list;
    const QByteArray document =
        "[Main]\nCount=3\n[Item_0]\nscore=5\n[Item_1]\nscore=9\n[Item_2]\nscore=bad\n";
    EXPECT_THROW(list.Load(document, true, u"2.0.0.0"_qs), std::runtime_error);
    EXPECT_EQ(Names(list), QStringList({"Item_1", "Item_0"}));
    EXPECT_EQ(list.Rows()[0].item.shownValue, u"9"_qs);
}

// With no user or host the owner reads "Anonymous @ Unknown", a missing id gives "#0", an empty
// thread count shows "1", and a missing version or time shows "Unknown"; the speed joins ghz and
// mhz as "<ghz>GHz or <mhz>MHz".
TEST(ResultDetailsTest, DefaultsAndTheDeleteRule) {
    OnlineResultItem item = Item("Intel Core2 CPU 6600", "4321", "2", "");
    item.ghz = u"2.93"_qs;
    item.mhz = u"2933"_qs;
    ResultDetails details = DescribeResult(&item, true);
    EXPECT_EQ(details.owner, u"Anonymous @ Unknown"_qs);
    EXPECT_EQ(details.index, u"#0"_qs);
    EXPECT_EQ(details.speed, u"2.93GHz or 2933MHz"_qs);
    EXPECT_EQ(details.threads, u"1"_qs);
    EXPECT_EQ(details.version, u"Unknown"_qs);
    EXPECT_EQ(details.date, u"Unknown"_qs);
    EXPECT_TRUE(details.buttonsVisible);
    EXPECT_FALSE(details.deleteEnabled) << "no e-mail address";

    // With user, mail and host set, the owner becomes a mailto link around the user name followed
    // by " @ host", and the hint is the bare mail address.
    item.user = u"Ann"_qs;
    item.mail = u"ann@x.org"_qs;
    item.host = u"lab"_qs;
    item.id = u"17"_qs;
    details = DescribeResult(&item, true);
    EXPECT_EQ(details.owner, u"<a href=\"mailto:ann@x.org\">Ann</a> @ lab"_qs);
    EXPECT_EQ(details.ownerHint, u"ann@x.org"_qs);
    EXPECT_TRUE(details.deleteEnabled);
    EXPECT_FALSE(DescribeResult(&item, false).deleteEnabled) << "only in My Submissions";
}

// OwnerMarkup escapes &, <, > and double quotes in both the name and the mail before it builds the
// link, so a quote in the mail cannot end the href attribute and a tag in the name stays plain
// text.
TEST(ResultDetailsTest, ServerTextCannotAddOrRedirectLinks) {
    const QString owner =
        OwnerMarkup(u"<a href=\"http://evil\">x</a>"_qs, u"a\"><a href=\"http://evil"_qs);
    EXPECT_EQ(owner,
              u"<a href=\"mailto:a&quot;&gt;&lt;a href=&quot;http://evil\">&lt;a "
              "href=&quot;http://evil&quot;&gt;x&lt;/a&gt;</a>"_qs);
    EXPECT_EQ(MarkupText(u"R&D <b>"_qs), u"R&amp;D &lt;b&gt;"_qs);

    // IsSafeExternalLink gives true for mailto, http and https in any letter case, and false for
    // file, javascript, other schemes and empty text.
    const std::pair<const char*, bool> links[] = {
        {"mailto:a@b.c", true},
        {"http://x", true},
        {"HTTPS://x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"x-app:run", false},
        {"", false},
    };
    for (const auto& [uri, safe] : links) {
        EXPECT_EQ(IsSafeExternalLink(QString::fromLatin1(uri)), safe) << uri;
    }
}

// DayNumberText reads a day count, the same count that SubmissionTest checks, and prints the date
// in the default locale's short format; a fraction adds the time of day, .75 being eighteen hours.
// Empty text, words, "1e300" and "nan" all give "Unknown".
TEST(ResultDetailsTest, DayNumbersAsLocalDates) {
    const QLocale locale;
    EXPECT_EQ(DayNumberText(u"45659"_qs), locale.toString(QDate(2025, 1, 2), QLocale::ShortFormat));
    const QString withTime = DayNumberText(u"45659.75"_qs);
    EXPECT_TRUE(withTime.startsWith(locale.toString(QDate(2025, 1, 2), QLocale::ShortFormat)));
    EXPECT_TRUE(withTime.contains(u"6:00:00"_qs)) << withTime.toStdString();
    for (const char* bad : {"", "soon", "1e300", "nan"}) {
        EXPECT_EQ(DayNumberText(QString::fromLatin1(bad)), u"Unknown"_qs) << bad;
    }
}

}  // namespace
}  // namespace kalvo::online
