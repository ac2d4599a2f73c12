// The radar window in this process (offscreen): keys and mouse buttons,
// freezing and resuming, and the end of the calculation thread.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "radar/radarbild.h"
#include "support/fenster.h"
#include "support/gegenstelle.h"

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
        std::this_thread::sleep_for(milliseconds(40));
        QApplication::processEvents();
    };
    tick();
    tick();
    const auto laufend = f.w->Bild().Durchlauf;
    EXPECT_GE(laufend, 1u);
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
    ASSERT_TRUE(f.server.EmpfangeKeys(k, milliseconds(5000)));  // now waiting for a frame that never comes
    f.w->show();
    const auto start = std::chrono::steady_clock::now();
    Taste(*f.w, Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(f.w->BerechnungsThread.joinable());
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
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
