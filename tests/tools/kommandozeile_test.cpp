// The command lines of the tools vandor-radar-png and vandor-korpus: every
// number they read is checked; a text that is no whole number in range is an
// error with the usage text and status 2, and nothing is written.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/prozess.h"

namespace {
using std::chrono::milliseconds;

bool Vorhanden(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0;
}

struct Fall {
    const char* name;
    const char* programm;
    std::vector<std::string> args;  // after the output file or directory
    int status;
    const char* fehler;  // expected in the standard error ("" for none)
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

class Kommandozeile : public ::testing::TestWithParam<Fall> {};

TEST_P(Kommandozeile, ZahlenWerdenGeprueft) {
    const Fall& f = GetParam();
    const std::string stamm = "/tmp/vandor-kommandozeile-" + std::to_string(::getpid()) + "-" + f.name;
    const bool png = std::string(f.programm) == "vandor-radar-png";
    const std::string ziel = png ? stamm + ".png" : stamm;
    if (!png) ::mkdir(ziel.c_str(), 0700);
    std::vector<std::string> args = {ziel};
    args.insert(args.end(), f.args.begin(), f.args.end());

    Kindprozess k;
    ASSERT_TRUE(k.Starten(BinaerPfad(f.programm), args, {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(k.Warten(milliseconds(60000)));
    const std::string fehler = k.Fehler();
    EXPECT_EQ(k.Exitcode(), f.status) << fehler;
    EXPECT_NE(fehler.find(f.fehler), std::string::npos) << fehler;
    if (f.status == 2) {
        EXPECT_NE(fehler.find(png ? "Aufruf: vandor-radar-png" : "Usage: vandor-korpus"), std::string::npos) << fehler;
        EXPECT_EQ(k.Ausgabe(), "") << "nothing was made";
        if (png) {
            EXPECT_FALSE(Vorhanden(ziel));
        }
    } else if (png) {
        EXPECT_TRUE(Vorhanden(ziel));
        EXPECT_NE(k.Ausgabe().find(ziel + " geschrieben (1033x796)"), std::string::npos) << k.Ausgabe();
    }
    if (png) {
        std::remove(ziel.c_str());
    } else {
        EXPECT_EQ(std::system(("rm -rf '" + ziel + "'").c_str()), 0);
    }
}

const char* const SIM_ZAHL = "vandor-radar-png: --sim braucht eine ganze Zahl von 0 bis ";
const char* const BIS_ZAHL = "vandor-radar-png: --bis braucht eine ganze Zahl von 0 bis ";
const char* const SEED_ZAHL = "vandor-radar-png: --seed braucht eine ganze Zahl von 0 bis ";

INSTANTIATE_TEST_SUITE_P(
    Werkzeuge, Kommandozeile,
    ::testing::Values(
        Fall{"SimBuchstaben", "vandor-radar-png", {"--sim", "abc"}, 2, SIM_ZAHL},
        Fall{"SimLeer", "vandor-radar-png", {"--sim", ""}, 2, SIM_ZAHL},
        Fall{"SimNegativ", "vandor-radar-png", {"--sim", "-5"}, 2, SIM_ZAHL},
        Fall{"SimPlus", "vandor-radar-png", {"--sim", "+5"}, 2, SIM_ZAHL},
        Fall{"SimRest", "vandor-radar-png", {"--sim", "12x"}, 2, SIM_ZAHL},
        Fall{"SimLeerzeichen", "vandor-radar-png", {"--sim", " 12"}, 2, SIM_ZAHL},
        Fall{"SimZuGross", "vandor-radar-png", {"--sim", "99999999999999999999999"}, 2, SIM_ZAHL},
        Fall{"SimOhneWert", "vandor-radar-png", {"--sim"}, 2, ""},
        Fall{"SeedBruch", "vandor-radar-png", {"--sim", "3", "--seed", "1.5"}, 2, SEED_ZAHL},
        Fall{"SeedNegativ", "vandor-radar-png", {"--sim", "3", "--seed", "-1"}, 2, SEED_ZAHL},
        Fall{"BisBuchstaben", "vandor-radar-png", {"--frames", "/dev/null", "--bis", "zwei"}, 2, BIS_ZAHL},
        Fall{"BisHex", "vandor-radar-png", {"--frames", "/dev/null", "--bis", "0x10"}, 2, BIS_ZAHL},
        // The numbers that are numbers still work.
        Fall{"SimUndSeedGueltig", "vandor-radar-png", {"--sim", "30", "--seed", "7"}, 0, ""},
        Fall{"BisGueltig", "vandor-radar-png", {"--frames", "/dev/null", "--bis", "0"}, 0, ""},
        Fall{"KorpusFramesBuchstaben",
             "vandor-korpus",
             {"--frames", "abc"},
             2,
             "vandor-korpus: --frames needs a whole number from 1 to "},
        Fall{"KorpusFramesNull",
             "vandor-korpus",
             {"--frames", "0"},
             2,
             "vandor-korpus: --frames needs a whole number from 1 to "},
        Fall{"KorpusSeedNegativ",
             "vandor-korpus",
             {"--seed", "-3"},
             2,
             "vandor-korpus: --seed needs a whole number from 0 to "},
        Fall{"KorpusGueltig", "vandor-korpus", {"--seed", "0", "--frames", "40"}, 0, "vandor-korpus: 1 files"}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

}  // namespace
