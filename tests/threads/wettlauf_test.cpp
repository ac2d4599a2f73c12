// The two threads at work together, for ThreadSanitizer (make test builds this
// program alone with -DVANDOR_TSAN=ON and runs it; it runs in the normal
// build as well). A whole game in lockstep: vandor-sim's server on a thread of
// this process, the radar window (offscreen) with its calculation thread, and
// the UI thread drawing every 31 ms while it presses every key of the window
// in turn: manual control on and off, the five manual requests, continuous
// fire, the calibration key, every display switch, freezing and resuming.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "radar/radarbild.h"
#include "sim/server.h"
#include "support/fenster.h"
#include "support/gegenstelle.h"
#include "support/warten.h"

// ThreadSanitizer as gcc (__SANITIZE_THREAD__) and clang (__has_feature) name it.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VANDOR_MIT_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VANDOR_MIT_TSAN 1
#endif

namespace {
using std::chrono::milliseconds;

// make test runs this program under ThreadSanitizer while the sanitizer
// build's tests, this one among them, run beside it: each build's server
// takes a loopback address of its own, which no other test uses.
#if defined(VANDOR_MIT_TSAN)
constexpr int ADRESSE = 162;
#else
constexpr int ADRESSE = 161;
#endif

// The keys pressed in turn, one every few milliseconds. M twice in a round
// leaves automatic control on for part of it and manual for the rest; F and
// the right button freeze the picture, the left button resumes it.
struct Druck {
    int key;
    const char* text;
};
const Druck RUNDE[] = {
    {Qt::Key_M, "m"}, {Qt::Key_Q, "q"}, {Qt::Key_W, "w"}, {Qt::Key_I, "i"}, {Qt::Key_O, "o"}, {Qt::Key_Space, " "},
    {Qt::Key_Q, "Q"}, {Qt::Key_M, "m"}, {Qt::Key_G, "g"}, {Qt::Key_K, "k"}, {Qt::Key_B, "b"}, {Qt::Key_D, "d"},
    {Qt::Key_H, "h"}, {Qt::Key_L, "l"}, {Qt::Key_S, "s"}, {Qt::Key_V, "v"}, {Qt::Key_Y, "y"}, {Qt::Key_Z, "z"},
    {Qt::Key_F, "f"}, {-1, "left"},     {-2, "right"},    {-1, "left"},     {Qt::Key_O, "o"}, {Qt::Key_W, "w"},
};

}  // namespace

// The game runs for at least four seconds of the wall clock, and on until the
// UI thread has pressed 200 keys and shown 40 new pictures of at least 3000
// frames, so that it draws and presses keys all through a game whatever the
// speed of the build: in lockstep the normal build plays tens of thousands of
// frames a second, a sanitizer build on a busy machine far fewer.
TEST(Threads, LockstepSpielMitZeichnenUndTastenAusDemUiThread) {
    constexpr int MAX_FRAMES = 10000000;
    constexpr auto DAUER = std::chrono::seconds(4);
    constexpr auto GRENZE = std::chrono::seconds(120);
    constexpr int DRUECKE = 200, BILDER = 40, FRAMES = 3000;
    App();
    const std::string adresse = LoopbackAdresse(ADRESSE);

    sim::Optionen o;
    o.adresse = ::inet_addr(adresse.c_str());
    o.lockstep = true;
    o.seed = 12;
    o.frames = MAX_FRAMES;
    auto server = std::make_unique<sim::Server>(o);
    ASSERT_TRUE(server->Oeffnen());
    std::atomic<bool> serverFertig{false};
    std::thread serverThread([&] {
        server->Laufen();
        serverFertig = true;
    });

    const int sd = VandorSocket();
    auto w = std::make_unique<Radarbild>(::inet_addr(adresse.c_str()), static_cast<std::uint32_t>(sd));
    w->show();

    const auto start = std::chrono::steady_clock::now();
    const auto genug = start + DAUER;
    const auto grenze = start + GRENZE;
    std::size_t naechster = 0;
    int druecke = 0, bilder = 0;
    std::uint64_t letzterDurchlauf = 0;
    for (;;) {
        const auto jetzt = std::chrono::steady_clock::now();
        if (serverFertig || jetzt >= grenze) break;
        if (jetzt >= genug && druecke >= DRUECKE && bilder >= BILDER && letzterDurchlauf >= FRAMES) break;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        const Druck& d = RUNDE[naechster++ % std::size(RUNDE)];
        if (d.key == -1)
            Maus(*w, Qt::LeftButton);
        else if (d.key == -2)
            Maus(*w, Qt::RightButton);
        else
            Taste(*w, d.key, QString::fromLatin1(d.text));
        ++druecke;
        if (w->Bild().Durchlauf != letzterDurchlauf) {
            letzterDurchlauf = w->Bild().Durchlauf;
            ++bilder;
        }
        std::this_thread::sleep_for(milliseconds(3));  // pacing of the presses, not a wait for anything
    }
    const double sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sim::StopAnfordern();
    serverThread.join();

    // Several thousand frames, each made for one key packet.
    const std::int64_t frames = server->Spielstand().Bilanz().frames;
    EXPECT_GE(frames, FRAMES);
    // A key packet read just as the stop arrives is counted but makes no
    // frame, so there may be one more key packet than frames.
    EXPECT_GE(server->Statistik().keyPackets, frames);
    EXPECT_LE(server->Statistik().keyPackets, frames + 1);
    // The calculation thread still waits for a frame; the picture shows the
    // last pass or the one before.
    EXPECT_TRUE(w->BerechnungsThread.joinable());
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    w->ZeichnenUndZeigen();
    EXPECT_GE(w->Bild().Durchlauf + 1, static_cast<std::uint64_t>(frames));
    std::printf("[ threads ] %lld frames in %.1f s, %d key presses, %d new pictures\n", static_cast<long long>(frames),
                sekunden, druecke, bilder);
    EXPECT_GE(druecke, DRUECKE);
    EXPECT_GE(bilder, BILDER);

    // Escape ends the calculation thread, which waits for a frame that never
    // comes: without its wake-up the join would block for ever.
    {
        const Wachhund hund(milliseconds(60000), "Escape while the server is silent");
        Taste(*w, Qt::Key_Escape, "\x1b");
    }
    EXPECT_FALSE(w->BerechnungsThread.joinable());
    w.reset();
    ::close(sd);
}
