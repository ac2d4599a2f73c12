// vandor-radar-png: draws one radar picture, with the overlays chosen by
// their window keys, into a PNG file of the window's client size.
//
//   vandor-radar-png OUTPUT.png [--keys LETTERS] [--manual]
//                               [--frames FILE [--until N]]
//                               [--sim N [--seed S]]
//                               [--game-view FILE] [--side-by-side FILE]
//
// Without --frames or --sim it draws a prepared scene. With --frames it feeds
// the 1026-byte frames of FILE (as the server sends them, back to back)
// through one autopilot pass each, as over a loss-free link, and draws the
// copy the last pass published. With --sim (when built with the game model of
// vandor-sim) the autopilot plays the model in lockstep for N frames, the
// model stepping with the keys of each pass, and the last copy is drawn.
//
// With --frames or --sim, --game-view also writes the game view of the last
// frame (as vandor-sim --show draws it) and --side-by-side both pictures side
// by side, the game on the left, the radar on the right. The options' earlier
// names (--tasten, --manuell, --bis, --spielbild, --nebeneinander) are still
// read.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "aim/heading_table.h"
#include "autopilot/player2.h"
#include "harness/durchlauf.h"
#include "radar/radarbild_maler.h"
#include "radar/tasten.h"
#include "screen/radar_liste.h"
#ifdef VANDOR_MIT_SIM
#include "harness/partie.h"
#include "sim/show.h"
#include "sim/spiel.h"
#endif

namespace {

constexpr int BREITE = 1033, HOEHE = 796;  // the radar window's client area

const char* const PROGRAMM = "vandor-radar-png";

void Gebrauch(std::FILE* ziel) {
    std::fprintf(ziel,
                 "Usage: vandor-radar-png OUTPUT.png [options]\n"
                 "\n"
                 "Draws one picture of vandor's radar window (%dx%d) into OUTPUT.png.\n"
                 "\n"
                 "Options:\n"
                 "  --keys LETTERS      the display keys pressed, as in the radar window\n"
                 "                      (any of %s)\n"
                 "  --manual            draw as with manual control (key M)\n"
                 "  --labels            numbered marks on the symbols, for docs/radar.md\n"
                 "  --frames FILE       play the 1026-byte frames of FILE, back to back,\n"
                 "                      through the autopilot and draw the last one\n"
                 "  --until N           only the first N frames of FILE\n"
#ifdef VANDOR_MIT_SIM
                 "  --sim N             the autopilot plays the game model in lockstep for\n"
                 "                      N frames; the last one is drawn\n"
                 "  --seed S            the game model's seed (default 1)\n"
                 "  --game-view FILE    also the game view of the last frame, as a PNG\n"
                 "  --side-by-side FILE also the game view and the radar side by side\n"
#endif
                 "  -h, --help          show this text\n"
                 "\n"
                 "Without --frames or --sim it draws a prepared scene.\n",
                 BREITE, HOEHE, AnzeigeBuchstaben().text);
}

// A wrong command line: the message, the hint and status 2.
[[noreturn]] void FalscherAufruf(const std::string& text) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", PROGRAMM, text.c_str(), PROGRAMM);
    std::exit(2);
}

