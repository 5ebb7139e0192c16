#pragma once

// A main window over a recorded processor dump, in a program folder of its own, with the
// desktop (sound, shell, clock, settings) replaced by recorders; and helpers that answer the
// modal dialogs the window opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cpu/CpuidDump.h"
#include "cpu/ReplayMachine.h"
#include "platform/SettingsStore.h"
#include "tests/QStringPrinting.h"
#include "ui/TForm1.h"

namespace kalvo::ui::test {

inline std::string DumpPath(const char* file) {
    return std::string(KALVO_CPUID_DUMPS) + "/" + file;
}

class RecordingSound final : public platform::EventSound {
  public:
    void PlaySystemSound(platform::SystemSound) override {}
    void PlayWaveFile(const QString& path) override { waves.push_back(path); }
    std::vector<QString> waves;
};

// The run state a test decides: whether workers run, whether it is a benchmark, and what a
// stop request does. With `stubbed` false the window's own run controller answers.
class StubForm : public TForm1 {
  public:
    using TForm1::TForm1;

    bool stubbed = true;
    bool running = false;
    bool benchmark = false;
    std::vector<bool> startStops;
    std::function<void()> onStop;

  protected:
    bool IsRunning() const override { return stubbed ? running : TForm1::IsRunning(); }
    bool IsBenchmarkMode() const override {
        return stubbed ? benchmark : TForm1::IsBenchmarkMode();
    }
    void StartStop(bool start) override {
        if (!stubbed) {
            TForm1::StartStop(start);
            return;
        }
        startStops.push_back(start);
        if (!start && onStop) {
            onStop();
        }
    }
};

struct FormOptions {
    bool errorSound = true;
    QStringList arguments = {QStringLiteral("kalvo")};
};

class FormHarness {
  public:
    static inline const QDateTime kNow{QDate(2026, 3, 14), QTime(15, 9, 26)};

    // `run`: the workers of a run, real ones unless replaced; `webUpdate`: the loaded update
    // component, none unless given.
    explicit FormHarness(cpu::CpuidDump dump, const FormOptions& options = {}, RunServices run = {},
                         update::TMyWebUpdate* webUpdate = nullptr)
        : machine(std::move(dump)) {
        programPath = folder.filePath(QStringLiteral("kalvo"));
        if (options.errorSound) {
            QFile wave(folder.filePath(QStringLiteral("Error.wav")));
            EXPECT_TRUE(wave.open(QIODevice::WriteOnly));
        }
        TForm1Services services;
        services.detect = [this] { return std::make_unique<cpu::TCPUInfo>(machine.Services()); };
        services.sound = &sound;
        services.settings = &settings;
        services.programPath = programPath;
        services.arguments = options.arguments;
        services.now = [] { return kNow; };
        services.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return shellSucceeds;
        };
        services.run = std::move(run);
        services.webUpdate = webUpdate;
        form = std::make_unique<StubForm>(std::move(services));
    }

    // Shows the window and waits for the first detection of its timer.
    void ShowAndDetect() {
        form->show();
        const QElapsedTimer waited = Started();
        while (form->CpuInfo() == nullptr && waited.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_NE(form->CpuInfo(), nullptr) << "no detection after the window was shown";
    }

    cpu::ReplayMachine machine;  // outlives the window's processor information
    QTemporaryDir folder;
    QString programPath;
    RecordingSound sound;
    platform::MemorySettingsStore settings;
    std::vector<QUrl> opened;
    bool shellSucceeds = true;
    std::unique_ptr<StubForm> form;

  private:
    static QElapsedTimer Started() {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }
};

// Answers the next modal dialog of type Dialog (and object name `name`) that shows, with
// `answer`, while the object lives. A dialog that never shows fails the test.
template <class Dialog>
class DialogAnswer {
  public:
    DialogAnswer(const QString& name, std::function<void(Dialog&)> answer)
        : name_(name), answer_(std::move(answer)) {
        waited_.start();
        QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
        poll_.start(5);
    }
    ~DialogAnswer() {
        if (!answered_) {
            ADD_FAILURE() << "no dialog " << name_.toStdString() << " appeared";
        }
    }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

  private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<Dialog*>(widget);
            if (dialog != nullptr && dialog->objectName() == name_ && dialog->isVisible()) {
                poll_.stop();
                answered_ = true;
                answer_(*dialog);
                return;
            }
        }
        if (waited_.elapsed() > 10000) {
            poll_.stop();
            // Unblock the test: close whatever modal window is up.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        }
    }

    QString name_;
    std::function<void(Dialog&)> answer_;
    QTimer poll_;
    QElapsedTimer waited_;
    bool answered_ = false;
};

// Answers the task message with `button` and keeps its main instruction in `seen`.
inline std::function<void(QMessageBox&)> Press(QMessageBox::StandardButton button,
                                               QString* seen = nullptr) {
    return [button, seen](QMessageBox& box) {
        if (seen != nullptr) {
            *seen = box.text();
        }
        box.button(button)->click();
    };
}

}  // namespace kalvo::ui::test
