#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>

#include "update/ProgramVersion.h"
#include "update/VersionCompare.h"

namespace kalvo::update {
namespace {

TEST(ProgramVersion, IsFourNumbersThatCompareEqualToThemselves) {
    const QString version = ProgramVersion();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_EQ(CompareVersions(version, version), 0);
    // An empty found version never counts as newer than the program.
    EXPECT_LE(CompareVersions(QString(), version), 0);
}

TEST(ReadVersionString, GivesTheVersionOfTheRunningProgramOnly) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    EXPECT_EQ(ReadVersionString(self, QStringLiteral("FileVersion")), ProgramVersion());
    EXPECT_EQ(ReadVersionString(self, QStringLiteral("CompanyName")), QString());
    EXPECT_EQ(ReadVersionString(QStringLiteral("/bin/sh"), QStringLiteral("FileVersion")),
              QString());
    EXPECT_EQ(ReadVersionString(QStringLiteral("/no/such/file"), QStringLiteral("FileVersion")),
              QString());
}

}  // namespace
}  // namespace kalvo::update
