// The replay window: in this process (offscreen) the replay controls, the
// radar's display keys and the status line; under a real X server (Xvfb)
// the program driven with xdotool, its slider, and its picture at frame N
// pixel for pixel against vandor-replay --png N.
#include <pcap/pcap.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

#include "aufnahme_bau.h"
#include "replay/fenster.h"
#include "support/fenster.h"
#include "support/prozess.h"
#include "support/xvfb.h"

using std::chrono::milliseconds;

namespace {

// A recorded game of 600 frames with one planted difference (the key packet
// decided on frame 300), opened as the program opens it.
struct Offen {
    std::string pfad;
    replay::DateiQuelle q;
    replay::Sitzung a;
    replay::Pruefung p;
    std::unique_ptr<replay::WiedergabeFenster> f;
    Offen() {
        App();
        pfad = TempDatei("fenster.pcap");
        std::string aus;
        EXPECT_TRUE(SpielAufnehmen(pfad, 600, 9, CLIENT, SERVER, aus));
        std::string d = DateiLesen(pfad);
        const std::size_t key = 16 + 28 + 8, frame = 16 + 28 + 1026;
        d[24 + 300 * (key + frame) + 16 + 28 + 6] ^= 0x04;  // key packet 301: thrust flipped
        std::ofstream(pfad, std::ios::binary) << d;
        EXPECT_TRUE(q.Oeffnen(pfad.c_str()));
        std::string fehler;
        EXPECT_TRUE(replay::SitzungLesen(q, nullptr, a, fehler)) << fehler;
        static std::FILE* stumm = std::fopen("/dev/null", "w");
        p = replay::Pruefen(a, q, stumm);
        f = std::make_unique<replay::WiedergabeFenster>(a, q, p, "fenster.pcap");
    }
    ~Offen() {
        f.reset();
        std::remove(pfad.c_str());
    }
    void Taste(int key, const char* text = "") { ::Taste(f->Ansicht(), key, QString::fromLatin1(text)); }
};

// The radar picture of frame n, drawn as vandor-replay --png draws it.
QImage BildVon(Offen& s, std::size_t n) {
    replay::Wiedergabe w(s.a, s.q);
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    w.ausgabe = stumm;
    w.Neustart();
    w.Gehe(n);
    auto k = std::make_unique<RadarKopie>();
    w.Spieler().KopieLesen(*k);
    QImage bild(1033, 796, QImage::Format_RGB32);
    QPainter g(&bild);
    RadarbildMaler().RadarbildZeichnen(g, *k, w.Spieler().SchalterLesen(), 1033, 796);
    return bild;
}
}  // namespace

