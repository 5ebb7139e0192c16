// The window's logs as a report: its lines right after start-up, export through the save
// dialog, and the automatic save with its fallback.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include "cpu/ProcessorPage.h"
#include "platform/UserLocale.h"
#include "tests/ui/FormTestSupport.h"

namespace kalvo::ui {
namespace {

using test::DialogAnswer;
using test::FormHarness;

// Loads the one recorded dump that every report in this file is built from.
cpu::CpuidDump TwoProcessors() {
    return cpu::LoadCpuidDump(test::DumpPath("intel_core2_conroe_6f6.txt"));
}

// Returns an empty array when the file cannot be opened, so a missing file simply compares unequal
// to a non-empty expected report.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the exact bytes of a saved report: each line in the local 8-bit encoding followed by CR
// LF, including after the last line. For example, {"a", ""} gives "a\r\n\r\n".
QByteArray CrLfLines(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLocal8Bit() + "\r\n";
    }
    return bytes;
}

class ReportTest : public ::testing::Test {
  protected:
    // Each test starts with the window shown and detection done, so the report already holds the
    // processor lines and "Application initialized.".
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(harness_.ShowAndDetect()); }

    // The report's lines from the processor lines to the end, after start-up.
    QStringList ExpectedAfterStartUp() const {
        // Name, mnemonic, cores, speed and threads come from the same page builder for processor
        // 0, so the expectation follows the detected data rather than fixed text.
        const cpu::ProcessorPage page = cpu::BuildProcessorPage(*harness_.form->CpuInfo(), 0);
        return {QStringLiteral("Kalvo Processor Stress Test: ") + harness_.form->ProgramVersion(),
                QStringLiteral("Report generated: ") + platform::FormatDateTime(FormHarness::kNow),
                QString(),
                page.name,
                page.mnemonic,
                QStringLiteral("Running %1 Cores at %2 MHz (%3 Threads).")
                    .arg(page.cores, page.speed, page.threads),
                QString(),
                QStringLiteral("*** Execute Log ***"),
                QStringLiteral("Application initialized."),
                QString(),
                QStringLiteral("*** Results Log ***"),
                QString(),
                QStringLiteral("*** End of File ***")};
    }

    // Initialised as a member, before SetUp runs, so the form exists when SetUp shows it.
    FormHarness harness_{TwoProcessors()};
};

TEST_F(ReportTest, RightAfterStartUpHoldsTheHeaderTheProcessorAndTheInitialisedLine) {
    const QStringList report = harness_.form->ReportText();
    EXPECT_EQ(report, ExpectedAfterStartUp());
    // Index 3 is the processor name, after two header lines and a blank line; simplified() trims
    // and collapses its whitespace before comparing.
    EXPECT_EQ(report[3].simplified(), QStringLiteral("Intel(R) Core(TM)2 CPU X6800 @ 2.93GHz"));
}

TEST_F(ReportTest, KeepsTabsAndEmptyLinesOfTheLogs) {
    TForm1& form = *harness_.form;
    form.TabSheet4->LogMemo->Add(QStringLiteral("Kalvo Benchmark Score Achieved: \t770"));
    form.TabSheet4->LogMemo->Add(QString());
    form.TabSheet4->RunMemo->Add(QStringLiteral("Stopped due to CPU thermal: \t96\u00B0C"));

    QStringList expected = ExpectedAfterStartUp();
    // Index 9 is just after "Application initialized.", so RunMemo lines go into the Execute Log.
    expected.insert(9, QStringLiteral("Stopped due to CPU thermal: \t96\u00B0C"));
    // After that insert, index 12 is just after "*** Results Log ***", so LogMemo lines go into
    // the Results Log.
    expected.insert(12, QStringLiteral("Kalvo Benchmark Score Achieved: \t770"));
    // The empty log line is kept in addition to the section's closing blank line, so the report
    // ends with the score, two blank lines and the end marker.
    expected.insert(13, QString());
    EXPECT_EQ(form.ReportText(), expected);
}

