// A test program, not shipped: the desktop window showing a small screen of
// its own (two tabs, a list to scroll, a field to type in), telling on its
// output what reached it, so that a test can drive it through a real X server.
//
//   kovi_desktop_probe [--screenshot FILE [--after SECONDS]]

#include <iostream>

#include "platform/base/RunLoop.hpp"
#include "platform/desktop/Shell.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TabBarController.hpp"
#include "platform/ui/TabBarItem.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace {

// Serves as its own delegate, set in main, so it can print its selected index on each change. Like
// the other probe lines, this one ends with std::endl, whose flush lets a test reading through a
// pipe see it at once.
class Tabs : public ui::TabBarController, public ui::TabBarControllerDelegate {
public:
    void tabBarController_didSelectViewController(ui::TabBarController&,
                                                  const std::shared_ptr<ui::ViewController>&) override {
        std::cout << "probe: tab " << selectedIndex() << std::endl;
    }
};

class Observer : public ui::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ui::ScrollView& scrollView) override {
        std::cout << "probe: scrolled to " << scrollView.contentOffset().y << std::endl;
    }
};

class Field : public ui::TextField {
public:
    void insertText(const std::string& text) override {
        // The base class inserts first, so the line printed below holds the whole text including
        // the new piece. The method needs this-> because the parameter hides it.
        ui::TextField::insertText(text);
        std::cout << "probe: text " << this->text() << std::endl;
    }
};

// Return ends typing, as screens have it: the keyboard goes and uncovers the tab bar.
class EndsOnReturn : public ui::TextFieldDelegate {
public:
    bool textFieldShouldReturn(ui::TextField& field) override {
        field.resignFirstResponder();
        std::cout << "probe: typing ended" << std::endl;
        return true;
    }
};

std::shared_ptr<ui::Label> bigLabel(const std::string& text, double y) {
    auto label = ui::makeView<ui::Label>({0, y, 320, 60});
    label->setText(text);
    label->setFont(gfx::Font::boldSystem(30));
    label->setTextAlignment(gfx::TextAlignment::Center);
    return label;
}

// Makes one tab's content: a plain coloured screen whose title also appears as a large label at y
// 60 to 120, above the space main uses for the field and the list.
std::shared_ptr<ui::ViewController> page(const std::string& title, const gfx::Color& colour) {
    auto controller = std::make_shared<ui::ViewController>();
    controller->init();
    controller->setTitle(title);
    controller->view()->setBackgroundColor(colour);
    controller->view()->addSubview(bigLabel(title, 60));
    return controller;
}

}  // namespace

int main(int argc, char** argv) {
    // Taken before any other work, and given a name so that the result lives until main returns.
    const auto stopSignals = desktop::takeStopSignals();
    auto options = desktop::readShellOptions(argc, argv, "kovi_desktop_probe");
    // Options that cannot be used end the program with status 2 before any window is made.
    if (!options) return 2;
    auto first = page("第一页", gfx::Color::fromRGB(250, 240, 220));
    auto field = ui::makeView<Field>({20, 130, 280, 36});
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setPlaceholder("在这里输入");
    // The delegates for the field and the list are held in local variables of main, so they live
    // until runShell has returned.
    auto endsOnReturn = std::make_shared<EndsOnReturn>();
    field->setDelegate(endsOnReturn);
    first->view()->addSubview(field);
    auto list = ui::makeView<ui::ScrollView>({0, 180, 320, 339});
    list->setContentSize({320, 2000});
    auto observer = std::make_shared<Observer>();
    list->setDelegate(observer);
    // Rows start 66 apart and are 60 high, which leaves gaps of 6. The last one starts at 29 * 66
    // = 1914 and ends at 1974, inside the 2000 points of content. The text counts from 1, so the
    // row at the top is number 1.
    for (int row = 0; row < 30; ++row) {
        auto label = ui::makeView<ui::Label>({20, row * 66.0, 280, 60});
        label->setText("第 " + std::to_string(row + 1) + " 行");
        list->addSubview(label);
    }
    first->view()->addSubview(list);
    auto second = page("第二页", gfx::Color::fromRGB(210, 230, 250));

    auto tabs = std::make_shared<Tabs>();
    tabs->init();
    tabs->setDelegate(tabs);
    tabs->setViewControllers({first, second});
    auto window = ui::makeView<ui::Window>(ui::Screen::mainScreen().bounds());
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // Posted rather than printed here, so the line appears only once the main run loop is handling
    // work, after the window has been set up. A test can wait for it before sending input.
    base::RunLoop::main().post([] { std::cout << "probe: ready" << std::endl; });
    return desktop::runShell(*options);
}
