// The radar window in this process (offscreen): keys and mouse buttons,
// freezing and resuming, and the end of the calculation thread.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <thread>
#include <vector>

#include "radar/radarbild.h"
#include "support/fenster.h"
#include "support/gegenstelle.h"
#include "support/warten.h"

namespace {
using std::chrono::milliseconds;

struct Fenster {
    Gegenstelle server;
    int sd;
    std::unique_ptr<Radarbild> w;
    std::uint8_t nummer = 0;
    explicit Fenster(int n) {
        App();
        server.Binden(LoopbackAdresse(n), 1979);
        sd = VandorSocket();
        w = std::make_unique<Radarbild>(::inet_addr(LoopbackAdresse(n).c_str()), static_cast<std::uint32_t>(sd));
    }
    ~Fenster() {
        w.reset();
        ::close(sd);
    }
    // Answers the newest key packet with the next frame, then returns the
    // key packet that the pass on it decided.
    bool Frame(KeysPacket& antwort) {
        std::vector<unsigned char> d(1026, 0);
        d[1024] = ++nummer;
        server.Antworten(d.data(), 1026);
        return server.EmpfangeKeys(antwort, milliseconds(5000));
    }
};
}  // namespace

TEST(Fenster, SizeAndTitle) {
    Fenster f(41);
    EXPECT_EQ(1033, f.w->width());
    EXPECT_EQ(796, f.w->height());
    EXPECT_EQ(QString::fromUtf8("Vandor mit Radar - R. Falkner f\xC3\xBCr Nordcup"), f.w->windowTitle());
    EXPECT_TRUE(f.w->timer1.isActive());
    EXPECT_EQ(31, f.w->timer1.interval());
}

TEST(Fenster, ManualKeysReachTheKeyPackets) {
    Fenster f(42);
    KeysPacket k;
    ASSERT_TRUE(f.server.EmpfangeKeys(k, milliseconds(5000)));
    Taste(*f.w, Qt::Key_M, "m");
    struct Fall {
        int key;
        const char* text;
        int keys;
    };
    const Fall faelle[] = {
        {Qt::Key_Q, "q", 0x50},     {Qt::Key_W, "w", 0x48}, {Qt::Key_I, "i", 0x44}, {Qt::Key_O, "o", 0x42},
        {Qt::Key_Space, " ", 0x41}, {Qt::Key_Q, "Q", 0x50}, {Qt::Key_A, "a", 0x40},
    };
    for (const Fall& c : faelle) {
        Taste(*f.w, c.key, QString::fromLatin1(c.text));
        ASSERT_TRUE(f.Frame(k));
        EXPECT_EQ(c.keys, k.keys) << c.text;
    }
    // M again: automatic control; a request now waits.
    Taste(*f.w, Qt::Key_M, "m");
    Taste(*f.w, Qt::Key_O, "o");
    ASSERT_TRUE(f.Frame(k));
    EXPECT_EQ(0x40, k.keys);
    EXPECT_TRUE(f.w->Spieler->SendeFeuer);
}

TEST(Fenster, DisplayAndPlayerSwitches) {
    Fenster f(43);
    Player2& s = *f.w->Spieler;
    const struct {
        int key;
        bool RadarbildMaler::*flag;
    } schalter[] = {
        {Qt::Key_B, &RadarbildMaler::ZeigeObjektbewegung},
        {Qt::Key_D, &RadarbildMaler::ZeigeObjektIDs},
        {Qt::Key_H, &RadarbildMaler::ZeigeHilfe},
        {Qt::Key_L, &RadarbildMaler::ZeigeObjektspeicher},
        {Qt::Key_S, &RadarbildMaler::ZeigeRadarStatus},
        {Qt::Key_V, &RadarbildMaler::ZeigeObjektvektoren},
        {Qt::Key_Y, &RadarbildMaler::ZeigeSchussZukunftListe},
        {Qt::Key_Z, &RadarbildMaler::ZeigeSchussZukunft},
    };
    for (const auto& c : schalter) {
        RadarbildMaler& m = *f.w;
        EXPECT_FALSE(m.*c.flag);
        Taste(*f.w, c.key, "");
        EXPECT_TRUE(m.*c.flag);
        Taste(*f.w, c.key, "");
        EXPECT_FALSE(m.*c.flag);
    }
    Taste(*f.w, Qt::Key_G, "g");
    EXPECT_TRUE(s.Dauerfeuer);
    // K while a calibration runs changes nothing; from idle it arms both flags.
    EXPECT_TRUE(s.SchiffRichtungKalibrieren);
    Taste(*f.w, Qt::Key_K, "k");
    EXPECT_FALSE(s.SchiffRichtungBraucheKalibrierfeuer);
    s.SchiffRichtungKalibrieren = false;
    Taste(*f.w, Qt::Key_K, "k");
    EXPECT_TRUE(s.SchiffRichtungKalibrieren);
    EXPECT_TRUE(s.SchiffRichtungBraucheKalibrierfeuer);
}

