/*
 * Runs a program under test and collects what it writes. Starten forks and sends the child's
 * output to two temporary files, which Ausgabe and Fehler read afresh on each call, even while the
 * child runs. Warten does the reaping for the other methods: it stores the wait status and sets
 * pid to -1, the mark for no running child.
 */
#include "support/prozess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef VANDOR_BINARY_DIR
#define VANDOR_BINARY_DIR "."
#endif

std::string BinaerPfad(const std::string& name) { return std::string(VANDOR_BINARY_DIR) + "/" + name; }

bool Ausfuehrbar(const char* pfad) { return ::access(pfad, X_OK) == 0; }

// Searches for the quoted key, a colon and one blank, then converts the digits that follow: key
// "n" in {"n": 12} gives 12.
long long Wert(const std::string& json, const std::string& schluessel) {
    const std::string such = "\"" + schluessel + "\": ";
    const auto p = json.find(such);
    if (p == std::string::npos) return -1;
    return std::stoll(json.substr(p + such.size()));
}

std::string DateiLesen(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Kindprozess::Starten(const std::string& programm, const std::vector<std::string>& args,
                          const std::vector<std::string>& env) {
    char muster1[] = "/tmp/vandor-test-outXXXXXX";
    char muster2[] = "/tmp/vandor-test-errXXXXXX";
    const int fdOut = ::mkstemp(muster1);
    const int fdErr = ::mkstemp(muster2);
    if (fdOut < 0 || fdErr < 0) return false;
    ausgabeDatei = muster1;
    fehlerDatei = muster2;
    std::vector<std::string> alle = {programm};
    alle.insert(alle.end(), args.begin(), args.end());
    pid = ::fork();
    if (pid == 0) {
        ::dup2(fdOut, 1);
        ::dup2(fdErr, 2);
        // An empty standard input keeps the child from reading the terminal of the test.
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        // putenv keeps the pointer instead of copying; the strings live in env until execv
        // replaces the process.
        for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        argv.reserve(alle.size() + 1);
        for (auto& a : alle) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(programm.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fdOut);
    ::close(fdErr);
    // True says only that the fork worked; a program that cannot be executed shows up later as
    // exit code 127.
    return pid > 0;
}

bool Kindprozess::Warten(std::chrono::milliseconds grenze) {
    if (pid <= 0) return true;
    const auto ende = std::chrono::steady_clock::now() + grenze;
    for (;;) {
        const int r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            // The system may reuse the number once the child is reaped, so Beenden must not signal
            // it again.
            pid = -1;
            return true;
        }
        // Checked after waitpid, so a limit of 0 still looks once, which LaeuftNoch relies on.
        if (std::chrono::steady_clock::now() >= ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Also reaps a child that has ended, so its wait status is stored once this gives false.
bool Kindprozess::LaeuftNoch() { return !Warten(std::chrono::milliseconds(0)); }

bool Kindprozess::WartenAufFehlertext(const std::string& text, std::chrono::milliseconds grenze) {
    const auto ende = std::chrono::steady_clock::now() + grenze;
    for (;;) {
        if (Fehler().find(text) != std::string::npos) return true;
        // Ended: what it wrote is all there will be.
        if (!LaeuftNoch()) return Fehler().find(text) != std::string::npos;
        if (std::chrono::steady_clock::now() >= ende) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Kindprozess::Beenden() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!Warten(std::chrono::milliseconds(2000))) {
        ::kill(pid, SIGKILL);
        Warten(std::chrono::milliseconds(5000));
    }
}

int Kindprozess::Exitcode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
std::string Kindprozess::Ausgabe() const { return DateiLesen(ausgabeDatei); }
std::string Kindprozess::Fehler() const { return DateiLesen(fehlerDatei); }

Kindprozess::~Kindprozess() {
    Beenden();
    if (!ausgabeDatei.empty()) ::unlink(ausgabeDatei.c_str());
    if (!fehlerDatei.empty()) ::unlink(fehlerDatei.c_str());
}
