// Reading VANDOR_STRATEGY: which values choose which decisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/partie.h"
#include "strategy/stark.h"
#include "strategy/wahl.h"
#include "support/mitschrift.h"

namespace {

TEST(Wahl, ValuesOfTheVariable) {
    struct Fall {
        const char* wert;  // nullptr: unset
        bool gueltig;
        Strategie erwartet;
    };
    const Fall faelle[] = {
        {nullptr, true, Strategie::Standard},    {"", true, Strategie::Standard},  // empty counts as unset
        {"standard", true, Strategie::Standard}, {"strong", true, Strategie::Stark},
        {"Strong", false, Strategie::Stark},     {"STANDARD", false, Strategie::Stark},
        {"strong ", false, Strategie::Stark},    {" strong", false, Strategie::Stark},
        {"stark", false, Strategie::Stark},      {"random", false, Strategie::Stark},
    };
    for (const Fall& f : faelle) {
        const std::string name = f.wert ? std::string("'") + f.wert + "'" : "unset";
        // The result is left alone on a refused value: start from the other one.
        Strategie s =
            f.gueltig ? (f.erwartet == Strategie::Stark ? Strategie::Standard : Strategie::Stark) : Strategie::Stark;
        EXPECT_EQ(StrategieLesen(f.wert, s), f.gueltig) << name;
        EXPECT_EQ(s, f.erwartet) << name;
    }
}

TEST(Wahl, NamesAsTheVariableSpellsThem) {
    EXPECT_STREQ(StrategieName(Strategie::Standard), "standard");
    EXPECT_STREQ(StrategieName(Strategie::Stark), "strong");
}

TEST(Wahl, ModuleOfEachChoice) {
    EXPECT_EQ(StrategieModul(Strategie::Standard), nullptr) << "the automatic decisions are Player2's own";
    EXPECT_NE(StrategieModul(Strategie::Stark), nullptr);
}

// The variable read at start: the choice comes back to the caller, a refused
// value leaves it alone and says why on the stream given.
TEST(Wahl, FromTheEnvironment) {
    struct Fall {
        const char* wert;  // nullptr: unset
        bool gueltig;
        Strategie erwartet;
        const char* fehler;
    };
    const Fall faelle[] = {
        {nullptr, true, Strategie::Standard, ""},
        {"strong", true, Strategie::Stark, ""},
        {"standard", true, Strategie::Standard, ""},
        {"weak", false, Strategie::Stark,
         "Unbekannte Strategie in VANDOR_STRATEGY: 'weak' (erlaubt: standard, strong)\n"},
    };
    for (const Fall& f : faelle) {
        if (f.wert)
            ::setenv("VANDOR_STRATEGY", f.wert, 1);
        else
            ::unsetenv("VANDOR_STRATEGY");
        Mitschrift fehler;
        Strategie s =
            f.gueltig ? (f.erwartet == Strategie::Stark ? Strategie::Standard : Strategie::Stark) : Strategie::Stark;
        EXPECT_EQ(StrategieAusUmgebung(fehler.Datei(), s), f.gueltig) << (f.wert ? f.wert : "unset");
        EXPECT_EQ(s, f.erwartet) << (f.wert ? f.wert : "unset");
        EXPECT_EQ(fehler.Text(), f.fehler);
    }
    ::unsetenv("VANDOR_STRATEGY");
}

// The strong decisions' settings: the jump's cost from 0 to 1, thrust on or
// off; unset and empty are the defaults; anything else is refused at start
// with a line that names the variable, and only when the strong decisions
// are chosen. The module made afterwards carries them.
TEST(Wahl, SettingsOfTheStrongDecisions) {
    struct Fall {
        const char* strategie;
        const char* kosten;  // nullptr: unset
        const char* schub;   // nullptr: unset
        bool gueltig;
        double erwarteteKosten;
        bool erwarteterSchub;
        const char* fehler;
    };
    const Fall faelle[] = {
        {"strong", nullptr, nullptr, true, 1.0 / 16.0, true, ""},
        {"strong", "", "", true, 1.0 / 16.0, true, ""},
        {"strong", "0.25", "off", true, 0.25, false, ""},
        {"strong", "0", "on", true, 0.0, true, ""},
        {"strong", "1", nullptr, true, 1.0, true, ""},
        {"strong", "1.5", nullptr, false, 0, true, "Ungueltiger Wert in VANDOR_JUMP_COST: '1.5' (erlaubt: 0 bis 1)\n"},
        {"strong", "-0.1", nullptr, false, 0, true,
         "Ungueltiger Wert in VANDOR_JUMP_COST: '-0.1' (erlaubt: 0 bis 1)\n"},
        {"strong", "x", nullptr, false, 0, true, "Ungueltiger Wert in VANDOR_JUMP_COST: 'x' (erlaubt: 0 bis 1)\n"},
        {"strong", "0.1x", nullptr, false, 0, true,
         "Ungueltiger Wert in VANDOR_JUMP_COST: '0.1x' (erlaubt: 0 bis 1)\n"},
        {"strong", nullptr, "Off", false, 0, true, "Ungueltiger Wert in VANDOR_THRUST: 'Off' (erlaubt: on, off)\n"},
        {"strong", nullptr, "0", false, 0, true, "Ungueltiger Wert in VANDOR_THRUST: '0' (erlaubt: on, off)\n"},
        // The standard decisions have no such settings: not checked.
        {"standard", "x", "y", true, 0, true, ""},
    };
    for (const Fall& f : faelle) {
        const std::string name = std::string(f.strategie) + ", cost " + (f.kosten ? f.kosten : "unset") + ", thrust " +
                                 (f.schub ? f.schub : "unset");
        ::setenv("VANDOR_STRATEGY", f.strategie, 1);
        if (f.kosten)
            ::setenv("VANDOR_JUMP_COST", f.kosten, 1);
        else
            ::unsetenv("VANDOR_JUMP_COST");
        if (f.schub)
            ::setenv("VANDOR_THRUST", f.schub, 1);
        else
            ::unsetenv("VANDOR_THRUST");
        Mitschrift fehler;
        Strategie s = Strategie::Standard;
        EXPECT_EQ(StrategieAusUmgebung(fehler.Datei(), s), f.gueltig) << name;
        EXPECT_EQ(fehler.Text(), f.fehler) << name;
        if (!f.gueltig || s != Strategie::Stark) continue;
        const StarkeStrategieZeiger modul = StrategieModul(s);
        ASSERT_NE(modul, nullptr);
        EXPECT_DOUBLE_EQ(modul->SprungKosten(), f.erwarteteKosten) << name;
        EXPECT_EQ(modul->SchubErlaubt(), f.erwarteterSchub) << name;
    }
    ::unsetenv("VANDOR_STRATEGY");
    ::unsetenv("VANDOR_JUMP_COST");
    ::unsetenv("VANDOR_THRUST");
}

// The choice belongs to the Player2 that was made with it: two autopilots
// with different decisions, passes taken in turn, each play exactly as they
// play alone. A choice shared by the process would mix them up.
TEST(Wahl, EachPlayerKeepsItsOwnChoice) {
    constexpr int PAESSE = 1500;
    const auto allein = [](Strategie s) {
        durchlauf::Partie partie(5, s);
        std::vector<std::uint8_t> keys;
        for (int n = 0; n < PAESSE; ++n) {
            partie.Durchlauf();
            keys.push_back(partie.Spieler().Zyklus.Keys.keys);
        }
        return keys;
    };
    const std::vector<std::uint8_t> standard = allein(Strategie::Standard), stark = allein(Strategie::Stark);
    ASSERT_NE(standard, stark) << "the two decisions must differ on this game for the test to see anything";
    durchlauf::Partie a(5, Strategie::Standard), b(5, Strategie::Stark);
    std::vector<std::uint8_t> ka, kb;
    for (int n = 0; n < PAESSE; ++n) {
        a.Durchlauf();
        b.Durchlauf();
        ka.push_back(a.Spieler().Zyklus.Keys.keys);
        kb.push_back(b.Spieler().Zyklus.Keys.keys);
    }
    EXPECT_EQ(ka, standard);
    EXPECT_EQ(kb, stark);
}

}  // namespace
