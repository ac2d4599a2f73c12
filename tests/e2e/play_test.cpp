// make play's script (tools/play.sh): under a real X server it opens the game
// view and the radar, the game runs, and closing either window, the seconds
// when given, or a Ctrl-C (status 130) end both programs with the game
// summary printed; headless it plays for the given seconds; a program that
// cannot start fails the script with its line; vandor starts only after the
// simulator's ready line.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/xvfb.h"

namespace {
using std::chrono::milliseconds;

std::string PlaySkript() { return std::string(VANDOR_SOURCE_DIR) + "/tools/play.sh"; }

// The full JSON summary, from the file whose name play.sh prints last.
QJsonObject Zusammenfassung(const std::string& ausgabe) {
    const std::string zeile = "play: the full summary (JSON): ";
    const auto p = ausgabe.find(zeile);
    if (p == std::string::npos) return {};
    const auto ende = ausgabe.find('\n', p);
    const std::string pfad = ausgabe.substr(p + zeile.size(), ende - p - zeile.size());
    return QJsonDocument::fromJson(QByteArray::fromStdString(DateiLesen(pfad))).object();
}

// A folder of a test's own for the files play.sh keeps.
std::string Ablage(const char* name) {
    std::string ordner = "/tmp/vandor-play-" + std::string(name) + "-" + std::to_string(::getpid());
    ::mkdir(ordner.c_str(), 0700);
    return ordner;
}

// Waits until the text shows up in the process's standard error.
bool WartenAufFehlerText(Kindprozess& k, const std::string& text, milliseconds grenze) {
    const auto ende = std::chrono::steady_clock::now() + grenze;
    while (std::chrono::steady_clock::now() < ende) {
        if (k.Fehler().find(text) != std::string::npos) return true;
        if (!k.LaeuftNoch()) return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

std::string ErstesFenster(const std::string& display, const std::string& name) {
    // --sync waits until such a window is mapped (the helper gives up after 10 s).
    const std::string ids = Xdotool(display, {"search", "--sync", "--onlyvisible", "--name", name});
    return ids.substr(0, ids.find('\n'));
}

enum class Ende { EscapeImRadar, EscapeImSpiel, StrgC };

}  // namespace

TEST(Play, WithADisplayBothWindowsOpenAndEitherEndsBoth) {
    if (!Ausfuehrbar("/usr/bin/Xvfb") || !Ausfuehrbar("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    const struct {
        Ende ende;
        int netz;
        const char* name;
    } faelle[] = {
        {Ende::EscapeImRadar, 171, "Escape in the radar window"},
        {Ende::EscapeImSpiel, 172, "Escape in the game window"},
        {Ende::StrgC, 173, "Ctrl-C (SIGINT to the script)"},
    };
    const std::string ablage = Ablage("fenster");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::string adresse = LoopbackAdresse(fall.netz);
        Kindprozess play;
        ASSERT_TRUE(
            play.Starten(PlaySkript(), {VANDOR_BINARY_DIR, "60"},
                         {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb", "PLAY_ADDRESS=" + adresse,
                          "PLAY_SIM_OPTIONS=--progress 30 --seed 3", "PLAY_OUT=" + ablage, "XDG_RUNTIME_DIR="}));
        const std::string radar = ErstesFenster(xs.display, "Vandor mit Radar");
        const std::string spiel = ErstesFenster(xs.display, "vandor-sim " + adresse);
        ASSERT_FALSE(radar.empty()) << play.Fehler();
        ASSERT_FALSE(spiel.empty()) << play.Fehler();
        // The game runs: the simulator counts 60 frames (one second of play).
        ASSERT_TRUE(WartenAufFehlerText(play, "vandor-sim: 60 frames", milliseconds(30000))) << play.Fehler();

        if (fall.ende == Ende::StrgC) {
            ::kill(play.pid, SIGINT);
        } else {
            const std::string& fenster = fall.ende == Ende::EscapeImRadar ? radar : spiel;
            Xdotool(xs.display, {"windowfocus", "--sync", fenster});
            Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
        }
        ASSERT_TRUE(play.Warten(milliseconds(15000))) << "play.sh did not end\n" << play.Fehler();
        // A closed window is the game's end as asked; a Ctrl-C interrupts.
        EXPECT_EQ(fall.ende == Ende::StrgC ? 130 : 0, play.Exitcode()) << play.Fehler();
        const std::string aus = play.Ausgabe();
        const QJsonObject s = Zusammenfassung(aus);
        ASSERT_FALSE(s.isEmpty()) << aus;
        EXPECT_GE(s["frames"].toInteger(), 60) << aus;
        // Vandor played (on a busy machine it may miss a frame now and then).
        EXPECT_GT(s["key_packets"].toInteger(), 1) << aus;
        EXPECT_EQ(s["mode"].toString(), "realtime");
        EXPECT_EQ(s["seed"].toInteger(), 3);
        // Quiet children: without a runtime directory the window toolkit
        // warns on standard error; play.sh gives its programs one of their own.
        EXPECT_EQ(play.Fehler().find("XDG_RUNTIME_DIR"), std::string::npos) << play.Fehler();
        // Both windows are gone: both programs ended.
        EXPECT_EQ("", Xdotool(xs.display, {"search", "--onlyvisible", "--name", "Vandor mit Radar"}));
        EXPECT_EQ("", Xdotool(xs.display, {"search", "--onlyvisible", "--name", "vandor-sim " + adresse}));
    }
    std::filesystem::remove_all(ablage);
}

TEST(Play, WithoutADisplayVandorPlaysHeadlessForTheSeconds) {
    // Unset, the standard decisions play; VANDOR_STRATEGY (make play
    // STRATEGY=strong) picks the strong ones. The summary names them and the
    // seed.
    const struct {
        const char* umgebung;
        const char* zeile;
    } faelle[] = {
        {"VANDOR_STRATEGY=",
         "play: the standard decisions (make play STRATEGY=strong shows the strong ones), seed 4\n"},
        {"VANDOR_STRATEGY=strong", "play: the strong decisions (VANDOR_STRATEGY=strong), seed 4\n"},
    };
    const std::string ablage = Ablage("headless");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.umgebung);
        Kindprozess play;
        ASSERT_TRUE(play.Starten(PlaySkript(), {VANDOR_BINARY_DIR, "2"},
                                 {"DISPLAY=", "PLAY_ADDRESS=" + LoopbackAdresse(174), "PLAY_SIM_OPTIONS=--seed 4",
                                  "PLAY_OUT=" + ablage, fall.umgebung}));
        ASSERT_TRUE(play.Warten(milliseconds(30000))) << play.Fehler();
        EXPECT_EQ(0, play.Exitcode()) << play.Fehler();
        const std::string aus = play.Ausgabe();
        EXPECT_NE(aus.find("play: no display, vandor runs headless for 2 s"), std::string::npos) << aus;
        EXPECT_NE(aus.find(fall.zeile), std::string::npos) << aus;
        const QJsonObject s = Zusammenfassung(aus);
        ASSERT_FALSE(s.isEmpty()) << aus;
        // The game ran (how many frames depends on how soon vandor is up),
        // and the script ended by itself once the seconds were over.
        EXPECT_GT(s["frames"].toInteger(), 0) << aus;
        EXPECT_GT(s["key_packets"].toInteger(), 0) << aus;
        // The short summary: a few lines, no JSON on the terminal, the
        // figures of the file, the counts in the right number, and what a
        // late frame and a calibration are.
        const long long frames = s["frames"].toInteger();
        EXPECT_NE(aus.find("play: " + std::to_string(frames) + (frames == 1 ? " frame (" : " frames (")),
                  std::string::npos)
            << aus;
        EXPECT_NE(aus.find(s["games"].toInteger() == 1 ? ", 1 game, score " : " games, scores "), std::string::npos)
            << aus;
        EXPECT_NE(aus.find(" lost, "), std::string::npos) << aus;
        EXPECT_NE(aus.find("reaction median "), std::string::npos) << aus;
        EXPECT_NE(aus.find(" (a frame the simulator sent before the key packet answering the frame before had come)"),
                  std::string::npos)
            << aus;
        EXPECT_NE(aus.find(" (a few shots to measure which way the ship points"), std::string::npos) << aus;
        EXPECT_EQ(aus.find('{'), std::string::npos) << aus;
        EXPECT_EQ(aus.find(" 1 heading calibrations"), std::string::npos) << aus;
        EXPECT_LE(std::count(aus.begin(), aus.end(), '\n'), 7) << aus;
    }
    std::filesystem::remove_all(ablage);
}

