// sandbox: a marketplace server on 127.0.0.1 for running Kovi on this machine.
// It answers the app's act/op requests from seed/ sample data and keeps what
// people change in <data>/state.json. Pictures are drawn here.
//
//   sandbox [--port N] [--data DIR] [--imd 127.0.0.1:PORT] [--reset]
//   sandbox --write-fixtures DIR
//
// --port 0 picks a free port. With --imd (or KOVI_IMD) every member gets a chat
// account at that messaging hub. KOVI_SANDBOX_PASSWORD replaces the sample
// members' password when the state is seeded. KOVI_SHARE_APP_KEY is the share
// service's app key the app runs with ("kovi-sandbox" by default): platform
// accounts sign in only with access tokens issued under it.

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <mutex>
#include <optional>

#include "platform/base/RunLoop.hpp"
#include "platform/base/StopSignals.hpp"
#include "services/im/ImCodes.hpp"
#include "services/im/transport/TcpTransport.hpp"
#include "tools/sandbox/Fixtures.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace {

constexpr int kDefaultPort = 8600;

void usage() {
    std::cerr << "usage: sandbox [--port N] [--data DIR] [--imd 127.0.0.1:PORT] [--reset]\n"
                 "       sandbox --write-fixtures DIR\n";
}

// The hub's port from "127.0.0.1:PORT" (or "localhost:PORT"); 0 when it names another host.
int loopbackPort(const std::string& address) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos) return 0;
    std::string host = address.substr(0, colon);
    if (host != "127.0.0.1" && host != "localhost") return 0;
    int port = std::atoi(address.c_str() + colon + 1);
    return port > 0 && port < 65536 ? port : 0;
}

// Chat accounts at the messaging hub. A name already there is left as it is.
class ChatAccounts {
public:
    explicit ChatAccounts(int port) : transport_(im::TcpTransport::create(port, loop_)) {}
    bool create(const std::string& user, const std::string& password) {
        auto reply = transport_->call({{"op", "register"}, {"user", user}, {"password", password}});
        if (!reply) return false;
        const auto& value = reply.value();
        if (!value.contains("error")) return true;
        return value["error"].value("code", 0) == im::ImErrorCode::NameTaken;
    }

private:
    // The hub's pushed events land here, and nobody needs them.
    base::RunLoop loop_;
    std::shared_ptr<im::TcpTransport> transport_;
};

// "http://host:port" of the request, for addresses in replies; a Host header
// with anything unusual in it is not echoed.
std::string originOf(const httplib::Request& req, int port) {
    std::string host = req.get_header_value("Host");
    bool plain = !host.empty() && host.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                                      std::string::npos;
    return "http://" + (plain ? host : "127.0.0.1:" + std::to_string(port));
}

}  // namespace

