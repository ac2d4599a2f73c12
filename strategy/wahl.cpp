#include "strategy/wahl.h"

#include <cstdlib>
#include <cstring>

#include "strategy/stark.h"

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

bool StrategieAusUmgebung(std::FILE* fehler, Strategie& gewaehlt) {
    const char* wert = std::getenv("VANDOR_STRATEGY");
    if (!StrategieLesen(wert, gewaehlt)) {
        std::fprintf(fehler, "Unbekannte Strategie in VANDOR_STRATEGY: '%s' (erlaubt: standard, strong)\n", wert);
        return false;
    }
    return true;
}

void StrategieMelden(std::FILE* ziel, Strategie s) { std::fprintf(ziel, "Strategie: %s\n", StrategieName(s)); }

void StarkeStrategieLoeschen::operator()(StarkeStrategie* s) const { delete s; }

StarkeStrategieZeiger StarkeStrategieNeu() { return StarkeStrategieZeiger(new StarkeStrategie()); }

StarkeStrategieZeiger StrategieModul(Strategie s) {
    if (s == Strategie::Stark) return StarkeStrategieNeu();
    return nullptr;
}
