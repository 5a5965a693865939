// rotorbit-server: the online leaderboard. Every score on it is a replay this server flew again.
//
//   rotorbit-server --db sqlite:board.db --port 8081
//   rotorbit-server --db postgresql://rotorbit@db.example/rotorbit --host 0.0.0.0 --workers 8

#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <thread>

#include "platform/data/Resources.h"
#include "platform/device/WorkerPool.h"
#include "server/Api.h"
#include "server/Campaign.h"
#include "server/Database.h"
#include "server/Store.h"
#include "server/Verifier.h"

namespace {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8081;
    std::string db = "sqlite:rotorbit-board.db";
    // Empty stands for the resources' own level file, filled in after parsing.
    std::string levels;
    int workers = rb::ProcessorCount();
    std::size_t queue = 64;
    int connections = 8;
    rb::server::FlightLimits limits;
    // The option is in MiB; limits.memoryBytes is overwritten from it after parsing.
    std::size_t memoryMb = 1024;
    rb::server::ApiLimits api;
    bool flightWorker = false;
};

// The path each worker is started from. posix_spawn does not search PATH, so a bare argv[0] might
// not be found; it is only the fallback.
std::string ProgramPath(const char* argv0) {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(argv0);
}

}  // namespace

// Runs as the server or, with --flight-worker, as one of the processes the server starts. Both
// parse the same options and read the same level file before they part. Returns 1 when the
// campaign, the database or the port fails.
int main(int argc, char** argv) {
    ServerOptions options;
    CLI::App cli("rotorbit-server: the leaderboard, which flies every replay again before it ranks it");
    cli.add_option("--host", options.host, "Address to listen on (0.0.0.0: every interface)");
    cli.add_option("--port", options.port, "Port to listen on; 0 takes a free one, printed at the start")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--db", options.db, "sqlite:PATH, or a postgresql://... connection URI");
    cli.add_option("--levels", options.levels,
                   "The level file replays are flown in (default: the resources')");
    cli.add_option("--workers", options.workers, "Processes flying replays at once")
        ->check(CLI::Range(1, 256));
    cli.add_option("--queue", options.queue, "Replays that may wait for a worker; more are answered 503")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--db-connections", options.connections, "Connections to the database the requests share")
        ->check(CLI::Range(1, 256));
    cli.add_option("--flight-cpu-seconds", options.limits.cpuSeconds, "CPU time one flight may take")
        ->check(CLI::Range(1, 600));
    cli.add_option("--flight-memory-mb", options.memoryMb, "Memory one flight may take")
        ->check(CLI::Range(64, 65536));
    cli.add_option("--token-rate", options.api.perToken.perSecond, "Requests a second per player")
        ->check(CLI::PositiveNumber);
    cli.add_option("--token-burst", options.api.perToken.burst, "Requests at once per player")
        ->check(CLI::Range(1.0, 1e6));
    cli.add_option("--address-rate", options.api.perAddress.perSecond, "Requests a second per address")
        ->check(CLI::PositiveNumber);
    cli.add_option("--address-burst", options.api.perAddress.burst, "Requests at once per address")
        ->check(CLI::Range(1.0, 1e6));
    cli.add_flag("--behind-proxy", options.api.behindProxy,
                 "Limit the rate per address by the last address of X-Forwarded-For (behind a proxy only)");
    // The empty group keeps the option out of the help text. Verifier::Start passes it, together
    // with the levels and both flight limits.
    cli.add_flag("--flight-worker", options.flightWorker, "(internal) fly replays read from stdin")
        ->group("");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // A request for help arrives here as well; exit prints what is due and gives the matching
        // status.
        return cli.exit(error);
    }
    // Must come before the worker branch, which needs the limit too: 1024 << 20 is 1073741824
    // bytes.
    options.limits.memoryBytes = options.memoryMb << 20;
    if (options.levels.empty()) options.levels = rb::TextResources::Folder() + "/levels.xml";

    std::string why;
    const std::optional<rb::server::Campaign> campaign = rb::server::Campaign::Read(options.levels, why);
    if (!campaign) {
        std::fprintf(stderr, "rotorbit-server: %s\n", why.c_str());
        return 1;
    }
    // A worker leaves here, before it would open the database, bind a port or start a thread;
    // FlyInChild forks, and a fork copies only the calling thread.
    if (options.flightWorker) return rb::server::RunFlightWorker(campaign->Text(), options.limits);

    // SIGINT and SIGTERM stop the server from a thread of their own, once every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask, so this comes before the verifier starts its own. The worker
    // processes inherit it too: a Ctrl-C in the terminal does not end them, they go when the
    // verifier closes their stdin.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Declaration order matters: destruction runs backwards, so the api goes before the
        // server, verifier and store that were made ahead of it, and the verifier joins its
        // threads before the store closes.
        rb::server::Store store(options.db, options.connections);
        rb::server::Verifier verifier({.program = ProgramPath(argv[0]),
                                       .levelsFile = options.levels,
                                       .workers = options.workers,
                                       .queueLimit = options.queue,
                                       .limits = options.limits});
        httplib::Server http;
        rb::server::LeaderboardApi api(store, verifier, *campaign, options.api);
        api.Mount(http);
        // Binding is separate from listening so that the real port is known and can be printed
        // first. With --port 8081 the result is 8081, or -1 when it cannot be bound; with 0 it is
        // whichever port was free.
        const int port = options.port == 0
                             ? http.bind_to_any_port(options.host)
                             : (http.bind_to_port(options.host, options.port) ? options.port : -1);
        if (port < 0) {
            std::fprintf(stderr, "rotorbit-server: cannot listen on %s:%d\n", options.host.c_str(),
                         options.port);
            return 1;
        }
        std::printf("rotorbit-server: listening on http://%s:%d/api/v1/ (%s, %d levels, %d flight workers)\n",
                    options.host.c_str(), port, std::string(store.Kind()).c_str(), campaign->Count(),
                    options.workers);
        // Into a pipe or a file stdout is buffered, and a program waiting to read the port would
        // not see the line while the server runs.
        std::fflush(stdout);
        std::thread stopper([&http, &stopSignals] {
            int signal = 0;
            // Takes a signal that every thread blocks, so stop() runs as ordinary code and not
            // inside a signal handler, where few calls are allowed.
            sigwait(&stopSignals, &signal);
            http.stop();
        });
        // Blocks here, serving requests, until stop() is called or listening fails.
        http.listen_after_bind();
        if (stopper.joinable()) {
            // Stopped otherwise than by a signal: the stopper still waits for one.
            // NOLINTNEXTLINE(bugprone-bad-signal-to-kill-thread): the stopper waits for it in sigwait
            pthread_kill(stopper.native_handle(), SIGTERM);
            // The thread refers to http and stopSignals, so it has to end before they do;
            // destroying a std::thread that is still joinable would also terminate the program.
            stopper.join();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "rotorbit-server: %s\n", error.what());
        return 1;
    }
    return 0;
}