TEST(WiedergabeFenster, StepsJumpsAndGoesBackByReplayingFromTheStart) {
    Offen s;
    replay::WiedergabeFenster& f = *s.f;
    // It opens on the first frame of the session, paused, and says how to go on.
    EXPECT_EQ(1u, f.Position());
    EXPECT_FALSE(f.Spielt());
    EXPECT_TRUE(f.StatusText().startsWith("frame 1/600")) << f.StatusText().toStdString();
    EXPECT_NE(-1, f.StatusFeld().text().indexOf("P plays")) << f.StatusFeld().text().toStdString();
    EXPECT_EQ(BildVon(s, 1), f.Ansicht().grafx);
    EXPECT_EQ(600u, f.Letzter());
    EXPECT_EQ(1u, s.p.unterschiede);
    s.Taste(Qt::Key_Right);
    s.Taste(Qt::Key_Right);
    EXPECT_EQ(3u, f.Position());
    s.Taste(Qt::Key_Left);
    EXPECT_EQ(2u, f.Position());
    // Digits, then Return (or J): a jump.
    for (const char* z : {"2", "9", "9"}) s.Taste(Qt::Key_2 + (z[0] - '2'), z);
    EXPECT_NE(-1, f.StatusText().indexOf("jump to: 299_"));
    s.Taste(Qt::Key_Return, "\r");
    EXPECT_EQ(299u, f.Position());
    s.Taste(Qt::Key_Right);
    EXPECT_EQ(300u, f.Position());
    EXPECT_NE(-1, f.StatusText().indexOf("DIFFERS")) << f.StatusText().toStdString();
    s.Taste(Qt::Key_Right);
    EXPECT_EQ(-1, f.StatusText().indexOf("DIFFERS"));
    s.Taste(Qt::Key_End);
    EXPECT_EQ(600u, f.Position());
    EXPECT_TRUE(f.StatusText().startsWith("frame 600/600")) << f.StatusText().toStdString();
    s.Taste(Qt::Key_Home);
    EXPECT_EQ(0u, f.Position());
    for (const char* z : {"7", "0", "0"}) s.Taste(Qt::Key_0 + (z[0] - '0'), z);
    s.Taste(Qt::Key_J, "j");
    EXPECT_EQ(600u, f.Position()) << "a jump past the end stops at the last frame";

    // Going back replays from a fresh autopilot: frame 250 reached backwards
    // shows what it showed on the way forward.
    f.Springen(250);
    const QImage vorwaerts = f.Ansicht().grafx.copy();
    f.Springen(450);
    f.Springen(250);
    f.Ansicht().RadarbildZeichnen();
    EXPECT_EQ(vorwaerts, f.Ansicht().grafx);
    EXPECT_EQ(BildVon(s, 250), f.Ansicht().grafx);

    // The slider follows, and moving it jumps.
    EXPECT_EQ(250, f.Schieber().value());
    f.Schieber().setValue(123);
    EXPECT_EQ(123u, f.Position());
}

