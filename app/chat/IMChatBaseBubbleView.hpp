#pragma once
// The base of every message bubble: the stretched background on the avatar's
// side and a tap turned into a named event up the responder chain. Events
// carry the message's id under "message" (the chat screen finds the row's
// model by it), since an event's user info holds values, not objects.

#include <memory>
#include <string>

#include "app/chat/MessageModel.hpp"
#include "platform/base/Value.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/View.hpp"

namespace ui {
class GestureRecognizer;
}

// Event names shared by the bubbles, the cell and the chat screen.
inline constexpr const char* kRouterEventChatCellBubbleTapEventName = "kRouterEventChatCellBubbleTapEventName";
inline constexpr const char* kRouterEventTextURLTapEventName = "kRouterEventTextURLTapEventName";
inline constexpr const char* kRouterEventMenuTapEventName = "kRouterEventMenuTapEventName";
inline constexpr const char* kRouterEventImageBubbleTapEventName = "kRouterEventImageBubbleTapEventName";
inline constexpr const char* kRouterEventAudioBubbleTapEventName = "kRouterEventAudioBubbleTapEventName";
inline constexpr const char* kRouterEventLocationBubbleTapEventName = "kRouterEventLocationBubbleTapEventName";
inline constexpr const char* kRouterEventChatCellVideoTapEventName = "kRouterEventChatCellVideoTapEventName";
inline constexpr const char* kResendButtonTapEventName = "kResendButtonTapEventName";
inline constexpr const char* kShouldResendCell = "kShouldResendCell";

class IMChatBaseBubbleView : public ui::View {
public:
    // Content keeps this far from the bubble's edges, and the arrow takes
    // kBubbleArrowWidth more on the avatar's side.
    static constexpr double kBubbleMargin = 8;
    static constexpr double kBubbleArrowWidth = 5;

    void initWithFrame(const gfx::Rect& frame) override;

    std::shared_ptr<MessageModel> model;
    std::shared_ptr<ui::ImageView> backImageView;

    virtual void setModel(const std::shared_ptr<MessageModel>& model);
    virtual void bubbleViewPressed(ui::GestureRecognizer& tap);
    static double heightForBubbleWithObject(const MessageModel& model);

protected:
    // {"message": the model's message id}, plus what the event adds.
    base::Value eventInfo(base::Value extra = base::Value::object()) const;
    // The rectangle inside the margins and the arrow.
    gfx::Rect contentRect() const;
};
