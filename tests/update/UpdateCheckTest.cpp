#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include "tests/update/TestSigningKey.h"
#include "tests/update/TestUpdateServer.h"
#include "tests/update/WebUpdateTestSupport.h"
#include "update/UpdateCatalog.h"
#include "update/UpdateSignature.h"
#include "update/WebUpdate1.h"

namespace kalvo::update {
namespace {

using test::kGuid;

class RecordingView final : public UpdateProgressView {
  public:
    ConfirmationAnswer answer{true, false};
    std::vector<ConfirmationRequest> questions;
    QStringList errors;
    QStringList noUpdateReports;
    QStringList infos;  // the transfer texts shown
    QString productLine;
    bool visible = false;

    void SetProductLine(const QString& text) override { productLine = text; }
    void ShowProgress(const QString&) override { visible = true; }
    void SetDescription(const QString&) override {}
    void HideProgress() override { visible = false; }
    void ShowTransfer(const TransferProgress& progress) override {
        if (!progress.Info().isEmpty()) {
            infos << progress.Info();
        }
    }
    ConfirmationAnswer AskConfirmation(const ConfirmationRequest& request) override {
        questions.push_back(request);
        return answer;
    }
    void ReportNoUpdate(const QString& text, bool) override { noUpdateReports << text; }
    void ShowError(const QString& text, bool) override { errors << text; }
};

const QByteArray kOldProgram = "#!/bin/sh\necho old\n";
// The new version leaves a mark beside itself when it starts.
const QByteArray kNewProgram = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";

class UpdateCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(world.Path(QStringLiteral("bin"))));
        WriteFile(world.ProgramPath(), kOldProgram);
        QFile::setPermissions(world.ProgramPath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The base64 signature of `bytes` with the test key.
    QString Signature(const QByteArray& bytes) {
        const QString path = world.Path(QStringLiteral("to-sign"));
        WriteFile(path, bytes);
        return SignFile(path, test::TestSecretKey());
    }

    // Serves `bytes` as downloads/`file` and an index announcing it.
    void Offer(const char* kind, const std::string& file, const QByteArray& bytes,
               const QString& signature, qint64 announcedSize, int chunkDelayMs = 0) {
        server.Put(file, bytes.toStdString(), chunkDelayMs);
        const QString tag =
            QStringLiteral("<%1 file=\"%2\" version=\"2.0.0.0\" size=\"%3\" ed25519=\"%4\">")
                .arg(QLatin1String(kind), QString::fromStdString(file))
                .arg(announcedSize)
                .arg(signature);
        server.Put("Kalvo.xml", (QStringLiteral("<update version=\"1.0\">") + tag +
                                 QStringLiteral("<notes>Faster.</notes>"))
                                    .toStdString());
    }

    void OfferProgram(const QByteArray& bytes, const QString& signature, qint64 announcedSize) {
        Offer("portable", "kalvo-2.0.0.0", bytes, signature, announcedSize);
    }

    TMyWebUpdate& Component(TMyCheckMode mode) {
        WebUpdateEnvironment environment = world.Environment();
        environment.publicKey = test::TestPublicKey();
        update = std::make_unique<TMyWebUpdate>(environment);
        ApplyWebUpdate1(*update);
        update->SetWaitMutex(QString());
        update->SetStartupCheck(false);
        update->SetUpdatesRoot(server.Root());
        update->SetUseProxy(pmNone);
        update->SetCurrentVersionOverride(QStringLiteral("1.0.0.0"));
        update->SetCheckMode(mode);
        update->Load();
        update->SetProgressView(&view);
        return *update;
    }

    // Waits (bounded) for a started program to leave `path`.
    static bool AppearsSoon(const QString& path) {
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(path) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        return QFile::exists(path);
    }

    // Private download folders left in the program's folder.
    QStringList LeftOvers() const {
        return QDir(world.Path(QStringLiteral("bin")))
            .entryList({QStringLiteral(".kalvo-update-*")}, QDir::Dirs | QDir::Hidden);
    }

    test::UpdateWorld world;
    test::TestUpdateServer server;
    RecordingView view;
    std::unique_ptr<TMyWebUpdate> update;
};

TEST_F(UpdateCheckTest, NoIndexOrTheSameVersionIsNoNewVersion) {
    const struct {
        const char* name;
        bool indexExists;
        TMyCheckMode mode;
        bool result;
    } cases[] = {
        {"no index, interactive", false, cmNormal, false},
        {"no index, start-up check", false, cmSilent, false},
        {"same version, interactive", true, cmNormal, true},
        {"same version, start-up check", true, cmSilent, true},
    };
    for (const auto& c : cases) {
        if (c.indexExists) {
            server.Put("Kalvo.xml", R"(<update version="1.0"><portable file="kalvo" )"
                                    R"(version="1.0.0.0" size="10" ed25519="x">)");
        }
        view = RecordingView();
        TMyWebUpdate& component = Component(c.mode);
        EXPECT_EQ(component.Execute(), c.result) << c.name;
        EXPECT_EQ(view.noUpdateReports.size(), c.mode == cmNormal ? 1 : 0) << c.name;
        if (c.mode == cmNormal) {
            EXPECT_EQ(view.noUpdateReports.value(0),
                      u"There is no new version available right now.");
        }
        EXPECT_TRUE(view.errors.isEmpty())
            << c.name << ": " << view.errors.join(u'|').toStdString();
        EXPECT_TRUE(view.questions.empty()) << c.name;
        EXPECT_FALSE(view.visible) << c.name;
        EXPECT_EQ(view.productLine, u"Kalvo 1.0.0.0 (current)") << c.name;
        EXPECT_FALSE(component.LastCheckAborted()) << c.name;
        EXPECT_EQ(component.FoundVersion(), c.indexExists ? u"1.0.0.0" : u"") << c.name;
        // The check counts as done, in the component and in the catalog.
        EXPECT_GT(component.LastCheck(), 0) << c.name;
        EXPECT_EQ(UpdateCatalog(world.CatalogFile()).LastCheck(QString::fromLatin1(kGuid)),
                  component.LastCheck())
            << c.name;
    }
}

TEST_F(UpdateCheckTest, AnUnsupportedIndexFailsTheCheck) {
    server.Put("Kalvo.xml", R"(<update version="2.0"><portable file="k" version="9.0.0.0">)");
    TMyWebUpdate& component = Component(cmNormal);
    EXPECT_FALSE(component.Execute());
    EXPECT_EQ(view.errors, QStringList{QStringLiteral(
                               "Downloading new version failed: Invalid or unsupported Index "
                               "version specified.")});
    EXPECT_GT(component.LastCheck(), 0);

    // With a handler the handler hears of it instead, whatever the mode.
    view = RecordingView();
    QStringList heard;
    component.SetCheckMode(cmSilent);
    component.OnErrorOccured = [&](TMyWebUpdate&, const QString& message) { heard << message; };
    EXPECT_FALSE(component.Execute());
    EXPECT_TRUE(view.errors.isEmpty());
    EXPECT_EQ(heard, QStringList{QStringLiteral("Invalid or unsupported Index version specified")});
}

TEST_F(UpdateCheckTest, ASignedProgramFileReplacesThePortableCopyAndStarts) {
    OfferProgram(kNewProgram, Signature(kNewProgram), kNewProgram.size());
    TMyWebUpdate& component = Component(cmSilent);
    EXPECT_TRUE(component.Execute()) << view.errors.join(u'|').toStdString();
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0].caption, u"Update Found for Kalvo");
    EXPECT_EQ(view.questions[0].notes, u"Faster.");
    EXPECT_TRUE(view.questions[0].autoContinue);
    EXPECT_EQ(view.questions[0].autoDelay, 30000);
    EXPECT_FALSE(view.questions[0].offered);  // tmHidden
    EXPECT_EQ(ReadFile(world.ProgramPath()), kNewProgram);
    EXPECT_TRUE(AppearsSoon(world.Path(QStringLiteral("bin/started"))));
    EXPECT_EQ(world.quitCalls, 1);
    EXPECT_TRUE(component.FoundPortable());
    EXPECT_EQ(component.FoundVersion(), u"2.0.0.0");
    EXPECT_FALSE(component.LastCheckAborted());
    EXPECT_TRUE(LeftOvers().isEmpty());
    EXPECT_FALSE(view.visible);
}

