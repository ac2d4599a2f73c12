// vandor-sim --show and --show-png as programs: the window under a real X
// server draws the game and follows it, the server keeps serving frames and
// ends the window (or the window the server), and the PNG writer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "link/packets.h"
#include "sim/show.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"
#include "support/warten.h"
#include "support/xvfb.h"

namespace {

using std::chrono::milliseconds;

// One simulator with --show on 127.0.0.n (in lockstep unless asked otherwise)
// and a client for it.
struct ShowSim {
    std::string adresse;
    std::string summary;
    Kindprozess prozess;
    Gegenstelle client;
    sockaddr_in server{};
    std::uint8_t ping = 0;
    bool bereit = false;
    FramePacket letzter{};  // the newest frame received

    ShowSim(int n, std::vector<std::string> args, const std::vector<std::string>& env, bool lockstep = true)
        : adresse(LoopbackAdresse(n)) {
        summary = "/tmp/vandor-show-test-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".json";
        ::unlink(summary.c_str());
        args.insert(args.end(), {"--show", "--bind", adresse, "--summary", summary});
        if (lockstep) args.push_back("--lockstep");
        prozess.Starten(BinaerPfad("vandor-sim"), args, env);
        client.Binden(adresse, 0);
        server.sin_family = AF_INET;
        server.sin_port = htons(1979);
        server.sin_addr.s_addr = ::inet_addr(adresse.c_str());
        // The start line comes once the simulator is bound.
        bereit = prozess.WartenAufFehlertext("vandor-sim: " + adresse, milliseconds(20000));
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
            if (client.Empfangen(puffer, sizeof puffer, milliseconds(20000)) == 1026) {
                ++frames;
                std::memcpy(&letzter, puffer, sizeof letzter);
            }
        }
        return frames;
    }
};

// The picture the window shows for a frame: the game view, as the window
// draws it at its size.
std::vector<std::uint32_t> Erwartet(const FramePacket& frame) {
    QImage bild(sim::VektorBild::BREITE, sim::VektorBild::HOEHE, QImage::Format_RGB32);
    {
        QPainter g(&bild);
        sim::VektorBild().Zeichnen(g, frame);
    }
    std::vector<std::uint32_t> pixel;
    pixel.reserve(static_cast<std::size_t>(bild.width()) * bild.height());
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) pixel.push_back(bild.pixel(x, y) & 0xFFFFFFu);
    return pixel;
}

// Takes pictures of the window until one satisfies the condition, within a
// generous limit: the window looks for a new frame every 16 ms and paints
// when the toolkit gets to it, later on a busy machine.
bool FotoWennGezeigt(const std::string& display, const std::string& fenster, Bildschirmfoto& foto,
                     const std::function<bool(const Bildschirmfoto&)>& gezeigt) {
    return WartenBis([&] { return FotoMachen(display, fenster, foto) && gezeigt(foto); }, milliseconds(30000));
}

// Under a real X server: the window shows the game (lit pixels on black),
// follows it from frame to frame, and Escape ends the simulator with status 0
// and its summary while the link kept its frames.
TEST(SimShow, FensterZeigtDasSpielUndFolgtIhm) {
    if (!Ausfuehrbar("/usr/bin/Xvfb") || !Ausfuehrbar("/usr/bin/xdotool") || !Ausfuehrbar("/usr/bin/xwd"))
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    VirtuellerBildschirm xs;
    ASSERT_TRUE(xs.Starten());
    ShowSim sim(91, {"--seed", "5"}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--onlyvisible", "--name", "vandor-sim"});
    ASSERT_FALSE(fenster.empty()) << sim.prozess.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));

    // Before any key packet: the note on black, no game yet.
    Bildschirmfoto leer;
    ASSERT_TRUE(FotoWennGezeigt(xs.display, fenster, leer, [](const Bildschirmfoto& f) { return f.Hell() > 0; }))
        << "the window never showed its note";
    EXPECT_EQ(leer.breite, 1024);
    EXPECT_EQ(leer.hoehe, 768);

    // After 30 frames the window shows the 30th, pixel for pixel as the game
    // view draws it.
    ASSERT_EQ(sim.Runden(30), 30);
    std::vector<std::uint32_t> erwartet = Erwartet(sim.letzter);
    Bildschirmfoto a;
    ASSERT_TRUE(FotoWennGezeigt(xs.display, fenster, a, [&](const Bildschirmfoto& f) { return f.pixel == erwartet; }))
        << "the window never showed frame 30";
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
    erwartet = Erwartet(sim.letzter);
    Bildschirmfoto b;
    ASSERT_TRUE(FotoWennGezeigt(xs.display, fenster, b, [&](const Bildschirmfoto& f) { return f.pixel == erwartet; }))
        << "the window never showed frame 90";
    int anders = 0;
    for (std::size_t i = 0; i < a.pixel.size() && i < b.pixel.size(); ++i) anders += a.pixel[i] != b.pixel[i];
    EXPECT_GT(anders, 100) << "the asteroids moved";

    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(20000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
    EXPECT_NE(DateiLesen(sim.summary).find("\"frames\": 90,"), std::string::npos) << DateiLesen(sim.summary);
}

