// Test support: start a program of this build as a child process, with its
// standard output and error captured in files, and end it within a time limit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct Kindprozess {
    int pid = -1;
    std::string ausgabeDatei, fehlerDatei;
    int status = -1;  // raw wait status once ended

    // Starts program with args; env entries "NAME=VALUE" are added to the environment.
    bool Starten(const std::string& programm, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {});
    // Waits up to the limit; true when the process has ended.
    bool Warten(std::chrono::milliseconds grenze);
    bool LaeuftNoch();
    // Waits up to the limit until the standard error holds the text (a start
    // line, for instance); false when the process ended or the limit passed
    // first.
    bool WartenAufFehlertext(const std::string& text, std::chrono::milliseconds grenze);
    // SIGTERM, then SIGKILL after a short grace; always reaps.
    void Beenden();
    int Exitcode() const;  // exit status, or -1 when it did not exit normally
    std::string Ausgabe() const;
    std::string Fehler() const;
    ~Kindprozess();
};

std::string DateiLesen(const std::string& pfad);
std::string BinaerPfad(const std::string& name);  // path of a program in the build directory
bool Ausfuehrbar(const char* pfad);               // a program that is there to be run (an X server, a tool)
// A number from a program's JSON summary, by its (unique) key; -1 when missing.
long long Wert(const std::string& json, const std::string& schluessel);
