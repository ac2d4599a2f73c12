// Test support: waiting for a condition instead of for a fixed time. Every
// wait has a generous limit, so that a slow or busy machine only makes a test
// slower, and a fault fails it instead of hanging it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The limit of a wait for a program (its start line, a datagram): long for a
// busy machine, short against a hang.
inline constexpr std::chrono::milliseconds WARTE_GRENZE{20000};

// Looks at the condition every few milliseconds until it holds (true) or the
// limit has passed (false).
bool WartenBis(const std::function<bool()>& bedingung, std::chrono::milliseconds grenze);

// True when a thread of this process is blocked in select(), as the frame
// cycle's receive is while it waits for a frame. The test's own threads and
// the toolkit's wait in other calls (poll, futex), so this finds the one.
// With a process id: a thread of that process (a child of the test).
bool EinThreadWartetInSelect(pid_t pid = 0);
// The same for one thread of this process, by its id.
bool ThreadWartetInSelect(pid_t tid);

// Ends the test program with a message when it is still alive after the
// limit: for a step that must not block (a join, a stop), so that a fault
// fails the test within the limit instead of hanging until the test runner
// gives up.
class Wachhund {
public:
    Wachhund(std::chrono::milliseconds grenze, std::string was);
    ~Wachhund();
    Wachhund(const Wachhund&) = delete;
    Wachhund& operator=(const Wachhund&) = delete;

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool fertig_ = false;
    std::thread t_;
};
