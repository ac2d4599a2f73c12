// Reading VANDOR_STRATEGY: which values choose which decisions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/partie.h"
#include "strategy/stark.h"
#include "strategy/wahl.h"
#include "support/mitschrift.h"

namespace {

// Sets the variable `name` to `wert`, or unsets it for nullptr.
void VariableSetzen(const char* name, const char* wert) {
    if (wert)
        ::setenv(name, wert, 1);
    else
        ::unsetenv(name);
}

TEST(Wahl, ValuesOfTheVariable) {
    struct Fall {
        const char* wert;   // nullptr: unset
        const char* modul;  // the module chosen; nullptr: refused
    };
    const Fall faelle[] = {
        {nullptr, "standard"},    {"", "standard"},  // empty counts as unset
        {"standard", "standard"}, {"strong", "strong"},  {"nearest", "nearest"},
        {"Strong", nullptr},      {"STANDARD", nullptr}, {"strong ", nullptr},
        {" strong", nullptr},     {"stark", nullptr},    {"random", nullptr},
    };
    for (const Fall& f : faelle) {
        const std::string name = f.wert ? std::string("'") + f.wert + "'" : "unset";
        // The result is left alone on a refused value: start from another one.
        Strategie s = Strategie::Stark();
        s.sprungKosten = 0.5;
        const Strategie vorher = s;
        EXPECT_EQ(StrategieLesen(f.wert, s), f.modul != nullptr) << name;
        if (f.modul != nullptr)
            EXPECT_STREQ(s.Name(), f.modul) << name;
        else
            EXPECT_EQ(s, vorher) << name;
    }
}

// The registry: every module has a unique name and a description, and each
// makes a module that decides a game; the standard decisions come first.
TEST(Wahl, TheRegistryMakesEveryModule) {
    ASSERT_GE(ModulAnzahl(), 3);
    EXPECT_STREQ(Module()[0].name, "standard");
    EXPECT_TRUE(Strategie::Standard().IstStandard());
    // The names in the registry's order, whatever lines it holds; the
    // built-in modules among them.
    std::string namen;
    for (int i = 0; i < ModulAnzahl(); ++i) namen += std::string(i > 0 ? ", " : "") + Module()[i].name;
    EXPECT_EQ(ModulNamen(), namen);
    EXPECT_NE(ModulSuchen("strong"), nullptr);
    EXPECT_NE(ModulSuchen("nearest"), nullptr);
    for (int i = 0; i < ModulAnzahl(); ++i) {
        const ModulEintrag& m = Module()[i];
        EXPECT_EQ(ModulSuchen(m.name), &m);
        EXPECT_GT(std::string(m.beschreibung).size(), 10u) << m.name;
        Strategie s;
        ASSERT_TRUE(Strategie::NachName(m.name, s));
        EXPECT_STREQ(s.Name(), m.name);
        durchlauf::Partie partie(3, s);
        int mitTasten = 0;
        for (int n = 0; n < 600; ++n) {
            partie.Durchlauf();
            if (partie.Spieler().Zyklus.Keys.keys != 0) ++mitTasten;
        }
        EXPECT_GT(mitTasten, 0) << m.name << " pressed no key in 600 passes";
    }
    EXPECT_EQ(ModulSuchen("weak"), nullptr);
}

// The variable read at start: the choice comes back to the caller, a refused
// value leaves it alone and says why on the stream given.
// The manual pages as the build writes them (BUILD/man): the names of the
// error lines and the list of the modules are the registry's.
TEST(Wahl, TheManualPagesListTheRegistry) {
    const std::string erlaubt[] = {"(erlaubt: " + ModulNamen() + ")", "(allowed: " + ModulNamen() + ")"};
    const char* seiten[] = {"vandor.1", "vandor-replay.1"};
    for (int s = 0; s < 2; ++s) {
        std::ifstream in(std::string(VANDOR_BINARY_DIR) + "/man/" + seiten[s]);
        ASSERT_TRUE(in) << seiten[s];
        std::stringstream text;
        text << in.rdbuf();
        const std::string seite = text.str();
        EXPECT_EQ(seite.find("@MODUL"), std::string::npos) << seiten[s];
        EXPECT_NE(seite.find(erlaubt[s]), std::string::npos) << seiten[s];
        for (int i = 0; i < ModulAnzahl(); ++i)
            EXPECT_NE(seite.find(std::string(".TP\n.B ") + Module()[i].name + "\n" + Module()[i].beschreibung),
                      std::string::npos)
                << seiten[s] << ": " << Module()[i].name;
    }
}

TEST(Wahl, FromTheEnvironment) {
    struct Fall {
        const char* wert;  // nullptr: unset
        bool gueltig;
        Strategie erwartet;
        std::string fehler;
    };
    // The line lists the names as the registry holds them.
    const Fall faelle[] = {
        {nullptr, true, Strategie::Standard(), ""},
        {"strong", true, Strategie::Stark(), ""},
        {"standard", true, Strategie::Standard(), ""},
        {"nearest", true, Strategie{ModulSuchen("nearest")}, ""},
        {"weak", false, Strategie::Stark(),
         "Unbekannte Strategie in VANDOR_STRATEGY: 'weak' (erlaubt: " + ModulNamen() + ")\n"},
    };
    for (const Fall& f : faelle) {
        VariableSetzen("VANDOR_STRATEGY", f.wert);
        Mitschrift fehler;
        Strategie s = f.gueltig ? (f.erwartet == Strategie::Stark() ? Strategie::Standard() : Strategie::Stark())
                                : Strategie::Stark();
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
        VariableSetzen("VANDOR_JUMP_COST", f.kosten);
        VariableSetzen("VANDOR_THRUST", f.schub);
        Mitschrift fehler;
        Strategie s = Strategie::Standard();
        EXPECT_EQ(StrategieAusUmgebung(fehler.Datei(), s), f.gueltig) << name;
        EXPECT_EQ(fehler.Text(), f.fehler) << name;
        if (!f.gueltig || s.modul != ModulSuchen("strong")) continue;
        // The value carries the settings into the module a Player2 makes.
        const Player2 p(s);
        ASSERT_NE(p.StarkesModul(), nullptr);
        EXPECT_DOUBLE_EQ(p.StarkesModul()->SprungKosten(), f.erwarteteKosten) << name;
        EXPECT_EQ(p.StarkesModul()->SchubErlaubt(), f.erwarteterSchub) << name;
    }
    ::unsetenv("VANDOR_STRATEGY");
    ::unsetenv("VANDOR_JUMP_COST");
    ::unsetenv("VANDOR_THRUST");
}

// VANDOR_PACING: the send clock, for every module but the standard decisions.
TEST(Wahl, PacingIsReadForEveryModuleButTheStandardDecisions) {
    struct Fall {
        const char* strategie;
        const char* takt;  // nullptr: unset
        bool gueltig;
        bool erwarteterTakt;
        const char* fehler;
    };
    const Fall faelle[] = {
        {"strong", nullptr, true, true, ""},
        {"strong", "", true, true, ""},
        {"strong", "off", true, false, ""},
        {"nearest", "off", true, false, ""},
        {"nearest", "on", true, true, ""},
        {"strong", "Off", false, true, "Ungueltiger Wert in VANDOR_PACING: 'Off' (erlaubt: on, off)\n"},
        {"nearest", "1", false, true, "Ungueltiger Wert in VANDOR_PACING: '1' (erlaubt: on, off)\n"},
        // The standard decisions never send on the clock: not read.
        {"standard", "x", true, true, ""},
    };
    for (const Fall& f : faelle) {
        const std::string name = std::string(f.strategie) + ", pacing " + (f.takt ? f.takt : "unset");
        ::setenv("VANDOR_STRATEGY", f.strategie, 1);
        VariableSetzen("VANDOR_PACING", f.takt);
        Mitschrift fehler;
        Strategie s = Strategie::Standard();
        EXPECT_EQ(StrategieAusUmgebung(fehler.Datei(), s), f.gueltig) << name;
        EXPECT_EQ(fehler.Text(), f.fehler) << name;
        if (f.gueltig) {
            EXPECT_EQ(s.takt, f.erwarteterTakt) << name;
        }
    }
    ::unsetenv("VANDOR_STRATEGY");
    ::unsetenv("VANDOR_PACING");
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
    const std::vector<std::uint8_t> standard = allein(Strategie::Standard()), stark = allein(Strategie::Stark());
    ASSERT_NE(standard, stark) << "the two decisions must differ on this game for the test to see anything";
    durchlauf::Partie a(5, Strategie::Standard()), b(5, Strategie::Stark());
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
