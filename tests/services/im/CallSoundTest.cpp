// A connected call's sound between two clients on one hub: what the caller
// sends is what the callee is told, sample for sample, until the caller mutes
// or the call ends; chunks the hub or a client cannot read whole are refused.

#include <mutex>

#include "services/im/Wire.hpp"
#include "tests/services/im/ImTestSupport.hpp"

namespace kovi::testing {
namespace {

using base::Value;

// What a receiver was told, from the client's thread.
struct SoundHeard {
    std::mutex mutex;
    std::vector<std::int16_t> samples;
    int chunks = 0;

    im::CallManager::AudioReceiver receiver() {
        return [this](std::vector<std::int16_t> chunk) {
            std::lock_guard lock(mutex);
            samples.insert(samples.end(), chunk.begin(), chunk.end());
            ++chunks;
        };
    }
    std::vector<std::int16_t> all() {
        std::lock_guard lock(mutex);
        return samples;
    }
    int count() {
        std::lock_guard lock(mutex);
        return chunks;
    }
};

// A sweep over the whole 16-bit range, so byte order and sign both show.
std::vector<std::int16_t> soundSweep(std::size_t n, int seed) {
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>((i * 4099 + std::size_t(seed) * 257) & 0xFFFF));
    }
    return out;
}

class CallSoundTest : public HubTest, public ::testing::WithParamInterface<Link> {};

TEST_P(CallSoundTest, TheCallersSamplesReachTheCalleeUntilMutedOrHungUp) {
    auto& alice = online(GetParam(), "alice");
    auto& bob = online(GetParam(), "bob");
    auto call = alice.client->callManager().makeVoiceCall("bob", 50);
    ASSERT_FALSE(call.error);
    const auto id = call.session->sessionId;
    ASSERT_TRUE(waitFor([&] { return !bob.calls->changes.empty(); }));
    SoundHeard heard;
    bob.client->callManager().setAudioReceiver(id, heard.receiver());
    auto& aliceCalls = alice.client->callManager();
    // Nothing is heard before the partner answers.
    EXPECT_TRUE(aliceCalls.processAudioData(id, soundSweep(160, 9)));

    bob.client->callManager().answerCall(id);
    ASSERT_TRUE(waitFor([&] { return !alice.calls->statuses.empty(); }));
    ASSERT_EQ(alice.calls->statuses.back(), im::ImCallStatus::Accepted);
    std::vector<std::int16_t> sent;
    for (int chunk = 0; chunk < 3; ++chunk) {
        auto samples = soundSweep(chunk == 2 ? im::kCallAudioLargestChunk : 160, chunk);
        ASSERT_FALSE(aliceCalls.processAudioData(id, samples));
        sent.insert(sent.end(), samples.begin(), samples.end());
    }
    ASSERT_TRUE(waitFor([&] { return heard.count() == 3; }));
    EXPECT_EQ(heard.all(), sent);

    // Muted, the partner hears nothing; unmuted, the sound comes back.
    aliceCalls.markCallSession(id, true);
    settle();
    EXPECT_FALSE(aliceCalls.processAudioData(id, soundSweep(160, 5)));
    settle();
    EXPECT_EQ(heard.count(), 3);
    aliceCalls.markCallSession(id, false);
    settle();
    auto after = soundSweep(80, 6);
    EXPECT_FALSE(aliceCalls.processAudioData(id, after));
    ASSERT_TRUE(waitFor([&] { return heard.count() == 4; }));
    sent.insert(sent.end(), after.begin(), after.end());
    EXPECT_EQ(heard.all(), sent);

    // Chunks the service never sends.
    const std::vector<std::pair<const char*, std::vector<std::int16_t>>> refused = {
        {"empty", {}}, {"longer than a fifth of a second", soundSweep(im::kCallAudioLargestChunk + 1, 1)}};
    for (const auto& [name, samples] : refused) EXPECT_TRUE(aliceCalls.processAudioData(id, samples)) << name;

    EXPECT_FALSE(aliceCalls.endCall(id, im::ImCallEndReason::Hangup));
    ASSERT_TRUE(waitFor([&] { return bob.calls->statuses.back() == im::ImCallStatus::Disconnected; }));
    EXPECT_TRUE(aliceCalls.processAudioData(id, soundSweep(160, 7)));
    // A receiver set once the call is over is never told anything.
    SoundHeard late;
    bob.client->callManager().setAudioReceiver(id, late.receiver());
    bob.client->callManager().onEvent("callAudio", Value{{"id", id}, {"n", 1}, {"data", "AQA="}});
    settle();
    EXPECT_EQ(heard.count(), 4);
    EXPECT_EQ(late.count(), 0);
}