TEST(Fenster, FreezeAndResume) {
    Fenster f(44);
    KeysPacket k;
    ASSERT_TRUE(f.server.EmpfangeKeys(k, milliseconds(5000)));
    auto tick = [&] {
        ASSERT_TRUE(f.Frame(k));
        QApplication::processEvents();
    };
    tick();
    tick();
    // Running: the repaint timer shows the second pass's copy.
    EXPECT_TRUE(WartenBis(
        [&] {
            QApplication::processEvents();
            return f.w->Bild().Durchlauf >= 2;
        },
        milliseconds(20000)))
        << f.w->Bild().Durchlauf;
    Maus(*f.w, Qt::LeftButton);  // running: nothing
    EXPECT_TRUE(f.w->timer1.isActive());
    Maus(*f.w, Qt::RightButton);
    EXPECT_FALSE(f.w->timer1.isActive());
    const auto eingefroren = f.w->Bild().Durchlauf;
    tick();
    tick();
    EXPECT_EQ(eingefroren, f.w->Bild().Durchlauf);  // the picture stands still
    Maus(*f.w, Qt::RightButton);                    // one new still picture
    EXPECT_FALSE(f.w->timer1.isActive());
    const auto einmal = f.w->Bild().Durchlauf;
    EXPECT_GT(einmal, eingefroren);
    tick();
    EXPECT_EQ(einmal, f.w->Bild().Durchlauf);
    Taste(*f.w, Qt::Key_F, "f");  // frozen: one more picture, still frozen
    EXPECT_FALSE(f.w->timer1.isActive());
    EXPECT_GT(f.w->Bild().Durchlauf, einmal);
    Maus(*f.w, Qt::LeftButton);
    EXPECT_TRUE(f.w->timer1.isActive());
    Taste(*f.w, Qt::Key_F, "f");
    EXPECT_FALSE(f.w->timer1.isActive());
}

TEST(Fenster, EscapeEndsTheCycleAtOnceWhileTheServerIsSilent) {
    Fenster f(45);
    KeysPacket k;
    ASSERT_TRUE(f.server.EmpfangeKeys(k, milliseconds(5000)));
    // The receive now waits for a frame that never comes.
    ASSERT_TRUE(WartenBis([] { return EinThreadWartetInSelect(); }, milliseconds(20000)));
    f.w->show();
    {
        const Wachhund w(milliseconds(30000), "Escape while the server is silent");
        Taste(*f.w, Qt::Key_Escape, "\x1b");
    }
    EXPECT_FALSE(f.w->BerechnungsThread.joinable());
    EXPECT_FALSE(f.w->isVisible());
}