// With a display the seconds, when given, end the game too: both windows
// close by themselves, and the summary follows.
TEST(Play, WithADisplayTheSecondsEndTheGameToo) {
    if (!Ausfuehrbar("/usr/bin/Xvfb") || !Ausfuehrbar("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    const std::string adresse = LoopbackAdresse(124);
    const std::string ablage = Ablage("sekunden");
    Kindprozess play;
    ASSERT_TRUE(play.Starten(PlaySkript(), {VANDOR_BINARY_DIR, "3"},
                             {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb", "PLAY_ADDRESS=" + adresse,
                              "PLAY_SIM_OPTIONS=--seed 3", "PLAY_OUT=" + ablage}));
    // No window is waited for: on a busy machine the seconds may be over
    // before one is mapped. The script's line says which way it went.
    ASSERT_TRUE(play.Warten(milliseconds(60000))) << "play.sh did not end\n" << play.Fehler();
    EXPECT_EQ(0, play.Exitcode()) << play.Fehler();
    const std::string aus = play.Ausgabe();
    EXPECT_NE(aus.find("play: the game and the radar are open for 3 s;"), std::string::npos) << aus;
    const QJsonObject s = Zusammenfassung(aus);
    ASSERT_FALSE(s.isEmpty()) << aus;
    EXPECT_GT(s["key_packets"].toInteger(), 0) << aus;
    EXPECT_EQ("", Xdotool(xs.display, {"search", "--onlyvisible", "--name", "Vandor mit Radar"}));
    EXPECT_EQ("", Xdotool(xs.display, {"search", "--onlyvisible", "--name", "vandor-sim " + adresse}));
    std::filesystem::remove_all(ablage);
}

// When vandor or the simulator cannot start, the script fails with the
// program's own line, and there is no game to sum up.
TEST(Play, AFailedStartEndsWithTheProgramsLine) {
    const struct {
        const char* name;
        int netz;
        bool portBelegt;       // another program holds the game's port
        const char* umgebung;  // for vandor
        const char* zeile;     // the program's line on the script's standard error
        const char* play;      // and the script's own
    } faelle[] = {
        {"an unknown module", 125, false, "VANDOR_STRATEGY=bogus", "Unbekannte Strategie in VANDOR_STRATEGY: 'bogus'",
         "play: vandor did not start (status 1):"},
        {"the port taken", 126, true, "VANDOR_STRATEGY=", "vandor-sim: cannot bind",
         "play: vandor-sim ended (status 1) before it was listening on"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::string adresse = LoopbackAdresse(fall.netz);
        Gegenstelle belegt;
        if (fall.portBelegt) {
            ASSERT_TRUE(belegt.Binden(adresse, 1979));
        }
        Kindprozess play;
        ASSERT_TRUE(play.Starten(PlaySkript(), {VANDOR_BINARY_DIR, "20"},
                                 {"DISPLAY=", "PLAY_ADDRESS=" + adresse, fall.umgebung}));
        ASSERT_TRUE(play.Warten(milliseconds(30000))) << play.Fehler();
        EXPECT_EQ(1, play.Exitcode()) << play.Fehler();
        EXPECT_NE(play.Fehler().find(fall.zeile), std::string::npos) << play.Fehler();
        EXPECT_NE(play.Fehler().find(fall.play), std::string::npos) << play.Fehler();
        EXPECT_EQ(play.Ausgabe().find("play: the full summary"), std::string::npos) << play.Ausgabe();
    }
}

// The game view's place on screens of three sizes: beside the radar window
// (1033 x 796 at the top left, where the window system leaves it) and not
// over it where the screen is wide enough, scaled down on a laptop's screen,
// and on a screen too narrow even for the smallest view one line that says
// so, and the game runs all the same.
TEST(Play, TheGameViewFitsBesideTheRadar) {
    if (!Ausfuehrbar("/usr/bin/Xvfb") || !Ausfuehrbar("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    const struct {
        const char* groesse;
        int breite, hoehe;  // of the screen
        int spielBreite;    // the game view's expected width
        bool passt;
    } faelle[] = {
        {"2400x1000", 2400, 1000, 1024, true},
        {"1366x768", 1366, 768, 1366 - 1049, true},
        {"1200x700", 1200, 700, 256, false},
    };
    const std::string ablage = Ablage("platz");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.groesse);
        VirtuellerBildschirm xs;
        xs.groesse = fall.groesse;
        ASSERT_TRUE(xs.Starten());
        const std::string adresse = LoopbackAdresse(177);
        Kindprozess play;
        ASSERT_TRUE(play.Starten(PlaySkript(), {VANDOR_BINARY_DIR, "60"},
                                 {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb", "PLAY_ADDRESS=" + adresse,
                                  "PLAY_SIM_OPTIONS=--progress 30 --seed 3", "PLAY_OUT=" + ablage}));
        const std::string radar = ErstesFenster(xs.display, "Vandor mit Radar");
        const std::string spiel = ErstesFenster(xs.display, "vandor-sim " + adresse);
        ASSERT_FALSE(radar.empty()) << play.Fehler();
        ASSERT_FALSE(spiel.empty()) << play.Fehler();
        ASSERT_TRUE(WartenAufFehlerText(play, "vandor-sim: 60 frames", milliseconds(30000))) << play.Fehler();
        // "Position: X,Y (screen: 0)" and "Geometry: WxH", as xdotool prints them.
        auto lage = [&](const std::string& fenster) {
            const std::string t = Xdotool(xs.display, {"getwindowgeometry", fenster});
            int x = -1, y = -1, b = -1, h = -1;
            const auto p = t.find("Position: "), g = t.find("Geometry: ");
            if (p != std::string::npos) std::sscanf(t.c_str() + p, "Position: %d,%d", &x, &y);
            if (g != std::string::npos) std::sscanf(t.c_str() + g, "Geometry: %dx%d", &b, &h);
            return std::array<int, 4>{x, y, b, h};
        };
        const auto r = lage(radar), s = lage(spiel);
        EXPECT_EQ(r[2], 1033);
        EXPECT_EQ(s[2], fall.spielBreite);
        EXPECT_EQ(s[3], fall.spielBreite * 768 / 1024);
        // The game view is on the screen, at its top right.
        EXPECT_EQ(s[0] + s[2], fall.breite);
        EXPECT_EQ(s[1], 0);
        EXPECT_LE(s[3], fall.hoehe);
        const bool ueberlappt = s[0] < r[0] + r[2] && r[0] < s[0] + s[2];
        EXPECT_EQ(ueberlappt, !fall.passt);
        EXPECT_EQ(play.Fehler().find("has no room for the game view") != std::string::npos, !fall.passt)
            << play.Fehler();
        ::kill(play.pid, SIGINT);
        ASSERT_TRUE(play.Warten(milliseconds(15000))) << play.Fehler();
        EXPECT_EQ(130, play.Exitcode()) << play.Fehler();
    }
    std::filesystem::remove_all(ablage);
}

// Stand-ins for the three programs in a folder of their own: a simulator
// that never says it is listening (or gives up at once), a vandor that
// leaves a mark when it is started, and a vandor-auswertung that leaves one
// too (nothing is to be summed up).
TEST(Play, VandorStartsOnlyAfterTheReadyLine) {
    const std::string ordner = "/tmp/vandor-play-test-" + std::to_string(::getpid());
    ::mkdir(ordner.c_str(), 0700);
    const std::string marke = ordner + "/vandor-started";
    auto skript = [&](const std::string& name, const std::string& rumpf) {
        std::ofstream(ordner + "/" + name) << "#!/bin/sh\n" << rumpf << "\n";
        ::chmod((ordner + "/" + name).c_str(), 0700);
    };
    skript("vandor", "touch " + marke);
    skript("vandor-auswertung", "touch " + marke);
    const struct {
        const char* sim;
        const char* meldung;
    } faelle[] = {
        // Silent for longer than the script waits; ends by itself later.
        {"echo 'vandor-sim: starting' >&2; exec sleep 20",
         "play: vandor-sim did not say within 1 s that it is listening on"},
        {"echo 'vandor-sim: cannot bind' >&2; exit 1", "play: vandor-sim ended (status 1) before it was listening on"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.sim);
        skript("vandor-sim", fall.sim);
        std::remove(marke.c_str());
        Kindprozess play;
        ASSERT_TRUE(play.Starten(PlaySkript(), {ordner, "5"},
                                 {"DISPLAY=", "PLAY_ADDRESS=" + LoopbackAdresse(175), "PLAY_START_SECONDS=1"}));
        ASSERT_TRUE(play.Warten(milliseconds(15000)));
        EXPECT_EQ(1, play.Exitcode());
        EXPECT_NE(play.Fehler().find(fall.meldung), std::string::npos) << play.Fehler();
        EXPECT_NE(::access(marke.c_str(), F_OK), 0) << "vandor was started";
    }
    for (const char* programm : {"/vandor", "/vandor-sim", "/vandor-auswertung"})
        std::remove((ordner + programm).c_str());
    ::rmdir(ordner.c_str());
}
