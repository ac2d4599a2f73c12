#include "strategy/wahl.h"

#include <cerrno>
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

bool SprungKostenLesen(const char* wert, double& ergebnis) {
    if (wert == nullptr || wert[0] == '\0') {
        ergebnis = StarkeStrategie::SPRUNG_KOSTEN_STANDARD;
        return true;
    }
    errno = 0;
    char* ende = nullptr;
    const double v = std::strtod(wert, &ende);
    if (errno != 0 || ende == wert || *ende != '\0' || !(v >= 0.0 && v <= 1.0)) return false;
    ergebnis = v;
    return true;
}

bool SchubLesen(const char* wert, bool& ergebnis) {
    if (wert == nullptr || wert[0] == '\0' || std::strcmp(wert, "on") == 0) {
        ergebnis = true;
        return true;
    }
    if (std::strcmp(wert, "off") == 0) {
        ergebnis = false;
        return true;
    }
    return false;
}

bool StrategieAusUmgebung(std::FILE* fehler, Strategie& gewaehlt) {
    const char* wert = std::getenv("VANDOR_STRATEGY");
    Strategie s = gewaehlt;
    if (!StrategieLesen(wert, s)) {
        std::fprintf(fehler, "Unbekannte Strategie in VANDOR_STRATEGY: '%s' (erlaubt: standard, strong)\n", wert);
        return false;
    }
    if (s == Strategie::Stark) {
        const char* kosten = std::getenv("VANDOR_JUMP_COST");
        const char* schub = std::getenv("VANDOR_THRUST");
        double k = 0;
        bool b = true;
        if (!SprungKostenLesen(kosten, k)) {
            std::fprintf(fehler, "Ungueltiger Wert in VANDOR_JUMP_COST: '%s' (erlaubt: 0 bis 1)\n", kosten);
            return false;
        }
        if (!SchubLesen(schub, b)) {
            std::fprintf(fehler, "Ungueltiger Wert in VANDOR_THRUST: '%s' (erlaubt: on, off)\n", schub);
            return false;
        }
    }
    gewaehlt = s;
    return true;
}

void StrategieMelden(std::FILE* ziel, Strategie s) { std::fprintf(ziel, "Strategie: %s\n", StrategieName(s)); }

void StarkeStrategieLoeschen::operator()(StarkeStrategie* s) const { delete s; }

// The settings as the start checked them; a value the start would refuse
// leaves the default.
StarkeStrategieZeiger StarkeStrategieNeu() {
    StarkeStrategieZeiger s(new StarkeStrategie());
    double kosten = StarkeStrategie::SPRUNG_KOSTEN_STANDARD;
    bool schub = true;
    if (SprungKostenLesen(std::getenv("VANDOR_JUMP_COST"), kosten)) s->SprungKostenSetzen(kosten);
    if (SchubLesen(std::getenv("VANDOR_THRUST"), schub)) s->SchubErlauben(schub);
    return s;
}

StarkeStrategieZeiger StrategieModul(Strategie s) {
    if (s == Strategie::Stark) return StarkeStrategieNeu();
    return nullptr;
}