// The manual-control warning and the calibration lines of the status panel
// read the window's switches live: a key press shows in the next picture
// while the server is silent and no pass publishes a copy.
TEST(Fenster, KeyPressShowsInThePictureWithoutAPass) {
    Fenster f(46);
    KeysPacket k;
    ASSERT_TRUE(f.server.EmpfangeKeys(k, milliseconds(5000)));  // the cycle now waits for a frame
    Player2& s = *f.w->Spieler;
    std::vector<GezeichneterText> texte;
    f.w->Textprotokoll = &texte;
    auto zeichnen = [&] {
        texte.clear();
        f.w->ZeichnenUndZeigen();
        EXPECT_EQ(0u, f.w->Bild().Durchlauf);  // no pass has run
    };
    auto gezeigt = [&](const QString& text) {
        for (const GezeichneterText& t : texte)
            if (t.text == text) return true;
        return false;
    };
    const QString warnung = QStringLiteral("Achtung: manuelle Kontrolle aktiv!");

    Taste(*f.w, Qt::Key_S, "s");  // the status panel
    zeichnen();
    EXPECT_FALSE(gezeigt(warnung));
    EXPECT_TRUE(gezeigt(QStringLiteral("Kalibrieren:    True")));
    EXPECT_TRUE(gezeigt(QStringLiteral("BraucheFeuer:   False")));

    Taste(*f.w, Qt::Key_M, "m");
    zeichnen();
    EXPECT_TRUE(gezeigt(warnung));
    EXPECT_FALSE(f.w->Schalter().SteuerungAutomatik);

    // A calibration that has ended (as the cycle would leave it), then K.
    s.SchiffRichtungKalibrieren = false;
    zeichnen();
    EXPECT_TRUE(gezeigt(QStringLiteral("Kalibrieren:    False")));
    Taste(*f.w, Qt::Key_K, "k");
    zeichnen();
    EXPECT_TRUE(gezeigt(QStringLiteral("Kalibrieren:    True")));
    EXPECT_TRUE(gezeigt(QStringLiteral("BraucheFeuer:   True")));

    Taste(*f.w, Qt::Key_M, "m");
    zeichnen();
    EXPECT_FALSE(gezeigt(warnung));
    f.w->Textprotokoll = nullptr;
}

// AddressSanitizer as gcc (__SANITIZE_ADDRESS__) and clang (__has_feature) name it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANDOR_MIT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VANDOR_MIT_ASAN 1
#endif

// Without the wake-up descriptor (the process is out of file descriptors when
// the window is made, so eventfd fails with EMFILE) the stop still ends the
// receive that waits for a frame, and the window's end does not block. In a
// child process of its own, whose descriptor limit the test lowers.
TEST(Fenster, StopEndsTheWaitingReceiveWithoutWakeUpDescriptor) {
#if defined(VANDOR_MIT_ASAN)
    // The sanitizers check memory through a pipe of their own, which cannot
    // be opened once every descriptor is taken: they then report the window's
    // construction as a bad object. The normal build runs this test.
    GTEST_SKIP() << "needs descriptors the sanitizers cannot do without";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            App();
            {
                // The fonts are loaded while descriptors are still free.
                QImage bild(64, 16, QImage::Format_RGB32);
                QPainter g(&bild);
                g.drawText(0, 12, "Vandor");
            }
            Gegenstelle server;
            if (!server.Binden(LoopbackAdresse(47), 1979)) std::_Exit(2);
            const int sd = VandorSocket();
            // Every descriptor up to a lowered limit in use.
            const int erster = ::open("/dev/null", O_RDONLY);
            rlimit grenze{};
            ::getrlimit(RLIMIT_NOFILE, &grenze);
            grenze.rlim_cur = static_cast<rlim_t>(erster + 16);
            ::setrlimit(RLIMIT_NOFILE, &grenze);
            std::vector<int> belegt;
            for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
                belegt.push_back(fd);
            const int probe = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            if (probe >= 0 || errno != EMFILE) {
                std::fprintf(stderr, "eventfd did not fail with EMFILE\n");
                std::_Exit(3);
            }
            auto w =
                std::make_unique<Radarbild>(::inet_addr(LoopbackAdresse(47).c_str()), static_cast<std::uint32_t>(sd));
            for (const int fd : belegt) ::close(fd);

            KeysPacket k;
            if (!server.EmpfangeKeys(k, milliseconds(20000))) std::_Exit(4);
            if (!WartenBis([] { return EinThreadWartetInSelect(); }, milliseconds(20000))) std::_Exit(5);
            {
                const Wachhund hund(milliseconds(30000), "the window's end without a wake-up descriptor");
                w.reset();
            }
            std::fprintf(stderr, "stopped\n");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "(^|\n)stopped\n$");
}
