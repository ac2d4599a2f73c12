/*
 * Turns a module name and a few setting strings into one checked Strategie value, and later builds
 * the decision module from it. A constant table ties each name to a factory function, and a
 * Strategie refers to its module by pointer into that table, so comparing pointers is enough to
 * tell modules apart. Environment values pass through the small readers into a local Strategie,
 * which reaches the caller only once all the values that matter for the chosen module have been
 * accepted. StrategieModul then calls the table entry's factory with those settings.
 */
#include "strategy/wahl.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "autopilot/player2.h"
#include "strategy/modul.h"
#include "strategy/naechstes.h"
#include "strategy/stark.h"

namespace {

std::unique_ptr<Entscheider> StandardMachen(Player2& spieler, const Strategie&) {
    return StandardEntscheidungenNeu(spieler);
}

// Copies the three settings that the module itself needs; takt is not handed on here. The player
// is left unused.
std::unique_ptr<Entscheider> StarkMachen(Player2&, const Strategie& s) {
    auto m = std::make_unique<StarkeStrategie>();
    m->SprungKostenSetzen(s.sprungKosten);
    m->SchubErlauben(s.schub);
    m->NaeherErlauben(s.naeher);
    return m;
}

std::unique_ptr<Entscheider> NaechstesMachen(Player2&, const Strategie&) { return std::make_unique<NaechstesZiel>(); }

// The registry: a new module is one line here (and its source in
// strategy/). The standard decisions stay first: they are the default.
const ModulEintrag MODULE[] = {
    {"standard", "the automatic decisions: nearest target, one turn step a pass, beat fire", StandardMachen},
    {"strong", "aims at the intercept, fires on a predicted hit, moves out of the way, looks ahead across the link",
     StarkMachen},
    {"nearest", "example module: turns toward the nearest object, fires when the predicted shot meets it",
     NaechstesMachen},
};
// Taken from the array's size, so it follows the table when an entry is added.
constexpr int MODUL_ANZAHL = static_cast<int>(sizeof MODULE / sizeof MODULE[0]);

}  // namespace

// The first entry's address doubles as the mark of the standard decisions: IstStandard compares
// against it, and a default Strategie starts with it.
const ModulEintrag* Module() { return MODULE; }
int ModulAnzahl() { return MODUL_ANZAHL; }

// The match is exact and case-sensitive, so "Strong" finds nothing. `name` must not be null,
// because strcmp reads it. The result points into the static table and stays valid for the whole
// run.
const ModulEintrag* ModulSuchen(const char* name) {
    for (const ModulEintrag& m : MODULE)
        if (std::strcmp(m.name, name) == 0) return &m;
    return nullptr;
}

std::string ModulNamen() {
    std::string namen;
    for (const ModulEintrag& m : MODULE) {
        if (!namen.empty()) namen += ", ";
        namen += m.name;
    }
    return namen;
}

Strategie Strategie::Standard() { return Strategie{}; }

Strategie Strategie::Stark() {
    Strategie s;
    s.modul = ModulSuchen("strong");
    return s;
}

bool Strategie::NachName(const char* name, Strategie& s) {
    // Looked up before `s` is touched, so an unknown name changes nothing. On success every
    // earlier setting is reset, whereas StrategieLesen replaces only the module.
    const ModulEintrag* m = ModulSuchen(name);
    if (m == nullptr) return false;
    s = Strategie{};
    s.modul = m;
    return true;
}

// A field added to Strategie must be added here too, or values differing only in it compare equal.
bool operator==(const Strategie& a, const Strategie& b) {
    return a.modul == b.modul && a.sprungKosten == b.sprungKosten && a.schub == b.schub && a.naeher == b.naeher &&
           a.takt == b.takt;
}

bool StrategieLesen(const char* wert, Strategie& ergebnis) {
    // An empty value counts as unset, as a shell line "VANDOR_STRATEGY= vandor" means.
    const ModulEintrag* m = (wert == nullptr || wert[0] == '\0') ? Module() : ModulSuchen(wert);
    if (m == nullptr) return false;
    ergebnis.modul = m;
    return true;
}

