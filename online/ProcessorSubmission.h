#pragma once

// The submission of a finished benchmark for the processor the Processor page shows: the page's
// fields as shown, the processor's vendor and topology, the score and the highest clock seen.

#include <QStringList>
#include <cstdint>

#include "cpu/TCPUInfo.h"

namespace kalvo::online {

// The twelve lines for processor `shown` of `info`, built now.
QStringList ProcessorSubmission(const cpu::TCPUInfo& info, int shown, std::int32_t score,
                                std::int32_t maxMHz);

}  // namespace kalvo::online
