// kvx-server: the game's protocol server on 127.0.0.1.
//
//   kvx-server [--port N] [--data FOLDER] [--quiet]
//   kvx-server [--data FOLDER] --add-challenge FILE | --set-notice FILE | --set-video URL
//              | --set-version-list TEXT | --remove-level ID | --remove-world ID
//
// The state is FOLDER/server.sqlite (FOLDER is created when missing). The second form
// changes the state and exits; a running server sees the change at its next request.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tools/server/ProtocolServer.h"
#include "tools/server/ServerStore.h"

#ifndef KVX_SERVER_DEFAULT_PORT
// The guard lets a build supply its own port with a compiler define; --port still overrides either
// value at run time.
#define KVX_SERVER_DEFAULT_PORT 47210
#endif

namespace {

// Returns 2 so that main can pass it straight on as the exit status, which scripts can tell apart
// from 1, a failed operation.
int Usage() {
    std::cerr << "usage: kvx-server [--port N] [--data FOLDER] [--quiet]\n"
                 "       kvx-server [--data FOLDER] --add-challenge FILE | --set-notice FILE | --set-video URL |"
                 " --set-version-list TEXT |\n"
                 "       --remove-level ID | --remove-world ID\n";
    return 2;
}

// Binary mode keeps the bytes exactly as stored. When the file can't be opened, out is left
// untouched; an empty file succeeds and gives an empty string.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int port = KVX_SERVER_DEFAULT_PORT;
    std::filesystem::path data = "kvx-server-data";
    bool quiet = false;
    std::string command, argument;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // An option given last without its value fails hasValue, matches no later branch and ends
        // in Usage().
        if (a == "--port" && hasValue) {
            // The increment consumes the value so the loop doesn't read it as an option. 0 and
            // 70000 are both refused here, before anything is created on disk.
            const auto parsed = kvx::server::ParseId(argv[++i]);
            if (!parsed || *parsed <= 0 || *parsed > 65535) return Usage();
            port = *parsed;
        } else if (a == "--data" && hasValue) {
            data = argv[++i];
        } else if (a == "--quiet") {
            quiet = true;
        } else if ((a == "--add-challenge" || a == "--set-notice" || a == "--set-video" || a == "--set-version-list" ||
                    a == "--remove-level" || a == "--remove-world") &&
                   hasValue && command.empty()) {
            // Only stored here and run after the loop, so --data may also follow the command. A
            // second command finds this string filled and ends in Usage().
            command = a;
            argument = argv[++i];
        } else {
            return Usage();
        }
    }
    kvx::Log::SetEcho(!quiet);

    std::error_code ec;
    // The error_code overload doesn't throw, and ec isn't checked: without a usable folder the
    // store can't open its file, and that is reported below.
    std::filesystem::create_directories(data, ec);
    kvx::server::ServerStore store((data / "server.sqlite").string());
    if (!store.Valid()) {
        std::cerr << "kvx-server: cannot open " << (data / "server.sqlite") << ": " << store.Error() << "\n";
        return 1;
    }

    if (!command.empty()) {
        bool ok = false;
        if (command == "--add-challenge") {
            std::string body;
            // The order matters: the store is reached only when the file was read and gave a hash.
            // AddChallenge's optional is tested for presence, so place 0 counts as success.
            ok = ReadFile(argument, body) && kvx::server::ContainerHash(body) && store.AddChallenge(body);
        } else if (command == "--set-notice") {
            std::string text;
            ok = ReadFile(argument, text) && store.SetText("notice", text);
        } else if (command == "--remove-level" || command == "--remove-world") {
            // A removed file stays listed by id; downloads answer "GONE OR DELETED".
            const auto id = kvx::server::ParseId(argument);
            ok = id && store.Remove(command == "--remove-level" ? kvx::server::Kind::Level : kvx::server::Kind::World,
                                    *id);
        } else if (command == "--set-video") {
            ok = store.SetText("video", argument);
        } else {
            // Only --set-version-list is left here, because the parsing loop accepts no other
            // command names.
            ok = store.SetText("version", argument);
        }
        if (!ok) std::cerr << "kvx-server: " << command << " failed\n";
        return ok ? 0 : 1;
    }

    // The main thread waits for the stop signal; the server runs on its own threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before the server starts: new threads inherit this mask. A thread with the signals
    // unblocked could take SIGTERM and end the process before Stop() runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Declared after the store it uses, so it is destroyed first.
    kvx::server::ProtocolServer server(store);
    server.SetKeepLog(false);
    if (!quiet)
        server.SetRequestListener([](const kvx::server::LoggedRequest& r) {
            std::printf("%s %s (%zu bytes)\n", r.method.c_str(), r.target.c_str(), r.body.size());
            // Output to a pipe or file is buffered in blocks; flushing makes each request show at
            // once.
            std::fflush(stdout);
        });
    if (!server.Start(port)) {
        std::cerr << "kvx-server: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::printf("kvx-server: listening on %s, state in %s\n", server.BaseAddress().c_str(),
                (data / "server.sqlite").string().c_str());
    std::fflush(stdout);

    int sig = 0;
    // Takes the pending signal instead of letting it kill the process, so control goes on to
    // Stop(). Both signals are handled alike, and sig isn't read.
    sigwait(&signals, &sig);
    server.Stop();
    return 0;
}
