#pragma once

// How the score server delivers delete passwords: into an outbox folder (the default, so a
// self-hosted server needs no mail system), or through a sendmail-compatible command.

#include <stdexcept>
#include <string>
#include <vector>

namespace kalvo::server {

class MailError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct MailMessage {
    std::string to;  // a checked address: no blanks, no control characters
    std::string subject;
    std::string body;

    // The message in Internet mail form (headers, blank line, body), lines ended by CR LF.
    std::string Text() const;
};

class Mailer {
  public:
    virtual ~Mailer() = default;
    // Throws MailError when the message could not be handed over.
    virtual void Send(const MailMessage& message) = 0;
};

// Writes each message as a new file "<time>-<random>.eml" into a folder, readable by the
// server's user only (the message holds a password).
class OutboxMailer final : public Mailer {
  public:
    // Creates the folder (mode 0700) when missing; throws MailError when it cannot.
    explicit OutboxMailer(std::string folder);
    void Send(const MailMessage& message) override;
    const std::string& Folder() const { return folder_; }

  private:
    std::string folder_;
};

// Runs a command such as "/usr/sbin/sendmail -t -i" (split at blanks, started without a shell)
// and writes the message, recipient in its headers, to its standard input.
class CommandMailer final : public Mailer {
  public:
    explicit CommandMailer(const std::string& command);
    void Send(const MailMessage& message) override;

  private:
    std::vector<std::string> argv_;
};

}  // namespace kalvo::server
