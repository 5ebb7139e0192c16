// kalvo-scoreload: the score server under load from another process. Many connections upload
// results at once, then download the database at once; the rates, the errors, and a count of the
// rows the database then lists (every upload exactly once).
//
//   kalvo-scoreload [--server HOST:PORT] [--connections N] [--uploads N] [--downloads N]
//                   [--mail] [--tag TEXT]

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/SubmissionQuery.h"

namespace {

// The defaults for a run against a local server; the tag defaults to the current time in seconds,
// so two runs started in the same second share their host names.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8431;
    int connections = 64;
    int uploads = 6400;
    int downloads = 640;
    bool mail = false;  // with an e-mail address each upload also writes a password message
    std::string tag = std::to_string(std::time(nullptr));
};

// Gives each upload a name of its own, for example tag "abc", connection 3, upload 7 gives
// "load-abc-3-7", which the final check looks for in the database.
std::string HostName(const Options& options, int connection, int n) {
    return "load-" + options.tag + "-" + std::to_string(connection) + "-" + std::to_string(n);
}

// Starts from the shared test submission and overrides only user, mail and host; mail is empty
// unless --mail is on.
std::string UploadQuery(const Options& options, const std::string& host) {
    using kalvo::server::testing::SubmissionFields;
    auto fields = SubmissionFields();
    for (auto& [name, value] : fields) {
        if (name == "user") {
            value = "Load Client";
        } else if (name == "mail") {
            value = options.mail ? "load@example.org" : "";
        } else if (name == "host") {
            value = host;
        }
    }
    return kalvo::server::testing::UploadQuery(fields);
}

// Holds one phase's wall time and the totals summed over all connections.
struct Phase {
    double seconds = 0;
    long requests = 0;
    long errors = 0;
    long bytes = 0;
};

// Runs `perConnection(connection, client, errors, bytes)` on every connection at once.
template <typename Work>
Phase RunPhase(const Options& options, Work work) {
    // These atomic counters are shared by every thread of the phase.
    std::atomic<long> requests{0}, errors{0}, bytes{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < options.connections; ++c) {
        // The lambda captures c by value because the loop variable moves on. Each thread opens its
        // own client, so each connection is one kept-alive socket.
        threads.emplace_back([&, c] {
            httplib::Client client(options.host, options.port);
            client.set_keep_alive(true);
            // The timeouts are given as seconds plus microseconds.
            client.set_connection_timeout(30, 0);
            client.set_read_timeout(60, 0);
            client.set_write_timeout(60, 0);
            work(c, client, requests, errors, bytes);
        });
    }
    // All threads are joined before the counters are read, so the totals are complete.
    for (std::thread& thread : threads) {
        thread.join();
    }
    Phase phase;
    phase.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    phase.requests = requests;
    phase.errors = errors;
    phase.bytes = bytes;
    return phase;
}

// Returns false on a transport failure or any status other than 200. The post-increment prints
// only the first five errors of a phase, each with its target cut to 40 characters. Only
// successful bodies add to bytes.
bool Get(httplib::Client& client, const std::string& target, std::string* body,
         std::atomic<long>& errors, std::atomic<long>& bytes) {
    const httplib::Result result = client.Get(target);
    if (!result || result->status != 200) {
        if (errors++ < 5) {
            std::fprintf(stderr, "error: %s -> %s\n", target.substr(0, 40).c_str(),
                         result ? std::to_string(result->status).c_str()
                                : httplib::to_string(result.error()).c_str());
        }
        return false;
    }
    bytes += static_cast<long>(result->body.size());
    if (body != nullptr) {
        *body = result->body;
    }
    return true;
}

