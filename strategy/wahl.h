// The choice of the decision module and its settings, as one value.
//
// The environment names them: VANDOR_STRATEGY the module (unset or empty:
// "standard"), VANDOR_JUMP_COST and VANDOR_THRUST the strong decisions'
// settings, VANDOR_PACING the send clock of every module but the standard
// decisions. A program reads and checks them once at start
// (StrategieAusUmgebung) and makes its Player2 with the value; nothing reads
// the environment after that, so a game plays the same whatever the shell of
// whoever runs it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class Entscheider;
class Player2;
struct Strategie;

// A decision module by name: the registry's entries (strategy/wahl.cpp).
struct ModulEintrag {
    const char* name;          // as VANDOR_STRATEGY spells it
    const char* beschreibung;  // one line, for the man page and the listings
    // Makes the module for `spieler` with the settings `s`. The standard
    // decisions are the Player2's own and act on it; every other module sees
    // the scene only through the frame cycle's view.
    std::unique_ptr<Entscheider> (*machen)(Player2& spieler, const Strategie& s);
};

// Every module, the standard decisions first. Ends with the last entry: see
// ModulAnzahl.
const ModulEintrag* Module();
int ModulAnzahl();
// The entry named `name`, or nullptr.
const ModulEintrag* ModulSuchen(const char* name);
// The names, ", " between them: "standard, strong, nearest".
std::string ModulNamen();

struct Strategie {
    // The strong decisions' default jump cost: the chance of losing the ship
    // that a jump is taken to carry.
    static constexpr double SPRUNG_KOSTEN_STANDARD = 1.0 / 16.0;

    const ModulEintrag* modul = Module();  // the standard decisions
    double sprungKosten = SPRUNG_KOSTEN_STANDARD;
    bool schub = true;
    // The strong decisions move the ship nearer to what they shoot at where
    // that is safe (strategy/plan.h); off: thrust only to escape (the scene
    // tests of the escape switch it off).
    bool naeher = true;
    // In real time, a module other than the standard decisions sends its key
    // packets on the send clock (link/takt.h); off: as soon as a frame is
    // evaluated, as the standard decisions always do.
    bool takt = true;

    const char* Name() const { return modul->name; }
    bool IstStandard() const { return modul == Module(); }

    // The defaults of the standard and of the strong decisions.
    static Strategie Standard();
    static Strategie Stark();
    // A module by name with the default settings; false (and `s` as it was)
    // when no module has that name.
    static bool NachName(const char* name, Strategie& s);
};

bool operator==(const Strategie& a, const Strategie& b);
inline bool operator!=(const Strategie& a, const Strategie& b) { return !(a == b); }

// Reads a value of VANDOR_STRATEGY (nullptr: unset; empty: unset) into
// `ergebnis.modul`. False for a value that names no module; `ergebnis` is
// then left as it was.
bool StrategieLesen(const char* wert, Strategie& ergebnis);

// The strong decisions' two settings. VANDOR_JUMP_COST is the hyperspace
// jump's cost, a number from 0 to 1 (the chance of losing the ship that a
// jump is taken to carry; unset or empty: 1/16): a server that punishes the
// jump harder is met with a higher one. VANDOR_THRUST is "on" (unset or
// empty too) or "off" (no thrust: the jump as the only escape). Each reader
// returns false for a value outside these, `ergebnis` left as it was.
bool SprungKostenLesen(const char* wert, double& ergebnis);
bool SchubLesen(const char* wert, bool& ergebnis);
// VANDOR_PACING, for every module but the standard decisions, reads as
// VANDOR_THRUST does: "on" (unset or empty too) or "off" (Strategie::takt).

// The four variables' values (nullptr: unset) checked together into
// `gewaehlt`, as every program that plays reads them. False for a value
// refused, `gewaehlt` left as it was and `falsch` naming the variable:
// VANDOR_STRATEGY for a name of no module; VANDOR_JUMP_COST and
// VANDOR_THRUST only when the strong decisions are chosen (other modules
// ignore both), VANDOR_PACING for every module but the standard decisions.
enum class StrategieVariable { Strategie, SprungKosten, Schub, Takt };
bool StrategieAusWerten(const char* strategie, const char* kosten, const char* schub, const char* takt,
                        Strategie& gewaehlt, StrategieVariable& falsch);
// The variable's name, and the values it takes as vandor's error line
// writes them: "VANDOR_THRUST", "on, off".
const char* VariablenName(StrategieVariable v);
std::string ErlaubteWerte(StrategieVariable v);

// Start-up of vandor: reads VANDOR_STRATEGY, VANDOR_JUMP_COST,
// VANDOR_THRUST and VANDOR_PACING into `gewaehlt`, which the program hands
// to the Player2 it makes. For a value that names no module it writes "Unbekannte Strategie
// in VANDOR_STRATEGY: '<value>' (erlaubt: <the names>)" to `fehler` and
// returns false, `gewaehlt` left as it was; the caller ends with status 1.
// With the strong decisions chosen it checks their settings too:
// "Ungueltiger Wert in VANDOR_JUMP_COST: '<value>' (erlaubt: 0 bis 1)",
// "Ungueltiger Wert in VANDOR_THRUST: '<value>' (erlaubt: on, off)"; with
// any module but the standard decisions, VANDOR_PACING's the same way.
bool StrategieAusUmgebung(std::FILE* fehler, Strategie& gewaehlt);

// The line "Strategie: <name>" for the choice made, written once the program
// has started up and plays with it.
void StrategieMelden(std::FILE* ziel, const Strategie& s);

// The module a Player2 made with `s` decides with.
std::unique_ptr<Entscheider> StrategieModul(Player2& spieler, const Strategie& s);
