/*
 * Hands a MailMessage over in one of two ways. OutboxMailer writes the rendered text into a newly
 * created file named by UTC time and a random tag. CommandMailer spawns the configured program
 * with a pipe as its standard input, writes the text with SIGPIPE held off, closes the pipe and
 * waits for the exit status. Both throw MailError on any failure.
 */
#include "server/Mailer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sstream>

extern char** environ;

namespace kalvo::server {

namespace {

std::string ErrnoText() {
    return std::strerror(errno);
}

// A unique, unguessable part of a file name.
std::string RandomTag() {
    if (sodium_init() < 0) {
        throw MailError("The random source could not be initialised");
    }
    unsigned char bytes[8];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    // Eight random bytes become 16 hex characters; the array converts to std::string up to its
    // NUL.
    return hex;
}

// Writes to a pipe whose reader may have ended: SIGPIPE is blocked for this thread while it
// writes, and one that was raised is taken off again, so the failure is EPIPE and not the end
// of the process.
class PipeSignalBlock {
  public:
    PipeSignalBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~PipeSignalBlock() {
        const timespec none{0, 0};
        // With a zero timeout, sigtimedwait takes any pending SIGPIPE without waiting, so
        // restoring the mask below cannot deliver it.
        while (sigtimedwait(&pipe_, nullptr, &none) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    PipeSignalBlock(const PipeSignalBlock&) = delete;
    PipeSignalBlock& operator=(const PipeSignalBlock&) = delete;

  private:
    sigset_t pipe_{};
    sigset_t previous_{};
};

bool WriteAll(int fd, const std::string& data) {
    std::size_t written = 0;
    // write may accept fewer bytes than asked, so the loop resumes at the offset; EINTR retries,
    // and any other error, EPIPE included, returns false.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string MailMessage::Text() const {
    std::string text = "To: " + to + "\r\nSubject: " + subject +
                       "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    for (const char c : body) {
        if (c == '\n') {
            text += "\r\n";
        } else {
            text.push_back(c);
        }
    }
    return text;
}

OutboxMailer::OutboxMailer(std::string folder) : folder_(std::move(folder)) {
    // An existing folder is accepted as it is; mode 0700 applies only when the folder is created
    // here.
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        throw MailError("Cannot create the outbox folder " + folder_ + ": " + ErrnoText());
    }
}

void OutboxMailer::Send(const MailMessage& message) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    // The stamp reads YYYYMMDDThhmmssZ, so names sort by time, and the random tag keeps two
    // messages from the same second apart.
    const std::string path = folder_ + "/" + stamp + "-" + RandomTag() + ".eml";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw MailError("Cannot create the message file " + path + ": " + ErrnoText());
    }
    const bool ok = WriteAll(fd, message.Text());
    // close can also report a failed write, so both results count; a failed file is unlinked so no
    // partial message stays.
    const bool closed = ::close(fd) == 0;
    if (!ok || !closed) {
        ::unlink(path.c_str());
        throw MailError("Cannot write the message file " + path);
    }
}

CommandMailer::CommandMailer(const std::string& command) {
    std::istringstream words(command);
    std::string word;
    // Splitting happens at any whitespace with no quoting, so "/usr/sbin/sendmail -t -i" becomes
    // three arguments.
    while (words >> word) {
        argv_.push_back(word);
    }
    if (argv_.empty()) {
        throw MailError("The mail command is empty");
    }
}

void CommandMailer::Send(const MailMessage& message) {
    int pipeFds[2];
    // Close-on-exec keeps the write end out of the child; the dup2 onto descriptor 0 gives the
    // child a copy without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw MailError("Cannot start the mail command: " + ErrnoText());
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : argv_) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The parent drops its read end so that, once the child exits, writes fail with EPIPE instead
    // of blocking on a full pipe.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[0]);
    if (spawned != 0) {
        ::close(pipeFds[1]);
        throw MailError("Cannot start the mail command " + argv_[0] + ": " +
                        std::strerror(spawned));
    }
    bool written = false;
    {
        // The write end closes inside this block, so the child sees end of input before waitpid;
        // waiting first would hang a command that reads to the end.
        const PipeSignalBlock block;
        written = WriteAll(pipeFds[1], message.Text());
        ::close(pipeFds[1]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed write, a death by signal or a non-zero exit status each count as failed delivery.
    if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw MailError("The mail command " + argv_[0] + " failed");
    }
}

}  // namespace kalvo::server
