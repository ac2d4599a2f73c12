// A whole game: vandor (headless) against vandor-sim in lockstep for 18,000
// frames (five minutes of game time), both started from this build. Vandor
// must calibrate its heading, destroy asteroids and score, report no error,
// and still be running when the simulator has finished.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "support/gegenstelle.h"
#include "support/prozess.h"

namespace {

using std::chrono::milliseconds;

long long Wert(const std::string& json, const std::string& schluessel) {
    const std::string such = "\"" + schluessel + "\": ";
    const auto p = json.find(such);
    if (p == std::string::npos) return -1;
    return std::stoll(json.substr(p + such.size()));
}

int Zaehlen(const std::string& text, const std::string& muster) {
    int n = 0;
    for (auto p = text.find(muster); p != std::string::npos; p = text.find(muster, p + 1)) ++n;
    return n;
}

// Waits for the simulator's start line, which it writes once it is bound.
bool WartenBisGebunden(Kindprozess& sim, const std::string& adresse, milliseconds grenze) {
    const auto ende = std::chrono::steady_clock::now() + grenze;
    while (std::chrono::steady_clock::now() < ende) {
        if (sim.Fehler().find("vandor-sim: " + adresse) != std::string::npos) return true;
        if (!sim.LaeuftNoch()) return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
}

// Runs vandor-sim in lockstep with the given options against vandor on
// 127.0.0.n until the simulator has made its frames.
struct Partie {
    Kindprozess sim, vandor;
    std::string summary, json, aus, fehler;
    bool fertig = false, vandorLaeuft = false;
    double sekunden = 0;

    Partie(int n, int frames, std::vector<std::string> optionen) {
        const std::string adresse = LoopbackAdresse(n);
        summary = "/tmp/vandor-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json";
        std::remove(summary.c_str());
        optionen.insert(optionen.end(),
                        {"--bind", adresse, "--lockstep", "--frames", std::to_string(frames), "--summary", summary});
        if (!sim.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor-sim", optionen)) return;
        if (!WartenBisGebunden(sim, adresse, milliseconds(5000))) return;
        if (!vandor.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor", {adresse}, {"QT_QPA_PLATFORM=offscreen"}))
            return;
        const auto start = std::chrono::steady_clock::now();
        fertig = sim.Warten(milliseconds(480000));
        sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    EXPECT_EQ(FehlerZeilen(p.fehler), 0);
    EXPECT_LT(Zaehlen(p.aus, "ZuObjektLinksrumDrehen(): Fehler:"), 900);
    EXPECT_EQ(Zaehlen(p.aus, "Latenz"), 0) << "lockstep loses no frame";

    // It plays.
    EXPECT_GE(Wert(p.json, "high_score"), 6000);
    EXPECT_GE(Wert(p.json, "total"), 90);  // the first "total" is the asteroids'
    EXPECT_GE(Wert(p.json, "shot_hits"), 100);
    EXPECT_GE(Wert(p.json, "shots_fired"), 500);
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
TEST(E2eSpiel, FalscheLaengeBeendetVandor) {
    const std::string adresse = LoopbackAdresse(73);
    Kindprozess sim, vandor;
    ASSERT_TRUE(sim.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor-sim",
                            {"--bind", adresse, "--lockstep", "--seed", "7", "--wrong-length", "50"}));
    ASSERT_TRUE(WartenBisGebunden(sim, adresse, milliseconds(5000))) << sim.Fehler();
    ASSERT_TRUE(vandor.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor", {adresse}, {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(vandor.Warten(milliseconds(20000)));
    EXPECT_EQ(vandor.Exitcode(), 1);
    const std::string fehler = vandor.Fehler();
    EXPECT_EQ(fehler.rfind("Fehler ", 0), 0u) << fehler;
    EXPECT_NE(fehler.find(" bei recvfrom().\n"), std::string::npos) << fehler;
    sim.Beenden();
    EXPECT_EQ(sim.Exitcode(), 0);
    EXPECT_NE(sim.Ausgabe().find("\"wrong_length\": 1"), std::string::npos);
}
