// sandbox: a marketplace server on 127.0.0.1 for running Kovi on this machine.
// It answers the app's act/op requests from seed/ sample data and keeps what
// people change in <data>/state.json. Pictures are drawn here.
//
//   sandbox [--port N] [--data DIR] [--imd 127.0.0.1:PORT] [--reset]
//           [--workers N] [--request-seconds S] [--keep-alive-seconds S]
//           [--live-grace-seconds S] [--review-seconds S] [--reviews-refuse]
//   sandbox --write-fixtures DIR
//   sandbox [--port N] [--data DIR] --ship ORDER_SN [--waybill CODE]
//
// --port 0 picks a free port. With --imd (or KOVI_IMD) every member gets a chat
// account at that messaging hub, opened with the hub's administrator secret
// KOVI_IMD_ADMIN_SECRET (scripts/run-kovi makes one a run and hands it to
// both); nobody else can open or take one. A live show whose stream has gone unpublished
// for --live-grace-seconds (30 by default) ends. A V认证 request or a withdrawal
// is decided --review-seconds (10 by default, at most 30, fractions allowed)
// after it was asked: approved, or refused with --reviews-refuse.
// KOVI_SANDBOX_PASSWORD replaces
// the sample members' password when the state is seeded. KOVI_SHARE_APP_KEY is the share
// service's app key the app runs with ("kovi-sandbox" by default): platform
// accounts sign in only with access tokens issued under it. KOVI_LOGISTICS_KEY
// is the key the app asks the parcel tracking service with ("kovi-sandbox" by
// default). The sample exhibitions are dated from today, or from the day
// KOVI_SANDBOX_TODAY names ("2016-06-28").

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <iostream>
#include <mutex>
#include <optional>

#include "platform/base/RunLoop.hpp"
#include "platform/base/StopSignals.hpp"
#include "platform/media/detail/LateLibAv.hpp"
#include "services/im/ImCodes.hpp"
#include "services/im/transport/TcpTransport.hpp"
#include "tools/sandbox/ChinaTime.hpp"
#include "tools/sandbox/DataLock.hpp"
#include "tools/sandbox/Fixtures.hpp"
#include "tools/sandbox/Pictures.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/Server.hpp"
#include "tools/sandbox/Service.hpp"
#include "tools/sandbox/ShipCommand.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace {

constexpr int kDefaultPort = 8600;