TEST_F(UpdateCheckTest, AnInstalledCopyStartsTheSignedInstallerWithItsParameters) {
    ASSERT_TRUE(QDir().mkpath(world.Path(QStringLiteral("share/kalvo"))));
    WriteFile(world.Path(QStringLiteral("share/kalvo/installed")), {});
    const QByteArray installer = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" +
                                 world.Path(QStringLiteral("setup-args")).toUtf8() + "'\n";
    Offer("setup", "kalvo-setup.run", installer, Signature(installer), installer.size());
    TMyWebUpdate& component = Component(cmVerySilent);
    EXPECT_TRUE(component.Execute()) << view.errors.join(u'|').toStdString();
    EXPECT_TRUE(view.questions.empty());
    ASSERT_TRUE(AppearsSoon(world.Path(QStringLiteral("setup-args"))));
    QThread::msleep(100);  // the installer writes its line after creating the file
    EXPECT_EQ(ReadFile(world.Path(QStringLiteral("setup-args"))), "/SP-\n/SILENT\n");
    EXPECT_FALSE(component.FoundPortable());
    EXPECT_EQ(ReadFile(world.ProgramPath()), kOldProgram);
    EXPECT_EQ(world.quitCalls, 1);
}

TEST_F(UpdateCheckTest, AnUpdateWithoutTheMakersSignatureOrTooLargeIsRefused) {
    const QByteArray tooLong = kNewProgram + "# one line more\n";
    const struct {
        const char* name;
        QByteArray served;
        QString signature;
        qint64 announcedSize;
        const char* error;
    } cases[] = {
        {"no signature", kNewProgram, QString(), kNewProgram.size(),
         "The update index gives no signature for kalvo-2.0.0.0"},
        {"signature of other bytes", kNewProgram, Signature(kOldProgram), kNewProgram.size(),
         "The update kalvo-2.0.0.0 does not carry the maker's signature"},
        {"not a signature", kNewProgram, QStringLiteral("bm90IGEgc2lnbmF0dXJl"), kNewProgram.size(),
         "The signature of the update kalvo-2.0.0.0 is not readable"},
        {"larger than announced", tooLong, Signature(tooLong), kNewProgram.size(),
         "The file is larger than the %1 bytes announced"},
    };
    for (const auto& c : cases) {
        OfferProgram(c.served, c.signature, c.announcedSize);
        view = RecordingView();
        TMyWebUpdate& component = Component(cmNormal);
        EXPECT_FALSE(component.Execute()) << c.name;
        EXPECT_EQ(view.errors, QStringList{QStringLiteral("Downloading new version failed: %1.")
                                               .arg(QString::fromLatin1(c.error))
                                               .arg(c.announcedSize)})
            << c.name;
        EXPECT_EQ(ReadFile(world.ProgramPath()), kOldProgram) << c.name;
        EXPECT_FALSE(QFile::exists(world.Path(QStringLiteral("bin/started")))) << c.name;
        EXPECT_TRUE(LeftOvers().isEmpty()) << c.name;
        EXPECT_EQ(world.quitCalls, 0) << c.name;
    }
}