TEST(WiedergabeFenster, PlaysAtEverySpeedAndPauses) {
    Offen s;
    replay::WiedergabeFenster& f = *s.f;
    EXPECT_EQ(1, f.TempoStufe());
    s.Taste(Qt::Key_Minus, "-");
    EXPECT_EQ(0, f.TempoStufe());
    EXPECT_NE(-1, f.StatusText().indexOf("speed 1/4x"));
    s.Taste(Qt::Key_Plus, "+");
    s.Taste(Qt::Key_Plus, "+");
    s.Taste(Qt::Key_Plus, "+");
    s.Taste(Qt::Key_Plus, "+");
    EXPECT_EQ(3, f.TempoStufe());
    EXPECT_NE(-1, f.StatusText().indexOf("speed as fast as possible"));
    s.Taste(Qt::Key_P, "p");
    EXPECT_TRUE(f.Spielt());
    // Wait (bounded) until the replay has played to the end and stopped.
    for (int i = 0; i < 2000 && f.Spielt(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(milliseconds(2));
    }
    EXPECT_FALSE(f.Spielt());
    EXPECT_EQ(600u, f.Position());
    // At 1x: the recording's frames came 50 microseconds apart (lockstep),
    // so 1x is the game's 60 frames a second; P pauses.
    s.Taste(Qt::Key_Home);
    s.Taste(Qt::Key_Minus, "-");
    s.Taste(Qt::Key_Minus, "-");
    EXPECT_EQ(1, f.TempoStufe());
    s.Taste(Qt::Key_P, "p");
    EXPECT_TRUE(f.Spielt());
    s.Taste(Qt::Key_P, "p");
    EXPECT_FALSE(f.Spielt());
}

// N and R go to the next and the previous difference (frame 300 here),
// and say so when there is none that way.
TEST(WiedergabeFenster, KeysForTheNextAndThePreviousDifference) {
    Offen s;
    replay::WiedergabeFenster& f = *s.f;
    s.Taste(Qt::Key_N, "n");
    EXPECT_EQ(300u, f.Position());
    EXPECT_NE(-1, f.StatusText().indexOf("DIFFERS"));
    EXPECT_FALSE(f.ZumUnterschied(+1)) << "no difference after frame 300";
    EXPECT_EQ(300u, f.Position());
    s.Taste(Qt::Key_End);
    s.Taste(Qt::Key_R, "r");
    EXPECT_EQ(300u, f.Position());
    EXPECT_FALSE(f.ZumUnterschied(-1));
    s.Taste(Qt::Key_Home);
    EXPECT_FALSE(f.ZumUnterschied(-1));
    EXPECT_EQ(0u, f.Position());
}

// The red mark of a difference and a click on it use one scale: a click on
// the mark's column lands on that frame, wherever the groove begins.
TEST(WiedergabeFenster, AClickOnADifferenceMarkLandsOnItsFrame) {
    Offen s;
    replay::WiedergabeFenster& f = *s.f;
    f.show();
    for (const int breite : {1033, 400}) {
        SCOPED_TRACE(breite);
        f.Schieber().resize(breite, f.Schieber().height());
        const int spalte = f.Schieber().Spalte(300);
        EXPECT_GT(spalte, 0);
        EXPECT_LT(spalte, breite);
        f.Springen(0);
        const QPointF punkt(spalte, f.Schieber().height() / 2.0);
        QMouseEvent druck(QEvent::MouseButtonPress, punkt, f.Schieber().mapToGlobal(punkt), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f.Schieber(), &druck);
        QMouseEvent los(QEvent::MouseButtonRelease, punkt, f.Schieber().mapToGlobal(punkt), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&f.Schieber(), &los);
        // At 400 pixels for 600 frames a column holds one or two frames.
        const std::size_t frames = breite >= 600 ? 0 : 1;
        EXPECT_LE(f.Position(), 300u + frames);
        EXPECT_GE(f.Position() + frames, 300u);
        EXPECT_EQ(f.Schieber().Spalte(static_cast<int>(f.Position())), spalte);
    }
}

// A lockstep recording plays at 60 frames a second at 1x; one recorded at
// the game's pace plays in its own time.
TEST(WiedergabeFenster, LockstepRecordingsPlayAtSixtyFramesASecond) {
    Offen s;
    EXPECT_TRUE(s.f->Spieltakt60());
    EXPECT_EQ(10000000, s.f->AbspielZeitUs(600));
    EXPECT_NE(-1, s.f->StatusText().indexOf("speed 1x of 60 frames/s (lockstep recording)"));

    std::vector<Paket> p;
    const std::int64_t t0 = 1700000000LL * 1000000;
    for (int i = 0; i < 60; ++i) {
        const std::int64_t t = t0 + i * 16667;
        p.push_back(
            {t, MitLink(DLT_RAW, Ipv4Udp(CLIENT, SERVER, KeyBytes(0x40, static_cast<std::uint8_t>(i + 1)))), 0});
        p.push_back(
            {t + 16000,
             MitLink(DLT_RAW, Ipv4Udp(SERVER, CLIENT,
                                      FrameBytes(static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 1)))),
             0});
    }
    const std::string pfad = TempDatei("echtzeit.pcap");
    ASSERT_TRUE(PcapSchreiben(pfad, DLT_RAW, p));
    replay::DateiQuelle q;
    ASSERT_TRUE(q.Oeffnen(pfad.c_str()));
    replay::Sitzung a;
    std::string fehler;
    ASSERT_TRUE(replay::SitzungLesen(q, nullptr, a, fehler)) << fehler;
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    const replay::Pruefung pr = replay::Pruefen(a, q, stumm);
    replay::WiedergabeFenster f(a, q, pr, "echtzeit.pcap");
    EXPECT_FALSE(f.Spieltakt60());
    EXPECT_EQ(10 * 16667 + 16000, f.AbspielZeitUs(11));
    std::remove(pfad.c_str());
}

