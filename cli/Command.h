#pragma once

// The subcommands of kalvo-cli. Each lives in its own file and registers itself with a static
// CommandRegistration, so adding a command touches no other file.

#include <string>
#include <vector>

namespace kalvo::cli {

constexpr int kUsageError = 2;

struct Command {
    const char* name;
    const char* usage;  // one or more lines, each starting with "kalvo-cli <name>"
    int (*run)(const std::vector<std::string>& args);
};

class CommandRegistration {
  public:
    explicit CommandRegistration(const Command& command);
};

const std::vector<Command>& Commands();

// Prints "kalvo-cli: <message>" and the usage to standard error; returns kUsageError.
int UsageError(const std::string& message);

// A whole decimal number within [0, max], or false.
bool ParseUnsigned(const std::string& text, unsigned long long max, unsigned long long& value);

}  // namespace kalvo::cli