// A whole number from the command line, nothing but decimal digits (a sign
// is no digit: a negative count means nothing here); false when the text is
// not one or does not fit.
bool Zahl(const char* text, unsigned long long hoechstens, unsigned long long& wert) {
    if (text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* ende = nullptr;
    const unsigned long long v = std::strtoull(text, &ende, 10);
    if (errno != 0 || *ende != '\0' || v > hoechstens) return false;
    wert = v;
    return true;
}

// The number after an option, or the message with the allowed range.
unsigned long long ZahlOderEnde(const char* option, const char* text, unsigned long long hoechstens) {
    unsigned long long wert = 0;
    if (!Zahl(text, hoechstens, wert))
        FalscherAufruf(std::string("invalid value for ") + option + ": '" + text + "' (allowed: 0 to " +
                       std::to_string(hoechstens) + ")");
    return wert;
}

// A prepared scene: the ship in the middle, asteroids of every size with
// their slots and motion, the saucer and its shot, the ship's shots, a
// placeholder, the score line, and the memories the overlays show.
void Beispielszene(RadarKopie& k, RadarSchalter& schalter) {
    auto eintrag = [&k](int code, int x, int y, int typ, int skalierung) {
        const int i = k.ObjektRadarElement++;
        k.ObjektRadar[i] = code;
        k.ObjektRadarX[i] = x;
        k.ObjektRadarY[i] = y;  // window coordinates
        k.ObjektRadarTyp[i] = typ;
        k.ObjektRadarSkalierung[i] = skalierung;
    };
    auto objekt = [&](int slot, int code, int x, int y, int skalierung, float vx, float vy) {
        eintrag(code, x, y, code >= 50 ? 6 : (code == 5 ? 3 : 2), skalierung);
        k.ObjektMarke[1][slot] = code >= 50 ? 99 : k.ObjektRadarElement;
        k.ObjektX[1][slot] = x;
        k.ObjektY[1][slot] = 767 - y;
        k.ObjektX[10][slot] = x - static_cast<int>(9 * vx);
        k.ObjektY[10][slot] = 767 - y - static_cast<int>(9 * vy);
        k.ObjektPPF_X[slot] = vx;
        k.ObjektPPF_Y[slot] = vy;
        for (auto* gen : {k.ObjektMarke[2], k.ObjektMarke[3], k.ObjektMarke[4], k.ObjektMarke[5]})
            gen[slot] = k.ObjektMarke[1][slot];
    };
    auto schuss = [&](int slot, int x, int y, bool vonSchiff, float vx, float vy) {
        eintrag(6, x, y, 4, 0);
        k.SchussMarke[1][slot] = k.ObjektRadarElement;
        k.SchussX[1][slot] = x;
        k.SchussY[1][slot] = 767 - y;
        k.SchussVonSchiff[1][slot] = vonSchiff;
        k.SchussPPF_X[slot] = vx;
        k.SchussPPF_Y[slot] = vy;
    };

    // Ship at (512, 384) in the playfield, heading index 7.
    k.SchiffPositionX = 512;
    k.SchiffPositionY = 384;
    k.SchiffRichtungIndex = 7;
    const double grad = SchiffRichtungWinkelListe[k.SchiffRichtungIndex];
    const double rad = grad * 4.0 * std::atan(1.0) / 180.0;
    k.SchiffRichtungX = k.SchiffPositionX + static_cast<int>(52 * std::cos(rad));
    k.SchiffRichtungY = k.SchiffPositionY + static_cast<int>(52 * std::sin(rad));
    k.SchiffRichtungWeitX = static_cast<int>(1000 * std::cos(rad));
    k.SchiffRichtungWeitY = static_cast<int>(1000 * std::sin(rad));
    eintrag(0, 512, 767 - 384, 1, 0);

    objekt(0, 1, 180, 160, 0, 1.4f, -0.6f);
    objekt(2, 2, 820, 210, 15, -2.7f, 1.1f);
    objekt(3, 3, 300, 600, 14, 0.8f, 2.2f);
    objekt(6, 4, 700, 520, 13, -1.9f, -2.5f);
    objekt(7, 2, 900, 640, 12, 3.3f, 0.4f);
    objekt(9, 3, 120, 450, 11, -0.5f, -3.6f);
    objekt(10, 5, 640, 110, 15, 2.0f, 0.0f);
    objekt(12, 50, 400, 300, 14, 0.0f, 0.0f);
    for (int s = 0; s < MAX_OBJEKTE; ++s) k.Objektspeicher00Info[s] = k.ObjektMarke[1][s];

    schuss(0, 560, 355, true, 7.0f, 4.0f);
    schuss(1, 610, 330, true, 7.0f, 4.0f);
    schuss(2, 610, 150, false, -1.0f, -5.0f);

    // Score, record and the end entry.
    const int punkte[5] = {37, 38, 39, 40, 24};  // "12340"
    for (int c : punkte) eintrag(c, 100, 20, 9, 0);
    eintrag(24, 480, 20, 9, 0);
    eintrag(36, 0, 767, 9, 0);

    int anzahl = 0;
    for (int s = 0; s < MAX_OBJEKTE; ++s) anzahl += k.ObjektMarke[1][s] != 0;
    k.ObjektAnzahl[0] = k.ObjektAnzahl[1] = k.ObjektAnzahl[2] = anzahl;
    k.ObjektAnzahl[3] = k.ObjektAnzahl[4] = k.ObjektAnzahl[5] = anzahl;

    // A shot fired now: about 7.7 units per frame along the heading, y downward.
    for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i) {
        k.SchussZukunftX[i] = static_cast<int>((i + 2) * 7.7 * std::cos(rad));
        k.SchussZukunftY[i] = static_cast<int>((i + 2) * 7.7 * std::sin(rad));
    }
    k.ZielObjektID = 2;
    schalter.SchiffRichtungKalibrieren = false;
}

