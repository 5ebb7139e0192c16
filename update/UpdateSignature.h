#pragma once

// Ed25519 signatures of update files (libsodium). The maker signs each installer and program
// file with the release key; the index carries the base64 signature in the entry's "ed25519"
// attribute, and the program checks it with the public key compiled in before it makes the file
// executable, moves it or starts it.

#include <QByteArray>
#include <QString>

namespace kalvo::update {

inline constexpr qsizetype kSigningPublicKeyBytes = 32;
inline constexpr qsizetype kSigningSecretKeyBytes = 64;
inline constexpr qsizetype kSignatureBytes = 64;

struct SigningKeyPair {
    QByteArray publicKey;  // 32 bytes
    QByteArray secretKey;  // 64 bytes; never leaves the maker's release machine
};

SigningKeyPair MakeSigningKeyPair();

// The base64 signature of `file`'s bytes. Throws std::runtime_error when the file cannot be
// read or the key is not a secret key.
QString SignFile(const QString& file, const QByteArray& secretKey);

// Throws std::runtime_error naming `shownName` unless `signatureBase64` is a signature of
// `file`'s bytes made with the secret key of `publicKey`.
void VerifyFileSignature(const QString& file, const QString& signatureBase64,
                         const QByteArray& publicKey, const QString& shownName);

// The public key this build checks updates with; empty when it was built without one.
QByteArray BuiltInUpdateKey();

}  // namespace kalvo::update
