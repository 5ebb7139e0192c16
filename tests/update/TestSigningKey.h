#pragma once

// The key pair the update tests sign their files with. It signs nothing else: a build checks
// real updates with the key given to CMake (KALVO_UPDATE_PUBLIC_KEY), never with this one.

#include <QByteArray>

namespace kalvo::update::test {

inline QByteArray TestPublicKey() {
    return QByteArray::fromBase64("bMFdVRoqyaJtLjB2ikKgsY3YIZJLiR2KiyyUCWzt3FI=");
}

inline QByteArray TestSecretKey() {
    return QByteArray::fromBase64(
        "E8nptb0KxjEGIonLIIla2ZFD1ZHvi442effyiZegdQRswV1VGirJom0uMHaKQqCxjdghkkuJHYqLLJQJbO3cUg==");
}

}  // namespace kalvo::update::test
