// The command lines of the project's programs, one table of cases. They
// share one convention: -h and --help print the usage on standard output and
// exit 0; a wrong command line names the option (or the value with what is
// allowed) in a line "PROG: ..." followed by "Try 'PROG --help'." on
// standard error, and exits 2; nothing is written then. The numbers that
// vandor-radar-png and vandor-korpus read are checked in full.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/prozess.h"

namespace {
using std::chrono::milliseconds;

bool Vorhanden(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0;
}

// The word OUT in the arguments stands for a fresh path of the case's own.
constexpr const char* OUT = "OUT";

struct Fall {
    const char* name;
    const char* programm;
    std::vector<std::string> args;
    int status;
    // Status 2: the first line of the standard error, exactly, or its
    // beginning when it ends in "..." (a limit that depends on the build).
    // Otherwise a text the standard error or output must hold ("" for none).
    const char* meldung;
    std::vector<std::string> env = {};
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

std::vector<std::string> Zeilen(const std::string& text) {
    std::vector<std::string> z;
    std::istringstream in(text);
    for (std::string zeile; std::getline(in, zeile);) z.push_back(zeile);
    return z;
}

class Kommandozeile : public ::testing::TestWithParam<Fall> {};

TEST_P(Kommandozeile, FolgtDerKonvention) {
    const Fall& f = GetParam();
    const std::string programm = f.programm;
    const std::string stamm = "/tmp/vandor-kommandozeile-" + std::to_string(::getpid()) + "-" + f.name;
    const std::string ziel = stamm + (programm == "vandor-korpus" ? "" : ".png");
    if (programm == "vandor-korpus") ::mkdir(ziel.c_str(), 0700);
    std::vector<std::string> args;
    for (const std::string& a : f.args) args.push_back(a == OUT ? ziel : a);
    // A private runtime directory, as the tools give the programs they
    // start: the toolkit then has nothing to say on standard error.
    const std::string laufzeit = stamm + "-run";
    ASSERT_EQ(::mkdir(laufzeit.c_str(), 0700), 0);
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + laufzeit};
    env.insert(env.end(), f.env.begin(), f.env.end());

