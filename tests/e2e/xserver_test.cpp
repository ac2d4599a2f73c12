// vandor under a real X server (Xvfb): real key presses through the X server
// reach the key packets, and Escape ends the program at once.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/warten.h"
#include "support/xvfb.h"

namespace {
using std::chrono::milliseconds;
// Limit of every wait: generous, since a busy machine only makes a test slower.
// CPU time (user + system, clock ticks) of each thread of a process, from
// /proc/PID/task/TID/stat: fields 14 and 15 after the parenthesised name.
std::map<int, long> CpuJeThread(int pid) {
    std::map<int, long> zeiten;
    const std::string verzeichnis = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = ::opendir(verzeichnis.c_str());
    if (!d) return zeiten;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string stat = DateiLesen(verzeichnis + "/" + e->d_name + "/stat");
        const auto klammer = stat.rfind(')');
        if (klammer == std::string::npos) continue;
        long utime = 0, stime = 0;
        if (std::sscanf(stat.c_str() + klammer + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime,
                        &stime) == 2)
            zeiten[std::atoi(e->d_name)] = utime + stime;
    }
    ::closedir(d);
    return zeiten;
}

void Antworte(Gegenstelle& server, std::uint8_t nummer) {
    std::vector<unsigned char> d(1026, 0);
    d[1024] = nummer;
    server.Antworten(d.data(), 1026);
}
}  // namespace

