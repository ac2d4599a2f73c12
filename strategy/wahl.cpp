#include "strategy/wahl.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "strategy/stark.h"

namespace {
std::atomic<Strategie> festgelegt{Strategie::Standard};
}  // namespace

bool StrategieLesen(const char* wert, Strategie& ergebnis) {
    // An empty value counts as unset, as a shell line "VANDOR_STRATEGY= vandor" means.
    if (wert == nullptr || wert[0] == '\0' || std::strcmp(wert, "standard") == 0) {
        ergebnis = Strategie::Standard;
        return true;
    }
    if (std::strcmp(wert, "strong") == 0) {
        ergebnis = Strategie::Stark;
        return true;
    }
    return false;
}

const char* StrategieName(Strategie s) { return s == Strategie::Stark ? "strong" : "standard"; }

bool StrategieAusUmgebung(std::FILE* fehler) {
    const char* wert = std::getenv("VANDOR_STRATEGY");
    Strategie s = Strategie::Standard;
    if (!StrategieLesen(wert, s)) {
        std::fprintf(fehler, "Unbekannte Strategie in VANDOR_STRATEGY: '%s' (erlaubt: standard, strong)\n", wert);
        return false;
    }
    StrategieFestlegen(s);
    return true;
}

void StrategieMelden(std::FILE* ziel) { std::fprintf(ziel, "Strategie: %s\n", StrategieName(FestgelegteStrategie())); }

void StrategieFestlegen(Strategie s) { festgelegt.store(s); }
Strategie FestgelegteStrategie() { return festgelegt.load(); }

void StarkeStrategieLoeschen::operator()(StarkeStrategie* s) const { delete s; }

StarkeStrategieZeiger StarkeStrategieNeu() { return StarkeStrategieZeiger(new StarkeStrategie()); }

StarkeStrategieZeiger StrategieFuerNeuenSpieler() {
    if (FestgelegteStrategie() == Strategie::Stark) return StarkeStrategieNeu();
    return nullptr;
}
