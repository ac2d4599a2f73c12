// A whole game: vandor (headless) against vandor-sim in lockstep for 18,000
// frames (five minutes of game time), both started from this build. Vandor
// must calibrate its heading, destroy asteroids and score, report no error,
// and still be running when the simulator has finished.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/warten.h"

namespace {

using std::chrono::milliseconds;

int Zaehlen(const std::string& text, const std::string& muster) {
    int n = 0;
    for (auto p = text.find(muster); p != std::string::npos; p = text.find(muster, p + 1)) ++n;
    return n;
}

// Waits for the simulator's start line, which it writes once it is bound.
bool WartenBisGebunden(Kindprozess& sim, const std::string& adresse, milliseconds grenze) {
    return sim.WartenAufFehlertext("vandor-sim: " + adresse, grenze);
}

// Runs vandor-sim in lockstep with the given options against vandor on
// 127.0.0.n until the simulator has made its frames.
struct Partie {
    Kindprozess sim, vandor;
    std::string summary, json, aus, fehler;
    bool fertig = false, vandorLaeuft = false;
    double sekunden = 0;

    // `umgebung`: variables for vandor besides the offscreen platform, such
    // as VANDOR_STRATEGY=strong. `ausgewertet`, when given, tells from
    // vandor's standard output that it has evaluated the last frame: the
    // simulator ends once it has sent it, and vandor is ended only after.
    Partie(int n, int frames, std::vector<std::string> optionen, std::vector<std::string> umgebung = {},
           const std::function<bool(const std::string&)>& ausgewertet = {}) {
        const std::string adresse = LoopbackAdresse(n);
        summary = "/tmp/vandor-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json";
        std::remove(summary.c_str());
        optionen.insert(optionen.end(),
                        {"--bind", adresse, "--lockstep", "--frames", std::to_string(frames), "--summary", summary});
        if (!sim.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor-sim", optionen)) return;
        if (!WartenBisGebunden(sim, adresse, milliseconds(20000))) return;
        umgebung.push_back("QT_QPA_PLATFORM=offscreen");
        if (!vandor.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor", {adresse}, umgebung)) return;
        const auto start = std::chrono::steady_clock::now();
        fertig = sim.Warten(milliseconds(480000));
        sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (fertig && ausgewertet) WartenBis([&] { return ausgewertet(vandor.Ausgabe()); }, milliseconds(20000));
        // Vandor waits for the next frame without end: it must still be there.
        vandorLaeuft = vandor.LaeuftNoch();
        vandor.Beenden();
        if (!fertig) sim.Beenden();
        json = DateiLesen(summary);
        aus = vandor.Ausgabe();
        fehler = vandor.Fehler();
        std::remove(summary.c_str());
        std::printf("[ e2e game ] %.1f s wall time\n%s", sekunden, json.c_str());
    }
};

// Lines with "Fehler" other than the turn choice's diagnostic, which Vandor
// writes by design in every turning pass that finds no target (an empty field
// between waves, a target slot that holds an explosion).
int FehlerZeilen(const std::string& text) {
    int n = 0;
    std::size_t anfang = 0;
    while (anfang < text.size()) {
        std::size_t ende = text.find('\n', anfang);
        if (ende == std::string::npos) ende = text.size();
        const std::string zeile = text.substr(anfang, ende - anfang);
        if (zeile.find("Fehler") != std::string::npos && zeile.rfind("ZuObjektLinksrumDrehen(): Fehler:", 0) != 0) {
            std::printf("error line: %s\n", zeile.c_str());
            ++n;
        }
        anfang = ende + 1;
    }
    return n;
}

// Standard error without the line that names the decisions in use, which
// vandor writes first once it has started up; marked "(no strategy line)"
// when that line is missing, so that a test which expects it sees it gone.
std::string OhneStrategieZeile(const std::string& fehler, const std::string& name = "standard") {
    const std::string zeile = "Strategie: " + name + "\n";
    if (fehler.rfind(zeile, 0) != 0) return "(no strategy line) " + fehler;
    return fehler.substr(zeile.size());
}

// Heading calibrations that follow more than three lost frames since the
// calibration before: the "Kalibrierung Winkel:" lines after "Latenz" lines
// whose lost frames add up to 4 or more (a negative count stands for 1000,
// as the frame cycle counts it).
int NachkalibrierungenNachVerlust(const std::string& text) {
    int n = 0;
    long verloren = 0;
    std::size_t anfang = 0;
    while (anfang < text.size()) {
        std::size_t ende = text.find('\n', anfang);
        if (ende == std::string::npos) ende = text.size();
        const std::string zeile = text.substr(anfang, ende - anfang);
        int latenz = 0, d = 0;
        if (std::sscanf(zeile.c_str(), "Latenz %d. %d Frames verloren.", &latenz, &d) == 2) {
            verloren = d < 0 ? 1000 : verloren + d;
        } else if (zeile.rfind("Kalibrierung Winkel:", 0) == 0) {
            if (verloren > 3) ++n;
            verloren = 0;
        }
        anfang = ende + 1;
    }
    return n;
}

}  // namespace

// Vandor sends to port 1979 of the address it is given, so each whole-program
// game has a loopback address of its own (127.0.0.7x) and may run beside
// other tests.
//
// Measured with seed 5 (this build, lockstep, deterministic): 3 games, high
// score 12910, 183 asteroids and 12 saucers destroyed, 1043 shots fired, 195
// hits, 3 heading calibrations, 180 turn-choice diagnostics, under 1 s wall
// time. The thresholds below leave about half of each as margin, so a change
// that makes Vandor play a little worse still passes, one that breaks aiming,
// tracking or the calibration does not.
TEST(E2eSpiel, LockstepGegenVandor18000Frames) {
    constexpr int FRAMES = 18000;
    Partie p(71, FRAMES, {"--seed", "5"});
    ASSERT_TRUE(p.fertig) << "vandor-sim did not finish " << FRAMES << " frames in time; " << p.sim.Fehler();
    EXPECT_EQ(p.sim.Exitcode(), 0);
    EXPECT_TRUE(p.vandorLaeuft) << "vandor ended: " << p.fehler;
    EXPECT_EQ(Wert(p.json, "frames"), FRAMES);
    EXPECT_EQ(Wert(p.json, "key_packets"), FRAMES) << "one key packet per frame";

    // The heading calibration ran to its answer.
    EXPECT_GE(Zaehlen(p.aus, "Kalibrierung Winkel:"), 1);
    // No error line; the turn choice's diagnostic stays rare.
    EXPECT_EQ(FehlerZeilen(p.aus), 0);
    EXPECT_EQ(p.fehler, "Strategie: standard\n") << "standard error holds the one line naming the decisions";
    EXPECT_LT(Zaehlen(p.aus, "ZuObjektLinksrumDrehen(): Fehler:"), 900);
    EXPECT_EQ(Zaehlen(p.aus, "Latenz"), 0) << "lockstep loses no frame";

    // It plays.
    EXPECT_GE(Wert(p.json, "high_score"), 6000);
    EXPECT_GE(Wert(p.json, "total"), 90);  // the first "total" is the asteroids'
    EXPECT_GE(Wert(p.json, "shot_hits"), 100);
    EXPECT_GE(Wert(p.json, "shots_fired"), 500);
}

// The strong decisions (VANDOR_STRATEGY=strong) over the same game: they
// calibrate the heading once, fire only on predicted meetings and play on.
//
// Measured with seed 5 (this build, lockstep): 85260 points in one game, no
// life lost, 958 asteroids and 15 saucers destroyed, 1096 shots fired and
// 973 hits (89 %), 6 jumps, 1 heading calibration; the automatic decisions
// score 12910 at most on that seed, with 1043 shots and 195 hits. The
// thresholds keep about half of each figure.
TEST(E2eSpiel, LockstepStarkeEntscheidungen18000Frames) {
    constexpr int FRAMES = 18000;
    Partie p(74, FRAMES, {"--seed", "5"}, {"VANDOR_STRATEGY=strong"});
    ASSERT_TRUE(p.fertig) << "vandor-sim did not finish " << FRAMES << " frames in time; " << p.sim.Fehler();
    EXPECT_TRUE(p.vandorLaeuft) << "vandor ended: " << p.fehler;
    EXPECT_EQ(Wert(p.json, "key_packets"), FRAMES) << "one key packet per frame";
    EXPECT_EQ(p.fehler, "Strategie: strong\n");
    EXPECT_GE(Zaehlen(p.aus, "Kalibrierung Winkel:"), 1);
    EXPECT_EQ(FehlerZeilen(p.aus), 0);
    EXPECT_EQ(Zaehlen(p.aus, "ZuObjektLinksrumDrehen(): Fehler:"), 0)
        << "the strong decisions do not use the turn choice";

    EXPECT_GE(Wert(p.json, "high_score"), 40000);
    EXPECT_GE(Wert(p.json, "total"), 450);
    EXPECT_GE(Wert(p.json, "shot_hits"), 450);
    EXPECT_LE(Wert(p.json, "lives_lost"), 2);
    // Most shots hit: at least half (the automatic decisions: about a fifth).
    EXPECT_GE(2 * Wert(p.json, "shot_hits"), Wert(p.json, "shots_fired"));
}

// The strong decisions across a network of four frames' round trip
// (vandor-sim --delay 4): every key packet acts four frames after the frame
// it answers, and nothing tells vandor so but the ping echo.
//
// Measured with seed 5 (this build, lockstep): 87860 points, no life lost,
// 1083 shots fired and 952 hits (88 %), 15 jumps, 1 heading calibration.
// The thresholds keep about half of each figure.
TEST(E2eSpiel, LockstepStarkeEntscheidungenUeberEinNetz) {
    constexpr int FRAMES = 18000;
    Partie p(77, FRAMES, {"--seed", "5", "--delay", "4"}, {"VANDOR_STRATEGY=strong"},
             [](const std::string& aus) { return Zaehlen(aus, "Latenz") >= FRAMES; });
    ASSERT_TRUE(p.fertig) << "vandor-sim did not finish " << FRAMES << " frames in time; " << p.sim.Fehler();
    EXPECT_TRUE(p.vandorLaeuft) << "vandor ended: " << p.fehler;
    EXPECT_EQ(Wert(p.json, "delay"), 4);
    EXPECT_EQ(Wert(p.json, "key_packets"), FRAMES) << "one key packet per frame";
    EXPECT_EQ(Zaehlen(p.aus, "Kalibrierung Winkel:"), 1) << "one calibration, at the start";
    // The echo lags by four packets: the link check reports it in every pass
    // (a line of the standard frame cycle; the decisions read the echo itself).
    EXPECT_EQ(Zaehlen(p.aus, "Latenz"), FRAMES);
    EXPECT_GE(Wert(p.json, "high_score"), 40000);
    EXPECT_GE(Wert(p.json, "shot_hits"), 450);
    EXPECT_LE(Wert(p.json, "lives_lost"), 2);
    EXPECT_GE(2 * Wert(p.json, "shot_hits"), Wert(p.json, "shots_fired"));
}

// Unset and "standard" are the same decisions: the same game, point for
// point and line for line.
TEST(E2eSpiel, UngesetztUndStandardSpielenDasselbeSpiel) {
    ::unsetenv("VANDOR_STRATEGY");
    Partie ohne(75, 6000, {"--seed", "6"});
    Partie standard(76, 6000, {"--seed", "6"}, {"VANDOR_STRATEGY=standard"});
    ASSERT_TRUE(ohne.fertig && standard.fertig) << standard.sim.Fehler();
    EXPECT_EQ(ohne.fehler, "Strategie: standard\n");
    EXPECT_EQ(standard.fehler, "Strategie: standard\n");
    EXPECT_GT(Wert(ohne.json, "high_score"), 0);
    for (const char* schluessel : {"high_score", "shots_fired", "shot_hits", "lives_lost", "key_packets", "total"})
        EXPECT_EQ(Wert(standard.json, schluessel), Wert(ohne.json, schluessel)) << schluessel;
    EXPECT_EQ(standard.aus, ohne.aus) << "the same diagnostic lines";
}

// The faults of a poor link: lost, repeated and bad frames, bursts and a
// foreign sender. Vandor counts the lost frames, calibrates again, and plays
// on without a failure. Measured with seed 6: 333 latency lines, 28 heading
// calibrations, 26 asteroids and 5 saucers destroyed in 6000 frames; the
// thresholds keep about half of that as margin.
TEST(E2eSpiel, LockstepMitStoerungen) {
    Partie p(72, 6000,
             {"--seed", "6", "--drop", "0.02", "--repeat", "0.02", "--bad-frame", "0.01", "--burst", "0.01",
              "--foreign", "0.05"});
    ASSERT_TRUE(p.fertig) << p.sim.Fehler();
    EXPECT_TRUE(p.vandorLaeuft) << "vandor ended: " << p.fehler;
    EXPECT_GT(Wert(p.json, "dropped"), 0);
    EXPECT_GT(Wert(p.json, "foreign"), 0);
    EXPECT_GE(Zaehlen(p.aus, "Latenz"), 100) << "lost frames are reported";
    EXPECT_GE(Zaehlen(p.aus, "Kalibrierung Winkel:"), 10) << "lost frames ask for a new calibration";
    EXPECT_EQ(FehlerZeilen(p.aus), 0);
    EXPECT_EQ(FehlerZeilen(p.fehler), 0);
    EXPECT_GE(Wert(p.json, "total"), 12);
}

// A datagram of the wrong length from the server ends vandor with its
// message and status 1.
TEST(E2eAbbruch, FalscheLaengeBeendetVandor) {
    const std::string adresse = LoopbackAdresse(73);
    Kindprozess sim, vandor;
    ASSERT_TRUE(sim.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor-sim",
                            {"--bind", adresse, "--lockstep", "--seed", "7", "--wrong-length", "50"}));
    ASSERT_TRUE(WartenBisGebunden(sim, adresse, milliseconds(20000))) << sim.Fehler();
    ASSERT_TRUE(vandor.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor", {adresse}, {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(vandor.Warten(milliseconds(20000)));
    EXPECT_EQ(vandor.Exitcode(), 1);
    const std::string fehler = OhneStrategieZeile(vandor.Fehler());
    EXPECT_EQ(fehler.rfind("Fehler ", 0), 0u) << fehler;
    EXPECT_NE(fehler.find(" bei recvfrom().\n"), std::string::npos) << fehler;
    sim.Beenden();
    EXPECT_EQ(sim.Exitcode(), 0);
    EXPECT_NE(sim.Ausgabe().find("\"wrong_length\": 1"), std::string::npos);
}

// The fault suite: one link fault at a time, from vandor-sim's fault options,
// each a game of 6000 frames in lockstep with seed 6. Vandor keeps playing
// (it is still running when the simulator has finished), reports every lost
// frame in a "Latenz" line, measures its heading again after more than three
// lost frames, and scores.
//
// Measured with seed 6 (this build): without faults 5450 points, no latency
// line, 2 calibrations. 5 % dropped: 304 frames dropped, 294 latency lines,
// 13 calibrations (12 after lost frames), 3740 points. 5 % failing the frame
// test: 304 bad frames, no line, 1 calibration, 5600 points. Bursts and
// repeats depend on timing, on when Vandor's receive runs against the
// simulator's sends, so their figures vary from run to run (eight runs each):
// bursts (3 % of frames start a burst of 3), 184 bursts, 184 to 995 latency
// lines (a burst read whole loses two frames; one read in parts leaves Vandor
// a frame behind, and every pass reports the late ping echo until a receive
// catches up), 15 to 29 calibrations, 3430 to 5450 points. 5 % repeated: 304
// repeats, 0 to 694 lines, 2 to 19 calibrations, 3680 to 6330 points; a copy
// read together with its frame is no loss at all (a run without a line plays
// the very game without faults), so the repeat case asserts no minimum of
// lines. Thresholds keep about half of the smallest figures.
struct Stoerung {
    const char* name;
    int adresse;  // 127.0.0.n of this case
    std::vector<std::string> optionen;
    const char* zaehler;  // the fault's count in the summary
    int minZaehler, maxZaehler;
    int minLatenz, maxLatenz;   // "Latenz" lines
    int minNachkalibrierungen;  // calibrations after more than three lost frames
    int minPunkte;
};

void PrintTo(const Stoerung& s, std::ostream* os) { *os << s.name; }

class Stoerungen : public ::testing::TestWithParam<Stoerung> {};

TEST_P(Stoerungen, VandorSpieltWeiterZaehltVerluste_KalibriertNeuUndPunktet) {
    const Stoerung& s = GetParam();
    std::vector<std::string> optionen = {"--seed", "6"};
    optionen.insert(optionen.end(), s.optionen.begin(), s.optionen.end());
    Partie p(s.adresse, 6000, optionen);
    ASSERT_TRUE(p.fertig) << p.sim.Fehler();
    EXPECT_TRUE(p.vandorLaeuft) << "vandor ended: " << p.fehler;
    EXPECT_EQ(Wert(p.json, "frames"), 6000);
    EXPECT_GE(Wert(p.json, s.zaehler), s.minZaehler);
    EXPECT_LE(Wert(p.json, s.zaehler), s.maxZaehler);
    const int latenz = Zaehlen(p.aus, "Latenz");
    std::printf("[ fault ] %s: %lld injected, %d latency lines, %d calibrations (%d after lost frames), %lld points\n",
                s.name, Wert(p.json, s.zaehler), latenz, Zaehlen(p.aus, "Kalibrierung Winkel:"),
                NachkalibrierungenNachVerlust(p.aus), Wert(p.json, "high_score"));
    EXPECT_GE(latenz, s.minLatenz);
    EXPECT_LE(latenz, s.maxLatenz);
    EXPECT_GE(NachkalibrierungenNachVerlust(p.aus), s.minNachkalibrierungen) << p.aus.substr(0, 3000);
    EXPECT_GE(Zaehlen(p.aus, "Kalibrierung Winkel:"), 1);
    EXPECT_EQ(FehlerZeilen(p.aus), 0);
    EXPECT_EQ(FehlerZeilen(p.fehler), 0);
    EXPECT_GE(Wert(p.json, "high_score"), s.minPunkte);
}

INSTANTIATE_TEST_SUITE_P(
    E2eSpiel, Stoerungen,
    ::testing::Values(
        Stoerung{"Drop5Prozent", 151, {"--drop", "0.05"}, "dropped", 200, 420, 100, 100000, 4, 1800},
        Stoerung{"Buendel", 152, {"--burst", "0.03"}, "bursts", 100, 300, 60, 100000, 6, 2000},
        Stoerung{"Wiederholt5Prozent", 153, {"--repeat", "0.05"}, "repeated", 200, 420, 0, 100000, 0, 1800},
        Stoerung{"Framepruefung5Prozent", 154, {"--bad-frame", "0.05"}, "bad_frames", 200, 420, 0, 0, 0, 2700}),
    [](const ::testing::TestParamInfo<Stoerung>& i) { return std::string(i.param.name); });

// Datagrams from a foreign sender (the simulator's second socket, same host,
// another port) of every length from 0 to 2048 bytes, 1026 and 0 included, one
// after every frame: Vandor drops them unseen, so the game in lockstep is the
// very game it plays without them, point for point and shot for shot.
TEST(E2eSpiel, FremdeDatagrammeJederLaengeAendernNichts) {
    Partie ohne(155, 6000, {"--seed", "6"});
    Partie mit(156, 6000, {"--seed", "6", "--foreign", "1", "--foreign-lengths"});
    ASSERT_TRUE(ohne.fertig && mit.fertig) << mit.sim.Fehler();
    EXPECT_TRUE(mit.vandorLaeuft) << "vandor ended: " << mit.fehler;
    EXPECT_EQ(Wert(mit.json, "foreign"), 6000) << "every length 0..2048 at least twice";
    EXPECT_EQ(Zaehlen(mit.aus, "Latenz"), 0);
    EXPECT_EQ(FehlerZeilen(mit.fehler), 0);
    EXPECT_GT(Wert(mit.json, "high_score"), 0);
    for (const char* schluessel : {"high_score", "shots_fired", "shot_hits", "lives_lost", "key_packets"})
        EXPECT_EQ(Wert(mit.json, schluessel), Wert(ohne.json, schluessel)) << schluessel;
    EXPECT_EQ(mit.aus, ohne.aus) << "the same diagnostic lines";
}