// Runs the frames of a file through one autopilot pass each. Returns the
// number of frames used, or -1 when the file cannot be read.
long FramesSpielen(const char* datei, long bis, RadarKopie& k, RadarSchalter& schalter, FramePacket& letzter) {
    std::FILE* f = std::fopen(datei, "rb");
    if (f == nullptr) return -1;
    // The autopilot's diagnostics stay out of the tool's report.
    auto spieler = durchlauf::Spieler(Strategie::Standard(), stderr);
    auto frame = std::make_unique<FramePacket>();
    long n = 0;
    while ((bis < 0 || n < bis) && std::fread(frame.get(), sizeof(FramePacket), 1, f) == 1) {
        // Replayed as over a loss-free link.
        durchlauf::Durchlauf(*spieler, *frame);
        letzter = *frame;
        ++n;
    }
    std::fclose(f);
    spieler->KopieLesen(k);
    schalter = spieler->SchalterLesen();
    return n;
}

#ifdef VANDOR_MIT_SIM
// Plays the game model in lockstep, as vandor-sim does with one frame per key
// packet: each pass's keys step the model, the frame it then draws is the
// next pass's. Returns the score reached.
std::int32_t SimSpielen(long frames, std::uint64_t seed, RadarKopie& k, RadarSchalter& schalter, FramePacket& letzter) {
    auto partie = std::make_unique<durchlauf::Partie>(seed, Strategie::Standard(), stderr);
    for (long n = 0; n < frames; ++n) partie->Durchlauf();
    letzter = partie->Frame();
    partie->Spieler().KopieLesen(k);
    schalter = partie->Spieler().SchalterLesen();
    return partie->Spiel().Punkte();
}

// The game view of a frame, as vandor-sim --show draws it.
QImage Spielbild(const FramePacket& frame) {
    QImage bild(sim::VektorBild::BREITE, sim::VektorBild::HOEHE, QImage::Format_RGB32);
    QPainter g(&bild);
    sim::VektorBild().Zeichnen(g, frame);
    return bild;
}

// The game view on the left, the radar on the right, on a dark grey ground.
QImage Nebeneinander(const QImage& spiel, const QImage& radar) {
    constexpr int RAND = 16;
    QImage bild(RAND + spiel.width() + RAND + radar.width() + RAND,
                RAND + std::max(spiel.height(), radar.height()) + RAND, QImage::Format_RGB32);
    bild.fill(QColor(48, 48, 48));
    QPainter g(&bild);
    g.drawImage(RAND, RAND + (radar.height() - spiel.height()) / 2, spiel);
    g.drawImage(RAND + spiel.width() + RAND, RAND, radar);
    return bild;
}
#endif

