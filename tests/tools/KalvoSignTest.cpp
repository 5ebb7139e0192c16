/*
 * Runs the built signing tool as a separate process and checks what it does. keygen writes a
 * secret key file and prints the public key in Base64. sign prints an ed25519 attribute whose
 * signature the program's own verifier accepts with that public key. Wrong use ends with exit code
 * 1 or 2.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

#include "update/UpdateSignature.h"

namespace kalvo::tools {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
};

// KALVO_SIGN is a macro holding the tool's path. The run may take up to 30 seconds, and only
// standard output is kept, trimmed of surrounding white space.
ToolRun KalvoSign(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(KALVO_SIGN), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

TEST(KalvoSign, SignsWhatTheProgramAcceptsWithTheKeyItWasBuiltWith) {
    QTemporaryDir dir;
    const QString secretKey = dir.filePath(QStringLiteral("release.key"));
    const QString file = dir.filePath(QStringLiteral("kalvo-2.0.0.0"));
    QFile release(file);
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    release.write("program bytes");
    release.close();

    const ToolRun keygen = KalvoSign({QStringLiteral("keygen"), secretKey});
    ASSERT_EQ(keygen.exitCode, 0);
    // Leaving aside the user bits, which Qt reports for the running user, exactly owner read and
    // write must be set, with no access for group or others.
    EXPECT_EQ(QFile::permissions(secretKey) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray publicKey = QByteArray::fromBase64(keygen.out.toLatin1());
    ASSERT_EQ(publicKey.size(), update::kSigningPublicKeyBytes);
    // The secret key is never overwritten.
    EXPECT_EQ(KalvoSign({QStringLiteral("keygen"), secretKey}).exitCode, 1);

    const ToolRun sign = KalvoSign({QStringLiteral("sign"), secretKey, file});
    ASSERT_EQ(sign.exitCode, 0);
    const QRegularExpressionMatch attribute =
        QRegularExpression(QStringLiteral("^ed25519=\"([A-Za-z0-9+/=]+)\"$")).match(sign.out);
    ASSERT_TRUE(attribute.hasMatch()) << sign.out.toStdString();
    // A signature that does not verify makes this call throw, which fails the check.
    EXPECT_NO_THROW(update::VerifyFileSignature(file, attribute.captured(1), publicKey, "f"));

    // Giving the release file as the key fails with 1, and leaving out the file to sign fails with
    // 2.
    EXPECT_EQ(KalvoSign({QStringLiteral("sign"), file, file}).exitCode, 1);  // not a key
    EXPECT_EQ(KalvoSign({QStringLiteral("sign"), secretKey}).exitCode, 2);
}

}  // namespace
}  // namespace kalvo::tools
