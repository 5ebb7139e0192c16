// kalvo-cli: the command-line front end.

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "cli/Command.h"
#include "cli/RunArguments.h"

namespace kalvo::cli {

namespace {
// A function-local static, so that static CommandRegistration objects in other files find the
// vector already built, whatever order their initializers run in.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}
}  // namespace

CommandRegistration::CommandRegistration(const Command& command) {
    Registry().push_back(command);
    // Sorting after every insertion keeps the list ordered by name, so the usage text is
    // alphabetical whatever the registration order.
    std::sort(Registry().begin(), Registry().end(),
              [](const Command& a, const Command& b) { return std::string(a.name) < b.name; });
}

const std::vector<Command>& Commands() {
    return Registry();
}

// Prints the message, then every registered command's usage, and gives kUsageError for the caller
// to return as the exit status.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "kalvo-cli: %s\n\nusage:\n", message.c_str());
    for (const Command& command : Commands()) {
        std::fprintf(stderr, "%s\n", command.usage);
    }
    return kUsageError;
}

}  // namespace kalvo::cli

int main(int argc, char** argv) {
    using namespace kalvo::cli;
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        return UsageError("no command given");
    }
    const std::string name = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& command : Commands()) {
        if (name == command.name) {
            try {
                // UsageProblem is caught before std::exception, so bad usage prints the usage list
                // and exits with kUsageError, while any other failure prints only its message and
                // exits with 1.
                return command.run(args);
            } catch (const UsageProblem& e) {
                return UsageError(e.what());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "kalvo-cli: %s\n", e.what());
                return 1;
            }
        }
    }
    return UsageError("unknown command '" + name + "'");
}
