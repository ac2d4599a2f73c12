// vandor-sim --show and --show-png as programs: the window under a real X
// server draws the game and follows it, the server keeps serving frames and
// ends the window (or the window the server), and the PNG writer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "link/packets.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/xvfb.h"

namespace {

using std::chrono::milliseconds;

std::string SimPfad() { return BinaerPfad("vandor-sim"); }
bool Vorhanden(const char* pfad) { return ::access(pfad, X_OK) == 0; }

// One simulator with --show on 127.0.0.n (in lockstep unless asked otherwise)
// and a client for it.
struct ShowSim {
    std::string adresse;
    std::string summary;
    Kindprozess prozess;
    Gegenstelle client;
    sockaddr_in server{};
    std::uint8_t ping = 0;

    ShowSim(int n, std::vector<std::string> args, const std::vector<std::string>& env, bool lockstep = true)
        : adresse(LoopbackAdresse(n)) {
        summary = "/tmp/vandor-show-test-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json";
        ::unlink(summary.c_str());
        args.insert(args.end(), {"--show", "--bind", adresse, "--summary", summary});
        if (lockstep) args.push_back("--lockstep");
        prozess.Starten(SimPfad(), args, env);
        client.Binden(adresse, 0);
        server.sin_family = AF_INET;
        server.sin_port = htons(1979);
        server.sin_addr.s_addr = ::inet_addr(adresse.c_str());
        for (int i = 0; i < 1000 && prozess.Fehler().find("vandor-sim: " + adresse) == std::string::npos; ++i)
            std::this_thread::sleep_for(milliseconds(5));
    }
    ~ShowSim() {
        prozess.Beenden();
        ::unlink(summary.c_str());
    }

    // n lockstep rounds: a key packet, its frame back. Returns the frames received.
    int Runden(int n, std::uint8_t tasten = 0x40) {
        static unsigned char puffer[2048];
        int frames = 0;
        for (int i = 0; i < n; ++i) {
            KeysPacket k;
            k.keys = tasten;
            k.ping = ++ping;
            client.SendenAn(server, &k, sizeof k);
            if (client.Empfangen(puffer, sizeof puffer, milliseconds(3000)) == 1026) ++frames;
        }
        return frames;
    }
};

// Under a real X server: the window shows the game (lit pixels on black),
// follows it from frame to frame, and Escape ends the simulator with status 0
// and its summary while the link kept its frames.
TEST(SimShow, FensterZeigtDasSpielUndFolgtIhm) {
    if (!Vorhanden("/usr/bin/Xvfb") || !Vorhanden("/usr/bin/xdotool") || !Vorhanden("/usr/bin/xwd"))
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    ShowSim sim(91, {"--seed", "5"}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"});
    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--onlyvisible", "--name", "vandor-sim"});
    ASSERT_FALSE(fenster.empty()) << sim.prozess.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));

    // Before any key packet: the note on black, no game yet.
    Bildschirmfoto leer;
    std::this_thread::sleep_for(milliseconds(300));
    ASSERT_TRUE(FotoMachen(xs.display, fenster, leer));
    EXPECT_EQ(leer.breite, 1024);
    EXPECT_EQ(leer.hoehe, 768);

    ASSERT_EQ(sim.Runden(30), 30);
    std::this_thread::sleep_for(milliseconds(300));  // the window looks every 16 ms
    Bildschirmfoto a;
    ASSERT_TRUE(FotoMachen(xs.display, fenster, a));
    ASSERT_EQ(a.breite, 1024);
    ASSERT_EQ(a.hoehe, 768);
    // The ship in the middle and the score at the top left are lit, the
    // corners are black.
    int schiff = 0;
    for (int y = 370; y <= 398; ++y)
        for (int x = 496; x <= 528; ++x) schiff += (a.At(x, y) & 0xFF) > 60;
    EXPECT_GT(schiff, 10);
    int punkte = 0;
    for (int y = 767 - 760; y <= 767 - 725; ++y)
        for (int x = 90; x <= 160; ++x) punkte += (a.At(x, y) & 0xFF) > 60;
    EXPECT_GT(punkte, 20);
    EXPECT_EQ(a.At(1023, 400), 0u);
    EXPECT_GT(a.Hell(), 300);
    EXPECT_LT(a.Hell(), 1024 * 768 / 10);
    EXPECT_NE(a.pixel, leer.pixel);

