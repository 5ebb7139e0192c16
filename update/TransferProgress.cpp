/*
 * Tracks one transfer's byte position, total and percentage text as Begin, Work and End are called
 * in that order.
 */
#include "update/TransferProgress.h"

namespace kalvo::update {

void TransferProgress::Begin(qint64 total) {
    position_ = 0;
    maximum_ = total;
    active_ = true;
}

void TransferProgress::Work(qint64 count) {
    if (maximum_ == 0) {
        return;
    }
    // 64-bit arithmetic: count × 100 passes 32 bits from 21 MB on.
    info_ = QStringLiteral("%1% completed").arg(count * 100 / maximum_);
    position_ = count;
}

void TransferProgress::End() {
    // Without a total, Work leaves the position at 0, so position equals maximum and End counts
    // the transfer as complete.
    if (position_ == maximum_) {
        info_.clear();
        complete_ = true;
    }
    active_ = false;
}

void TransferProgress::Reset() {
    *this = TransferProgress();
}

}  // namespace kalvo::update