// The rate is requests over wall time, and the size is reported in MB of 1e6 bytes.
void Print(const char* name, const Phase& phase) {
    std::printf("%-9s %6ld requests in %6.2f s: %8.1f requests/s, %ld errors, %.1f MB\n", name,
                phase.requests, phase.seconds, phase.requests / phase.seconds, phase.errors,
                phase.bytes / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // Arguments are read in name and value pairs, so --mail also takes a value, and a trailing
    // name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--server") {
            options.host = value.substr(0, value.rfind(':'));
            options.port = std::atoi(value.substr(value.rfind(':') + 1).c_str());
        } else if (arg == "--connections") {
            options.connections = std::atoi(value.c_str());
        } else if (arg == "--uploads") {
            options.uploads = std::atoi(value.c_str());
        } else if (arg == "--downloads") {
            options.downloads = std::atoi(value.c_str());
        } else if (arg == "--mail") {
            options.mail = value == "1" || value == "on";
        } else if (arg == "--tag") {
            options.tag = value;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    // Zero or fewer connections would divide by zero below.
    if (options.connections <= 0) {
        return 2;
    }
    // Integer division drops any remainder: 6400 over 64 gives 100 each, but 100 over 64 gives 1,
    // so 36 are never sent. The expected count later uses the same quotient.
    const int perUpload = options.uploads / options.connections;
    const int perDownload = options.downloads / options.connections;

    const Phase uploads =
        RunPhase(options, [&](int c, httplib::Client& client, std::atomic<long>& requests,
                              std::atomic<long>& errors, std::atomic<long>& bytes) {
            // A request counts whether or not it succeeded; failures are also counted in errors.
            for (int n = 0; n < perUpload; ++n) {
                Get(client, "/db/?" + UploadQuery(options, HostName(options, c, n)), nullptr,
                    errors, bytes);
                ++requests;
            }
        });
    Print("uploads", uploads);

    const Phase downloads =
        RunPhase(options, [&](int, httplib::Client& client, std::atomic<long>& requests,
                              std::atomic<long>& errors, std::atomic<long>& bytes) {
            for (int n = 0; n < perDownload; ++n) {
                Get(client, "/db/?oper=getdb&user=Load%2520Client", nullptr, errors, bytes);
                ++requests;
            }
        });
    Print("downloads", downloads);

    // Every upload of this run listed exactly once.
    httplib::Client client(options.host, options.port);
    // This single download gets a longer read timeout than the load phases, since it fetches the
    // whole database after all the uploads.
    client.set_read_timeout(120, 0);
    std::atomic<long> errors{0}, bytes{0};
    std::string document;
    if (!Get(client, "/db/?oper=getdb&user=Load%2520Client", &document, errors, bytes)) {
        return 1;
    }
    std::map<std::string, int> seen;
    const std::string prefix = "host=load-" + options.tag + "-";
    for (std::size_t at = document.find(prefix); at != std::string::npos;
         at = document.find(prefix, at + 1)) {
        // Adding 5 skips "host=", and the name runs up to the next carriage return, so
        // "host=load-abc-3-7\r" counts "load-abc-3-7".
        ++seen[document.substr(at + 5, document.find('\r', at) - at - 5)];
    }
    long missing = 0, duplicated = 0;
    // Each expected name is counted as missing if it is absent, and as duplicated if it is listed
    // more than once.
    for (int c = 0; c < options.connections; ++c) {
        for (int n = 0; n < perUpload; ++n) {
            const auto found = seen.find(HostName(options, c, n));
            missing += found == seen.end() ? 1 : 0;
            duplicated += found != seen.end() && found->second > 1 ? 1 : 0;
        }
    }
    const long expected = static_cast<long>(perUpload) * options.connections;
    std::printf("rows of this run: %zu listed, %ld uploaded, %ld missing, %ld duplicated\n",
                seen.size(), expected, missing, duplicated);
    // With nothing missing, an equal count of listed names also rules out rows of this tag that
    // were never uploaded.
    const bool clean = uploads.errors == 0 && downloads.errors == 0 && missing == 0 &&
                       duplicated == 0 && static_cast<long>(seen.size()) == expected;
    return clean ? 0 : 1;
}