TEST(XServer, KeyPressesReachTheKeyPacketsAndEscapeEndsAtOnce) {
    if (!Ausfuehrbar("/usr/bin/Xvfb") || !Ausfuehrbar("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    Gegenstelle server;
    ASSERT_TRUE(server.Binden(LoopbackAdresse(51), 1979));
    Kindprozess vandor;
    ASSERT_TRUE(
        vandor.Starten(BinaerPfad("vandor"), {LoopbackAdresse(51)}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"}));

    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--name", "Vandor mit Radar"});
    ASSERT_FALSE(fenster.empty()) << vandor.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));
    Xdotool(xs.display, {"windowfocus", "--sync", fenster});

    KeysPacket k;
    ASSERT_TRUE(server.EmpfangeKeys(k, WARTE_GRENZE));
    std::uint8_t nummer = 0;
    // A key goes through the X server; the window sets its flag on the UI
    // thread. Frames keep coming, paced as the game server sends them, until
    // the flag shows in a key packet.
    auto druecke = [&](const char* taste, int erwartet) {
        Xdotool(xs.display, {"key", "--window", fenster, taste});
        const auto ende = std::chrono::steady_clock::now() + WARTE_GRENZE;
        while (std::chrono::steady_clock::now() < ende) {
            Antworte(server, ++nummer);
            if (!server.EmpfangeKeys(k, WARTE_GRENZE)) return false;
            if (k.keys == erwartet) return true;
            std::this_thread::sleep_for(milliseconds(16));
        }
        return false;
    };
    // The X server delivers the keys in the order they were sent, so M
    // (manual control) is seen before the keys after it.
    Xdotool(xs.display, {"key", "--window", fenster, "m"});
    EXPECT_TRUE(druecke("q", 0x50));
    EXPECT_TRUE(druecke("w", 0x48));
    EXPECT_TRUE(druecke("i", 0x44));
    EXPECT_TRUE(druecke("o", 0x42));
    EXPECT_TRUE(druecke("space", 0x41));

    // The server falls silent; once vandor waits for the next frame, Escape
    // still ends it, with status 0. Without the wake-up it would wait for
    // ever: the limit is generous.
    ASSERT_TRUE(WartenBis([&] { return EinThreadWartetInSelect(vandor.pid); }, WARTE_GRENZE));
    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(vandor.Warten(WARTE_GRENZE)) << "Escape did not end vandor";
    EXPECT_EQ(0, vandor.Exitcode());
    // The notice of a silent server comes when the X server's steps took
    // longer than its two seconds on a loaded machine: a line of its own,
    // not an error of the keys.
    std::string fehler = vandor.Fehler();
    const std::string stille = "Seit 2 Sekunden kein Frame vom Server " + LoopbackAdresse(51) + ":1979: ";
    std::size_t i = 0;
    while ((i = fehler.find(stille)) != std::string::npos) {
        const std::size_t ende = fehler.find('\n', i);
        fehler.erase(i, ende == std::string::npos ? std::string::npos : ende + 1 - i);
    }
    EXPECT_EQ("Strategie: standard\n", fehler) << "nothing but the line naming the decisions";
}

// A real game first: vandor under the X server against vandor-sim in lockstep
// until the simulator has made its frames and ends. The server is silent from
// then on: vandor waits for the next frame without spinning (its calculation
// thread takes no CPU time over two seconds; the whole process only what the
// radar's drawing every 31 ms costs), and Escape still ends it at once.
//
// Measured (this build, Xvfb): the calculation thread 0 ticks in 2 s, the
// whole process about 7 ticks (70 ms, the drawing); a spinning receive would
// take about 200.
TEST(XServer, SilentServerAfterPlayingLeavesVandorIdleAndEscapeEndsAtOnce) {
    if (!Ausfuehrbar("/usr/bin/Xvfb") || !Ausfuehrbar("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    const std::string adresse = LoopbackAdresse(157);
    Kindprozess sim, vandor;
    ASSERT_TRUE(
        sim.Starten(BinaerPfad("vandor-sim"), {"--bind", adresse, "--lockstep", "--seed", "4", "--frames", "3000"}));
    ASSERT_TRUE(sim.WartenAufFehlertext("vandor-sim: " + adresse, WARTE_GRENZE)) << sim.Fehler();
    ASSERT_TRUE(vandor.Starten(BinaerPfad("vandor"), {adresse}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"}));
    ASSERT_TRUE(sim.Warten(milliseconds(120000))) << "the game did not end";
    ASSERT_EQ(sim.Exitcode(), 0) << sim.Fehler();
    EXPECT_NE(sim.Ausgabe().find("\"frames\": 3000"), std::string::npos) << sim.Ausgabe();
    ASSERT_TRUE(vandor.LaeuftNoch()) << vandor.Fehler();

    // Vandor has answered the last frame and waits for the next one. Its CPU
    // time is then measured over two seconds (a measuring period, not a
    // wait for anything).
    ASSERT_TRUE(WartenBis([&] { return EinThreadWartetInSelect(vandor.pid); }, WARTE_GRENZE));
    const std::map<int, long> vorher = CpuJeThread(vandor.pid);
    std::this_thread::sleep_for(milliseconds(2000));
    const std::map<int, long> nachher = CpuJeThread(vandor.pid);
    ASSERT_GE(nachher.size(), 2u) << "the UI thread and the calculation thread";
    long gesamt = 0, hoechsteNebenThread = 0;
    for (const auto& [tid, ticks] : nachher) {
        const auto v = vorher.find(tid);
        const long d = ticks - (v == vorher.end() ? 0 : v->second);
        gesamt += d;
        if (tid != vandor.pid && d > hoechsteNebenThread) hoechsteNebenThread = d;
    }
    const long tickProSekunde = ::sysconf(_SC_CLK_TCK);
    std::printf("[ silent ] over 2 s: process %ld ticks, busiest thread besides the UI thread %ld ticks (%ld per s)\n",
                gesamt, hoechsteNebenThread, tickProSekunde);
    EXPECT_LE(hoechsteNebenThread, tickProSekunde / 20) << "a thread works while the server is silent";
    EXPECT_LE(gesamt, tickProSekunde / 2) << "more than a quarter of a core while waiting";

    std::string fenster = Xdotool(xs.display, {"search", "--name", "Vandor mit Radar"});
    ASSERT_FALSE(fenster.empty());
    fenster = fenster.substr(0, fenster.find('\n'));
    Xdotool(xs.display, {"windowfocus", "--sync", fenster});
    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(vandor.Warten(WARTE_GRENZE)) << "Escape did not end vandor";
    EXPECT_EQ(0, vandor.Exitcode());
    EXPECT_NE(vandor.Ausgabe().find("Kalibrierung Winkel:"), std::string::npos) << "it played";
}
