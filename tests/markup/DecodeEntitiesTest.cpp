#include <gtest/gtest.h>

#include <set>

#include "markup/EntityTable.h"

namespace kalvo::markup {
namespace {

struct DecodeCase {
    const char16_t* text;
    const char16_t* shown;
};

TEST(DecodeEntities, ReplacesKnownEntitiesAndKeepsTheRestAsWritten) {
    const DecodeCase cases[] = {
        {u"&amp;", u"&"},
        {u"Tom &amp; Jerry", u"Tom & Jerry"},
        {u"a&nbsp;b", u"a b"},
        {u"&quot;&lt;&gt;", u"\"<>"},
        {u"&eacute;t&eacute;", u"\u00e9t\u00e9"},
        {u"&iexcl;&yuml;", u"\u00a1\u00ff"},
        {u"&#65;", u"A"},
        {u"&#x41;", u"A"},
        {u"&#X41;", u"A"},
        {u"&#065;", u"A"},
        {u"&#65", u"A"},     // the end of the text also ends a reference
        {u"&#65 B", u"AB"},  // a blank terminator belongs to the reference
        {u"&#9;", u" "},     // control codes show as a blank
        {u"&#160;", u" "},
        {u"&#937;", u"\u03a9"},  // above 255: the Unicode character of that number
        {u"&amp", u"&amp"},      // named entities need the ";"
        {u"&amp x", u"&amp x"},
        {u"&AMP;", u"&AMP;"},  // names are case-sensitive
        {u"&bogus;", u"&bogus;"},
        {u"&#1000;", u"&#1000;"},  // four digits
        {u"&#x1000;", u"&#x1000;"},
        {u"&#;", u"&#;"},  // no digits
        {u"&#x;", u"&#x;"},
        {u"&#12a;", u"&#12a;"},
        {u"&#xG1;", u"&#xG1;"},
        {u"&#-1;", u"&#-1;"},
        {u"&", u"&"},
        {u"&amp;amp;", u"&amp;"},  // the decoded character does not start a new entity
        {u"&x&amp;", u"&x&"},      // a rejected "&" does not hide the entity after it
    };
    for (const DecodeCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(DecodeEntities(text).toStdString(), QString::fromUtf16(c.shown).toStdString())
            << text.toStdString();
    }
}

TEST(EntityTable, HoldsTheFiveSpecialsThenEveryCodeFrom161To255) {
    std::set<std::string> names;
    for (const NamedEntity& entity : EntityTable) {
        const std::string name = entity.name;
        EXPECT_TRUE(name.front() == '&' && name.back() == ';') << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), EntityTable.size());
    for (std::size_t i = 5; i < EntityTable.size(); ++i) {
        EXPECT_EQ(EntityTable[i].code, static_cast<int>(156 + i)) << EntityTable[i].name;
    }
    // Every entry decodes to its own code.
    for (const NamedEntity& entity : EntityTable) {
        EXPECT_EQ(DecodeEntities(QString::fromLatin1(entity.name)),
                  QString(QChar(NumericCharMap(entity.code))))
            << entity.name;
    }
}

}  // namespace
}  // namespace kalvo::markup
