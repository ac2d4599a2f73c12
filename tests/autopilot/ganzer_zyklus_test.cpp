// One Player2 through a whole scripted scene, pass by pass, on frames built
// word by word: interpreter, tracking, motion estimates, heading calibration,
// turn choice, hit test and fire release working together.
//
// The scene: the ship comes back from a hyperspace jump while two old shots
// are still flying. The autopilot waits until the shot memory counts none,
// then fires calibration shots without turning; the game lets them fly along
// the ship's real rotation, and once four of them are counted four frames
// back the heading is measured. Then the ship turns toward a slowly drifting
// asteroid one step per pass and fires when the predicted shot would hit.
//
// Expected values come from the game's rules applied to the scripted
// positions (the calibration arithmetic, the nearest table angle, the target
// angle, the fire release), not from what the autopilot printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aim/heading_table.h"
#include "autopilot/player2.h"
#include "harness/durchlauf.h"
#include "support/frames.h"
#include "support/mitschrift.h"
#include "support/tasten.h"

namespace {

const double PI = 4.0 * std::atan(1.0);

// Table angle of a heading index in radians, multiplied before it is divided.
double TabellenWinkel(int index) { return (SchiffRichtungWinkelListe[index] * PI) / 180.0; }

// The heading index whose table angle lies nearest, by the plain difference
// (no wrap at 2 pi); of two equally near entries the lower index.
int NaechsterIndex(double winkel) {
    if (winkel < 0) winkel += 2 * PI;
    int bester = 0;
    for (int i = 1; i < SCHIFF_RICHTUNGEN; ++i)
        if (std::fabs(winkel - TabellenWinkel(i)) < std::fabs(winkel - TabellenWinkel(bester))) bester = i;
    return bester;
}

// A coordinate folded into -periode/2 .. periode/2 - 1.
int Falten(int wert, int periode) {
    int m = ((wert % periode) + periode) % periode;
    return m >= periode / 2 ? m - periode : m;
}

template <typename... Werte>
std::string Zeile(const char* format, Werte... werte) {
    char puffer[200];
    std::snprintf(puffer, sizeof puffer, format, werte...);
    return puffer;
}

struct Punkt {
    int x, y;
};

// ---------------------------------------------------------------------------
// The scripted game. Frame n is the frame the autopilot evaluates in pass n;
// the keys decided in pass n act on the game before frame n + 1 is drawn.

// The game's frames 1 to 4 never arrive: the first frame received carries 5.
constexpr int VERLORENE_FRAMES = 4;

// The ship's real rotation at the start. Its shots fly at 34.7 degrees, the
// table angle of this index in the third run of the table.
constexpr int ECHTE_RICHTUNG = 179;

constexpr int SCHIFF_X = 500, SCHIFF_Y = 400;
constexpr int SCHIFF_AB_FRAME = 2;  // in frame 1 the ship is still in hyperspace

// Two old shots, gone after frames 4 and 6 (shot A vanishes first, so shot B
// moves down to slot 0 and keeps the count at 1).
constexpr int SCHUSS_A_BIS = 4, SCHUSS_B_BIS = 6;
Punkt AlterSchussA(int frame) { return {200 + 3 * frame, 600 - 5 * frame}; }
Punkt AlterSchussB(int frame) { return {850 - 4 * frame, 150 + 6 * frame}; }

// The asteroid (largest size, scale 0): from (600, 200) one unit right and
// two down per frame, away from the ship along the line through it, so its
// direction from the ship stays at atan(2) = 63.43 degrees while its nine-frame
// motion estimate is (9, -18).
constexpr int ASTEROID_VX = 1, ASTEROID_VY = -2;
Punkt Asteroid(int frame) { return {600 + ASTEROID_VX * (frame - 1), 200 + ASTEROID_VY * (frame - 1)}; }

// The ship's shots: 8 units per frame along the real rotation, at most four
// in flight, each shown for 20 frames; the game does not model hits.
constexpr int SCHUSS_TEMPO = 8, SCHIFFSSCHUESSE_MAX = 4, SCHUSS_LEBEN = 20;

struct Spiel {
    struct Schuss {
        double winkel;  // the real rotation's table angle when it was fired
        int alter;      // frames since it was fired; first shown at age 1
    };
    int frame = 0;
    int richtung = ECHTE_RICHTUNG;
    std::vector<Schuss> schuesse;  // oldest first, the game's drawing order

