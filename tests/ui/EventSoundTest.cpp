#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "platform/EventSound.h"

namespace kalvo::platform {
namespace {

// Whatever the machine offers (no sound server, no theme, no file), playing never fails.
TEST(CanberraEventSound, StaysSilentWhereNothingCanPlay) {
    CanberraEventSound sound;
    for (const SystemSound kind : {SystemSound::Warning, SystemSound::Error,
                                   SystemSound::Information, SystemSound::Question}) {
        EXPECT_NO_THROW(sound.PlaySystemSound(kind));
    }
    EXPECT_NO_THROW(sound.PlayWaveFile(QStringLiteral("/no/such/Error.wav")));
    EXPECT_NO_THROW(sound.PlayWaveFile(QStringLiteral("/no/such/Error.wav")));
}

// An error sound that is not a wave file: empty, garbage, cut short, a folder, or a pipe that
// nobody writes to. Playing returns at once every time.
TEST(CanberraEventSound, BrokenErrorSoundsNeverBlockTheCaller) {
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    QByteArray garbage(4000, '\0');
    for (int i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<char>(i * 7919 % 251);
    }
    const QString pipe = dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QDir(dir.path()).mkdir(QStringLiteral("folder.wav"));
    const QString sounds[] = {
        write("empty.wav", {}),
        write("garbage.wav", garbage),
        // A header announcing 2 GB of samples, and nothing after it.
        write("short.wav", QByteArray::fromHex("52494646ffffff7f57415645666d74201000000001000200"
                                               "44ac000010b10200040010006461746100ffffff7f")),
        dir.filePath(QStringLiteral("folder.wav")),
        pipe,
    };
    CanberraEventSound sound;
    for (const QString& path : sounds) {
        auto played = std::async(std::launch::async, [&] { sound.PlayWaveFile(path); });
        const bool returned = played.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(returned) << path.toStdString();
        if (!returned) {
            // Let a reader blocked on the pipe go, so that the test can end.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_RDWR);
            played.wait();
            ::close(fd);
        }
    }
}

}  // namespace
}  // namespace kalvo::platform
