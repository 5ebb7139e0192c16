#include <gtest/gtest.h>

#include <stdexcept>

#include "update/UpdateIndex.h"

namespace kalvo::update {
namespace {

TEST(ReadUpdateIndex, KeepsTheLastTagOfAKindAndTheNotesWithTheirMarkUp) {
    const UpdateIndex index = ReadUpdateIndex(QStringLiteral(R"(
        <update version="1.0">
        <setup file="old.run" version="1.1.0.0" size="10">
        <SETUP File="new.run" VERSION="1.2.0.0" size="2048" ed25519="c2ln">
        <portable file="kalvo" version="1.2.0.0" size="many">
        <notes>
          Faster <b>benchmark</b>,<br>see <a href="http://x/">here</a> &amp; there.
        </notes>
        text outside the notes
    )"),
                                              umAuto);
    EXPECT_TRUE(index.setup.seen);
    EXPECT_EQ(index.setup.file, u"new.run");
    EXPECT_EQ(index.setup.version, u"1.2.0.0");
    EXPECT_EQ(index.setup.size, u"2048");
    EXPECT_EQ(index.setup.signature, u"c2ln");
    EXPECT_EQ(index.portable.file, u"kalvo");
    EXPECT_EQ(index.notes,
              u"Faster <b>benchmark</b>,<br>see <a href=\"http://x/\">here</a> & there.");
}

TEST(ReadUpdateIndex, ATagOfAKindNotAllowedIsPartOfTheNotes) {
    const QString text = QStringLiteral(
        "<notes>New: <portable file=\"p\" version=\"2.0.0.0\"> <setup file=\"s\" "
        "version=\"2.0.0.0\"></notes>");
    const UpdateIndex setupOnly = ReadUpdateIndex(text, umSetup);
    EXPECT_FALSE(setupOnly.portable.seen);
    EXPECT_TRUE(setupOnly.setup.seen);
    EXPECT_EQ(setupOnly.notes, u"New: <portable file=\"p\" version=\"2.0.0.0\">");

    const UpdateIndex portableOnly = ReadUpdateIndex(text, umPortable);
    EXPECT_TRUE(portableOnly.portable.seen);
    EXPECT_FALSE(portableOnly.setup.seen);
    EXPECT_EQ(portableOnly.notes, u"New:  <setup file=\"s\" version=\"2.0.0.0\">");
}

TEST(ReadUpdateIndex, AcceptsOnlyIndexVersionOnePointZero) {
    EXPECT_NO_THROW(ReadUpdateIndex(QStringLiteral("<UPDATE VERSION=1.0>"), umAuto));
    EXPECT_NO_THROW(ReadUpdateIndex(QStringLiteral("<setup file=a version=1.0.0.0>"), umAuto));
    for (const char* tag : {"<update version=\"1.1\">", "<update version=\"1.00\">", "<update>",
                            "<update version=\"1.0\"><update version=\"2.0\">"}) {
        try {
            ReadUpdateIndex(QString::fromLatin1(tag), umAuto);
            ADD_FAILURE() << tag << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid or unsupported Index version specified") << tag;
        }
    }
}

TEST(ChooseIndexEntry, PrefersTheKindThatFitsThisCopy) {
    UpdateIndex both;
    both.setup = {true, "setup.run", "2.0.0.0", "100", "sig-s"};
    both.portable = {true, "kalvo", "2.1.0.0", "x", "sig-p"};
    UpdateIndex setupOnly;
    setupOnly.setup = both.setup;
    UpdateIndex portableOnly;
    portableOnly.portable = both.portable;
    UpdateIndex setupWithoutFile;
    setupWithoutFile.setup = {true, "", "2.0.0.0", "", ""};
    setupWithoutFile.portable = both.portable;

    enum Kind { none, setup, portable };
    const struct {
        const char* name;
        const UpdateIndex& index;
        TMyUpdateMode mode;
        bool installed;
        Kind expected;
    } cases[] = {
        {"installed, auto", both, umAuto, true, setup},
        {"portable copy, auto", both, umAuto, false, portable},
        {"installed, auto, only a program file", portableOnly, umAuto, true, portable},
        {"portable copy, auto, only an installer", setupOnly, umAuto, false, setup},
        {"installed, auto, installer without a file", setupWithoutFile, umAuto, true, portable},
        {"installed, setup only", both, umSetup, true, setup},
        {"portable copy, setup only", both, umSetup, false, none},
        {"portable copy, portable only", both, umPortable, false, portable},
        {"installed, portable only", both, umPortable, true, none},
        {"empty index", UpdateIndex{}, umAuto, true, none},
    };
    for (const auto& c : cases) {
        const FoundEntry found = ChooseIndexEntry(c.index, c.mode, c.installed);
        switch (c.expected) {
            case none:
                EXPECT_FALSE(found.Found()) << c.name;
                break;
            case setup:
                EXPECT_TRUE(found.Found()) << c.name;
                EXPECT_FALSE(found.portable) << c.name;
                EXPECT_EQ(found.file, u"setup.run") << c.name;
                EXPECT_EQ(found.size, 100) << c.name;
                EXPECT_EQ(found.signature, u"sig-s") << c.name;
                break;
            case portable:
                EXPECT_TRUE(found.Found()) << c.name;
                EXPECT_TRUE(found.portable) << c.name;
                EXPECT_EQ(found.file, u"kalvo") << c.name;
                EXPECT_EQ(found.version, u"2.1.0.0") << c.name;
                EXPECT_EQ(found.size, 0) << c.name;  // "x" is not a number
                break;
        }
    }
}

TEST(IndexFileName, TakesTheTitleWhenNoNameIsSet) {
    EXPECT_EQ(IndexFileName(QString(), QStringLiteral("Kalvo")), u"Kalvo.xml");
    EXPECT_EQ(IndexFileName(QString(), QStringLiteral("My App_2")), u"My-App-2.xml");
    EXPECT_EQ(IndexFileName(QStringLiteral("other"), QStringLiteral("Kalvo")), u"other.xml");
    EXPECT_EQ(DropFileExtension(QStringLiteral("Kalvo.xml")), u"Kalvo");
    EXPECT_EQ(DropFileExtension(QStringLiteral("a.b.xml")), u"a.b");
    EXPECT_EQ(DropFileExtension(QStringLiteral("dir.d/name")), u"dir.d/name");
}

}  // namespace
}  // namespace kalvo::update
