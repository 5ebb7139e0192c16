#include "cli/RunSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>
#include <atomic>
#include <csignal>

#include "cli/RunArguments.h"
#include "logs/Report.h"
#include "update/ProgramVersion.h"

namespace kalvo::cli {

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int signal) {
    interrupted = true;
    // A second Ctrl+C ends the program at once, without waiting for the workers' passes.
    std::signal(signal, SIG_DFL);
}

constexpr int kTimerIntervalMs = 500;  // the window's Timer1

// A number the Processor page shows as text; null when it shows none.
QJsonValue PageNumber(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? QJsonValue(value) : QJsonValue();
}

QJsonArray Lines(const QStringList& lines) {
    return QJsonArray::fromStringList(lines);
}

}  // namespace

// Stands between one worker and the controller: passes every report on and keeps the worker's
// own transform and error counts, which the controller only adds up for all workers.
class WorkerTally final : public WorkerHost {
  public:
    explicit WorkerTally(WorkerHost& host) : host_(host) {}

    void WorkerStarted(const FFTrun& worker) override {
        record.threadNumber = worker.ThreadNumber();
        record.processor = worker.ThreadNumber() - 1;
        host_.WorkerStarted(worker);
    }
    void AddTransforms(int count) override {
        record.transforms += static_cast<std::uint64_t>(count);
        host_.AddTransforms(count);
    }
    void WorkerResult(const FFTrun& worker) override {
        if (!worker.PassOK()) {
            ++record.errors;
        }
        host_.WorkerResult(worker);
    }
    // A test worker's count holds the passes since its last report, a benchmark worker's all
    // of its passes.
    void WorkerFinished(const FFTrun& worker) override {
        record.transforms += static_cast<std::uint64_t>(worker.PassCount());
        host_.WorkerFinished(worker);
    }
    void WorkerFailed(const FFTrun& worker, const std::string& message) override {
        record.transforms += static_cast<std::uint64_t>(worker.PassCount());
        ++record.errors;
        host_.WorkerFailed(worker, message);
    }
    bool ErrorChecksEnabled() const override { return host_.ErrorChecksEnabled(); }
    bool ApplicationTerminating() const override { return host_.ApplicationTerminating(); }

    WorkerRecord record;  // owner thread only

  private:
    WorkerHost& host_;
};

RunSession::RunSession() : diagram_(QSize(1, 1), Qt::white) {
    driver_.DriverLoad();  // without it there are no register temperatures, and no message
    host_ = std::make_unique<cpu::HostMachine>(driver_);
    info_ = std::make_unique<cpu::TCPUInfo>(host_->Services());
    page_ = cpu::BuildProcessorPage(*info_, 0);
    processors_.SetInfo(info_.get(), 0);
    selected_ = info_->SystemAffinityMask();
    processors_.SetSelectedMask([this] { return selected_; });

    owner_.SetPostHook([this] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { owner_.ProcessPending(); },
            Qt::QueuedConnection);
    });

    RunServices services;
    services.makeWorker = [this](WorkerHost& host, OwnerCalls& owner) {
        WorkerTally& tally = *tallies_.emplace_back(std::make_unique<WorkerTally>(host));
        return std::make_unique<FFTrun>(tally, owner);
    };
    view_.SetCaption(QString::fromLatin1(kCaption));
    controller_ = std::make_unique<RunController>(view_, processors_, owner_, diagram_, services);
    controller_->SetInitialCaption(QString::fromLatin1(kCaption));
}

RunSession::~RunSession() {
    controller_.reset();  // ends any worker while its tally is still there
}

void RunSession::SelectProcessors(std::uint32_t mask) {
    if (mask == 0) {
        selected_ = SystemMask();
        return;
    }
    const std::vector<int> missing = ProcessorNumbers(mask & ~SystemMask());
    if (!missing.empty()) {
        throw UsageProblem("--cpus: this machine has no processor " +
                           std::to_string(missing.front()));
    }
    selected_ = mask;
    // The health page counts the run's processors from the choice.
    controller_->RefreshHealth(0);
}