TEST_F(UpdateCheckTest, CancelDuringTheDownloadIsACancellation) {
    const QByteArray large(1024 * 1024, '#');
    Offer("portable", "kalvo-2.0.0.0", large, Signature(large), large.size(), 20);
    TMyWebUpdate& component = Component(cmNormal);
    const double before = component.LastCheck();
    int refused = 0;
    component.OnExecuteWork = [&](TMyWebUpdate& sender, bool setupDownload, qint64 min, qint64) {
        if (setupDownload && min > 0) {
            // A second check meanwhile (a menu click) is refused at once.
            refused += sender.Execute() ? 0 : 1;
            sender.Cancel();
        }
    };
    EXPECT_FALSE(component.Execute());
    EXPECT_TRUE(component.LastCheckAborted());
    EXPECT_EQ(component.LastCheck(), before);
    EXPECT_EQ(refused, 1);
    EXPECT_TRUE(view.errors.isEmpty()) << view.errors.join(u'|').toStdString();
    EXPECT_FALSE(view.infos.isEmpty());
    EXPECT_EQ(ReadFile(world.ProgramPath()), kOldProgram);
    EXPECT_TRUE(LeftOvers().isEmpty());
    EXPECT_EQ(world.quitCalls, 0);
}

TEST_F(UpdateCheckTest, OnlyLookingOrDecliningLeavesTheProgramAsItIs) {
    OfferProgram(kNewProgram, Signature(kNewProgram), kNewProgram.size());
    TMyWebUpdate& component = Component(cmCheckOnly);
    EXPECT_TRUE(component.Execute());
    EXPECT_EQ(component.FoundVersion(), u"2.0.0.0");
    EXPECT_TRUE(view.questions.empty());

    component.SetCheckMode(cmNormal);
    view.answer = {false, false};
    EXPECT_TRUE(component.Execute());
    EXPECT_EQ(view.questions.size(), 1u);
    EXPECT_FALSE(component.LastCheckAborted());

    EXPECT_EQ(ReadFile(world.ProgramPath()), kOldProgram);
    EXPECT_TRUE(LeftOvers().isEmpty());
    EXPECT_EQ(world.quitCalls, 0);
}

TEST_F(UpdateCheckTest, AProgramFolderTheUserCannotWriteHasNoPortableUpdate) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes every folder";
    }
    OfferProgram(kNewProgram, Signature(kNewProgram), kNewProgram.size());
    const QString bin = world.Path(QStringLiteral("bin"));
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
    TMyWebUpdate& component = Component(cmNormal);
    EXPECT_FALSE(component.Execute());
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(view.errors.size(), 1);
    EXPECT_TRUE(view.errors[0].contains(u"is not writable")) << view.errors[0].toStdString();
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(ReadFile(world.ProgramPath()), kOldProgram);
}

}  // namespace
}  // namespace kalvo::update