int main(int argc, char** argv) {
    httplib::Server server;
    base::onStopSignals([&server] { server.stop(); });

    int port = kDefaultPort;
    std::filesystem::path data = std::filesystem::canonical("/proc/self/exe").parent_path() / "data";
    std::filesystem::path seedDir = KOVI_SANDBOX_SEED_DIR;
    std::string imd = std::getenv("KOVI_IMD") ? std::getenv("KOVI_IMD") : "";
    bool reset = false;
    std::optional<std::filesystem::path> fixtures;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port") {
            port = std::atoi(next().c_str());
        } else if (arg == "--data") {
            data = next();
        } else if (arg == "--imd") {
            imd = next();
        } else if (arg == "--reset") {
            reset = true;
        } else if (arg == "--write-fixtures") {
            fixtures = next();
        } else {
            usage();
            return 2;
        }
    }

    sandbox::Registry registry;
    sandbox::addAllOperations(registry);
    std::string error;
    if (fixtures) {
        if (!sandbox::writeFixtures(registry, seedDir, *fixtures, error)) {
            std::cerr << "sandbox: " << error << std::endl;
            return 1;
        }
        std::cout << "sandbox: fixtures written to " << fixtures->string() << std::endl;
        return 0;
    }

    sandbox::State::Options options;
    options.seedDir = seedDir;
    options.file = data / "state.json";
    if (const char* password = std::getenv("KOVI_SANDBOX_PASSWORD")) options.samplePassword = password;
    auto state = sandbox::State::open(options, error);
    if (!state || (reset && !state->reset(error))) {
        std::cerr << "sandbox: " << error << std::endl;
        return 1;
    }

    std::unique_ptr<ChatAccounts> chat;
    sandbox::Services services;
    services.announce = [](const std::string& line) { std::cout << "sandbox: " << line << std::endl; };
    if (const char* shareAppKey = std::getenv("KOVI_SHARE_APP_KEY")) services.shareAppKey = shareAppKey;
    if (!imd.empty()) {
        int imdPort = loopbackPort(imd);
        if (!imdPort) {
            std::cerr << "sandbox: the messaging hub must be on 127.0.0.1, not " << imd << std::endl;
            return 2;
        }
        chat = std::make_unique<ChatAccounts>(imdPort);
        for (const auto& member : state->list("members")) {
            std::string user = sandbox::text(member.value("HX_userName", base::Value("")));
            if (!user.empty() && !chat->create(user, sandbox::text(member.value("HX_userPwd", base::Value(""))))) {
                std::cerr << "sandbox: the messaging hub at " << imd << " refused the chat account " << user
                          << std::endl;
            }
        }
        services.createChatAccount = [&chat](const std::string& user, const std::string& password) {
            if (!chat->create(user, password)) std::cerr << "sandbox: no chat account for " << user << std::endl;
        };
    }

    std::mutex mutex;  // one request at a time touches the state
    sandbox::Pictures pictures;
    int boundPort = 0;
    auto api = [&](const httplib::Request& req, httplib::Response& res) {
        sandbox::Request request;
        request.method = req.method;
        request.origin = originOf(req, boundPort);
        for (const auto& [name, value] : req.params) request.params.emplace(name, value);
        for (const auto& [name, file] : req.files) {
            if (file.filename.empty()) {
                request.params.emplace(name, file.content);
            } else {
                request.files.push_back({name, file.filename, file.content});
            }
        }
        request.act = request.param("act");
        request.op = request.param("op");
        std::string body;
        {
            std::lock_guard lock(mutex);
            sandbox::Context context(*state, request, services);
            sandbox::Reply reply;
            try {
                reply = registry.handle(context);
            } catch (const std::exception& e) {
                // A handler's fault is the person's to see, not a silent HTTP 500.
                std::cerr << "sandbox: " << request.act << "/" << request.op << " failed: " << e.what() << std::endl;
                throw;
            }
            if (context.hasChanged() && !state->save()) std::cerr << "sandbox: cannot save the state" << std::endl;
            body = reply.body();
            std::cout << "sandbox: " << request.act << "/" << request.op << " → state " << reply.state << std::endl;
        }
        res.set_content(body, "application/json; charset=utf-8");
    };
    server.Get("/mobile/index.php", api);
    server.Post("/mobile/index.php", api);
    // The marketplace's about page, as its web site serves it.
    server.Get("/mobile/appsetting/about.html", [&](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(seedDir / "about.html", std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(page, "text/html; charset=utf-8");
    });
    server.Get("/wap/tmpl/product_detailofqiv.html", [&](const httplib::Request& req, httplib::Response& res) {
        std::optional<std::string> page;
        {
            std::lock_guard lock(mutex);
            page = sandbox::productPage(*state, req.get_param_value("goods_id"));
        }
        if (!page) {
            res.status = 404;
            return;
        }
        res.set_content(*page, "text/html; charset=utf-8");
    });
    server.Get(R"(/pictures/(.+))", [&](const httplib::Request& req, httplib::Response& res) {
        std::optional<std::string> bytes;
        {
            std::lock_guard lock(mutex);
            bytes = pictures.jpeg(*state, req.matches[1].str());
        }
        if (!bytes) {
            res.status = 404;
            return;
        }
        res.set_content(*bytes, "image/jpeg");
    });

    // The web pages records point at (bulletins, exhibition prefaces).
    for (const char* folder : {"/mobile/cache", "/mobile/appsetting"}) {
        server.set_mount_point(folder, std::string(KOVI_SANDBOX_WEB_DIR) + folder);
    }

    boundPort = port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (boundPort <= 0) {
        std::cerr << "sandbox: cannot listen on 127.0.0.1:" << port << std::endl;
        return 1;
    }
    std::string origin = "http://127.0.0.1:" + std::to_string(boundPort);
    std::cout << "sandbox listening on " << origin << " (API " << origin << "/mobile/index.php)\n"
              << "sandbox: state in " << options.file->string() << " (--reset starts it again from the seed)\n"
              << "sandbox: sample account " << sandbox::text(state->root().value("sample_login", base::Value("")))
              << ", password " << state->samplePassword() << std::endl;
    bool stopped = server.listen_after_bind();
    return stopped ? 0 : 1;
}
