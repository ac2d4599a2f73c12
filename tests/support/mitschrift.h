// Captures what a Player2 writes to its diagnostic stream, for comparing the
// lines byte for byte.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

class Mitschrift {
public:
    Mitschrift() : datei_(open_memstream(&puffer_, &groesse_)) {}
    ~Mitschrift() {
        std::fclose(datei_);
        std::free(puffer_);
    }
    Mitschrift(const Mitschrift&) = delete;
    Mitschrift& operator=(const Mitschrift&) = delete;

    std::FILE* Datei() const { return datei_; }
    // Everything written so far.
    std::string Text() {
        std::fflush(datei_);
        return std::string(puffer_, groesse_);
    }

private:
    char* puffer_ = nullptr;
    std::size_t groesse_ = 0;
    std::FILE* datei_;
};
