#pragma once
// The chat screen under test: "me" chats with partners on their own clients
// (see ChatListTest), the screen pushed over the first screen of the key
// window, and its rows read back as text.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/chat/ChatViewController.hpp"
#include "app/chat/NSDate+Category.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/app/chat/ChatListTestSupport.hpp"

namespace kovi::testing {

class ChatScreenTest : public ChatListTest {
protected:
    static constexpr std::int64_t kOneSecond = 1000;
    static constexpr std::int64_t kOneMinute = 60 * kOneSecond;
    // An account name as the sandbox gives members: longer than ten characters.
    static constexpr const char* kBob = "kovi_member_bob";

    explicit ChatScreenTest(HubLink link = HubLink::InProcess) : ChatListTest(link) {
        // The real screens, the chat among them.
        kovi::registerScreens();
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
    }
    ~ChatScreenTest() override {
        chat.reset();
        settleChat();
    }

    std::shared_ptr<ChatViewController> open(const std::string& chatter,
                                             im::ImConversationType type = im::ImConversationType::Chat) {
        chat = std::make_shared<ChatViewController>();
        chat->initWithChatter(chatter, type);
        chat->setTitle(chatter);
        ui::testing::pushOverFirstScreen(*window, chat);
        settleChat();
        return chat;
    }
    // Lets the screen's queue and the hub finish what they started.
    void settleChat() {
        for (int pass = 0; pass < 4; ++pass) {
            waitForReplies();
            base::RunLoop::main().runUntil([] { return false; }, 0.05);
            ScreenSteps::settle();
        }
    }
    bool waitForRows(const std::function<bool()>& done) {
        return ScreenSteps::waitFor([&] {
            settleChat();
            return done();
        });
    }

    // Rows as text: "[time]" for a time row, else the message's text, or
    // its kind for other bodies.
    std::vector<std::string> rowTexts() const {
        std::vector<std::string> texts;
        for (const auto& row : chat->dataSource) {
            if (auto* time = std::get_if<std::string>(&row)) {
                texts.push_back("[" + *time + "]");
            } else {
                const auto& model = std::get<std::shared_ptr<MessageModel>>(row);
                texts.push_back(model->type == 1 ? model->content : "kind " + std::to_string(model->type));
            }
        }
        return texts;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& text : rowTexts()) {
            if (text.front() != '[') texts.push_back(text);
        }
        return texts;
    }
    std::shared_ptr<MessageModel> lastModel() const {
        for (auto it = chat->dataSource.rbegin(); it != chat->dataSource.rend(); ++it) {
            if (auto* model = std::get_if<std::shared_ptr<MessageModel>>(&*it)) return *model;
        }
        return nullptr;
    }
    static std::string timeText(std::int64_t ms) {
        return NSDateCategory::formattedTime(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(double(ms)));
    }
    im::ImMessagePtr latestOf(im::ImClient& client, const std::string& chatter) {
        auto conversation = client.chatManager().conversationForChatter(chatter, im::ImConversationType::Chat);
        return conversation->latestMessage();
    }

    std::shared_ptr<ChatViewController> chat;
};

}  // namespace kovi::testing
