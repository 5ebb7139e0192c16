/*
 * Turns a worker's synchronous reports into run-log and results-log lines in the user's date and
 * number formats. Each verified round gets one results line. A failed round also goes through
 * CountError, then gets the expected, input and output energies and the worker's affinity mask.
 * The finished report logs the elapsed seconds and then clears the run-active flag.
 */
#include "engine/TextWorkerHost.h"

#include <QDateTime>

#include "engine/FFTrun.h"
#include "platform/UserLocale.h"

namespace kalvo {

void TextWorkerHost::WorkerStarted(const FFTrun& worker) {
    AddRunLine(QStringLiteral("Thread %1 started...").arg(worker.ThreadNumber()));
}

void TextWorkerHost::WorkerResult(const FFTrun& worker) {
    const Extended values = worker.ValuesEnergy();
    const Extended data = worker.DataEnergy();
    const bool ok = worker.PassOK();
    AddResultLine(platform::FormatDateTime(QDateTime::currentDateTime()) +
                  QStringLiteral(" - Thread %1 Result:\t").arg(worker.ThreadNumber()) +
                  (ok ? QStringLiteral("OK") : QStringLiteral("ERROR FOUND!")));
    if (ok) {
        return;
    }
    // The error is counted before the energy details are written.
    CountError();
    // Uniform parts in [0, 1) give each element an expected energy of 2/3, and the normalised
    // transform keeps the energy, so on a sound processor the three numbers agree.
    const Extended expected = static_cast<Extended>(2 * FFTrun::Size) / 3;
    AddResultLine(QStringLiteral("  Expected normalization: \t") +
                  platform::FormatGeneral(expected));
    AddResultLine(QStringLiteral("  Values normalization: \t") + platform::FormatGeneral(values));
    AddResultLine(QStringLiteral("  FFT data normalization: \t") + platform::FormatGeneral(data));
    AddResultLine(QStringLiteral("  Thread affinity mask: \t") +
                  QString::number(worker.AffinityMask()));
}

void TextWorkerHost::WorkerFinished(const FFTrun& worker) {
    AddRunLine(QStringLiteral("Thread %1 finished: %2 sec")
                   .arg(worker.ThreadNumber())
                   .arg(platform::FormatNumber(worker.ElapsedMs() / 1000.0, 2)));
    // This comes after the finished line, so the line is logged before the flag clears.
    ClearRunActive();
}

}  // namespace kalvo