bool RunSession::Run(const std::function<void()>& start, std::uint64_t stopAfterSeconds) {
    interrupted = false;
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    start_ = QDateTime::currentDateTime();
    QElapsedTimer clock;
    clock.start();
    start();
    if (!controller_->RunActive()) {
        end_ = QDateTime::currentDateTime();
        return false;
    }

    QTimer timer;
    bool stopping = false;
    const qint64 stopAfterMs = static_cast<qint64>(stopAfterSeconds) * 1000;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        controller_->Timer1Timer();
        const bool due = interrupted || (stopAfterMs != 0 && clock.elapsed() >= stopAfterMs);
        if (due && !stopping && controller_->RunActive()) {
            stopping = true;  // as the Stop command (Esc): workers finish their pass
            controller_->StartEndClick(false);
        }
        if (!controller_->RunActive() && controller_->Workers().empty()) {
            QCoreApplication::exit(0);
        }
    });
    timer.start(kTimerIntervalMs);
    QCoreApplication::exec();
    end_ = QDateTime::currentDateTime();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return true;
}

bool RunSession::Interrupted() const {
    return interrupted;
}

std::vector<WorkerRecord> RunSession::Workers() const {
    std::vector<WorkerRecord> records;
    for (const auto& tally : tallies_) {
        if (tally->record.threadNumber != 0) {
            records.push_back(tally->record);
        }
    }
    return records;
}

bool RunSession::WorkerErrors() const {
    for (const auto& tally : tallies_) {
        if (tally->record.errors != 0) {
            return true;
        }
    }
    return false;
}

QStringList RunSession::ReportLines() const {
    // The window's speed panel shows the latest measurement once there has been one.
    const QString speed = view_.Speed().isEmpty() ? page_.speed : view_.Speed();
    return ReportText({view_.Caption(), update::ProgramVersion(), QDateTime::currentDateTime(),
                       page_.name, page_.mnemonic, page_.cores, speed, page_.threads,
                       view_.RunLog(), view_.ResultsLog()});
}

QJsonObject RunSession::JsonReport(const QString& command, const QJsonObject& settings) const {
    QJsonArray workers;
    for (const WorkerRecord& record : Workers()) {
        workers.append(QJsonObject{{"thread", record.threadNumber},
                                   {"processor", record.processor},
                                   {"transforms", static_cast<qint64>(record.transforms)},
                                   {"errors", record.errors}});
    }
    return QJsonObject{
        {"format", 1},
        {"program", QJsonObject{{"name", "kalvo-cli"}, {"version", update::ProgramVersion()}}},
        {"command", command},
        {"processor", QJsonObject{{"name", page_.name},
                                  {"vendor", page_.vendor},
                                  {"cores", PageNumber(page_.cores)},
                                  {"threads", PageNumber(page_.threads)}}},
        {"settings", settings},
        {"start", IsoTime(start_)},
        {"end", IsoTime(end_)},
        {"interrupted", Interrupted()},
        {"workers", workers},
        {"runLog", Lines(view_.RunLog())},
        {"results", Lines(view_.ResultsLog())},
    };
}

void CheckWritable(const QString& fileName) {
    if (fileName.isEmpty()) {
        return;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw UsageProblem("cannot write " + fileName.toStdString() + ": " +
                           file.errorString().toStdString());
    }
    file.cancelWriting();  // the temporary file goes; an existing file stays as it was
}

void SaveJsonReport(const QString& fileName, const QJsonObject& report) {
    QSaveFile file(fileName);
    // Unbuffered for the same reason as SaveReport: a short write must show in write()'s result.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw std::runtime_error(
            QStringLiteral("Cannot create file %1").arg(fileName).toStdString());
    }
    const QByteArray bytes = QJsonDocument(report).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(QStringLiteral("Cannot write file %1: %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    }
}

QString IsoTime(const QDateTime& time) {
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

}  // namespace kalvo::cli
