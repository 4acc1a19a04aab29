#pragma once
// Chat rows under test: a messaging client signed in as "me" on a hub inside
// the process, the fake marketplace answering avatar questions, a key window,
// messages made as the client hands them over, and a host view that catches
// the events the rows send up the responder chain.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/chat/IMChatViewCell.hpp"
#include "app/chat/MessageModelManager.hpp"
#include "platform/base/Files.hpp"
#include "platform/base/RunLoop.hpp"
#include "platform/gfx/Canvas.hpp"
#include "platform/ui/Window.hpp"
#include "services/im/ChatManager.hpp"
#include "services/im/ImClient.hpp"
#include "services/im/hub/ImHub.hpp"
#include "services/im/transport/InProcessTransport.hpp"
#include "tests/app/QivCore/QivTestFixture.hpp"

namespace kovi::testing {

// Keeps every event that reaches it and passes none further.
class EventCatcher : public ui::View {
public:
    struct Event {
        std::string name;
        base::Value userInfo;
    };
    void routerEventWithName(const std::string& name, const base::Value& userInfo) override {
        events.push_back({name, userInfo});
    }
    std::vector<Event> events;
};

class ChatRowTest : public QivTest {
public:
    ChatRowTest() {
        server.on("goods", "gethxavatar", R"({"state":1,"datas":[]})");
        im::ImClient::Options options;
        options.dataDir = env.home() / "Library" / "im";
        options.transport = im::InProcessTransport::create(hub);
        im::ImClient::setShared(std::make_shared<im::ImClient>(std::move(options)));
        hub->createAccount("me", "pw");
        bool done = false;
        im::ImClient::shared().chatManager().login("me", "pw", [&](const auto&, const im::ImErrorOpt& e) {
            EXPECT_FALSE(e);
            done = true;
        });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return done; }));
        window = ui::makeView<ui::Window>({0, 0, 320, 568});
        window->makeKeyAndVisible();
        host = ui::makeView<EventCatcher>({0, 0, 320, 568});
        host->setBackgroundColor(gfx::Color::fromRGB(235, 235, 235));
        window->addSubview(host);
    }
    ~ChatRowTest() override {
        waitForReplies();
        im::ImClient::resetShared();
    }

    static im::ImMessagePtr message(bool mine, std::vector<im::ImMessageBody> bodies,
                                    im::ImMessageType type = im::ImMessageType::Chat, base::Value ext = nullptr) {
        static int count = 0;
        auto m = std::make_shared<im::ImMessage>();
        m->messageId = "m" + std::to_string(++count);
        const bool group = type != im::ImMessageType::Chat;
        m->conversationChatter = group ? "group1" : "partner";
        m->from = group ? "group1" : (mine ? "me" : "partner");
        m->to = mine ? "partner" : "me";
        m->groupSenderName = group ? (mine ? "me" : "partner") : "";
        m->messageType = type;
        m->messageBodies = std::move(bodies);
        m->ext = std::move(ext);
        m->timestamp = 1433131200000 + count;
        m->isRead = true;
        m->deliveryState = im::ImDeliveryState::Delivered;
        return m;
    }
    static std::shared_ptr<MessageModel> model(bool mine, std::vector<im::ImMessageBody> bodies,
                                               im::ImMessageType type = im::ImMessageType::Chat,
                                               base::Value ext = nullptr) {
        return MessageModelManager::modelWithMessage(message(mine, std::move(bodies), type, std::move(ext)));
    }

    // A row as the chat screen makes one: the cell for the model's identifier,
    // given the model, as wide as the screen and as high as its row.
    std::shared_ptr<IMChatViewCell> row(const std::shared_ptr<MessageModel>& m, double y = 0) {
        auto cell = std::make_shared<IMChatViewCell>();
        cell->initWithMessageModel(m, IMChatViewBaseCell::cellIdentifierForMessageModel(*m));
        cell->setBackgroundColor(gfx::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setFrame({0, y, 320, IMChatViewCell::tableView_heightForRowAtIndexPath_withObject(nullptr, {}, *m)});
        cell->setMessageModel(m);
        host->addSubview(cell);
        host->layoutAndDisplayIfNeeded();
        return cell;
    }

    // A picture file of `size` points, as the client keeps a thumbnail: a sky
    // over a hill, so a stretched or cut picture shows.
    std::string picture(const std::string& name, gfx::Size size) {
        gfx::Canvas canvas(size, 1);
        canvas.fillRect({{0, 0}, size}, gfx::Color::fromRGB(120, 180, 230));
        canvas.fillEllipse({{-size.width * 0.2, size.height * 0.55}, {size.width * 1.4, size.height}},
                           gfx::Color::fromRGB(90, 160, 80));
        canvas.fillEllipse({{size.width * 0.7, size.height * 0.12}, {size.width * 0.16, size.width * 0.16}},
                           gfx::Color::fromRGB(250, 210, 80));
        auto path = base::Files::library() / name;
        EXPECT_TRUE(canvas.image()->writePNG(path));
        return path.string();
    }

    std::shared_ptr<im::ImHub> hub = std::make_shared<im::ImHub>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<EventCatcher> host;
};

}  // namespace kovi::testing