TEST_P(CallSoundTest, AChunkIsReadWholeOrNotAtAll) {
    const std::string twoSamples = im::wire::base64Encode(std::string("\x01\x00\xff\x7f", 4));
    const std::string threeBytes = im::wire::base64Encode(std::string("\x01\x00\xff", 3));
    struct Case {
        const char* name;
        Value chunk;
        std::optional<std::vector<std::int16_t>> samples;
    };
    const std::vector<Case> cases = {
        {"little-endian, signed", Value{{"n", 2}, {"data", twoSamples}}, std::vector<std::int16_t>{1, 32767}},
        {"counts more samples than it carries", Value{{"n", 3}, {"data", twoSamples}}, std::nullopt},
        {"counts fewer samples than it carries", Value{{"n", 1}, {"data", twoSamples}}, std::nullopt},
        {"half a sample at the end", Value{{"n", 2}, {"data", threeBytes}}, std::nullopt},
        {"no samples", Value{{"n", 0}, {"data", ""}}, std::nullopt},
        {"a negative count", Value{{"n", -2}, {"data", twoSamples}}, std::nullopt},
        {"a count given as text", Value{{"n", "2"}, {"data", twoSamples}}, std::nullopt},
        {"no data", Value{{"n", 2}}, std::nullopt},
        {"data that is not base64", Value{{"n", 2}, {"data", "AQ*/fw=="}}, std::nullopt},
        {"longer than a fifth of a second",
         im::wire::callAudioChunk(soundSweep(im::kCallAudioLargestChunk + 1, 0)), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(im::wire::callAudioSamples(c.chunk), c.samples) << c.name;

    // The hub refuses such a chunk from a member's own link; the partner is told
    // only the whole ones, and none once the sender muted.
    auto& bob = online(GetParam(), "bob");
    hub->createAccount("alice", "pw-alice");
    auto link = transport(GetParam());
    link->setHandler({});
    auto login = link->call(Value{{"op", "login"}, {"user", "alice"}, {"password", "pw-alice"}, {"device", "raw"}});
    ASSERT_TRUE(login.ok());
    ASSERT_FALSE(login.value().contains("error"));
    auto placed = link->call(Value{{"op", "call"}, {"to", "bob"}, {"type", 0}, {"timeout", 50}});
    ASSERT_TRUE(placed.ok());
    const auto id = im::wire::str(placed.value(), "id");
    ASSERT_TRUE(waitFor([&] { return !bob.calls->changes.empty(); }));
    SoundHeard heard;
    bob.client->callManager().setAudioReceiver(id, heard.receiver());
    bob.client->callManager().answerCall(id);
    ASSERT_TRUE(waitFor([&] { return bob.calls->statuses.back() == im::ImCallStatus::Accepted; }));
    for (const auto& c : cases) {
        Value request = c.chunk;
        request["op"] = "audio";
        request["id"] = id;
        auto reply = link->call(request);
        ASSERT_TRUE(reply.ok()) << c.name;
        EXPECT_EQ(reply.value().contains("error"), !c.samples) << c.name;
    }
    ASSERT_TRUE(waitFor([&] { return heard.count() == 1; }));
    EXPECT_EQ(heard.all(), (std::vector<std::int16_t>{1, 32767}));

    // The client drops what it cannot read whole, and sound of any other call.
    for (const auto& c : cases) {
        Value event = c.chunk;
        event["id"] = id;
        bob.client->callManager().onEvent("callAudio", event);
    }
    bob.client->callManager().onEvent("callAudio", Value{{"id", "call-other"}, {"n", 2}, {"data", twoSamples}});
    EXPECT_EQ(heard.all(), (std::vector<std::int16_t>{1, 32767, 1, 32767}));

    ASSERT_FALSE(link->call(Value{{"op", "mute"}, {"id", id}, {"mute", true}}).value().contains("error"));
    ASSERT_FALSE(link->call(Value{{"op", "audio"}, {"id", id}, {"n", 2}, {"data", twoSamples}}).value().contains("error"));
    settle();
    EXPECT_EQ(heard.count(), 2);
    link->close();
}

INSTANTIATE_TEST_SUITE_P(Transports, CallSoundTest, ::testing::Values(Link::InProcess, Link::Loopback), linkName);

}  // namespace
}  // namespace kovi::testing
