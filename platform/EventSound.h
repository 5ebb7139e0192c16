#pragma once

// Sounds of the desktop: the event sounds of message dialogs and the program's own wave file.
// Sound is a courtesy: without a sound system or a sound theme nothing plays and nothing fails.

#include <QString>
#include <mutex>

struct ca_context;

namespace kalvo::platform {

// The kinds of system sound a message can carry.
enum class SystemSound { Warning, Error, Information, Question };

class EventSound {
  public:
    virtual ~EventSound() = default;
    // Starts the desktop's sound for `sound` and returns at once.
    virtual void PlaySystemSound(SystemSound sound) = 0;
    // Starts the wave file `path` and returns at once; a file still playing from an earlier
    // call is stopped first.
    virtual void PlayWaveFile(const QString& path) = 0;
};

// Event sounds through libcanberra, by the freedesktop sound theme's event ids.
class CanberraEventSound final : public EventSound {
  public:
    CanberraEventSound() = default;
    CanberraEventSound(const CanberraEventSound&) = delete;
    CanberraEventSound& operator=(const CanberraEventSound&) = delete;
    ~CanberraEventSound() override;

    void PlaySystemSound(SystemSound sound) override;
    void PlayWaveFile(const QString& path) override;

  private:
    // The connection to the sound system, made on first use; nullptr when there is none.
    ca_context* Context();

    std::mutex mutex_;
    ca_context* context_ = nullptr;
    bool unavailable_ = false;
};

// The one sound player of the process.
EventSound& DefaultEventSound();

}  // namespace kalvo::platform
