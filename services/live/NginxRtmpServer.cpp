#include "services/live/NginxRtmpServer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

extern char** environ;

namespace live {
namespace {

constexpr int kAttempts = 3;

base::Error failure(const std::string& text) { return base::Error{"RTMP ingest: " + text, -1}; }

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Binds the socket to a port the system hands out; 0 when it cannot.
int bindAnyPort(const Socket& s) {
    auto address = loopback(0);
    socklen_t size = sizeof address;
    if (s.fd() < 0 || ::bind(s.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(s.fd(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// Two ports the system has just handed out, held together so they differ;
// free unless someone takes one before nginx binds it, which start()
// survives by trying again.
std::pair<int, int> twoFreePorts() {
    Socket first;
    Socket second;
    return {bindAnyPort(first), bindAnyPort(second)};
}

bool answers(int port) {
    Socket s;
    auto address = loopback(port);
    return s.fd() >= 0 && ::connect(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

std::filesystem::path findNginx() {
    if (const char* path = std::getenv("PATH")) {
        std::stringstream folders(path);
        std::string folder;
        while (std::getline(folders, folder, ':')) {
            if (folder.empty()) continue;
            auto candidate = std::filesystem::path(folder) / "nginx";
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
    }
    for (const char* candidate : {"/usr/sbin/nginx", "/sbin/nginx"}) {
        if (::access(candidate, X_OK) == 0) return candidate;
    }
    return {};
}

std::string configuration(const std::filesystem::path& directory, const std::filesystem::path& module,
                          const std::string& application, int port, int statPort) {
    auto inFolder = [&](const char* name) { return (directory / name).string(); };
    std::ostringstream c;
    c << "load_module " << module.string() << ";\n"
      << "daemon off;\n"
      // One process that never changes user: runs the same for root and anyone else.
      << "master_process off;\n"
      << "pid " << (directory / "nginx.pid").string() << ";\n"
      << "error_log " << (directory / "error.log").string() << " info;\n"
      << "events { worker_connections 256; }\n"
      // The statistics, for the program that started nginx: which streams
      // are being published. Its temporary folders stay in this one, as
      // nginx's built-in ones are the system's.
      << "http {\n"
      << "  access_log off;\n"
      << "  client_body_temp_path " << inFolder("body") << ";\n"
      << "  proxy_temp_path " << inFolder("proxy") << ";\n"
      << "  fastcgi_temp_path " << inFolder("fastcgi") << ";\n"
      << "  uwsgi_temp_path " << inFolder("uwsgi") << ";\n"
      << "  scgi_temp_path " << inFolder("scgi") << ";\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << statPort << ";\n"
      << "    allow 127.0.0.1;\n"
      << "    deny all;\n"
      << "    location = /stat { rtmp_stat all; }\n"
      << "    location / { return 404; }\n"
      << "  }\n"
      << "}\n"
      << "rtmp {\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << port << ";\n"
      << "    chunk_size 4096;\n"
      << "    application " << application << " {\n"
      << "      live on;\n"
      << "      record off;\n"
      // A viewer's pictures start at a key frame; its sound flows at once,
      // so a player does not mistake the wait for a dead stream.
      << "      wait_key on;\n"
      // A host whose network went away sends nothing more, and no goodbye
      // either: its stream ends once it has been silent this long.
      << "      drop_idle_publisher 10s;\n"
      << "      allow publish 127.0.0.1;\n"
      << "      deny publish all;\n"
      << "      allow play 127.0.0.1;\n"
      << "      deny play all;\n"
      << "    }\n"
      << "  }\n"
      << "}\n";
    return c.str();
}

// posix_spawn cannot ask for a death signal, so this forks: between fork and
// exec the child makes only async-signal-safe calls.
int spawnEndingWithStarter(pid_t& pid, const std::filesystem::path& program, std::vector<char*>& argv,
                           const std::string& output) {
    const pid_t starter = ::getpid();
    pid = ::fork();
    if (pid < 0) return errno;
    if (pid > 0) return 0;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The starter may have ended before the death signal was asked for.
    if (::getppid() != starter) ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int stop : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) ::sigaction(stop, &standard, nullptr);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0) ::_exit(127);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    // Nothing else of the starter's (its listening sockets) goes along.
    ::close_range(3, ~0U, 0);
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(127);
}

bool isSafeName(const std::string& name) {
    if (name.empty()) return false;
    for (char ch : name) {
        bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                  ch == '-';
        if (!ok) return false;
    }
    return true;
}

// The names of the streams with a publisher in nginx's statistics: each
// <stream> element names itself first and holds <publishing/> while someone
// publishes to it. Names are read as written, which is the name itself for
// the letters, digits, '_' and '-' streams are named with.
std::set<std::string> publishingIn(std::string_view statistics) {
    constexpr std::string_view open = "<stream>";
    constexpr std::string_view close = "</stream>";
    std::set<std::string> names;
    for (auto at = statistics.find(open); at != std::string_view::npos; at = statistics.find(open, at)) {
        at += open.size();
        auto end = statistics.find(close, at);
        if (end == std::string_view::npos) break;
        auto stream = statistics.substr(at, end - at);
        auto nameAt = stream.find("<name>");
        auto nameEnd = stream.find("</name>");
        if (nameAt != std::string_view::npos && nameEnd != std::string_view::npos && nameAt < nameEnd &&
            stream.find("<publishing/>") != std::string_view::npos) {
            nameAt += std::string_view("<name>").size();
            names.emplace(stream.substr(nameAt, nameEnd - nameAt));
        }
        at = end + close.size();
    }
    return names;
}

// One plain HTTP/1.0 GET to nginx on loopback: the body of a 200 answer.
std::optional<std::string> fetch(int port, const std::string& path) {
    constexpr std::size_t kMostBytes = 8 << 20;
    Socket s;
    if (s.fd() < 0) return std::nullopt;
    // nginx answers its statistics at once; a stuck one must not stall the caller.
    timeval patience{2, 0};
    ::setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(s.fd(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    auto address = loopback(port);
    if (::connect(s.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    for (std::size_t sent = 0; sent < request.size();) {
        ssize_t n = ::send(s.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        sent += std::size_t(n);
    }
    std::string answer;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::recv(s.fd(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        answer.append(buffer, std::size_t(n));
        if (answer.size() > kMostBytes) return std::nullopt;
    }
    auto firstLine = answer.substr(0, answer.find("\r\n"));
    auto body = answer.find("\r\n\r\n");
    if (!firstLine.starts_with("HTTP/1.") || firstLine.find(" 200 ") == std::string::npos ||
        body == std::string::npos) {
        return std::nullopt;
    }
    return answer.substr(body + 4);
}

}  // namespace

base::Result<std::unique_ptr<NginxRtmpServer>> NginxRtmpServer::start(Options options) {
    std::filesystem::path nginx = options.nginx.empty() ? findNginx() : options.nginx;
    if (nginx.empty() || ::access(nginx.c_str(), X_OK) != 0) {
        return failure("nginx is not installed (Debian packages nginx-light and libnginx-mod-rtmp)");
    }
    if (!std::filesystem::exists(options.module)) {
        return failure("nginx's RTMP module " + options.module.string() +
                       " is missing (Debian package libnginx-mod-rtmp)");
    }
    if (!isSafeName(options.application)) return failure("bad application name \"" + options.application + "\"");

    auto server = std::unique_ptr<NginxRtmpServer>(new NginxRtmpServer());
    server->application_ = options.application;
    std::string pattern =
        ((options.parent.empty() ? std::filesystem::temp_directory_path() : options.parent) / "kovi-rtmp-XXXXXX")
            .string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return failure("cannot make a temporary folder");
    server->directory_ = name.data();

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::tie(server->port_, server->statPort_) = twoFreePorts();
        if (server->port_ == 0 || server->statPort_ == 0) return failure("no free port on 127.0.0.1");
        auto conf = server->directory_ / "nginx.conf";
        {
            std::ofstream out(conf, std::ios::trunc);
            out << configuration(server->directory_, options.module, options.application, server->port_,
                                 server->statPort_);
            if (!out) return failure("cannot write " + conf.string());
        }
        std::string prefix = server->directory_.string() + "/";
        std::string errorLog = (server->directory_ / "error.log").string();
        std::string output = (server->directory_ / "output.log").string();
        std::vector<std::string> args = {nginx.string(), "-p", prefix, "-c", conf.string(), "-e", errorLog};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // A parent that waits for its stop signals with sigwait keeps them
        // blocked, and the mask outlives exec: nginx would never see a TERM.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigset_t stops;
        sigemptyset(&none);
        sigemptyset(&stops);
        for (int stop : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) sigaddset(&stops, stop);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &stops);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        int rc = 0;
        if (options.endWithStarter) {
            rc = spawnEndingWithStarter(pid, nginx, argv, output);
        } else {
            rc = posix_spawn(&pid, nginx.c_str(), &actions, &attributes, argv.data(), environ);
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return failure("cannot run " + nginx.string());
        server->pid_ = pid;

        // Poll until the port answers or nginx gives up; no fixed sleeps.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options.startTimeout);
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                server->pid_ = -1;
                break;
            }
            if (answers(server->port_)) return server;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            std::string log = server->log();
            server->stop();
            return failure("nginx did not answer on port " + std::to_string(server->port_) + ": " + log);
        }
        // Lost the port to someone else: try another one.
        if (server->log().find("Address already in use") == std::string::npos) break;
    }
    std::string log = server->log();
    server->stop();
    return failure("nginx did not start: " + log);
}

NginxRtmpServer::~NginxRtmpServer() { stop(); }

std::optional<std::set<std::string>> NginxRtmpServer::publishingStreams() const {
    if (pid_ <= 0) return std::nullopt;
    auto statistics = fetch(statPort_, "/stat");
    if (!statistics) return std::nullopt;
    return publishingIn(*statistics);
}

std::string NginxRtmpServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string NginxRtmpServer::publishURL(const std::string& streamName) const {
    return "rtmp://" + host() + "/" + application_ + "/" + streamName;
}

std::string NginxRtmpServer::log() const {
    std::string text;
    for (const char* file : {"error.log", "output.log"}) {
        std::ifstream in(directory_ / file);
        text += std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

void NginxRtmpServer::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // nginx ends within moments of a TERM; a stuck one is killed.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }
    if (!directory_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(directory_, ec);
        directory_.clear();
    }
}

}  // namespace live