    Kindprozess k;
    ASSERT_TRUE(k.Starten(BinaerPfad(programm), args, env));
    ASSERT_TRUE(k.Warten(milliseconds(60000)));
    const std::string fehler = k.Fehler();
    const std::string aus = k.Ausgabe();
    EXPECT_EQ(k.Exitcode(), f.status) << fehler;
    if (f.status == 2) {
        // Every line of the message carries the program's name. (A run that
        // plays may write the autopilot's own diagnostic lines there.)
        for (const std::string& z : Zeilen(fehler))
            EXPECT_TRUE(z.rfind(programm + ": ", 0) == 0 || z == "Try '" + programm + " --help'.") << z;
        const std::vector<std::string> z = Zeilen(fehler);
        ASSERT_EQ(z.size(), 2u) << fehler;
        const std::string m = f.meldung;
        if (m.size() > 3 && m.compare(m.size() - 3, 3, "...") == 0)
            EXPECT_EQ(z[0].substr(0, m.size() - 3), m.substr(0, m.size() - 3)) << fehler;
        else
            EXPECT_EQ(z[0], m) << fehler;
        EXPECT_EQ(z[1], "Try '" + programm + " --help'.");
        EXPECT_EQ(aus, "") << "nothing was made";
        EXPECT_FALSE(programm != "vandor-korpus" && Vorhanden(ziel)) << "nothing was made";
    } else {
        EXPECT_NE((aus + fehler).find(f.meldung), std::string::npos) << aus << fehler;
    }
    if (f.status == 0 && (f.args.empty() || (f.args[0] != "-h" && f.args[0] != "--help")) &&
        programm == "vandor-radar-png") {
        EXPECT_TRUE(Vorhanden(ziel));
        EXPECT_NE(aus.find(ziel + " written (1033x796)"), std::string::npos) << aus;
    }
    if (programm == "vandor-korpus") {
        EXPECT_EQ(std::system(("rm -rf '" + ziel + "'").c_str()), 0);
    } else {
        std::remove(ziel.c_str());
    }
    EXPECT_EQ(::rmdir(laufzeit.c_str()), 0) << "the program left files in its runtime directory";
}

// The help of each program: on standard output, status 0.
INSTANTIATE_TEST_SUITE_P(
    Hilfe, Kommandozeile,
    ::testing::Values(Fall{"SimH", "vandor-sim", {"-h"}, 0, "Usage: vandor-sim [options]\n"},
                      Fall{"SimHelp", "vandor-sim", {"--help"}, 0, "Usage: vandor-sim [options]\n"},
                      Fall{"PngH", "vandor-radar-png", {"-h"}, 0, "Usage: vandor-radar-png OUTPUT.png [options]\n"},
                      Fall{"PngHelp", "vandor-radar-png", {"--help"}, 0, "Usage: vandor-radar-png OUTPUT.png"},
                      Fall{"AuswertungH", "vandor-auswertung", {"-h"}, 0, "Usage: vandor-auswertung seed OUT"},
                      Fall{"AuswertungHelp", "vandor-auswertung", {"--help"}, 0, "Usage: vandor-auswertung seed"},
                      Fall{"KorpusH", "vandor-korpus", {"-h"}, 0, "Usage: vandor-korpus DIRECTORY"},
                      Fall{"ReplayH", "vandor-replay", {"-h"}, 0, "Usage: vandor-replay "},
                      Fall{"ReplayHelp", "vandor-replay", {"--help"}, 0, "Usage: vandor-replay "},
                      Fall{"ModuleH", "vandor-module", {"-h"}, 0, "Usage: vandor-module\n"},
                      Fall{"ModuleHelp", "vandor-module", {"--help"}, 0, "Usage: vandor-module\n"}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

// Unknown options, missing and bad values: named, with what is allowed.
INSTANTIATE_TEST_SUITE_P(
    Fehler, Kommandozeile,
    ::testing::Values(
        Fall{"SimUnbekannt", "vandor-sim", {"--bogus", "x"}, 2, "vandor-sim: unknown option: --bogus"},
        Fall{"SimUnbekanntMitWert", "vandor-sim", {"--bogus=3"}, 2, "vandor-sim: unknown option: --bogus"},
        Fall{"SimUnbekanntKurz", "vandor-sim", {"-x"}, 2, "vandor-sim: unknown option: -x"},
        Fall{"SimOhneWert", "vandor-sim", {"--frames"}, 2, "vandor-sim: missing value for --frames"},
        Fall{"SimFramesNegativ",
             "vandor-sim",
             {"--frames", "-5"},
             2,
             "vandor-sim: invalid value for --frames: '-5' (allowed: 1 to 1099511627776)"},
        Fall{"SimAnteil",
             "vandor-sim",
             {"--drop", "2"},
             2,
             "vandor-sim: invalid value for --drop: '2' (allowed: 0 to 1)"},
        Fall{"SimSpieler",
             "vandor-sim",
             {"--player", "clever"},
             2,
             "vandor-sim: invalid value for --player: 'clever' (allowed: random, idle)"},
        Fall{"SimAdresse",
             "vandor-sim",
             {"--bind", "1.2.3"},
             2,
             "vandor-sim: invalid value for --bind: '1.2.3' (allowed: an IPv4 address such as 127.0.0.1)"},
        Fall{"SimArgument", "vandor-sim", {"extra"}, 2, "vandor-sim: unexpected argument: 'extra'"},
        Fall{"PngUnbekannt", "vandor-radar-png", {OUT, "--bogus"}, 2, "vandor-radar-png: unknown option: --bogus"},
        Fall{"PngOhneAusgabe", "vandor-radar-png", {}, 2, "vandor-radar-png: missing the output file OUTPUT.png"},
        Fall{"PngOhneWert", "vandor-radar-png", {OUT, "--sim"}, 2, "vandor-radar-png: missing value for --sim"},
        Fall{"PngTaste",
             "vandor-radar-png",
             {OUT, "--keys", "VQ"},
             2,
             "vandor-radar-png: invalid value for --keys: 'VQ' (allowed: letters of BDHLSVYZ)"},
        Fall{"PngTasteAlterName",
             "vandor-radar-png",
             {OUT, "--tasten", "Q"},
             2,
             "vandor-radar-png: invalid value for --keys: 'Q' (allowed: letters of BDHLSVYZ)"},
        Fall{"AuswertungUnbekannt", "vandor-auswertung", {"--bogus"}, 2, "vandor-auswertung: unknown option: --bogus"},
        Fall{"AuswertungBefehl",
             "vandor-auswertung",
             {"sum"},
             2,
             "vandor-auswertung: unknown command: 'sum' (allowed: seed, merge, network, game, table, play, docs, "
             "charts)"},
        Fall{"AuswertungOhneWert",
             "vandor-auswertung",
             {"merge", "/tmp", "--realtime"},
             2,
             "vandor-auswertung: missing value for --realtime"},
        Fall{"AuswertungSeed",
             "vandor-auswertung",
             {"seed", OUT, "-5", "600", "idle=baseline:x.json"},
             2,
             "vandor-auswertung: invalid value for SEED: '-5' (allowed: 0 to 18446744073709551615)"},
        Fall{"AuswertungFrames",
             "vandor-auswertung",
             {"seed", OUT, "5", "0", "idle=baseline:x.json"},
             2,
             "vandor-auswertung: invalid value for FRAMES: '0' (allowed: 1 to 9223372036854775807)"},
        Fall{"ReplayUnbekannt", "vandor-replay", {"--bogus", "x"}, 2, "vandor-replay: unknown option: --bogus"},
        Fall{"ReplayOhneWert", "vandor-replay", {"--client"}, 2, "vandor-replay: missing value for --client"},
        Fall{"ReplayBildNegativ",
             "vandor-replay",
             {"--png", "-5", OUT, "x.pcap"},
             2,
             "vandor-replay: invalid value for --png: '-5' (allowed: 0 to ..."},
        Fall{"ReplayStrategie", "vandor-replay", {"x.pcap"}, 2, "vandor-replay: ...", {"VANDOR_STRATEGY=foo"}},
        Fall{"ModuleUnbekannt", "vandor-module", {"--bogus"}, 2, "vandor-module: unknown option: --bogus"},
        Fall{"ModuleOhneWert",
             "vandor-module",
             {"--man", "x.1"},
             2,
             "vandor-module: --man takes a page to read and one to write"}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

const char* const SIM_ZAHL = "vandor-radar-png: invalid value for --sim: '...";
const char* const BIS_ZAHL = "vandor-radar-png: invalid value for --until: '...";
const char* const SEED_ZAHL = "vandor-radar-png: invalid value for --seed: '...";

// Every number vandor-radar-png and vandor-korpus read: digits only, in range.
INSTANTIATE_TEST_SUITE_P(
    Zahlen, Kommandozeile,
    ::testing::Values(
        Fall{"SimBuchstaben", "vandor-radar-png", {OUT, "--sim", "abc"}, 2, SIM_ZAHL},
        Fall{"SimLeer", "vandor-radar-png", {OUT, "--sim", ""}, 2, SIM_ZAHL},
        Fall{"SimNegativ",
             "vandor-radar-png",
             {OUT, "--sim", "-5"},
             2,
             "vandor-radar-png: invalid value for --sim: '-5' (allowed: 0 to 9223372036854775807)"},
        Fall{"SimPlus", "vandor-radar-png", {OUT, "--sim", "+5"}, 2, SIM_ZAHL},
        Fall{"SimRest", "vandor-radar-png", {OUT, "--sim", "12x"}, 2, SIM_ZAHL},
        Fall{"SimLeerzeichen", "vandor-radar-png", {OUT, "--sim", " 12"}, 2, SIM_ZAHL},
        Fall{"SimZuGross", "vandor-radar-png", {OUT, "--sim", "99999999999999999999999"}, 2, SIM_ZAHL},
        Fall{"SeedBruch", "vandor-radar-png", {OUT, "--sim", "3", "--seed", "1.5"}, 2, SEED_ZAHL},
        Fall{"SeedNegativ", "vandor-radar-png", {OUT, "--sim", "3", "--seed", "-1"}, 2, SEED_ZAHL},
        Fall{"BisBuchstaben", "vandor-radar-png", {OUT, "--frames", "/dev/null", "--until", "zwei"}, 2, BIS_ZAHL},
        Fall{"BisHex", "vandor-radar-png", {OUT, "--frames", "/dev/null", "--until", "0x10"}, 2, BIS_ZAHL},
        Fall{"BisAlterName",
             "vandor-radar-png",
             {OUT, "--frames", "/dev/null", "--bis", "x"},
             2,
             "vandor-radar-png: invalid value for --bis: 'x' (allowed: 0 to ..."},
        // The numbers that are numbers still work.
        Fall{"SimUndSeedGueltig", "vandor-radar-png", {OUT, "--sim", "30", "--seed", "7"}, 0, ""},
        Fall{"BisGueltig", "vandor-radar-png", {OUT, "--frames", "/dev/null", "--until", "0"}, 0, ""},
        Fall{"KorpusFramesBuchstaben",
             "vandor-korpus",
             {OUT, "--frames", "abc"},
             2,
             "vandor-korpus: invalid value for --frames: 'abc' (allowed: 1 to 9223372036854775807)"},
        Fall{"KorpusFramesNull",
             "vandor-korpus",
             {OUT, "--frames", "0"},
             2,
             "vandor-korpus: invalid value for --frames: '0' (allowed: 1 to ..."},
        Fall{"KorpusSeedNegativ",
             "vandor-korpus",
             {OUT, "--seed", "-3"},
             2,
             "vandor-korpus: invalid value for --seed: '-3' (allowed: 0 to 18446744073709551615)"},
        Fall{"KorpusUnbekannt", "vandor-korpus", {OUT, "--bogus"}, 2, "vandor-korpus: unknown option: --bogus"},
        Fall{
            "KorpusSeedGueltig", "vandor-korpus", {OUT, "--seed", "0", "--frames", "40"}, 0, "vandor-korpus: 1 files"}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

// The scripts in tools/ share the convention of the scripts: -h and --help
// print the usage first on standard output and exit 0; an option they do
// not know, too many arguments or a wrong command is one line on standard
// error, exit 2, before anything runs (nothing on standard output: no game,
// no fuzzer, no package).
struct SkriptFall {
    const char* skript;
    std::vector<std::string> args;
    int status;
    // Status 0: the start of the first line of standard output; status 2:
    // the one line of standard error, exactly.
    std::string zeile;
};

void PrintTo(const SkriptFall& f, std::ostream* os) {
    *os << f.skript;
    for (const std::string& a : f.args) *os << " " << a;
}

class Skripte : public ::testing::TestWithParam<SkriptFall> {};

TEST_P(Skripte, FolgenDerKonvention) {
    const SkriptFall& f = GetParam();
    Kindprozess k;
    // No build folder: a script that ran anything would fail otherwise.
    ASSERT_TRUE(
        k.Starten(std::string(VANDOR_SOURCE_DIR) + "/tools/" + f.skript, f.args, {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(k.Warten(milliseconds(20000)));
    EXPECT_EQ(k.Exitcode(), f.status) << k.Fehler();
    if (f.status == 0) {
        EXPECT_EQ(k.Ausgabe().rfind(f.zeile, 0), 0u) << k.Ausgabe();
        EXPECT_EQ(k.Fehler(), "");
    } else {
        EXPECT_EQ(k.Fehler(), f.zeile + "\n");
        EXPECT_EQ(k.Ausgabe(), "");
    }
}

std::vector<SkriptFall> SkriptFaelle() {
    const struct {
        const char* skript;
        const char* usage;  // the usage line's script, for the old names their new one's
    } skripte[] = {
        {"bench_table.py", "bench_table.py"},
        {"deps.sh", "deps.sh"},
        {"evaluate.sh", "evaluate.sh"},
        {"fuzz.sh", "fuzz.sh"},
        {"lint.sh", "lint.sh"},
        {"network-table.sh", "network-table.sh"},
        {"play.sh", "play.sh"},
        {"reaction.sh", "reaction.sh"},
        {"scores.sh", "scores.sh"},
        {"soak.sh", "soak.sh"},
        {"strategies.sh", "strategies.sh"},
        {"test.sh", "test.sh"},
        {"punkte.sh", "scores.sh"},
        {"reaktion.sh", "reaction.sh"},
        {"strategien.sh", "strategies.sh"},
    };
    std::vector<SkriptFall> faelle;
    for (const auto& s : skripte) {
        const std::string usage = std::string("Usage: tools/") + s.usage + " ";
        faelle.push_back({s.skript, {"--help"}, 0, usage});
        faelle.push_back({s.skript, {"build", "-h"}, 0, usage});
        std::string name = s.usage;
        if (name != "bench_table.py") name = name.substr(0, name.rfind('.'));
        faelle.push_back(
            {s.skript, {"--bogus"}, 2, name + ": unknown option: --bogus (see tools/" + s.usage + " --help)"});
    }
    faelle.push_back(
        {"play.sh", {"build", "60", "extra"}, 2, "play: at most 2 arguments, not 3 (see tools/play.sh --help)"});
    faelle.push_back({"lint.sh", {"build", "extra"}, 2, "lint: at most 1 arguments, not 2 (see tools/lint.sh --help)"});
    faelle.push_back({"evaluate.sh",
                      {"everything", "build", "out"},
                      2,
                      "evaluate: the first argument is all, seed, realtime, merge or network, not 'everything' (see "
                      "tools/evaluate.sh --help)"});
    faelle.push_back(
        {"test.sh", {"nonsense"}, 2, "test: unknown check 'nonsense' (allowed: normal, lint, asan, tsan, fuzz)"});
    faelle.push_back({"bench_table.py",
                      {},
                      2,
                      "bench_table.py: one file BENCH.json, not 0 arguments (see tools/bench_table.py --help)"});
    return faelle;
}

INSTANTIATE_TEST_SUITE_P(Werkzeuge, Skripte, ::testing::ValuesIn(SkriptFaelle()));

}  // namespace