bool SprungKostenLesen(const char* wert, double& ergebnis) {
    if (wert == nullptr || wert[0] == '\0') {
        ergebnis = Strategie::SPRUNG_KOSTEN_STANDARD;
        return true;
    }
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // otherwise refuse a good value.
    errno = 0;
    char* ende = nullptr;
    const double v = std::strtod(wert, &ende);
    // Refuses out-of-range numbers such as "1e999", text without a number, and trailing characters
    // as in "0.5x". The range test is negated so that "nan", for which both comparisons are false,
    // is refused as well.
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

bool StrategieAusWerten(const char* strategie, const char* kosten, const char* schub, const char* takt,
                        Strategie& gewaehlt, StrategieVariable& falsch) {
    // Filled locally so that a refusal leaves `gewaehlt` alone; settings that are not read keep
    // their defaults. The checks stop at the first bad value, so only that variable is reported.
    Strategie s;
    if (!StrategieLesen(strategie, s)) {
        falsch = StrategieVariable::Strategie;
        return false;
    }
    // Only the strong decisions have these settings: for any other module
    // they are neither read nor checked.
    if (s.modul == ModulSuchen("strong")) {
        if (!SprungKostenLesen(kosten, s.sprungKosten)) {
            falsch = StrategieVariable::SprungKosten;
            return false;
        }
        if (!SchubLesen(schub, s.schub)) {
            falsch = StrategieVariable::Schub;
            return false;
        }
    }
    // The standard decisions never send on the clock: for them it is not read.
    if (!s.IstStandard() && !SchubLesen(takt, s.takt)) {
        falsch = StrategieVariable::Takt;
        return false;
    }
    gewaehlt = s;
    return true;
}

const char* VariablenName(StrategieVariable v) {
    switch (v) {
    case StrategieVariable::Strategie: return "VANDOR_STRATEGY";
    case StrategieVariable::SprungKosten: return "VANDOR_JUMP_COST";
    case StrategieVariable::Schub: return "VANDOR_THRUST";
    case StrategieVariable::Takt: return "VANDOR_PACING";
    }
    return "";
}

std::string ErlaubteWerte(StrategieVariable v) {
    switch (v) {
    case StrategieVariable::Strategie: return ModulNamen();
    case StrategieVariable::SprungKosten: return "0 bis 1";
    case StrategieVariable::Schub:
    case StrategieVariable::Takt: return "on, off";
    }
    return "";
}

bool StrategieAusUmgebung(std::FILE* fehler, Strategie& gewaehlt) {
    // The order must match the enumerators of StrategieVariable, since `falsch` serves as the
    // index below: Takt is 3 and picks VANDOR_PACING.
    const char* werte[] = {std::getenv("VANDOR_STRATEGY"), std::getenv("VANDOR_JUMP_COST"),
                           std::getenv("VANDOR_THRUST"), std::getenv("VANDOR_PACING")};
    StrategieVariable falsch = StrategieVariable::Strategie;
    if (StrategieAusWerten(werte[0], werte[1], werte[2], werte[3], gewaehlt, falsch)) return true;
    // Not null here: each reader accepts an unset variable, so a refused value is a real string
    // that %s can print.
    const char* wert = werte[static_cast<int>(falsch)];
    if (falsch == StrategieVariable::Strategie)
        std::fprintf(fehler, "Unbekannte Strategie in VANDOR_STRATEGY: '%s' (erlaubt: %s)\n", wert,
                     ModulNamen().c_str());
    else
        std::fprintf(fehler, "Ungueltiger Wert in %s: '%s' (erlaubt: %s)\n", VariablenName(falsch), wert,
                     ErlaubteWerte(falsch).c_str());
    return false;
}

void StrategieMelden(std::FILE* ziel, const Strategie& s) { std::fprintf(ziel, "Strategie: %s\n", s.Name()); }

std::unique_ptr<Entscheider> StrategieModul(Player2& spieler, const Strategie& s) {
    return s.modul->machen(spieler, s);
}