    // The keys of the pass before: a turn key turns one table step, then a
    // fire key fires along the new rotation if a shot is free.
    void Tasten(std::uint8_t keys) {
        if (frame < SCHIFF_AB_FRAME) return;
        if (keys & LINKS) richtung = richtung == 0 ? SCHIFF_RICHTUNGEN - 1 : richtung - 1;
        if (keys & RECHTS) richtung = richtung == SCHIFF_RICHTUNGEN - 1 ? 0 : richtung + 1;
        if ((keys & FEUER) && static_cast<int>(schuesse.size()) < SCHIFFSSCHUESSE_MAX)
            schuesse.push_back({TabellenWinkel(richtung), 0});
    }

    void Weiter() {
        ++frame;
        for (Schuss& s : schuesse) ++s.alter;
        std::erase_if(schuesse, [](const Schuss& s) { return s.alter > SCHUSS_LEBEN; });
    }

    // A heading angle points along (cos, -sin) in playfield coordinates.
    static Punkt Position(const Schuss& s) {
        const double weg = SCHUSS_TEMPO * s.alter;
        return {SCHIFF_X + static_cast<int>(std::lround(weg * std::cos(s.winkel))),
                SCHIFF_Y - static_cast<int>(std::lround(weg * std::sin(s.winkel)))};
    }

    std::vector<Punkt> SchiffsSchuesse() const {
        std::vector<Punkt> punkte;
        for (const Schuss& s : schuesse) punkte.push_back(Position(s));
        return punkte;
    }

    // Asteroid, ship, old shots, the ship's shots; the ship outline is only
    // displayed, so any two long vectors do.
    void Zeichnen(FrameBauer& f) const {
        const Punkt a = Asteroid(frame);
        f.Asteroid(a.x, a.y, 2, 0);
        if (frame >= SCHIFF_AB_FRAME) f.Schiff(SCHIFF_X, SCHIFF_Y, 6, -9, -4, 11);
        if (frame <= SCHUSS_A_BIS) f.Schuss(AlterSchussA(frame).x, AlterSchussA(frame).y);
        if (frame <= SCHUSS_B_BIS) f.Schuss(AlterSchussB(frame).x, AlterSchussB(frame).y);
        for (const Punkt& s : SchiffsSchuesse()) f.Schuss(s.x, s.y);
        f.Ende();
    }
};

// The autopilot and the game side by side.
struct Szene {
    Player2 p;
    Mitschrift m;
    Spiel spiel;
    std::vector<std::uint8_t> tasten{LEER};               // key byte decided in pass n, at index n
    std::vector<std::vector<Punkt>> schiffsSchuesse{{}};  // the ship's shots drawn in frame n

    Szene() { p.Ausgabe = m.Datei(); }

