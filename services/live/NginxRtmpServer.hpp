#pragma once
// A real RTMP ingest on this machine: Debian's nginx with its RTMP module
// (nginx-light, libnginx-mod-rtmp), run by an ordinary user as one foreground
// process with a configuration generated in a fresh temporary folder,
// listening on a free port of 127.0.0.1 only. The tests and the desktop
// sandbox start one; stopping (or destroying) it ends the process and removes
// the folder.
//
//   auto ingest = live::NginxRtmpServer::start();
//   if (!ingest) fail(ingest.error().message());
//   std::string publish = (*ingest)->publishURL("live_15_820");  // rtmp://127.0.0.1:<port>/live/live_15_820
//   std::string host = (*ingest)->host();                          // "127.0.0.1:<port>", for a stream description
//   auto live = (*ingest)->publishingStreams();                   // {"live_15_820"} while the host pushes

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/base/Error.hpp"

namespace live {

class NginxRtmpServer {
public:
    struct Options {
        // The RTMP application, the first part of every address's path.
        std::string application = "live";
        // Empty: found on PATH or in /usr/sbin.
        std::filesystem::path nginx;
        std::filesystem::path module = "/usr/lib/nginx/modules/ngx_rtmp_module.so";
        // Where the temporary folder goes; empty: the system's temporary folder.
        std::filesystem::path parent;
        // Real seconds to wait for the port to answer.
        double startTimeout = 10;
        // nginx is killed by the kernel when the thread that started it ends,
        // however that happens (a server killed with SIGKILL included), so no
        // ingest outlives the program that runs it. Start it from a thread that
        // lives as long as the ingest should.
        bool endWithStarter = false;
    };

    // Starts it and waits until its port answers; the error names what is
    // missing (nginx, its RTMP module) or what nginx said.
    static base::Result<std::unique_ptr<NginxRtmpServer>> start(Options options);
    static base::Result<std::unique_ptr<NginxRtmpServer>> start() { return start(Options{}); }
    ~NginxRtmpServer();
    NginxRtmpServer(const NginxRtmpServer&) = delete;
    NginxRtmpServer& operator=(const NginxRtmpServer&) = delete;

    int port() const { return port_; }
    std::string host() const;
    const std::string& application() const { return application_; }
    std::string publishURL(const std::string& streamName) const;
    // The same address: viewers play what the host publishes.
    std::string playURL(const std::string& streamName) const { return publishURL(streamName); }
    const std::filesystem::path& directory() const { return directory_; }
    // The names of the streams someone is publishing to now, from nginx's
    // statistics on a loopback port of their own (statPort()); nothing when
    // they do not answer. Asks nginx and waits for it: at most a moment.
    std::optional<std::set<std::string>> publishingStreams() const;
    int statPort() const { return statPort_; }
    // nginx's error log so far, for diagnostics.
    std::string log() const;

    bool isRunning() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Ends nginx (waits for it) and removes the folder.
    void stop();

private:
    NginxRtmpServer() = default;

    std::filesystem::path directory_;
    std::string application_;
    int port_ = 0;
    int statPort_ = 0;
    pid_t pid_ = -1;
};

}  // namespace live
