#include "platform/EventSound.h"

#include <canberra.h>

#include <QFileInfo>
#include <cstdint>

namespace kalvo::platform {

namespace {

// Sounds of the program share one id per purpose, so that a new wave file can cancel the last.
constexpr std::uint32_t kSystemSoundId = 0;
constexpr std::uint32_t kWaveFileId = 1;

const char* EventIdOf(SystemSound sound) {
    switch (sound) {
        case SystemSound::Warning:
            return "dialog-warning";
        case SystemSound::Error:
            return "dialog-error";
        case SystemSound::Information:
            return "dialog-information";
        case SystemSound::Question:
            return "dialog-question";
    }
    return "dialog-information";
}

}  // namespace

CanberraEventSound::~CanberraEventSound() {
    if (context_ != nullptr) {
        ca_context_destroy(context_);
    }
}

ca_context* CanberraEventSound::Context() {
    if (context_ == nullptr && !unavailable_) {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            unavailable_ = true;
            return nullptr;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Kalvo", nullptr);
    }
    return context_;
}

// Failures to play are ignored on purpose: a machine without sound simply stays silent.
void CanberraEventSound::PlaySystemSound(SystemSound sound) {
    const std::lock_guard lock(mutex_);
    ca_context* context = Context();
    if (context == nullptr) {
        return;
    }
    const int result =
        ca_context_play(context, kSystemSoundId, CA_PROP_EVENT_ID, EventIdOf(sound), nullptr);
    // The freedesktop sound theme has no "dialog-question"; themes that lack it fall back.
    if (result == CA_ERROR_NOTFOUND && sound == SystemSound::Question) {
        ca_context_play(context, kSystemSoundId, CA_PROP_EVENT_ID, "window-question", nullptr);
    }
}

void CanberraEventSound::PlayWaveFile(const QString& path) {
    const std::lock_guard lock(mutex_);
    ca_context* context = Context();
    if (context == nullptr) {
        return;
    }
    ca_context_cancel(context, kWaveFileId);
    // Only a regular file: a pipe or a device in its place would block the caller while it is
    // opened, and no wave file is anything else.
    if (!QFileInfo(path).isFile()) {
        return;
    }
    const QByteArray file = path.toLocal8Bit();
    ca_context_play(context, kWaveFileId, CA_PROP_MEDIA_FILENAME, file.constData(), nullptr);
}

EventSound& DefaultEventSound() {
    static CanberraEventSound sound;
    return sound;
}

}  // namespace kalvo::platform
