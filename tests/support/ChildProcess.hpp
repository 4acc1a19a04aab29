#pragma once
// A program the test starts and talks to as a person at a terminal would: its
// output (stdout and stderr together) read line by line with a time limit, and
// stopped with SIGTERM (then SIGKILL) when the test is done with it. When the
// test has failed by then, how the program ended and its last lines are shown:
// a program that went away (a crash, a sanitizer's report) otherwise leaves
// only the test's own failure to go by. The test fails when the program
// reported a sanitizer's finding or ended by a signal nobody sent it through
// signal() or stop().

#include <sys/types.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kovi::testing {

class ChildProcess {
public:
    // `environment` adds to (or, with an empty value, removes from) the test's own.
    ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> environment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The next line of output, or nothing when the program closed its output
    // or `seconds` of real time pass first.
    std::optional<std::string> readLine(double seconds = 10);
    // Reads lines until one matches; its submatches, or nothing on time-out or end.
    std::optional<std::smatch> waitFor(const std::regex& pattern, double seconds = 10);
    // Everything read so far, one line each.
    const std::vector<std::string>& lines() const { return lines_; }
    // The exit status once the program has ended (within `seconds`); -1 on time-out, 128+N for signal N.
    int wait(double seconds = 10);
    // Sends the program a signal; its end by that signal is then no failure.
    bool signal(int number);
    void stop();
    // Processor time (user and system) the program used, once it has ended.
    double cpuSeconds() const { return cpuSeconds_; }

private:
    void tellHowItWent();
    // Fails the test on a sanitizer's finding or a signal that was not sent.
    void checkHowItEnded();

    std::string name_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
    std::optional<int> status_;
    std::string matched_;
    double cpuSeconds_ = 0;
    std::set<int> sent_;
};

// Sends the program SIGTERM again and again, before and while it ends, until
// it has ended (within `seconds`): its exit status, -1 when it did not end.
int endUnderStopSignals(ChildProcess& program, double seconds = 20);

}  // namespace kovi::testing