// Numbered marks for docs/radar.md: a magenta disc with its number, joined
// by a thin line to the symbol it names. Magenta is no colour of the radar.
// The marks find their symbols in the copy (the first entry of each kind),
// so they follow the prepared scene or any frame. The numbers are those of
// the table in docs/radar.md.
void Beschriften(QPainter& g, const RadarKopie& k) {
    auto erster = [&k](auto passt) -> int {
        for (int i = 0; i < k.ObjektRadarElement && i < MAX_RADAROBJEKTE; ++i)
            if (passt(k.ObjektRadar[i], k.ObjektRadarTyp[i])) return i;
        return -1;
    };
    auto nter = [&k](auto passt, int n) -> int {
        for (int i = 0; i < k.ObjektRadarElement && i < MAX_RADAROBJEKTE; ++i)
            if (passt(k.ObjektRadar[i], k.ObjektRadarTyp[i]) && n-- == 0) return i;
        return -1;
    };
    const QColor farbe(255, 0, 255);
    g.setRenderHint(QPainter::Antialiasing);
    QFont schrift("Liberation Sans", 9);
    schrift.setBold(true);
    g.setFont(schrift);
    auto marke = [&](int nr, QPoint ziel, QPoint versatz) {
        const QPoint mitte = ziel + versatz;
        g.setPen(QPen(farbe, 1));
        g.drawLine(ziel, mitte);
        g.setBrush(farbe);
        g.drawEllipse(mitte, 9, 9);
        g.setPen(Qt::black);
        g.drawText(QRect(mitte.x() - 9, mitte.y() - 9, 18, 18), Qt::AlignCenter, QString::number(nr));
        g.setBrush(Qt::NoBrush);
    };
    auto ort = [&k](int i) { return QPoint(k.ObjektRadarX[i], k.ObjektRadarY[i]); };
    auto asteroid = [](int c, int) { return c >= CODE_ERSTER_ASTEROID && c <= CODE_LETZTER_ASTEROID; };
    const int schiff = erster([](int c, int t) { return c == CODE_SCHIFF && t != KLASSE_TEXT; });
    if (schiff >= 0) {
        const QPoint s = ort(schiff);
        marke(1, s + QPoint(-4, 4), QPoint(-60, 60));                                       // ship and heading line
        marke(2, s + QPoint(50, 0), QPoint(45, 45));                                        // heading ring, 0 degrees
        marke(3, s + QPoint(0, 50), QPoint(-40, 50));                                       // heading ring, 90 degrees
        marke(8, s + QPoint(k.SchussZukunftX[30], k.SchussZukunftY[30]), QPoint(20, -45));  // shot path
    }
    if (const int a = nter(asteroid, 1); a >= 0) marke(4, ort(a), QPoint(-60, -50));
    if (const int t = nter([](int c, int) { return c == CODE_SCHUSS; }, 1); t >= 0) {
        marke(7, ort(t) + QPoint(14, 0), QPoint(45, -40));  // motion vectors
        marke(10, ort(t) + QPoint(8, 10), QPoint(45, 35));  // identity label
    }
    if (const int u = erster([](int c, int) { return c == CODE_UFO; }); u >= 0) marke(5, ort(u), QPoint(40, 40));
    if (const int t = erster([](int c, int) { return c == CODE_SCHUSS; }); t >= 0) marke(6, ort(t), QPoint(25, 45));
    if (const int p = erster([](int c, int) { return c >= CODE_ERSTER_PLATZHALTER && c <= CODE_LETZTER_PLATZHALTER; });
        p >= 0)
        marke(9, ort(p), QPoint(-50, -40));
    if (const int z = erster([](int c, int t) { return t == KLASSE_TEXT && c != CODE_ENDE && c != CODE_SYMBOL; });
        z >= 0)
        marke(11, ort(z) + QPoint(20, 20), QPoint(60, 25));
    marke(12, QPoint(1024, 450), QPoint(-35, 0));  // the game area's frame
    marke(13, QPoint(120, 758), QPoint(40, -30));  // the note about H
    marke(14, QPoint(165, 95), QPoint(85, -20));   // status panel
}

bool Speichern(const QImage& bild, const char* datei) {
    if (!bild.save(QString::fromLocal8Bit(datei), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", PROGRAMM, datei);
        return false;
    }
    std::printf("%s written (%dx%d)\n", datei, bild.width(), bild.height());
    return true;
}

}  // namespace

// An option and its earlier name.
bool Ist(const char* arg, const char* name, const char* alt = nullptr) {
    return std::strcmp(arg, name) == 0 || (alt != nullptr && std::strcmp(arg, alt) == 0);
}

