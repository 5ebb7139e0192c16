// A settings file full of garbage: reading it gives the default server or a message, never a
// crash or a request elsewhere, and the settings can be written again afterwards.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <random>
#include <stdexcept>

#include "online/ScoreEndpoint.h"
#include "platform/SettingsStore.h"

namespace kalvo::online {
namespace {

QByteArray Noise(int size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

TEST(BadSettings, GarbageSettingsReadAsDefaultsOrAMessageAndCanBeWrittenAgain) {
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    qunsetenv("KALVO_SCORE_SERVER");
    QDir().mkpath(dir.filePath("HARLAN"));
    const QString file = dir.filePath("HARLAN/Kalvo.conf");

    const QByteArray contents[] = {
        Noise(4096, 1),
        "[General\nServer=\xff\xfe\x01 host\nUser=\x00\x01\n" + Noise(300, 2),
        "[General]\nServer=" + QByteArray(100000, 'a') + ":8431\nServer=x\n",
        "[General]\nServer=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1fgarbage)\nMail=@ByteArray(\n",
        "[%General]\r\n\\Server\\=evil.example/db?\r\n[General]\r\nServer = h:99999\r\n",
    };
    for (const QByteArray& content : contents) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();

        platform::QSettingsStore settings;
        try {
            // Whatever was read is a plain host and port, never a path or a user part.
            const ScoreEndpoint endpoint = ConfiguredScoreEndpoint(settings);
            const ScoreEndpoint again = ParseScoreEndpoint(endpoint.Authority());
            EXPECT_EQ(again.host, endpoint.host);
            EXPECT_EQ(again.port, endpoint.port);
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()), "");
        }
        (void)settings.Value(QString::fromLatin1(platform::kUserKey));
        (void)settings.Value(QString::fromLatin1(platform::kMailKey));

        // The user's next change is kept, over the garbage.
        settings.SetValue(QString::fromLatin1(platform::kUserKey), QStringLiteral("Ann Lee"));
        platform::QSettingsStore reread;
        EXPECT_EQ(reread.Value(QString::fromLatin1(platform::kUserKey)).toString(),
                  QStringLiteral("Ann Lee"))
            << content.left(40).toHex().toStdString();
    }
}

}  // namespace
}  // namespace kalvo::online
