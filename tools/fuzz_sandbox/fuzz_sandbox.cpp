// Any bytes as requests to the sandbox, through the same door as the HTTP
// server's: nothing may crash, hang or leak, whatever the requests say, and
// every answer is a reply envelope. The input is lines:
//
//   GET or POST
//   act
//   op
//   name=value            a parameter ("@key" as a value: a signed-in member's session key,
//                         "@key2" another member's)
//   @name=file.jpg:bytes  a file part, its bytes to the end of the line
//   ...
//   ---                   and the next request, on the state the ones before left
//
// An act of "pictures" asks for the picture named by the op instead.

#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/fuzz_support/FuzzEntries.hpp"
#include "tools/sandbox/Registry.hpp"
#include "tools/sandbox/Service.hpp"
#include "tools/sandbox/State.hpp"
#include "tools/sandbox/operations/Operations.hpp"

namespace {

struct FuzzSandbox {
    FuzzSandbox() {
        // Live shows are refused at once rather than starting an ingest per input.
        ::setenv("KOVI_SANDBOX_NGINX", "/nonexistent/nginx", 1);
        sandbox::addAllOperations(registry);
        std::string error;
        state = sandbox::State::openRepeatable(KOVI_SANDBOX_SEED_DIR, error);
        if (!state) std::abort();
        key = state->signIn(*state->memberByLogin("linmo"));
        key2 = state->signIn(*state->memberByLogin("qingshan"));
        pristine = state->root();
        service = std::make_unique<sandbox::Service>(*state, registry, services);
        service->setLog([](const std::string&) {});
    }

    sandbox::Registry registry;
    sandbox::Services services;
    std::unique_ptr<sandbox::State> state;
    std::unique_ptr<sandbox::Service> service;
    base::Value pristine;
    std::string key;
    std::string key2;
};

void answer(FuzzSandbox& f, sandbox::Request& request) {
    request.act = request.param("act");
    request.op = request.param("op");
    if (request.act == "pictures") {
        (void)f.service->picture(request.op);
        return;
    }
    auto answer = f.service->api(request);
    auto envelope = base::Value::parse(answer.body, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("state") || !envelope.contains("datas")) std::abort();
}

FuzzSandbox& fuzzSandbox() {
    static FuzzSandbox instance;
    return instance;
}

}  // namespace

int fuzz::sandbox(const std::uint8_t* data, std::size_t size) {
    auto& f = fuzzSandbox();
    f.service->restore(f.pristine);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    sandbox::Request request;
    int line = 0;
    int requests = 0;
    while (!input.empty() && line < 256 && requests < 16) {
        const auto end = input.find('\n');
        std::string_view text = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (text == "---") {
            answer(f, request);
            request = {};
            line = 0;
            ++requests;
            continue;
        }
        switch (line++) {
            case 0: request.method = text == "POST" ? "POST" : "GET"; break;
            case 1: request.params["act"] = std::string(text); break;
            case 2: request.params["op"] = std::string(text); break;
            default: {
                const bool file = !text.empty() && text.front() == '@';
                if (file) text.remove_prefix(1);
                const auto eq = text.find('=');
                std::string name(text.substr(0, eq));
                std::string value(eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1));
                if (value == "@key") value = f.key;
                if (value == "@key2") value = f.key2;
                if (file) {
                    const auto colon = value.find(':');
                    request.files.push_back({name, value.substr(0, colon),
                                             colon == std::string::npos ? std::string() : value.substr(colon + 1)});
                } else {
                    request.params[name] = value;
                }
            }
        }
    }
    answer(f, request);
    return 0;
}