int main(int argc, char** argv) {
    const char* ausgabe = nullptr;
    const char* tasten = "";
    const char* frames = nullptr;
    long bis = -1;
    bool manuell = false;
    bool beschriften = false;
    long simFrames = -1;  // frames to play the game model, -1: no game
#ifdef VANDOR_MIT_SIM
    std::uint64_t seed = 1;
    const char* spielbild = nullptr;
    const char* nebeneinander = nullptr;
#endif
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // The value of an option that takes one, as the name's own word
        // after it.
        auto wert = [&]() -> const char* {
            if (i + 1 >= argc) FalscherAufruf(std::string("missing value for ") + a);
            return argv[++i];
        };
        if (Ist(a, "-h", "--help")) {
            Gebrauch(stdout);
            return 0;
        } else if (Ist(a, "--keys", "--tasten")) {
            tasten = wert();
        } else if (Ist(a, "--frames")) {
            frames = wert();
        } else if (Ist(a, "--until", "--bis")) {
            bis = static_cast<long>(ZahlOderEnde(a, wert(), LONG_MAX));
#ifdef VANDOR_MIT_SIM
        } else if (Ist(a, "--sim")) {
            simFrames = static_cast<long>(ZahlOderEnde(a, wert(), LONG_MAX));
        } else if (Ist(a, "--seed")) {
            seed = ZahlOderEnde(a, wert(), ULLONG_MAX);
        } else if (Ist(a, "--game-view", "--spielbild")) {
            spielbild = wert();
        } else if (Ist(a, "--side-by-side", "--nebeneinander")) {
            nebeneinander = wert();
#endif
        } else if (Ist(a, "--manual", "--manuell")) {
            manuell = true;
        } else if (Ist(a, "--labels")) {
            beschriften = true;
        } else if (a[0] == '-' && a[1] != '\0') {
            FalscherAufruf(std::string("unknown option: ") + a);
        } else if (ausgabe == nullptr) {
            ausgabe = a;
        } else {
            FalscherAufruf(std::string("unexpected argument: '") + a + "'");
        }
    }
    if (ausgabe == nullptr) FalscherAufruf("missing the output file OUTPUT.png");

    // Nothing is shown: without a chosen platform, draw headless.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    RadarbildMaler maler;
    if (!maler.AnzeigenUmschalten(tasten)) {
        FalscherAufruf(std::string("invalid value for --keys: '") + tasten + "' (allowed: letters of " +
                       AnzeigeBuchstaben().text + ")");
    }
    auto kopie = std::make_unique<RadarKopie>();
    RadarSchalter schalter;
    auto letzter = std::make_unique<FramePacket>();
    bool mitFrame = false;  // letzter holds the frame of the last pass
    if (simFrames >= 0) {
#ifdef VANDOR_MIT_SIM
        const std::int32_t punkte = SimSpielen(simFrames, seed, *kopie, schalter, *letzter);
        mitFrame = simFrames > 0;
        std::printf("%ld frames played in lockstep, seed %llu, %d points\n", simFrames,
                    static_cast<unsigned long long>(seed), punkte);
#endif
    } else if (frames != nullptr) {
        const long n = FramesSpielen(frames, bis, *kopie, schalter, *letzter);
        if (n < 0) {
            std::fprintf(stderr, "%s: cannot read %s\n", PROGRAMM, frames);
            return 1;
        }
        mitFrame = n > 0;
        std::printf("%ld frames played\n", n);
    } else {
        Beispielszene(*kopie, schalter);
    }
    if (manuell) schalter.SteuerungAutomatik = false;

    QImage bild(BREITE, HOEHE, QImage::Format_RGB32);
    {
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, *kopie, schalter, BREITE, HOEHE);
        if (beschriften) Beschriften(g, *kopie);
    }
    if (!Speichern(bild, ausgabe)) return 1;
#ifdef VANDOR_MIT_SIM
    if (spielbild != nullptr || nebeneinander != nullptr) {
        if (!mitFrame) {
            FalscherAufruf("--game-view and --side-by-side need --sim or --frames");
        }
        const QImage spiel = Spielbild(*letzter);
        if (spielbild != nullptr && !Speichern(spiel, spielbild)) return 1;
        if (nebeneinander != nullptr && !Speichern(Nebeneinander(spiel, bild), nebeneinander)) return 1;
    }
#else
    (void)mitFrame;
#endif
    return 0;
}