TEST_F(ReportTest, ExportWritesTheReportWithCrLfOrNothingWhenCancelled) {
    QTemporaryDir target;
    TForm1& form = *harness_.form;
    // The non-native dialog is a Qt widget, so the answer callbacks can find its children, such as
    // the file name field.
    form.SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    form.SaveDialog1->setDirectory(target.path());
    EXPECT_EQ(form.SaveDialog1->windowTitle(), QStringLiteral("Export Results As..."));

    {
        // Limiting the answer to this block keeps it from handling the later export dialog.
        const DialogAnswer<QFileDialog> cancel(QStringLiteral("SaveDialog1"),
                                               [](QFileDialog& dialog) { dialog.reject(); });
        form.TabSheet4->SaveButton->click();
    }
    // A cancelled dialog leaves the folder with no file at all, not even a hidden or empty one.
    EXPECT_TRUE(QDir(target.path()).isEmpty(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot));

    {
        // A name without extension gets ".txt".
        const DialogAnswer<QFileDialog> save(
            QStringLiteral("SaveDialog1"), [](QFileDialog& dialog) {
                // Typed as a user types it (selectFile leaves a focused name field alone).
                dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                    ->setText(QStringLiteral("results"));
                // QFileDialog's own accept is protected.
                static_cast<QDialog&>(dialog).accept();
            });
        // The menu's export item reaches the same SaveDialog1 that the page's Save button uses,
        // since both answers target that name.
        form.Menu()->ExportLog1->trigger();
    }
    // The typed name "results" becomes "results.txt", holding the start-up report with CR LF
    // endings.
    EXPECT_EQ(ReadAll(target.filePath(QStringLiteral("results.txt"))),
              CrLfLines(ExpectedAfterStartUp()));
}

TEST_F(ReportTest, AutoSaveWritesBesideTheProgramElseInTheStateFolder) {
    QTemporaryDir state;
    // Points the state folder at a temporary one, so the fallback path is known and the user's own
    // state folder is untouched.
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const QString besideProgram = harness_.folder.filePath(QStringLiteral("kalvo.log"));
    const QString fallback = state.filePath(QStringLiteral("kalvo/kalvo.log"));
    const QByteArray expected = CrLfLines(ExpectedAfterStartUp());

    // While the program's folder is writable, the log goes there and the fallback is not created.
    harness_.form->AutoSaveLogs();
    EXPECT_EQ(ReadAll(besideProgram), expected);
    EXPECT_FALSE(QFile::exists(fallback));

    // The program's folder cannot take the log: its name is taken by a folder (a read-only
    // folder does not stop root, under which the tests may run).
    ASSERT_TRUE(QFile::remove(besideProgram));
    ASSERT_TRUE(QDir(harness_.folder.path()).mkdir(QStringLiteral("kalvo.log")));
    // The save cannot go beside the program, so it lands in the state folder's kalvo subfolder,
    // which the save has to create.
    harness_.form->AutoSaveLogs();
    EXPECT_EQ(ReadAll(fallback), expected);

    // Root ignores folder permissions, so the read-only case runs only for other users.
    if (geteuid() != 0) {
        ASSERT_TRUE(QDir(harness_.folder.path()).rmdir(QStringLiteral("kalvo.log")));
        ASSERT_TRUE(QFile::remove(fallback));
        // Read and execute for the owner, without write: the folder can be listed but no file can
        // be created in it.
        QFile::setPermissions(harness_.folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        harness_.form->AutoSaveLogs();
        // Write permission is restored right after the save so the temporary folder can still be
        // removed.
        QFile::setPermissions(harness_.folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(QFile::exists(besideProgram));
        EXPECT_EQ(ReadAll(fallback), expected);
    }
    // Clears the variable so it does not carry over into later tests in the same process.
    qunsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace kalvo::ui
