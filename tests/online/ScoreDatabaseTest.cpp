/*
 * Tests the INI reader and LoadScoreDatabase, which reads sections [Item_0] up to [Item_<Count-1>]
 * of a downloaded score database and passes each decoded record to a callback. The local Load
 * helper gathers those records and turns any thrown exception into its message, so a test can
 * check both how many records arrived before a failure and what the failure said. Records from
 * older versions are skipped unless obsolete items are shown, numbers are parsed strictly and
 * rounded, and text fields are percent-decoded.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <vector>

#include "online/IniDocument.h"
#include "online/ScoreDatabase.h"
#include "update/ProgramVersion.h"
#include "update/VersionCompare.h"

namespace kalvo::online {
namespace {

// The program's own version as passed to the loader; records with no version field take it and so
// count as current.
const QString kOwnVersion = QStringLiteral("2.0.0.0");

// Records of `document` and the error that stopped the loading (empty when none).
std::pair<std::vector<OnlineResultItem>, std::string> Load(const QByteArray& document,
                                                           bool showObsolete = false) {
    std::vector<OnlineResultItem> items;
    std::string error;
    try {
        LoadScoreDatabase(IniDocument(document), showObsolete, kOwnVersion,
                          [&](OnlineResultItem item) { items.push_back(std::move(item)); });
    } catch (const std::exception& e) {
        error = e.what();
    }
    return {items, error};
}

// Section and key names match whatever their case, blanks around names and values are trimmed, and
// one pair of matching quotes is removed while mismatched quotes stay. Only the first '=' splits a
// line, lines starting with ';' and lines without '=' are ignored, and the first copy of a
// repeated key or section wins ("3" over "9", "quoted" over "second").
TEST(IniDocumentTest, NamesIgnoreCaseValuesLoseBlanksAndQuotes) {
    const IniDocument document(
        "; comment\r\n[main]\r\n  COUNT = 3 \r\n;name=commented\r\n[Item_0]\r\n"
        "a=\"quoted\"\r\nb='single'\r\nc=\"mismatched'\r\nd = x = y\r\na=second\r\n"
        "junk line\r\n[Main]\r\ncount=9\r\n");
    EXPECT_EQ(document.Value(u"Main"_qs, u"Count"_qs, {}), u"3"_qs);
    EXPECT_EQ(document.Value(u"ITEM_0"_qs, u"a"_qs, {}), u"quoted"_qs);
    EXPECT_EQ(document.Value(u"Item_0"_qs, u"b"_qs, {}), u"single"_qs);
    EXPECT_EQ(document.Value(u"Item_0"_qs, u"c"_qs, {}), u"\"mismatched'"_qs);
    EXPECT_EQ(document.Value(u"Item_0"_qs, u"d"_qs, {}), u"x = y"_qs);
    EXPECT_EQ(document.Value(u"Item_0"_qs, u"name"_qs, u"none"_qs), u"none"_qs);
    EXPECT_EQ(document.Value(u"Item_1"_qs, u"a"_qs, u"none"_qs), u"none"_qs);

    // Values are cut to 2047 characters, so a 3000-character value comes back at that length.
    const IniDocument longValue("[S]\nk=" + QByteArray(3000, 'v') + "\n");
    EXPECT_EQ(longValue.Value(u"S"_qs, u"k"_qs, {}).size(), 2047);
}

// The percent-decoded cpu text loses its "(R)" and "(TM)" marks, its doubled blank and its " @
// 2.40GHz" tail. The score 1234.5 rounds to 1234, the speed 2933.4 gives mhz "2933" and ghz
// "2.93", "%2D" decodes to '-', and shownValue stays "0" until a view is applied.
TEST(ScoreDatabaseTest, RecordHoldsDecodedRoundedFields) {
    const auto [items, error] = Load(
        "[Main]\nCount=1\n[Item_0]\nkalvo=1.2.0.7\nscore=1234.5\ncores=4\nthreads=8\n"
        "speed=2933.4\ncpu=Intel(R)%20Core(TM)2%20CPU%20%206600%20@%202.40GHz\nuser=a%20b\n"
        "mail=ann@x.org\ntime=45659.5\nhost=lab%2Dpc\nvendor=0\nid=17\n");
    ASSERT_EQ(error, "");
    ASSERT_EQ(items.size(), 1u);
    const OnlineResultItem& item = items[0];
    EXPECT_EQ(item.name, u"Intel Core2 CPU 6600"_qs);
    EXPECT_EQ(item.shownValue, u"0"_qs);
    EXPECT_EQ(item.score, u"1234"_qs);
    EXPECT_EQ(item.cores, u"4"_qs);
    EXPECT_EQ(item.ghz, u"2.93"_qs);
    EXPECT_EQ(item.user, u"a b"_qs);
    EXPECT_EQ(item.mail, u"ann@x.org"_qs);
    EXPECT_EQ(item.time, u"45659.5"_qs);
    EXPECT_EQ(item.version, u"1.2.0.7"_qs);
    EXPECT_EQ(item.host, u"lab-pc"_qs);
    EXPECT_EQ(item.threads, u"8"_qs);
    EXPECT_EQ(item.vendor, u"0"_qs);
    EXPECT_EQ(item.id, u"17"_qs);
    EXPECT_EQ(item.mhz, u"2933"_qs);
}

// Halves round to the even neighbour, 1234.5 to 1234, 1235.5 to 1236 and 0.5 to 0, while any value
// past the half, such as 2.5000001, rounds up.
TEST(ScoreDatabaseTest, RoundingIsHalvesToEven) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "1234"}, {"1235.5", "1236"}, {"0.5", "0"}, {"2.5000001", "3"}, {"7", "7"}};
    for (const auto& [score, rounded] : cases) {
        const auto [items, error] =
            Load(QByteArray("[Main]\nCount=1\n[Item_0]\nscore=") + score + "\n");
        ASSERT_EQ(items.size(), 1u) << score << error;
        EXPECT_EQ(items[0].score, QString::fromLatin1(rounded)) << score;
    }
}

// An empty document, a Count that is zero, negative or not a number, or a missing [Main] all give
// no records and no error, and item sections beyond Count are never read.
TEST(ScoreDatabaseTest, EmptyDocumentsGiveNoRecords) {
    for (const char* document : {"", "[Main]\nCount=0\n[Item_0]\nscore=5\n", "[Item_0]\nscore=5\n",
                                 "[Main]\nCount=many\n[Item_0]\n", "[Main]\nCount=-3\n"}) {
        const auto [items, error] = Load(document);
        EXPECT_TRUE(items.empty()) << document;
        EXPECT_EQ(error, "") << document;
    }
}

// Count decides how many records are made: Item_1 to Item_3 are absent, yet each still gives a
// record named after its section, with score "0", one core and one thread, mhz "0" and the own
// version.
TEST(ScoreDatabaseTest, MissingSectionsGiveDefaultRecords) {
    const auto [items, error] = Load("[Main]\nCount=4\n[Item_0]\nscore=10\n");
    ASSERT_EQ(items.size(), 4u) << error;
    const OnlineResultItem& missing = items[3];
    EXPECT_EQ(missing.name, u"Item_3"_qs);
    EXPECT_EQ(missing.score, u"0"_qs);
    EXPECT_EQ(missing.cores, u"1"_qs);
    EXPECT_EQ(missing.threads, u"1"_qs);
    EXPECT_EQ(missing.mhz, u"0"_qs);
    EXPECT_EQ(missing.version, kOwnVersion);
    EXPECT_EQ(missing.user, QString());
}

TEST(ScoreDatabaseTest, OlderVersionsAreListedOnlyWithObsoleteItems) {
    const QByteArray document =
        "[Main]\nCount=4\n[Item_0]\nkalvo=1.1.1.74\n[Item_1]\nkalvo=1.1.1.75\n"
        "[Item_2]\nkalvo=2.0.0.0\n[Item_3]\ncpu=own%20version\n";
    const auto [listed, error] = Load(document);
    ASSERT_EQ(error, "");
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, u"Item_1"_qs);
    EXPECT_EQ(listed[2].name, u"own version"_qs);
    EXPECT_EQ(Load(document, true).first.size(), 4u);
}

TEST(ScoreDatabaseTest, ThisProgramsOwnSubmissionsAreNotObsolete) {
    // A score this program publishes carries its version; hidden as obsolete, it would never
    // show on the Online Results page.
    EXPECT_GE(update::CompareVersions(update::ProgramVersion(),
                                      QString::fromUtf16(kMinimumListedVersion)),
              0)
        << update::ProgramVersion().toStdString();
}

// Each document fails at Item_1 after Item_0 was delivered, so exactly one record arrives. The
// rejected values are letters in a number, a decimal comma, "nan", "1e300" and a two-part version.
TEST(ScoreDatabaseTest, BadNumberOrVersionStopsLoadingAndKeepsEarlierRecords) {
    struct Case {
        QByteArray document;
        bool showObsolete;
        const char* error;
    };
    const Case cases[] = {
        {"[Main]\nCount=3\n[Item_0]\n[Item_1]\nscore=12x\n", false,
         "'12x' is not a valid floating point value"},
        // The numbers are read before an obsolete item is skipped.
        {"[Main]\nCount=3\n[Item_0]\n[Item_1]\nkalvo=1.0.0.0\nspeed=fast\n", false,
         "'fast' is not a valid floating point value"},
        {"[Main]\nCount=3\n[Item_0]\n[Item_1]\ncores=1,5\n", true,
         "'1,5' is not a valid floating point value"},
        {"[Main]\nCount=3\n[Item_0]\n[Item_1]\nthreads=nan\n", true,
         "'nan' is not a valid floating point value"},
        {"[Main]\nCount=3\n[Item_0]\n[Item_1]\nscore=1e300\n", true,
         "'1e300' is not a valid floating point value"},
        {"[Main]\nCount=3\n[Item_0]\n[Item_1]\nkalvo=1.2\n", false, "is not a valid"},
    };
    for (const Case& c : cases) {
        const auto [items, error] = Load(c.document, c.showObsolete);
        EXPECT_EQ(items.size(), 1u) << c.document.constData();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// With a German default locale the document's dot decimals still parse (1234.5 rounds to 1234),
// while ghz is written with the locale's comma as "2,93". The default is reset before any ASSERT,
// since a failing ASSERT returns at once and would leave German in place for later tests.
TEST(ScoreDatabaseTest, NumbersFollowTheUsersDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German));
    const auto [items, error] = Load("[Main]\nCount=1\n[Item_0]\nscore=1234.5\nspeed=2933\n");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_EQ(items.size(), 1u) << error;
    EXPECT_EQ(items[0].score, u"1234"_qs);
    EXPECT_EQ(items[0].ghz, u"2,93"_qs);
}

}  // namespace
}  // namespace kalvo::online
