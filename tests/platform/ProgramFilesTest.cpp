// Where the program finds the files that travel with it, and where it keeps its settings.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/ProgramFiles.h"
#include "platform/SettingsStore.h"

namespace kalvo::platform {
namespace {

// Creates an empty file, making its parent folders first; a failing ASSERT here ends only this
// helper, not the test.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The program's own folder is searched first, then share/kalvo beside its bin folder, and an empty
// string comes back when neither holds the file. ProgramFileWithExtension gives the program's base
// name with the new extension and no folder.
TEST(ProgramFiles, BesideTheProgramFirstThenTheInstalledDataFolder) {
    QTemporaryDir prefix;
    const QString program = prefix.filePath(QStringLiteral("bin/kalvo"));
    const QString beside = prefix.filePath(QStringLiteral("bin/Error.wav"));
    const QString installed = prefix.filePath(QStringLiteral("share/kalvo/Error.wav"));

    EXPECT_TRUE(FindProgramDataFile(program, QStringLiteral("Error.wav")).isEmpty());
    Touch(installed);
    EXPECT_EQ(FindProgramDataFile(program, QStringLiteral("Error.wav")), installed);
    Touch(beside);
    EXPECT_EQ(FindProgramDataFile(program, QStringLiteral("Error.wav")), beside);
    EXPECT_EQ(ProgramFileWithExtension(program, QStringLiteral(".html")),
              QStringLiteral("kalvo.html"));
}

TEST(SettingsStore, KeepsTheUploadNameInTheUsersKalvoSettings) {
    QTemporaryDir config;
    // Sends user-scope native settings to a temporary folder, so the test neither reads nor writes
    // the real settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    {
        QSettingsStore store;
        EXPECT_FALSE(store.Value(QString::fromLatin1(kUserKey)).isValid());
        EXPECT_FALSE(QFile::exists(store.FileName())) << "reading created the settings file";
        store.SetValue(QString::fromLatin1(kUserKey), QStringLiteral("Ada"));
        EXPECT_EQ(store.FileName(), config.filePath(QStringLiteral("HARLAN/Kalvo.conf")));
    }
    // A second store opened after the first has gone out of scope still reads the value, so the
    // value reached the file.
    QSettingsStore reopened;
    EXPECT_EQ(reopened.Value(QString::fromLatin1(kUserKey)).toString(), QStringLiteral("Ada"));
}

}  // namespace
}  // namespace kalvo::platform