// Headless (offscreen): the server thread serves every key packet while the
// window runs, and when --frames is reached the window closes by itself.
TEST(SimShow, ServerEndeSchliesstFenster) {
    ShowSim sim(92, {"--seed", "6", "--frames", "40"}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    EXPECT_EQ(sim.Runden(40), 40);
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(20000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
    EXPECT_NE(DateiLesen(sim.summary).find("\"frames_sent\": 40,"), std::string::npos);
}

// In real time the window does not slow the server down nor hurry it: the
// frames come one per 1/60 s, numbered without a gap.
TEST(SimShow, EchtzeitBleibtImTakt) {
    ShowSim sim(95, {"--seed", "7", "--frames", "30"}, {"QT_QPA_PLATFORM=offscreen"}, false);
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    KeysPacket k;
    k.ping = 1;
    sim.client.SendenAn(sim.server, &k, sizeof k);
    static unsigned char puffer[2048];
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 30; ++i) {
        ASSERT_EQ(sim.client.Empfangen(puffer, sizeof puffer, milliseconds(20000)), 1026);
        EXPECT_EQ(puffer[1024], i);
    }
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A lower bound only: a busy machine makes frames late, never early.
    EXPECT_GE(sekunden, 29.0 / 60.0 - 0.02) << "29 frame periods after the first frame";
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(20000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
}

// A stop by signal ends the server, then the window, with the summary.
TEST(SimShow, SignalBeendetServerUndFenster) {
    ShowSim sim(93, {"--seed", "6"}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(sim.bereit) << sim.prozess.Fehler();
    EXPECT_EQ(sim.Runden(5), 5);
    ::kill(sim.prozess.pid, SIGINT);
    ASSERT_TRUE(sim.prozess.Warten(milliseconds(20000)));
    EXPECT_EQ(sim.prozess.Exitcode(), 0) << sim.prozess.Fehler();
    EXPECT_NE(DateiLesen(sim.summary).find("\"frames\": 5,"), std::string::npos);
}

// Without any display --show says so and ends with status 2 before binding.
TEST(SimShow, OhneDisplay) {
    Kindprozess k;
    ASSERT_TRUE(k.Starten("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                           BinaerPfad("vandor-sim"), "--show", "--bind", LoopbackAdresse(96)}));
    ASSERT_TRUE(k.Warten(milliseconds(20000)));
    EXPECT_EQ(k.Exitcode(), 2);
    EXPECT_NE(k.Fehler().find("--show needs a display"), std::string::npos) << k.Fehler();
}

// --show-png: a picture of the display's size, the same for the same seed and
// frame, another for a later frame; an unwritable file is status 1.
TEST(SimShow, ShowPng) {
    const std::string stamm = "/tmp/vandor-show-png-" + std::to_string(::getpid());
    auto machen = [&](const std::string& datei, const char* frames) {
        Kindprozess k;
        k.Starten(BinaerPfad("vandor-sim"), {"--show-png", datei, "--frames", frames, "--seed", "9"});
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
