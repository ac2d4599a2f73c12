/*
 * Replaces fixed sleeps in tests by polling with a deadline, by a look into /proc and by a
 * watchdog. The /proc functions read which system call a thread is blocked in and compare it with
 * those behind select(). A Wachhund guards a scope: its thread sleeps on the condition variable
 * until the destructor sets the flag or the limit ends the process.
 */
#include "support/warten.h"

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

bool WartenBis(const std::function<bool()>& bedingung, std::chrono::milliseconds grenze) {
    const auto ende = std::chrono::steady_clock::now() + grenze;
    for (;;) {
        if (bedingung()) return true;
        if (std::chrono::steady_clock::now() >= ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

namespace {
// /proc/PID/task/TID/syscall starts with the number of the system call the
// thread is blocked in ("running" while it runs).
bool InSelect(const std::string& task) {
    std::ifstream f(task + "/syscall");
    long nummer = -1;
    // The word "running" is no number, so a running thread or an unreadable file gives false.
    if (!(f >> nummer)) return false;
#ifdef SYS_select
    if (nummer == SYS_select) return true;
#endif
    return nummer == SYS_pselect6;
}
}  // namespace

bool ThreadWartetInSelect(pid_t tid) { return InSelect("/proc/self/task/" + std::to_string(tid)); }

bool EinThreadWartetInSelect(pid_t pid) {
    const std::string tasks = (pid == 0 ? std::string("/proc/self") : "/proc/" + std::to_string(pid)) + "/task";
    DIR* d = ::opendir(tasks.c_str());
    if (d == nullptr) return false;
    bool gefunden = false;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        if (InSelect(tasks + "/" + e->d_name)) {
            gefunden = true;
            break;
        }
    }
    ::closedir(d);
    return gefunden;
}

Wachhund::Wachhund(std::chrono::milliseconds grenze, std::string was) {
    t_ = std::thread([this, grenze, was = std::move(was)] {
        std::unique_lock<std::mutex> lock(m_);
        // The predicate catches a flag set before the wait began, and spurious wake-ups.
        if (cv_.wait_for(lock, grenze, [this] { return fertig_; })) return;
        std::fprintf(stderr, "still not done after %lld ms: %s\n", static_cast<long long>(grenze.count()), was.c_str());
        std::fflush(stderr);
        // Skips destructors and exit handlers, which could block on the same hang.
        std::_Exit(99);
    });
}

Wachhund::~Wachhund() {
    {
        const std::lock_guard<std::mutex> lock(m_);
        fertig_ = true;
    }
    cv_.notify_one();
    t_.join();
}