    ASSERT_EQ(sim.Runden(60), 60);
    std::this_thread::sleep_for(milliseconds(300));
    Bildschirmfoto b;
    ASSERT_TRUE(FotoMachen(xs.display, fenster, b));
    int anders = 0;
    for (std::size_t i = 0; i < a.pixel.size() && i < b.pixel.size(); ++i) anders += a.pixel[i] != b.pixel[i];
    EXPECT_GT(anders, 100) << "the asteroids moved";

    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(5000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
    EXPECT_NE(DateiLesen(sim.summary).find("\"frames\": 90,"), std::string::npos) << DateiLesen(sim.summary);
}

// Headless (offscreen): the server thread serves every key packet while the
// window runs, and when --frames is reached the window closes by itself.
TEST(SimShow, ServerEndeSchliesstFenster) {
    ShowSim sim(92, {"--seed", "6", "--frames", "40"}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(sim.Runden(40), 40);
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(5000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
    EXPECT_NE(DateiLesen(sim.summary).find("\"frames_sent\": 40,"), std::string::npos);
}

// In real time the window does not slow the server down nor hurry it: the
// frames come one per 1/60 s, numbered without a gap.
TEST(SimShow, EchtzeitBleibtImTakt) {
    ShowSim sim(95, {"--seed", "7", "--frames", "30"}, {"QT_QPA_PLATFORM=offscreen"}, false);
    KeysPacket k;
    k.ping = 1;
    sim.client.SendenAn(sim.server, &k, sizeof k);
    static unsigned char puffer[2048];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 30; ++i) {
        ASSERT_EQ(sim.client.Empfangen(puffer, sizeof puffer, milliseconds(3000)), 1026);
        EXPECT_EQ(puffer[1024], i);
    }
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(sekunden, 29.0 / 60.0 - 0.02) << "29 frame periods after the first frame";
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(5000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
}

// A stop by signal ends the server, then the window, with the summary.
TEST(SimShow, SignalBeendetServerUndFenster) {
    ShowSim sim(93, {"--seed", "6"}, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(sim.Runden(5), 5);
    ::kill(sim.prozess.pid, SIGINT);
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(5000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
    EXPECT_NE(DateiLesen(sim.summary).find("\"frames\": 5,"), std::string::npos);
}

// Without any display --show says so and ends with status 2 before binding.
TEST(SimShow, OhneDisplay) {
    Kindprozess k;
    ASSERT_TRUE(k.Starten("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", SimPfad(),
                                           "--show", "--bind", LoopbackAdresse(94)}));
    ASSERT_TRUE(k.Warten(milliseconds(5000)));
    EXPECT_EQ(k.Exitcode(), 2);
    EXPECT_NE(k.Fehler().find("--show needs a display"), std::string::npos) << k.Fehler();
}

// --show-png: a picture of the display's size, the same for the same seed and
// frame, another for a later frame; an unwritable file is status 1.
TEST(SimShow, ShowPng) {
    const std::string stamm = "/tmp/vandor-show-png-" + std::to_string(::getpid());
    auto machen = [&](const std::string& datei, const char* frames) {
        Kindprozess k;
        k.Starten(SimPfad(), {"--show-png", datei, "--frames", frames, "--seed", "9"});
        EXPECT_TRUE(k.Warten(milliseconds(20000)));
        return k.Exitcode();
    };
    ASSERT_EQ(machen(stamm + "-a.png", "100"), 0);
    ASSERT_EQ(machen(stamm + "-b.png", "100"), 0);
    ASSERT_EQ(machen(stamm + "-c.png", "160"), 0);
    EXPECT_EQ(machen("/nonexistent-dir/x.png", "1"), 1);

    const QImage a(QString::fromStdString(stamm + "-a.png")), b(QString::fromStdString(stamm + "-b.png")),
        c(QString::fromStdString(stamm + "-c.png"));
    EXPECT_EQ(a.size(), QSize(1024, 768));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    int hell = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) hell += qBlue(a.pixel(x, y)) > 60;
    EXPECT_GT(hell, 300);
    for (const char* e : {"-a.png", "-b.png", "-c.png"}) ::unlink((stamm + e).c_str());
}

}  // namespace
