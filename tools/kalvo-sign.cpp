// kalvo-sign: the signing step of a release.
//
//   kalvo-sign keygen SECRET-KEY-FILE
//       makes a key pair, writes the secret key (base64) to a new file readable by its owner
//       only, and prints the public key to build the program with:
//       cmake -DKALVO_UPDATE_PUBLIC_KEY=<public key> ...
//   kalvo-sign sign SECRET-KEY-FILE FILE
//       prints the attribute of FILE's entry in the update index: ed25519="<signature>"
//
// The secret key stays on the release machine; it never goes into the repository.

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

#include "update/UpdateSignature.h"

namespace {

using kalvo::update::kSigningSecretKeyBytes;

void Print(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stdout);
}

int Usage() {
    std::fputs(
        "usage: kalvo-sign keygen SECRET-KEY-FILE\n"
        "       kalvo-sign sign SECRET-KEY-FILE FILE\n",
        stderr);
    return 2;
}

[[noreturn]] void Fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

void KeyGen(const QString& secretKeyFile) {
    const kalvo::update::SigningKeyPair pair = kalvo::update::MakeSigningKeyPair();
    QFile file(secretKeyFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        Fail(QStringLiteral("Could not create %1: %2").arg(secretKeyFile, file.errorString()));
    }
    if (file.write(pair.secretKey.toBase64() + '\n') < 0 || !file.flush()) {
        Fail(QStringLiteral("Could not write %1: %2").arg(secretKeyFile, file.errorString()));
    }
    Print(QString::fromLatin1(pair.publicKey.toBase64()));
}

QByteArray ReadSecretKey(const QString& secretKeyFile) {
    QFile file(secretKeyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("Could not read %1: %2").arg(secretKeyFile, file.errorString()));
    }
    const auto decoded = QByteArray::fromBase64Encoding(file.readAll().trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kSigningSecretKeyBytes) {
        Fail(QStringLiteral("%1 does not hold a secret key made by kalvo-sign keygen")
                 .arg(secretKeyFile));
    }
    return decoded.decoded;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    try {
        if (arguments.size() == 2 && arguments[0] == u"keygen") {
            KeyGen(arguments[1]);
        } else if (arguments.size() == 3 && arguments[0] == u"sign") {
            const QString signature =
                kalvo::update::SignFile(arguments[2], ReadSecretKey(arguments[1]));
            Print(QStringLiteral("ed25519=\"%1\"").arg(signature));
        } else {
            return Usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kalvo-sign: %s\n", e.what());
        return 1;
    }
    return 0;
}