    // One frame of the game and one pass of the cycle on it; the frame
    // number runs VERLORENE_FRAMES ahead, the ping echo matches.
    std::uint8_t Durchlauf() {
        spiel.Tasten(p.Zyklus.Keys.keys);
        spiel.Weiter();
        FrameBauer f;
        durchlauf::Durchlauf(p, f.p, [&](const KeysPacket& keys, FramePacket&) {
            f.Kopf(static_cast<std::uint8_t>(spiel.frame + VERLORENE_FRAMES), keys.ping);
            spiel.Zeichnen(f);
            EXPECT_FALSE(f.Ueberlauf);
            return true;
        });
        tasten.push_back(p.Zyklus.Keys.keys);
        schiffsSchuesse.push_back(spiel.SchiffsSchuesse());

        // The asteroid keeps slot 0 from its first frame; its motion estimate
        // is 0 until generation 10 holds its first frame (frame 10), then the
        // nine-frame displacement.
        const Punkt a = Asteroid(spiel.frame);
        EXPECT_EQ(p.Objektspeicher01[0], 1);
        EXPECT_EQ(p.Objektspeicher01_X[0], a.x);
        EXPECT_EQ(p.Objektspeicher01_Y[0], a.y);
        const bool geschaetzt = spiel.frame >= 10;
        EXPECT_EQ(p.ObjektPPF_X[0], geschaetzt ? 9.0f * ASTEROID_VX : 0.0f) << "frame " << spiel.frame;
        EXPECT_EQ(p.ObjektPPF_Y[0], geschaetzt ? 9.0f * ASTEROID_VY : 0.0f) << "frame " << spiel.frame;
        return p.Zyklus.Keys.keys;
    }
    int Pass() const { return p.Zyklus.Zyklenzaehler; }
};

// The turn choice's target angle for a lead point, in the heading convention:
// below the ship on the display 0..pi, otherwise pi..2 pi.
double ZielWinkel(double dx, double dy) {
    const double laenge = std::sqrt(dx * dx + dy * dy);
    return dy / laenge < 0 ? std::acos(dx / laenge) : 2 * PI - std::acos(dx / laenge);
}

// Pass numbers of the scene, from the script:
//  - the shot memory first counts no shots in the frame after old shot B's
//    last: calibration fire is armed and released then, and every other pass;
constexpr int ERSTES_KALIBRIERFEUER = SCHUSS_B_BIS + 1;
//  - the four calibration shots first show in the passes after the four
//    releases; a shot is counted from its second frame, so generation 01
//    counts four in the pass after the fourth appeared (ERSTES + 8), and
//    generation 05, four frames back, four passes later;
constexpr int KALIBRIERUNG_ENDE = ERSTES_KALIBRIERFEUER + 12;
//  - the shot measured is the one in slot 1 of that frame: the second one fired.
constexpr int MESSFRAME = KALIBRIERUNG_ENDE - 4;
constexpr int LETZTER_DURCHLAUF = 64;

TEST(GanzerZyklus, CalibratesOnItsOwnShotsThenTurnsToADriftingAsteroidAndFires) {
    Szene s;
    Player2& p = s.p;
    p.Zyklus.HyperspaceZaehler = 1;  // the jump that took the ship off screen
    p.Dauerfeuer = true;             // switched on at the window before

    // Pass 1: the first frame is number 5 and shows no ship: the link check
    // counts four lost frames; no decisions.
    std::string erwartet = Zeile("Latenz 0. %d Frames verloren. KEY:%d FRAME:%d\n", VERLORENE_FRAMES, 1, 1);
    EXPECT_EQ(s.Durchlauf(), LEER);
    EXPECT_EQ(s.m.Text(), erwartet);
    EXPECT_EQ(p.Zyklus.VerloreneFrames, VERLORENE_FRAMES);

    // Waiting: the ship is back, the old shots are still counted.
    while (s.Pass() + 1 < ERSTES_KALIBRIERFEUER) {
        EXPECT_EQ(s.Durchlauf(), LEER) << "pass " << s.Pass();
        EXPECT_NE(p.SchussSpeicher01Anzahl, 0) << "pass " << s.Pass();
        EXPECT_TRUE(p.SchiffRichtungKalibrieren.load());
        EXPECT_FALSE(p.SchiffRichtungBraucheKalibrierfeuer.load()) << "pass " << s.Pass();
        EXPECT_TRUE(p.Dauerfeuer.load());
        EXPECT_EQ(p.KalibrierschussAnzahl, 0);
        EXPECT_EQ(p.SchiffRichtungKalibrierfeuerX, 0) << "no old shot is handed over";
    }

    // Firing: no turn, fire in every other pass, counted in every pass.
    while (s.Pass() + 1 < KALIBRIERUNG_ENDE) {
        const std::uint8_t keys = s.Durchlauf();
        const int n = s.Pass() - ERSTES_KALIBRIERFEUER;
        EXPECT_EQ(keys, n % 2 == 0 ? (LEER | FEUER) : LEER) << "pass " << s.Pass();
        EXPECT_TRUE(p.SchiffRichtungKalibrieren.load());
        EXPECT_TRUE(p.SchiffRichtungBraucheKalibrierfeuer.load()) << "re-armed in every pass";
        EXPECT_FALSE(p.Dauerfeuer.load()) << "cleared when calibration fire is armed";
        EXPECT_EQ(p.KalibrierschussAnzahl, n + 1);
        EXPECT_EQ(p.SchiffRichtungIndex, 0);
        // A shot is counted from its second frame on.
        EXPECT_EQ(p.SchussSpeicher01Anzahl, std::min(4, n / 2)) << "pass " << s.Pass();
        // The interpreter hands over the first shot it decodes in the frame.
        const std::vector<Punkt>& gezeigt = s.schiffsSchuesse.back();
        if (!gezeigt.empty()) {
            EXPECT_EQ(p.SchiffRichtungKalibrierfeuerX, gezeigt.front().x) << "pass " << s.Pass();
            EXPECT_EQ(p.SchiffRichtungKalibrierfeuerY, gezeigt.front().y) << "pass " << s.Pass();
        }
    }
    EXPECT_EQ(s.m.Text(), erwartet) << "nothing printed while calibrating";
    EXPECT_EQ(p.Zyklus.VerloreneFrames, VERLORENE_FRAMES);
    EXPECT_EQ(p.Zyklus.HyperspaceZaehler, 1);

    // The measurement: the second shot fired, as drawn four frames back.
    ASSERT_EQ(s.schiffsSchuesse[MESSFRAME].size(), 4u);
    const Punkt schuss = s.schiffsSchuesse[MESSFRAME][1];
    const double dx = schuss.x - SCHIFF_X, dy = schuss.y - SCHIFF_Y;
    ASSERT_TRUE(dx > 0 && dy < 0) << "right of the ship and below it on the display";
    const double laenge = std::sqrt(dx * dx + dy * dy);
    const double a = std::atan((dy / laenge) / (dx / laenge));
    const double winkel = -a;
    const int gemessen = NaechsterIndex(winkel);
    EXPECT_EQ(gemessen, ECHTE_RICHTUNG) << "the calibration finds the ship's real rotation";
    erwartet += Zeile("Normalisiertes Kalibrierfeuer (X|Y): %d | %d\n", Falten(schuss.x, 1024), Falten(schuss.y, 768));
    erwartet += Zeile("PosDiffX( %f ) = KaliFeuX( %d ) - SPosX( %d )\n", dx, schuss.x, SCHIFF_X);
    erwartet += Zeile("PosDiffY( %f ) = KaliFeuY( %d ) - SPosY( %d )\n", dy, schuss.y, SCHIFF_Y);
    erwartet += Zeile("ServerWinkel(0-90): RAD: %f - DEG: %f\n", a, a * 180.0 / PI);
    erwartet += Zeile("Kalibrierung Winkel: %f ( %f Grad)\n", winkel, winkel * 180.0 / PI);
    ASSERT_LT(Falten(schuss.x, 1024), 0) << "the printed x folds";

    // From the pass that ends the calibration on: one turn step toward the
    // asteroid in every pass, target fire where the prediction hits.
    int index = gemessen;
    int trefferFeuer = 0, links = 0, rechts = 0;
    while (s.Pass() < LETZTER_DURCHLAUF) {
        const std::uint8_t keys = s.Durchlauf();
        const int pass = s.Pass();
        if (pass == KALIBRIERUNG_ENDE) {
            EXPECT_EQ(s.m.Text(), erwartet);
            EXPECT_FALSE(p.SchiffRichtungKalibrieren.load());
            EXPECT_FALSE(p.SchiffRichtungBraucheKalibrierfeuer.load());
            EXPECT_TRUE(p.Dauerfeuer.load());
            EXPECT_EQ(p.Zyklus.VerloreneFrames, 0);
            EXPECT_EQ(p.Zyklus.HyperspaceZaehler, 0);
            EXPECT_EQ(p.SchiffRichtungKalibrierfeuerX, schuss.x);
            EXPECT_EQ(p.SchiffRichtungKalibrierfeuerY, schuss.y);
            EXPECT_EQ(p.KalibrierschussAnzahl, 0) << "cleared by the turn in the same pass";
            // Measured, then one step right toward the asteroid (63.4 degrees).
            EXPECT_EQ(p.SchiffRichtungIndex, gemessen + 1);
            EXPECT_EQ(keys & (LINKS | RECHTS), RECHTS);
        }
        const Punkt ast = Asteroid(pass);
        EXPECT_EQ(s.spiel.richtung, index) << "the game turned with the keys of pass " << pass - 1;
        EXPECT_EQ(p.Objektspeicher01Anzahl, 1);

        // Turn: toward the lead point, one motion estimate ahead, by plain
        // comparison of the table angle with the target angle.
        const double zielDx = ast.x + 9 * ASTEROID_VX - SCHIFF_X, zielDy = ast.y + 9 * ASTEROID_VY - SCHIFF_Y;
        const double W = ZielWinkel(zielDx, zielDy);
        const bool nachLinks = TabellenWinkel(index) > W;
        index = nachLinks ? (index == 0 ? 255 : index - 1) : (index == 255 ? 0 : index + 1);
        EXPECT_EQ(keys & (LINKS | RECHTS), nachLinks ? LINKS : RECHTS) << "pass " << pass;
        EXPECT_EQ(p.SchiffRichtungIndex, index) << "pass " << pass;
        EXPECT_EQ(keys & (SCHUB | HYPER), 0) << "pass " << pass;
        (nachLinks ? links : rechts) += 1;

        // Hit test: the asteroid's predicted track runs straight away from
        // the ship, so a shot along the new heading passes it at no less than
        // d * sin(delta), d its distance now and delta the angle between the
        // heading and its direction. With the hit distance sqrt(3200) = 56.6
        // for scale 0 and 8-unit steps along the path: sure hit below 50, sure
        // miss above 60 (both with room for the truncations).
        double delta = std::fabs(TabellenWinkel(index) - W);
        if (delta > PI) delta = 2 * PI - delta;
        const double abstand = std::hypot(ast.x - SCHIFF_X, ast.y - SCHIFF_Y);
        const double vorbei = delta >= PI / 2 ? 1e9 : abstand * std::sin(delta);
        if (vorbei < 50) {
            EXPECT_EQ(p.ZielObjektID, 1) << "pass " << pass << ", passing at " << vorbei;
        } else if (vorbei > 60) {
            EXPECT_EQ(p.ZielObjektID, 999) << "pass " << pass << ", passing at " << vorbei;
        }

        // Fire: target fire or the beat of every 15th pass (one object is
        // counted), unless the pass before released.
        const bool freigegeben = (s.tasten[pass - 1] & FEUER) == 0;
        const bool feuer = freigegeben && (p.ZielObjektID <= 55 || pass % 15 == 0);
        EXPECT_EQ((keys & FEUER) != 0, feuer) << "pass " << pass << ", target " << p.ZielObjektID;
        if (feuer && p.ZielObjektID <= 55) ++trefferFeuer;
    }
    EXPECT_EQ(s.m.Text(), erwartet) << "nothing printed after the calibration";

    // The ship turned right toward 63.4 degrees and then swung about it; the
    // model and the game agree on the rotation throughout.
    EXPECT_GE(rechts, 6);
    EXPECT_GE(links, 1);
    EXPECT_GE(trefferFeuer, 5);

    // Over the whole run: the fire key never in two passes in a row.
    for (std::size_t n = 2; n < s.tasten.size(); ++n)
        EXPECT_FALSE((s.tasten[n] & FEUER) && (s.tasten[n - 1] & FEUER)) << "passes " << n - 1 << " and " << n;
}

}  // namespace
