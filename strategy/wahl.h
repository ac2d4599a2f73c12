// The choice of the decision module: the environment variable VANDOR_STRATEGY
// names it. Unset (or empty) and "standard" keep the automatic decisions of
// the frame cycle; "strong" puts the module of strategy/stark.h in their
// place. Any other value is refused at start.
#pragma once

#include <cstdio>
#include <memory>

enum class Strategie { Standard, Stark };

// Reads a value of VANDOR_STRATEGY (nullptr: unset). False for a value that
// names no strategy; `ergebnis` is then left as it was.
bool StrategieLesen(const char* wert, Strategie& ergebnis);

// The name as the variable spells it: "standard" or "strong".
const char* StrategieName(Strategie s);

// The strong decisions' two settings, read from the environment when the
// module is made. VANDOR_JUMP_COST is the hyperspace jump's cost, a number
// from 0 to 1 (the chance of losing the ship that a jump is taken to carry;
// unset or empty: 1/16): a server that punishes the jump harder is met with
// a higher one. VANDOR_THRUST is "on" (unset or empty too) or "off" (no
// thrust: the jump as the only escape). Each reader returns false for a
// value outside these, `ergebnis` left as it was.
bool SprungKostenLesen(const char* wert, double& ergebnis);
bool SchubLesen(const char* wert, bool& ergebnis);

// Start-up of a program that plays (vandor, and whatever replays its games):
// reads VANDOR_STRATEGY from the environment into `gewaehlt`, which the
// program hands to the Player2 it makes. For a value that names no strategy
// it writes "Unbekannte Strategie in VANDOR_STRATEGY: '<value>' (erlaubt:
// standard, strong)" to `fehler` and returns false, `gewaehlt` left as it
// was; the caller ends with status 1. With the strong decisions chosen it
// checks their settings too: "Ungueltiger Wert in VANDOR_JUMP_COST: '<value>'
// (erlaubt: 0 bis 1)", "Ungueltiger Wert in VANDOR_THRUST: '<value>'
// (erlaubt: on, off)". The standard decisions ignore both.
bool StrategieAusUmgebung(std::FILE* fehler, Strategie& gewaehlt);

// The line "Strategie: <name>" for the choice made, written once the program
// has started up and plays with it.
void StrategieMelden(std::FILE* ziel, Strategie s);

class StarkeStrategie;
// Owns a module where its type is not known (Player2's header).
struct StarkeStrategieLoeschen {
    void operator()(StarkeStrategie* s) const;
};
using StarkeStrategieZeiger = std::unique_ptr<StarkeStrategie, StarkeStrategieLoeschen>;
StarkeStrategieZeiger StarkeStrategieNeu();

// The module a Player2 made with `s` decides with: none (nullptr) for
// Standard, whose decisions are Player2's own.
StarkeStrategieZeiger StrategieModul(Strategie s);
