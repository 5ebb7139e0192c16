/*
 * Signs and checks whole files with libsodium's detached Ed25519 signatures. Each public function
 * first initialises libsodium and checks the key length. It then maps the file into memory through
 * MappedFile and passes its bytes to crypto_sign_detached or crypto_sign_verify_detached. Every
 * failure becomes a std::runtime_error carrying a readable message.
 */
#include "update/UpdateSignature.h"

#include <sodium.h>

#include <QFile>
#include <stdexcept>

namespace kalvo::update {

namespace {

// sodium_init returns 1 when libsodium is already initialised, so calling it at every entry point
// fails only on a negative result.
void InitSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("The signature library could not be initialised");
    }
}

// Being [[noreturn]] lets callers treat a failed check as the end of their path without a return
// after it.
[[noreturn]] void Fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

// The bytes of `path`, mapped into memory; `bytes` stays valid while the file is open.
class MappedFile {
  public:
    // An empty file is not mapped: Data() stays null and Size() is 0, and that zero-length message
    // is what gets signed or checked.
    explicit MappedFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly)) {
            Fail(QStringLiteral("Could not read %1: %2").arg(path, file_.errorString()));
        }
        size_ = file_.size();
        if (size_ > 0) {
            data_ = file_.map(0, size_);
            if (data_ == nullptr) {
                Fail(QStringLiteral("Could not read %1: %2").arg(path, file_.errorString()));
            }
        }
    }
    const unsigned char* Data() const { return data_; }
    unsigned long long Size() const { return static_cast<unsigned long long>(size_); }

  private:
    // The mapping belongs to the open file_, so Data() is valid only while this MappedFile lives.
    QFile file_;
    qint64 size_ = 0;
    const unsigned char* data_ = nullptr;
};

}  // namespace

SigningKeyPair MakeSigningKeyPair() {
    InitSodium();
    SigningKeyPair pair;
    // The buffers are sized to libsodium's lengths first, because crypto_sign_keypair writes into
    // them in place.
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QString SignFile(const QString& file, const QByteArray& secretKey) {
    InitSodium();
    // The key length is checked before the file is opened, so a wrong key fails without reading
    // anything.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        Fail(QStringLiteral("The signing key is not an Ed25519 secret key"));
    }
    const MappedFile bytes(file);
    QByteArray signature(crypto_sign_BYTES, '\0');
    // The signature length is fixed at crypto_sign_BYTES, so no length output is needed and
    // nullptr is passed.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes.Data(),
                         bytes.Size(),
                         reinterpret_cast<const unsigned char*>(secretKey.constData()));
    // 64 signature bytes become 88 base64 characters (22 groups of 4).
    return QString::fromLatin1(signature.toBase64());
}

void VerifyFileSignature(const QString& file, const QString& signatureBase64,
                         const QByteArray& publicKey, const QString& shownName) {
    InitSodium();
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        Fail(QStringLiteral("This copy of the program has no key to check updates with"));
    }
    // AbortOnBase64DecodingErrors makes malformed text fail the decode instead of being decoded
    // leniently.
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Both a readable decode and exactly 64 bytes are required before the file is read.
    if (!decoded || decoded.decoded.size() != crypto_sign_BYTES) {
        Fail(QStringLiteral("The signature of the update %1 is not readable").arg(shownName));
    }
    const MappedFile bytes(file);
    // crypto_sign_verify_detached returns 0 only for a valid signature; any other result is
    // reported as unsigned.
    if (crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char*>(decoded.decoded.constData()), bytes.Data(),
            bytes.Size(), reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0) {
        Fail(QStringLiteral("The update %1 does not carry the maker's signature").arg(shownName));
    }
}

QByteArray BuiltInUpdateKey() {
    // A key whose decoded length is not 32 bytes makes VerifyFileSignature fail with its no-key
    // message.
    return QByteArray::fromBase64(QByteArrayLiteral(KALVO_UPDATE_PUBLIC_KEY));
}

}  // namespace kalvo::update
