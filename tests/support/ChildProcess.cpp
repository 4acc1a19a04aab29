/*
 * Starts a program on a pipe, collects its output by line and judges how it ended. The pipe is
 * read in readLine() alone, which the waiting and reporting methods call, so what they read also
 * lands in the kept lines. The exit status is stored once the program has been reaped, and from
 * then on no signal goes to its pid, which the system may have given to another process. The
 * destructor reports, stops and checks, in that order.
 */
#include "tests/support/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

extern char** environ;

namespace kovi::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock keeps a change of the system's time from moving a deadline, and counting in
// double keeps fractions such as 0.02 s.
Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 128 + 9 = 137.
int decode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

// If the pipe or the start fails, pid_ stays -1, which started() reports and the other methods
// check.
ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> environment) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Splits at the first '=', so "A=b=c" gives A the value "b=c".
        auto eq = entry.find('=');
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (auto& [name, value] : environment) {
        if (value.empty()) {
            merged.erase(name);
        } else {
            merged[name] = value;
        }
    }
    std::vector<std::string> envStrings;
    for (auto& [name, value] : merged) envStrings.push_back(name + "=" + value);
    // The pointers refer into envStrings, which therefore has to be complete first: growing it
    // could move the strings.
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    name_ = argv.empty() ? "" : std::filesystem::path(argv[0]).filename().string();
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the program; the copies made by dup2
    // lack the flag and stay open as its stdout and stderr.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its own process group, so that stopping it reaches whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The program would otherwise inherit the signals blocked in this thread, and a blocked
    // SIGTERM would not end it.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this end stayed open here, reading would not see the end of the output.
    close(pipeFds[1]);
    output_ = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    // Comes before stop(), so that a program still running is reported as such.
    if (pid_ > 0 && ::testing::Test::HasFailure()) tellHowItWent();
    stop();
    if (pid_ > 0) checkHowItEnded();
    if (output_ >= 0) close(output_);
}

void ChildProcess::checkHowItEnded() {
    // The rest of what it wrote, a report at its end included; within a few
    // seconds, since a program it started may hold the output open.
    const auto deadline = deadlineAfter(3);
    while (output_ >= 0 && Clock::now() < deadline) readLine(0.1);
    // Matches text such as "ERROR: AddressSanitizer" or "a.cpp:3:5: runtime error: ".
    static const std::regex report(R"((ERROR|WARNING): [A-Za-z]*Sanitizer|: runtime error: )");
    bool reported = false;
    for (const auto& line : lines_) reported = reported || std::regex_search(line, report);
    // A status of 139 means signal 139 - 128 = 11; it counts against the program unless 11 was
    // sent from here.
    const bool signalled = status_ && *status_ > 128 && !sent_.count(*status_ - 128);
    if (!reported && !signalled) return;
    ADD_FAILURE() << name_ << (reported ? " reported a sanitizer's finding" : "")
                  << (signalled ? " ended by signal " + std::to_string(*status_ - 128) + ", which nobody sent" : "");
    tellHowItWent();
}

// Reaches the program alone, while stop() signals its whole group.
bool ChildProcess::signal(int number) {
    if (pid_ <= 0 || status_) return false;
    sent_.insert(number);
    return kill(pid_, number) == 0;
}

// Lines already buffered are returned even when no time is left. Text without a final newline
// comes out as a last line when the output closes.
std::optional<std::string> ChildProcess::readLine(double seconds) {
    auto deadline = deadlineAfter(seconds);
    for (;;) {
        auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            lines_.push_back(line);
            return line;
        }
        if (output_ < 0) return std::nullopt;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd fd{output_, POLLIN, 0};
        // A time-out and an interrupted poll both go round again, where the deadline decides.
        if (poll(&fd, 1, static_cast<int>(left)) <= 0) continue;
        char chunk[4096];
        ssize_t n = read(output_, chunk, sizeof chunk);
        if (n <= 0) {
            close(output_);
            // Marks the output as closed, so later calls give up at once and the destructor does
            // not close it twice.
            output_ = -1;
            if (!buffer_.empty()) {
                lines_.push_back(buffer_);
                std::string last;
                last.swap(buffer_);
                return last;
            }
            return std::nullopt;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

// The time limit covers all the lines together. The next call overwrites the string behind the
// match, so copy the submatches before then.
std::optional<std::smatch> ChildProcess::waitFor(const std::regex& pattern, double seconds) {
    auto deadline = deadlineAfter(seconds);
    for (;;) {
        double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        auto line = readLine(left);
        if (!line) return std::nullopt;
        // The match refers into a string this object keeps.
        matched_ = *line;
        std::smatch match;
        if (std::regex_search(matched_, match, pattern)) return match;
    }
}

int ChildProcess::wait(double seconds) {
    if (status_) return *status_;
    if (pid_ <= 0) return -1;
    auto deadline = deadlineAfter(seconds);
    for (;;) {
        int status = 0;
        rusage usage{};
        // Reaps the program and gets its processor time in one call; with zero seconds it still
        // looks once.
        pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            cpuSeconds_ = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            status_ = decode(status);
            return *status_;
        }
        if (done < 0 || Clock::now() >= deadline) return -1;
        // Drains output meanwhile, so a chatty program never blocks on a full pipe.
        readLine(0.02);
    }
}

void ChildProcess::tellHowItWent() {
    // What is waiting, within a second: a program still talking is not waited for.
    auto deadline = deadlineAfter(1);
    while (Clock::now() < deadline && readLine(0.05)) {
    }
    int status = wait(0);
    std::cout << name_ << (status == -1 ? " was still running" : " ended with " + std::to_string(status))
              << "; its last words:\n";
    // A sanitizer's report runs to a hundred lines or so.
    constexpr std::size_t kLast = 200;
    // With 250 lines it starts at 50. The comparison keeps the unsigned subtraction from wrapping
    // when there are fewer than 200.
    for (std::size_t i = lines_.size() > kLast ? lines_.size() - kLast : 0; i < lines_.size(); ++i) {
        std::cout << "  " << name_ << "| " << lines_[i] << "\n";
    }
    std::cout << std::flush;
}

void ChildProcess::stop() {
    if (pid_ <= 0 || status_) return;
    sent_.insert(SIGTERM);
    // The negative pid addresses the process group, whose id equals pid_ because the program was
    // started as its leader.
    kill(-pid_, SIGTERM);
    if (wait(5) == -1) {
        sent_.insert(SIGKILL);
        kill(-pid_, SIGKILL);
        int status = 0;
        // May block, since SIGKILL cannot be ignored. Processor time is not collected on this
        // path.
        if (waitpid(pid_, &status, 0) == pid_) status_ = decode(status);
    }
}

int endUnderStopSignals(ChildProcess& program, double seconds) {
    const auto deadline = deadlineAfter(seconds);
    while (Clock::now() < deadline) {
        // Bursts of ten make it likely that a signal lands while the program is already ending.
        for (int i = 0; i < 10; ++i) program.signal(SIGTERM);
        const int status = program.wait(0.001);
        if (status >= 0) return status;
    }
    return -1;
}

}  // namespace kovi::testing
