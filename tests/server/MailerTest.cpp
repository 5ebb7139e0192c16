/*
 * Tests the two mail senders and the delete-password helpers. The outbox sender writes each
 * message as a file of its own, and the command sender feeds the message text to a command's
 * standard input. The password helpers make random passwords and salted hashes, and a hash checks
 * true only against the password it was made from.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/DeletePassword.h"
#include "server/Mailer.h"

namespace kalvo::server {
namespace {

// Makes a unique folder under the system temp directory with mkdtemp, which fills in the XXXXXX.
// The destructor removes the folder with everything in it.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kalvo-mailer-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The body has bare LF line ends. The outbox file expected below shows the same message with its
// header lines and CRLF line ends.
const MailMessage kMessage{"ann@example.org", "Delete password", "line 1\nline 2\n"};

TEST(MailerTest, OutboxWritesPrivateMessageFiles) {
    TempFolder temp;
    OutboxMailer outbox(temp.Path() + "/outbox");
    outbox.Send(kMessage);
    // Sending the same message twice must leave two files, so each send gets a file name of its
    // own.
    outbox.Send(kMessage);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outbox.Folder())) {
        ++files;
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        // Only the owner may read or write each message file.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(ReadFile(entry.path()),
                  "To: ann@example.org\r\nSubject: Delete password\r\nMIME-Version: 1.0\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n\r\nline 1\r\nline 2\r\n");
    }
    EXPECT_EQ(files, 2);
}

TEST(MailerTest, CommandGetsTheMessageOnItsInputAndFailuresAreReported) {
    TempFolder temp;
    const std::string file = temp.Path() + "/sent.eml";
    CommandMailer("tee " + file).Send(kMessage);
    EXPECT_EQ(ReadFile(file), kMessage.Text());
    // A command that exits with a non-zero status, and one that cannot be run at all, both end in
    // MailError.
    EXPECT_THROW(CommandMailer("false").Send(kMessage), MailError);
    EXPECT_THROW(CommandMailer("/nonexistent/sendmail -t").Send(kMessage), MailError);
}

TEST(DeletePasswordTest, RandomPasswordsCheckOnlyAgainstTheirOwnHash) {
    const std::string a = NewDeletePassword();
    const std::string b = NewDeletePassword();
    // The password must have at least 31 characters, all from the 62 letters and digits checked
    // below.
    ASSERT_GE(a.size(), 31u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    const std::string hash = HashDeletePassword(a);
    // The hash must not contain the password in plain text.
    EXPECT_EQ(hash.find(a), std::string::npos);
    EXPECT_NE(HashDeletePassword(a), hash) << "each hash has its own salt";
    EXPECT_TRUE(CheckDeletePassword(a, hash));
    EXPECT_FALSE(CheckDeletePassword(b, hash));
    // A stored value that is not a hash checks false.
    EXPECT_FALSE(CheckDeletePassword(a, "not a hash"));
}

}  // namespace
}  // namespace kalvo::server
