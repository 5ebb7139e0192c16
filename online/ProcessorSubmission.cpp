/*
 * Gathers the fields for one processor into a SubmissionInput and hands it to BuildSubmission.
 * Name, cores and threads come from the page built for the shown processor. Vendor and
 * hyper-threading come from its features, and thread and core counts from info as a whole. The
 * current local time is taken at the call.
 */
#include "online/ProcessorSubmission.h"

#include <QDateTime>

#include "cpu/ProcessorPage.h"
#include "online/Submission.h"
#include "update/ProgramVersion.h"

namespace kalvo::online {

QStringList ProcessorSubmission(const cpu::TCPUInfo& info, int shown, std::int32_t score,
                                std::int32_t maxMHz) {
    const cpu::ProcessorPage page = cpu::BuildProcessorPage(info, shown);
    const cpu::TProcessorItem* item = info.Processor(shown);
    // Without a processor item or its features, the vendor is sent as 0 and hyper-threading as
    // false.
    const cpu::TCPUFeatures* features = item != nullptr ? item->Features() : nullptr;
    SubmissionInput input;
    input.vendor = features != nullptr ? static_cast<int>(features->Vendor()) : 0;
    input.cores = page.cores;
    input.threads = page.threads;
    input.version = update::ProgramVersion();
    input.host = ComputerName();
    input.cpu = page.name;
    input.score = score;
    input.hyperThreadingCapable = features != nullptr && features->HyperThreadingCapable();
    input.applThreadCount = info.ApplThreadCnt();
    input.coreCount = info.CoreCount();
    input.maxMHz = maxMHz;
    input.now = QDateTime::currentDateTime();
    return BuildSubmission(input);
}

}  // namespace kalvo::online