// Notes take lines of their own, and the status area grows to show them all.
// A recording that begins mid-session is not checked: the window marks no
// difference and counts none, and says so.
TEST(WiedergabeFenster, AMidSessionRecordingShowsNoDifferences) {
    App();
    const std::string pfad = TempDatei("mittendrin.pcap");
    std::string aus;
    ASSERT_TRUE(SpielAufnehmen(pfad, 600, 9, CLIENT, SERVER, aus));
    const std::string d = DateiLesen(pfad);
    const std::size_t key = 16 + 28 + 8, frame = 16 + 28 + 1026;
    std::ofstream(pfad, std::ios::binary) << d.substr(0, 24) + d.substr(24 + 100 * (key + frame));  // from pass 101
    replay::DateiQuelle q;
    ASSERT_TRUE(q.Oeffnen(pfad.c_str()));
    replay::Sitzung a;
    std::string fehler;
    ASSERT_TRUE(replay::SitzungLesen(q, nullptr, a, fehler)) << fehler;
    ASSERT_TRUE(a.mittendrin);
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    const replay::Pruefung p = replay::Pruefen(a, q, stumm);
    EXPECT_GT(p.unterschiede + p.nachLuecke, 0u) << "a fresh autopilot decides otherwise";
    EXPECT_EQ(std::count(p.markiert.begin(), p.markiert.end(), true), 0);
    replay::WiedergabeFenster f(a, q, p, "mittendrin.pcap");
    for (std::size_t n = 0; n <= f.Letzter(); n += 50) {
        f.Springen(n);
        EXPECT_EQ(-1, f.StatusText().indexOf("DIFFERS")) << f.StatusText().toStdString();
        EXPECT_EQ(-1, f.StatusText().indexOf("key packets differ")) << f.StatusText().toStdString();
    }
    EXPECT_NE(-1, f.StatusText().indexOf("\nnot checked")) << f.StatusText().toStdString();
    EXPECT_NE(-1, f.StatusText().indexOf("the recording starts mid-session")) << f.StatusText().toStdString();
    EXPECT_FALSE(f.ZumUnterschied(+1));
    std::remove(pfad.c_str());
}

TEST(WiedergabeFenster, TheStatusAreaFitsItsLines) {
    App();
    std::vector<Paket> p;
    // Mid-session (first ping 40), a missing key packet and a missing frame:
    // three notes below the four lines of the status.
    const std::uint8_t pings[] = {40, 41, 43, 44, 45, 46};
    for (int i = 0; i < 6; ++i) {
        const std::int64_t t = 1000 + i * 100;
        p.push_back({t, MitLink(DLT_RAW, Ipv4Udp(CLIENT, SERVER, KeyBytes(0x40, pings[i]))), 0});
        if (i != 3)
            p.push_back({t + 50,
                         MitLink(DLT_RAW, Ipv4Udp(SERVER, CLIENT, FrameBytes(static_cast<std::uint8_t>(i), pings[i]))),
                         0});
    }
    const std::string pfad = TempDatei("notizen.pcap");
    ASSERT_TRUE(PcapSchreiben(pfad, DLT_RAW, p));
    replay::DateiQuelle q;
    ASSERT_TRUE(q.Oeffnen(pfad.c_str()));
    replay::Sitzung a;
    std::string fehler;
    ASSERT_TRUE(replay::SitzungLesen(q, nullptr, a, fehler)) << fehler;
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    const replay::Pruefung pr = replay::Pruefen(a, q, stumm);
    replay::WiedergabeFenster f(a, q, pr, "notizen.pcap");
    f.show();
    f.Springen(a.durchlaeufe.size());
    const QLabel& l = f.StatusFeld();
    const int zeilen = static_cast<int>(f.StatusText().count('\n')) + 1;
    EXPECT_GE(zeilen, 6) << f.StatusText().toStdString();
    EXPECT_GE(l.height(), l.heightForWidth(l.width())) << f.StatusText().toStdString();
    EXPECT_GE(l.height(), zeilen * l.fontMetrics().lineSpacing());
    std::remove(pfad.c_str());
}