void usage() {
    std::cerr << "usage: sandbox [--port N] [--data DIR] [--imd 127.0.0.1:PORT] [--reset]\n"
                 "               [--workers N] [--request-seconds S] [--keep-alive-seconds S]\n"
                 "               [--live-grace-seconds S] [--review-seconds S] [--reviews-refuse]\n"
                 "       sandbox --write-fixtures DIR\n"
                 "       sandbox [--port N] [--data DIR] --ship ORDER_SN [--waybill CODE]\n";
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

// Chat accounts at the messaging hub, opened as its administrator: an account
// the sandbox opened before is its own again, a name a client registered
// itself is not.
class ChatAccounts {
public:
    ChatAccounts(int port, std::string secret)
        : secret_(std::move(secret)), transport_(im::TcpTransport::create(port, loop_)) {}
    sandbox::ChatAccount open(const std::string& user, const std::string& password) {
        auto reply =
            transport_->call({{"op", "adminRegister"}, {"secret", secret_}, {"user", user}, {"password", password}});
        if (!reply) return sandbox::ChatAccount::Failed;
        const auto& value = reply.value();
        if (!value.contains("error")) return sandbox::ChatAccount::Opened;
        return value["error"].value("code", 0) == im::ImErrorCode::NameTaken ? sandbox::ChatAccount::NameTaken
                                                                              : sandbox::ChatAccount::Failed;
    }

private:
    std::string secret_;
    // The hub's pushed events land here, and nobody needs them.
    base::RunLoop loop_;
    std::shared_ptr<im::TcpTransport> transport_;
};

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<sandbox::Server> server;
    std::mutex serverMutex;
    bool stopAsked = false;
    // Goes before the locals its calls touch.
    const auto stopSignals = base::onStopSignals([&] {
        std::lock_guard lock(serverMutex);
        stopAsked = true;
        if (server) server->stop();
    });

    // A server's start is not waited on as an app's is: FFmpeg opens now, not
    // inside the first request for a video.
    media::detail::openLibAv();

    sandbox::ServerOptions serverOptions;
    serverOptions.port = kDefaultPort;
    serverOptions.webDir = KOVI_SANDBOX_WEB_DIR;
    std::filesystem::path data = std::filesystem::canonical("/proc/self/exe").parent_path() / "data";
    std::filesystem::path seedDir = KOVI_SANDBOX_SEED_DIR;
    std::string imd = std::getenv("KOVI_IMD") ? std::getenv("KOVI_IMD") : "";
    bool reset = false;
    std::optional<double> liveGraceSeconds;
    std::optional<double> reviewSeconds;
    bool reviewsRefuse = false;
    std::optional<std::filesystem::path> fixtures;
    std::string shipOrder;
    std::string waybill;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        auto number = [&](double min, double max) {
            auto text = next();
            char* end = nullptr;
            double value = std::strtod(text.c_str(), &end);
            if (text.empty() || *end != '\0' || !(value >= min && value <= max)) {
                usage();
                std::exit(2);
            }
            return value;
        };
        if (arg == "--port") {
            serverOptions.port = static_cast<int>(number(0, 65535));
        } else if (arg == "--workers") {
            serverOptions.workers = static_cast<int>(number(4, 1024));
        } else if (arg == "--request-seconds") {
            serverOptions.requestSeconds = number(0.05, 3600);
        } else if (arg == "--keep-alive-seconds") {
            serverOptions.keepAliveSeconds = number(1, 3600);
        } else if (arg == "--live-grace-seconds") {
            liveGraceSeconds = number(1, 3600);
        } else if (arg == "--review-seconds") {
            reviewSeconds = number(0, 30);
        } else if (arg == "--reviews-refuse") {
            reviewsRefuse = true;
        } else if (arg == "--data") {
            data = next();
        } else if (arg == "--imd") {
            imd = next();
        } else if (arg == "--reset") {
            reset = true;
        } else if (arg == "--write-fixtures") {
            fixtures = next();
        } else if (arg == "--ship") {
            shipOrder = next();
        } else if (arg == "--waybill") {
            waybill = next();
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

    if (!shipOrder.empty()) {
        sandbox::ShipOptions ship{seedDir, data / "state.json", serverOptions.port, shipOrder, waybill, ""};
        if (const char* password = std::getenv("KOVI_SANDBOX_PASSWORD")) ship.samplePassword = password;
        return sandbox::shipCommand(ship);
    }

    // Before anything in the folder is read or written: a second sandbox
    // leaves the first's state, journal and live shows alone.
    const auto dataLock = sandbox::DataLock::take(data, error);
    if (!dataLock) {
        std::cerr << "sandbox: " << error << std::endl;
        return 1;
    }

    serverOptions.aboutPage = seedDir / "about.html";
    sandbox::State::Options options;
    options.seedDir = seedDir;
    options.file = data / "state.json";
    if (const char* password = std::getenv("KOVI_SANDBOX_PASSWORD")) options.samplePassword = password;
    if (const char* today = std::getenv("KOVI_SANDBOX_TODAY"); today && *today) {
        options.sampleDay = sandbox::chinaNoonOf(today);
        if (!options.sampleDay) {
            std::cerr << "sandbox: KOVI_SANDBOX_TODAY is not a day written 2016-06-28" << std::endl;
            return 2;
        }
    }
    auto state = sandbox::State::open(options, error);
    if (!state || (reset && !state->reset(error))) {
        std::cerr << "sandbox: " << error << std::endl;
        return 1;
    }
    if (sandbox::endShowsOfEarlierRuns(*state) && !state->save()) {
        std::cerr << "sandbox: cannot save the state in " << options.file->string() << std::endl;
        return 1;
    }

    std::unique_ptr<ChatAccounts> chat;
    sandbox::Services services;
    services.dataDir = data;
    if (liveGraceSeconds) services.liveGraceSeconds = *liveGraceSeconds;
    if (reviewSeconds) services.reviewSeconds = *reviewSeconds;
    services.reviewsRefuse = reviewsRefuse;
    {
        std::error_code ec;
        std::filesystem::remove_all(data / sandbox::kIngestFolder, ec);
    }
    services.announce = [](const std::string& line) { std::cout << "sandbox: " << line << std::endl; };
    if (const char* shareAppKey = std::getenv("KOVI_SHARE_APP_KEY")) services.shareAppKey = shareAppKey;
    if (const char* logisticsKey = std::getenv("KOVI_LOGISTICS_KEY")) services.logisticsKey = logisticsKey;
    if (!imd.empty()) {
        int imdPort = loopbackPort(imd);
        if (!imdPort) {
            std::cerr << "sandbox: the messaging hub must be on 127.0.0.1, not " << imd << std::endl;
            return 2;
        }
        const char* secret = std::getenv("KOVI_IMD_ADMIN_SECRET");
        if (!secret || !*secret) {
            std::cerr << "sandbox: --imd needs KOVI_IMD_ADMIN_SECRET, the secret the messaging hub was started with "
                         "(scripts/run-kovi sets it for both)"
                      << std::endl;
            return 2;
        }
        chat = std::make_unique<ChatAccounts>(imdPort, secret);
        services.openChatAccount = [&chat](const std::string& user, const std::string& password) {
            const auto opened = chat->open(user, password);
            if (opened == sandbox::ChatAccount::Failed) {
                std::cerr << "sandbox: the messaging hub refused the chat account " << user << std::endl;
            }
            return opened;
        };
        // The hub keeps no accounts from one run to the next: every member's is opened again.
        bool renamed = false;
        for (auto& member : state->list("members")) {
            const auto user = sandbox::text(member.value("HX_userName", base::Value("")));
            if (user.empty()) continue;
            sandbox::openChatAccount(*state, services, member);
            if (sandbox::text(member.value("HX_userName", base::Value(""))) != user) {
                std::cerr << "sandbox: " << user << " was registered at the messaging hub by someone else; member "
                          << sandbox::text(member.value("member_id", base::Value(""))) << " chats as "
                          << sandbox::text(member.value("HX_userName", base::Value(""))) << std::endl;
                renamed = true;
            }
        }
        if (renamed && !state->save()) {
            std::cerr << "sandbox: cannot save the state in " << options.file->string() << std::endl;
            return 1;
        }
    }

    sandbox::Service service(*state, registry, services);
    {
        std::lock_guard lock(serverMutex);
        if (stopAsked) return 0;
        server = std::make_unique<sandbox::Server>(service, serverOptions);
    }
    const int boundPort = server->bind();
    if (boundPort <= 0) {
        std::cerr << "sandbox: cannot listen on 127.0.0.1:" << serverOptions.port << std::endl;
        return 1;
    }
    std::string origin = "http://127.0.0.1:" + std::to_string(boundPort);
    // Before any request is taken.
    services.origin = origin;
    std::cout << "sandbox listening on " << origin << " (API " << origin << "/mobile/index.php)\n"
              << "sandbox: state in " << options.file->string() << " (--reset starts it again from the seed)\n"
              << "sandbox: sample account " << sandbox::text(state->read().value("sample_login", base::Value("")))
              << ", password " << state->samplePassword() << std::endl;
    const bool served = server->listen();
    {
        std::lock_guard lock(serverMutex);
        server.reset();
    }
    // Stopped: the journal folds into one whole file a person can read.
    if (!state->compact()) std::cerr << "sandbox: cannot write " << options.file->string() << std::endl;
    return served ? 0 : 1;
}
