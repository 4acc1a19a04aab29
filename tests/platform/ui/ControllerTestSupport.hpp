/*
 * Lets tests check the order of life-cycle callbacks across several controllers. Controllers built
 * by the fixture's make() all write to that fixture's one journal, so their entries interleave in
 * the order in which the calls arrive.
 */
#pragma once
// Controllers that write their callbacks into a shared journal, and a fixture
// with a key window (the test environment resets the controllers' state).

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.hpp"
#include "platform/ui/testing/ControllerTesting.hpp"
#include "tests/platform/ui/UiTestSupport.hpp"

namespace kovi::testing {

using Journal = std::vector<std::string>;

class RecordingController : public ui::ViewController {
public:
    RecordingController(std::string name, std::shared_ptr<Journal> journal)
        : name_(std::move(name)), journal_(std::move(journal)) {}

    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

    const std::string& name() const { return name_; }

private:
    // An entry is the name, a space and the callback: a controller "a" about to appear writes "a
    // willAppear".
    void note(const std::string& what) { journal_->push_back(name_ + " " + what); }
    std::string name_;
    std::shared_ptr<Journal> journal_;
};

class ControllerTest : public UiTest {
protected:
    // Runs init() after construction and uses the name as title too, so a controller can be told
    // by either.
    std::shared_ptr<RecordingController> make(const std::string& name) {
        auto controller = std::make_shared<RecordingController>(name, journal);
        controller->init();
        controller->setTitle(name);
        return controller;
    }

    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

}  // namespace kovi::testing