TEST(WiedergabeFenster, DisplayKeysAsInTheLiveWindowControlKeysDoNothing) {
    Offen s;
    replay::WiedergabeFenster& f = *s.f;
    RadarAnsicht& v = f.Ansicht();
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
        RadarbildMaler& m = v;
        EXPECT_FALSE(m.*c.flag);
        s.Taste(c.key);
        EXPECT_TRUE(m.*c.flag);
        s.Taste(c.key);
        EXPECT_FALSE(m.*c.flag);
    }
    // F and the mouse buttons freeze and resume the picture.
    EXPECT_TRUE(v.timer1.isActive());
    s.Taste(Qt::Key_F, "f");
    EXPECT_FALSE(v.timer1.isActive());
    Maus(v, Qt::LeftButton);
    EXPECT_TRUE(v.timer1.isActive());
    Maus(v, Qt::RightButton);
    EXPECT_FALSE(v.timer1.isActive());
    Maus(v, Qt::LeftButton);

    // The control keys of the live window leave the replayed autopilot alone.
    f.Springen(100);
    const std::string vorher = f.StatusText().toStdString();
    for (const auto& [key, text] : std::vector<std::pair<int, const char*>>{{Qt::Key_M, "m"},
                                                                            {Qt::Key_Q, "q"},
                                                                            {Qt::Key_W, "w"},
                                                                            {Qt::Key_I, "i"},
                                                                            {Qt::Key_O, "o"},
                                                                            {Qt::Key_Space, " "},
                                                                            {Qt::Key_G, "g"},
                                                                            {Qt::Key_K, "k"}})
        s.Taste(key, text);
    f.Springen(101);
    f.Springen(100);
    EXPECT_EQ(vorher, f.StatusText().toStdString());
    EXPECT_EQ(100u, f.Position());
}

