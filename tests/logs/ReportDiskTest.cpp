// The automatic save on a disk that is full or read-only: the run goes on, nothing is thrown,
// and the reports already on disk stay as they were.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "logs/Report.h"

namespace kalvo {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(AutoSaveLogs, FullDiskKeepsBothEarlierReports) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kalvo.log");
    const QString fallback = dir.filePath("state/kalvo/kalvo.log");
    SaveReport(path, {"good"});
    QDir().mkpath(dir.filePath("state/kalvo"));
    SaveReport(fallback, {"also good"});

    // Every write past 16 bytes fails, in the program folder and in the fallback alike.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old;
    tiny.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    QString written = QStringLiteral("<not called>");
    EXPECT_NO_THROW(written = AutoSaveLogs({QString(5000, QChar('x'))}, path, fallback));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(written.isEmpty()) << written.toStdString();
    EXPECT_EQ(ReadAll(path), QByteArray("good\r\n"));
    EXPECT_EQ(ReadAll(fallback), QByteArray("also good\r\n"));
}

TEST(AutoSaveLogs, ReadOnlyPlacesAreSkippedOrGivenUpQuietly) {
    // /proc takes no new files, not even from root.
    const QString readOnly = QStringLiteral("/proc/kalvo-test/kalvo.log");
    QTemporaryDir dir;
    const QString fallback = dir.filePath("state/kalvo/kalvo.log");

    EXPECT_EQ(AutoSaveLogs({"line"}, readOnly, fallback), fallback);
    EXPECT_EQ(ReadAll(fallback), QByteArray("line\r\n"));

    QString written = QStringLiteral("<not called>");
    EXPECT_NO_THROW(written = AutoSaveLogs({"line"}, readOnly, "/proc/kalvo-test/state/a.log"));
    EXPECT_TRUE(written.isEmpty());
    // The export of a report names the place it could not write.
    EXPECT_THROW(SaveReport(readOnly, {"line"}), std::runtime_error);
}

}  // namespace
}  // namespace kalvo
