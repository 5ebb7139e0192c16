#include <gtest/gtest.h>

#include "platform/EventSound.h"

namespace kalvo::platform {
namespace {

// Whatever the machine offers (no sound server, no theme, no file), playing never fails.
TEST(CanberraEventSound, StaysSilentWhereNothingCanPlay) {
    CanberraEventSound sound;
    for (const SystemSound kind : {SystemSound::Warning, SystemSound::Error,
                                   SystemSound::Information, SystemSound::Question}) {
        EXPECT_NO_THROW(sound.PlaySystemSound(kind));
    }
    EXPECT_NO_THROW(sound.PlayWaveFile(QStringLiteral("/no/such/Error.wav")));
    EXPECT_NO_THROW(sound.PlayWaveFile(QStringLiteral("/no/such/Error.wav")));
}

}  // namespace
}  // namespace kalvo::platform