// The program under Xvfb, driven by real key presses and a mouse drag.
TEST(WiedergabeXServer, StepJumpSliderAndThePictureOfFrameNAsPng) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0 ||
        ::access("/usr/bin/xwd", X_OK) != 0)
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    const std::string pfad = TempDatei("xserver.pcap");
    std::string aus;
    ASSERT_TRUE(SpielAufnehmen(pfad, 600, 9, CLIENT, SERVER, aus));
    VirtuellerBildschirm xs;
    xs.groesse = "1920x1080";  // room for the picture at its own size, pixel for pixel
    ASSERT_TRUE(xs.Starten());
    Kindprozess replay;
    ASSERT_TRUE(replay.Starten(BinaerPfad("vandor-replay"), {pfad}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"}));
    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--name", "^vandor-replay "});
    ASSERT_FALSE(fenster.empty()) << replay.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));
    Xdotool(xs.display, {"windowfocus", "--sync", fenster});
    auto titel = [&] { return Xdotool(xs.display, {"getwindowname", fenster}); };
    // Waits (bounded) until the title names the frame.
    auto warteAuf = [&](const std::string& frame) {
        for (int i = 0; i < 500; ++i) {
            if (titel().find("- frame " + frame + "/600") != std::string::npos) return true;
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    };
    ASSERT_TRUE(warteAuf("1")) << titel();  // it opens on the first frame
    Xdotool(xs.display, {"key", "--window", fenster, "Home", "Right", "Right", "Right"});
    EXPECT_TRUE(warteAuf("3")) << titel();
    Xdotool(xs.display, {"key", "--window", fenster, "Left"});
    EXPECT_TRUE(warteAuf("2")) << titel();
    Xdotool(xs.display, {"key", "--window", fenster, "4", "1", "7", "Return"});
    EXPECT_TRUE(warteAuf("417")) << titel();
    Xdotool(xs.display, {"key", "--window", fenster, "v", "z"});  // two display layers on

    // The picture of frame 417 with those layers, as --png draws it.
    const std::string png = TempDatei("417.png");
    Kindprozess bild;
    ASSERT_TRUE(bild.Starten(BinaerPfad("vandor-replay"), {"--png", "417", png, "--keys", "VZ", pfad},
                             {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(bild.Warten(milliseconds(60000)));
    ASSERT_EQ(0, bild.Exitcode()) << bild.Fehler();
    QImage erwartet(QString::fromStdString(png));
    ASSERT_EQ(QSize(1033, 796), erwartet.size());
    erwartet = erwartet.convertToFormat(QImage::Format_RGB32);
    // The window shows it within a few repaints: compare until it matches (bounded).
    int abweichend = -1;
    for (int versuch = 0; versuch < 100 && abweichend != 0; ++versuch) {
        Bildschirmfoto foto;
        if (!FotoMachen(xs.display, fenster, foto) || foto.breite < 1033 || foto.hoehe < 796) continue;
        abweichend = 0;
        for (int y = 0; y < 796; ++y)
            for (int x = 0; x < 1033; ++x)
                if ((foto.At(x, y) & 0xFFFFFF) != (erwartet.pixel(x, y) & 0xFFFFFF)) ++abweichend;
        if (abweichend != 0) std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_EQ(0, abweichend) << "pixels that differ from vandor-replay --png 417";

    // The slider: a drag from its left end to the middle jumps to about frame 300.
    const std::string geo = Xdotool(xs.display, {"getwindowgeometry", fenster});
    int breite = 0, hoehe = 0;
    const auto g = geo.find("Geometry: ");
    ASSERT_NE(std::string::npos, g) << geo;
    ASSERT_EQ(2, std::sscanf(geo.c_str() + g + 10, "%dx%d", &breite, &hoehe)) << geo;
    const std::string y = std::to_string(hoehe - 12);
    Xdotool(xs.display, {"mousemove", "--window", fenster, std::to_string(breite / 2), y, "click", "1"});
    bool mitte = false;
    for (int i = 0; i < 500 && !mitte; ++i) {
        const std::string t = titel();
        const auto f = t.find("- frame ");
        const int n = f == std::string::npos ? -1 : std::atoi(t.c_str() + f + 8);
        mitte = n >= 270 && n <= 330;
        if (!mitte) std::this_thread::sleep_for(milliseconds(10));
    }
    EXPECT_TRUE(mitte) << titel();

    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(replay.Warten(milliseconds(5000)));
    EXPECT_EQ(0, replay.Exitcode());
    EXPECT_EQ(aus, replay.Ausgabe()) << "the window writes the session's lines once";
    std::remove(png.c_str());
    std::remove(pfad.c_str());
}

// On a laptop's screen of 1366 x 768 the window fits whole, with room for a
// window manager's title bar: the picture scaled down, the status column
// beside it and the slider below, all on the screen; it opens on frame 1.
TEST(WiedergabeXServer, TheWindowFitsASmallScreenWithItsStatusAndSlider) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/xdotool", X_OK) != 0 ||
        ::access("/usr/bin/xwd", X_OK) != 0)
        GTEST_SKIP() << "Xvfb, xdotool or xwd missing";
    // The layout for the screen's free area, as the window computes it.
    const replay::WiedergabeFenster::Aufteilung t = replay::WiedergabeFenster::AufteilungFuer(QSize(1366, 768));
    EXPECT_LE(t.fenster.width() + replay::WiedergabeFenster::RAHMEN_BREITE, 1366);
    EXPECT_LE(t.fenster.height() + replay::WiedergabeFenster::RAHMEN_HOEHE, 768);
    EXPECT_NEAR(1033.0 / 796.0, static_cast<double>(t.bild.width()) / t.bild.height(), 0.01);
    EXPECT_EQ(QSize(1033, 796), replay::WiedergabeFenster::AufteilungFuer(QSize(1920, 1080)).bild);

    const std::string pfad = TempDatei("klein.pcap");
    std::string aus;
    ASSERT_TRUE(SpielAufnehmen(pfad, 300, 9, CLIENT, SERVER, aus));
    VirtuellerBildschirm xs;
    xs.groesse = "1366x768";
    ASSERT_TRUE(xs.Starten());
    Kindprozess replay;
    ASSERT_TRUE(replay.Starten(BinaerPfad("vandor-replay"), {pfad}, {"DISPLAY=" + xs.display, "QT_QPA_PLATFORM=xcb"}));
    std::string fenster = Xdotool(xs.display, {"search", "--sync", "--name", "^vandor-replay .* - frame 1/300"});
    ASSERT_FALSE(fenster.empty()) << replay.Fehler();
    fenster = fenster.substr(0, fenster.find('\n'));
    const std::string geo = Xdotool(xs.display, {"getwindowgeometry", fenster});
    int x = -1, y = -1, breite = 0, hoehe = 0;
    const auto o = geo.find("Position: "), g = geo.find("Geometry: ");
    ASSERT_TRUE(o != std::string::npos && g != std::string::npos) << geo;
    ASSERT_EQ(2, std::sscanf(geo.c_str() + o + 10, "%d,%d", &x, &y)) << geo;
    ASSERT_EQ(2, std::sscanf(geo.c_str() + g + 10, "%dx%d", &breite, &hoehe)) << geo;
    EXPECT_EQ(t.fenster, QSize(breite, hoehe)) << geo;
    EXPECT_LE(breite + replay::WiedergabeFenster::RAHMEN_BREITE, 1366) << geo;
    EXPECT_LE(hoehe + replay::WiedergabeFenster::RAHMEN_HOEHE, 768) << geo;
    EXPECT_GE(x, 0) << geo;
    EXPECT_GE(y, 0) << geo;
    EXPECT_LE(x + breite, 1366) << geo;
    EXPECT_LE(y + hoehe, 768) << geo;
    // On the screen: the picture (its red frame of the playfield) at the top
    // left, the status column's text beside it, the slider's groove below.
    Bildschirmfoto foto;
    bool gesehen = false;
    for (int versuch = 0; versuch < 100 && !gesehen; ++versuch) {
        if (!FotoMachen(xs.display, fenster, foto) || foto.breite != breite || foto.hoehe != hoehe) {
            std::this_thread::sleep_for(milliseconds(20));
            continue;
        }
        int statusText = 0, schieber = 0;
        for (int yy = 0; yy < t.bild.height(); ++yy)
            for (int xx = t.bild.width() + replay::WiedergabeFenster::ABSTAND; xx < breite; ++xx)
                statusText += foto.At(xx, yy) != foto.At(breite - 1, hoehe / 2);
        for (int yy = t.bild.height() + replay::WiedergabeFenster::ABSTAND; yy < hoehe; ++yy)
            for (int xx = 0; xx < breite; ++xx) schieber += foto.At(xx, yy) != foto.At(0, hoehe - 1);
        gesehen = statusText > 500 && schieber > 100;
        if (!gesehen) std::this_thread::sleep_for(milliseconds(20));
    }
    EXPECT_TRUE(gesehen) << "the status text and the slider are not both drawn";
    const QImage bild(reinterpret_cast<const uchar*>(foto.pixel.data()), foto.breite, foto.hoehe, QImage::Format_RGB32);
    bild.save(QString::fromStdString(TempDatei("1366x768.png")));
    std::printf("[ 1366x768 ] window %dx%d at %d,%d, picture %dx%d; screenshot %s\n", breite, hoehe, x, y,
                t.bild.width(), t.bild.height(), TempDatei("1366x768.png").c_str());
    Xdotool(xs.display, {"key", "--window", fenster, "Escape"});
    ASSERT_TRUE(replay.Warten(milliseconds(5000)));
    EXPECT_EQ(0, replay.Exitcode());
    std::remove(pfad.c_str());
}
