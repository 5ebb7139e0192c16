#pragma once

// The progress of one transfer as the progress window shows it: a bar in bytes, a percentage
// text and the transfer icon.

#include <QString>

namespace kalvo::update {

class TransferProgress {
  public:
    // The transfer starts with `total` bytes announced (0: unknown).
    void Begin(qint64 total);
    // `count` bytes have arrived; ignored while no total is known.
    void Work(qint64 count);
    // The transfer is over; complete when the count reached the total.
    void End();
    // Back to nothing: position 0, no text, not complete.
    void Reset();

    qint64 Position() const { return position_; }
    qint64 Maximum() const { return maximum_; }
    bool Active() const { return active_; }
    bool Complete() const { return complete_; }
    // "25% completed" while a transfer with a known total runs, else empty.
    const QString& Info() const { return info_; }

  private:
    qint64 position_ = 0;
    qint64 maximum_ = 0;
    bool active_ = false;
    bool complete_ = false;
    QString info_;
};

}  // namespace kalvo::update
