#pragma once
// What a live room borrows of other screen folders, which it may not include:
// of the chat, the room's message line, its text input, the sending of typed
// text (emoji become codes) and the time rows; of the art circle, the image
// grid, the picker of members to remind and the browser of picked pictures
// that the start form uses. app/KoviStart.cpp fills the table in, once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/model/ModelForward.hpp"
#include "platform/base/Callback.hpp"
#include "platform/gfx/Geometry.hpp"
#include "platform/media/CameraController.hpp"
#include "services/im/ImTypes.hpp"

namespace gfx {
class Image;
}
namespace ui {
class TableViewCell;
class TextView;
class View;
class ViewController;
}  // namespace ui

// One message row as the room chat shows it: the message, and the name the
// room settled on for its sender ("" shows the chat user name).
struct LiveRoomLine {
    im::ImMessagePtr message;
    std::string nickName;
};

// The room's text input: its view, the text view that takes the keyboard
// (asked for when needed: the bar makes it once it is laid in its room) and
// how to close the keyboard (the bar then returns to its own height).
struct LiveRoomInputBar {
    std::shared_ptr<ui::View> view;
    base::Callback<std::shared_ptr<ui::TextView>()> inputTextView;
    base::Callback<void()> endEditing;
    // Whatever must live as long as the bar (the bar's delegate).
    std::shared_ptr<void> keep;
};

// The start form's image grid: its view, the pictures of its tiles in the
// grid's order (the "+" tile is no picture), and the way to add what the
// camera or the album gave.
struct LiveRoomImageGrid {
    std::shared_ptr<ui::View> view;
    base::Callback<std::vector<std::shared_ptr<gfx::Image>>()> images;
    base::Callback<void(const std::vector<media::PickedPhoto>& picked)> addPicked;
    std::shared_ptr<void> keep;
};

struct LiveRoomParts {
    // --- The chat's pieces
    // A cell for message rows, and the row shown in it; the row's height.
    base::Callback<std::shared_ptr<ui::TableViewCell>(const std::string& reuseIdentifier)> makeLineCell;
    base::Callback<void(ui::TableViewCell& cell, const LiveRoomLine& line)> showLine;
    base::Callback<double(const LiveRoomLine& line)> lineHeight;
    // A cell for time rows, showing `text`.
    base::Callback<std::shared_ptr<ui::TableViewCell>(const std::string& reuseIdentifier)> makeTimeCell;
    base::Callback<void(ui::TableViewCell& cell, const std::string& text)> showTime;
    // The time row's text of a time stamp in milliseconds since 1970.
    base::Callback<std::string(std::int64_t milliseconds)> timeText;
    // The input bar at `frame`; it tells its height (the keyboard included) and
    // hands over what the member sends.
    base::Callback<LiveRoomInputBar(const gfx::Rect& frame, base::Callback<void(double height)> heightChanged,
                                    base::Callback<void(const std::string& text)> sendText)>
        makeInputBar;
    // Sends typed text to a group; the message to show at once.
    base::Callback<im::ImMessagePtr(const std::string& text, const std::string& groupId)> sendText;

    // --- The art circle's pieces
    // The image grid at `frame`; `addTapped` runs when its "+" tile is tapped.
    // Tapping a picture opens the browser of the picked pictures over `presenter`.
    base::Callback<LiveRoomImageGrid(const gfx::Rect& frame, base::Callback<void()> addTapped,
                                     std::weak_ptr<ui::ViewController> presenter)>
        makeImageGrid;
    // The picker of followed members to remind; `picked` gets the members chosen.
    base::Callback<std::shared_ptr<ui::ViewController>(
        base::Callback<void(const std::vector<SnsFriendModelPtr>& picked)> picked)>
        remindPicker;

    static LiveRoomParts& shared();
};
