// What buying a video leaves behind: a video is the member's once an order of
// it is paid, whichever way (balance and voucher, or a payment service), and
// stays theirs whatever becomes of the order (evaluated, deleted from the
// lists) unless its money goes back.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "platform/media/testing/TestMovie.hpp"
#include "tools/sandbox/operations/OrderBook.hpp"
#include "tools/sandbox/operations/Records.hpp"

namespace sandbox {

namespace {

template <typename Visit>
void forEachBoughtVideo(State& state, const std::string& memberId, Visit&& visit) {
    if (memberId.empty()) return;
    for (const auto& order : state.list("orders")) {
        if (text(order.value("buyer_id", base::Value(""))) != memberId) continue;
        if (!order_book::isVideoOrder(order)) continue;
        // Paid (20 and on); a refund or a cancelled order reads 0.
        if (order_book::orderState(order) < 20) continue;
        for (const auto& goods : order.value("extend_order_goods", base::Value::array())) {
            if (visit(text(goods.value("goods_id", base::Value(""))))) return;
        }
    }
}

}  // namespace

bool boughtVideo(State& state, const std::string& memberId, const std::string& goodsId) {
    bool bought = false;
    if (goodsId.empty()) return false;
    forEachBoughtVideo(state, memberId, [&](const std::string& id) { return bought = id == goodsId; });
    return bought;
}

std::vector<std::string> boughtVideoIds(State& state, const std::string& memberId) {
    std::vector<std::string> ids;
    forEachBoughtVideo(state, memberId, [&](const std::string& id) {
        if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        return false;
    });
    std::reverse(ids.begin(), ids.end());
    return ids;
}

namespace {

// A new key each run: clip paths handed out before a restart stop working,
// and the goods detail hands out a fresh one whenever it is read.
const std::array<unsigned char, 32>& clipKey() {
    static const auto key = [] {
        std::array<unsigned char, 32> bytes{};
        std::random_device random;
        for (auto& b : bytes) b = static_cast<unsigned char>(random());
        return bytes;
    }();
    return key;
}

std::string clipMark(const std::string& memberId, const std::string& goodsId) {
    const std::string message = memberId + "/" + goodsId;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), clipKey().data(), static_cast<int>(clipKey().size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace

std::string videoClipPath(const std::string& memberId, const std::string& goodsId) {
    return "/videos/clip/" + memberId + "/" + goodsId + "/" + clipMark(memberId, goodsId) + ".mp4";
}

bool isVideoClipPath(const std::string& memberId, const std::string& goodsId, const std::string& mark) {
    const std::string expected = clipMark(memberId, goodsId);
    return mark.size() == expected.size() && CRYPTO_memcmp(mark.data(), expected.data(), mark.size()) == 0;
}

const std::string& videoClip() {
    static const std::string clip = [] {
        std::error_code error;
        auto folder = std::filesystem::temp_directory_path(error);
        if (error) return std::string();
        const auto file = folder / ("kovi-sandbox-clip-" + std::to_string(std::random_device()()) + ".mp4");
        std::string bytes;
        // Three seconds of the test pattern and its tone, as a camera records.
        if (media::testing::writeTestMovieWithTone(file, 30, 10)) {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(file, error);
        return bytes;
    }();
    return clip;
}

}  // namespace sandbox
