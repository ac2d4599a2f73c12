// The automatic decisions, driven pass by pass on fields set by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "autopilot/player2.h"
#include "support/mitschrift.h"
#include "support/tasten.h"

namespace {

struct Objekt {
    std::int32_t slot, marke, x, y, typ, groesse;
    float vx = 0, vy = 0;
};

// A ship at (500, 400) under automatic control, calibrated, in pass 1.
struct Entscheidung {
    Player2 p;
    Mitschrift m;

    Entscheidung() {
        p.Ausgabe = m.Datei();
        p.SchiffPositionX = 500;
        p.SchiffPositionY = 400;
        p.SchiffRichtungKalibrieren = false;
        p.Zyklus.Zyklenzaehler = 1;
    }
    void Setze(const Objekt& o) {
        p.Objektspeicher01[o.slot] = o.marke;
        p.Objektspeicher01_X[o.slot] = o.x;
        p.Objektspeicher01_Y[o.slot] = o.y;
        p.Objektspeicher01_Typ[o.slot] = o.typ;
        p.Objektspeicher01_Groesse[o.slot] = o.groesse;
        p.ObjektPPF_X[o.slot] = o.vx;
        p.ObjektPPF_Y[o.slot] = o.vy;
    }
    // One automatic pass on a cleared packet; returns the key byte.
    std::uint8_t Durchlauf() {
        p.Zyklus.Keys.clear();
        p.AutomatischeEntscheidungen();
        return p.Zyklus.Keys.keys;
    }
};

struct HyperFall {
    std::int32_t groesse, dx;
    bool hyperspace;
};

TEST(Entscheidungen, HyperspaceThresholdByScale) {
    const HyperFall faelle[] = {
        {0, 51, true},  {0, 52, false},   // below 2624
        {15, 37, true}, {15, 38, false},  // below 1424
        {14, 32, true}, {14, 33, false},  // below 1088
        {1, 31, true},  {1, 32, false},   // below 1024
        {7, 31, true},  {7, 32, false},
    };
    for (const HyperFall& f : faelle) {
        Entscheidung e;
        e.p.Objektspeicher01Anzahl = 1;
        e.Setze({0, 1, 500 + f.dx, 400, 1, f.groesse});
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ((keys & HYPER) != 0, f.hyperspace) << "scale " << f.groesse << " dx " << f.dx;
        EXPECT_EQ(e.p.Zyklus.HyperspaceZaehler, f.hyperspace ? 1 : 0) << "scale " << f.groesse << " dx " << f.dx;
    }
}

struct SchubFall {
    std::int32_t dx, dy, anzahl;
    bool schub;
};

TEST(Entscheidungen, ThrustOnlyFarAndWithOneToThreeObjects) {
    const SchubFall faelle[] = {
        {400, 0, 1, false},  // exactly 160000
        {400, 1, 1, true},  {400, 1, 2, true}, {400, 1, 3, true}, {400, 1, 0, false}, {400, 1, 4, false},
    };
    for (const SchubFall& f : faelle) {
        Entscheidung e;
        e.p.Objektspeicher01Anzahl = f.anzahl;
        e.Setze({0, 1, 500 + f.dx, 400 + f.dy, 1, 1});
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ((keys & SCHUB) != 0, f.schub) << f.dx << "," << f.dy << " count " << f.anzahl;
        // A thrusting pass does not turn; every other pass turns one step.
        EXPECT_EQ((keys & (LINKS | RECHTS)) != 0, !f.schub) << f.dx << "," << f.dy << " count " << f.anzahl;
    }
}

struct AnforderungsFall {
    std::int32_t verloreneFrames, hyperspaceZaehler;
    bool kalibrieren;
};

TEST(Entscheidungen, CalibrationRequestAfterFourLostFramesOrAJump) {
    const AnforderungsFall faelle[] = {{0, 0, false}, {3, 0, false}, {4, 0, true}, {0, 1, true}, {1000, 0, true}};
    for (const AnforderungsFall& f : faelle) {
        Entscheidung e;
        e.p.Objektspeicher01Anzahl = 2;
        e.Setze({0, 1, 700, 400, 1, 1});
        e.p.Zyklus.VerloreneFrames = f.verloreneFrames;
        e.p.Zyklus.HyperspaceZaehler = f.hyperspaceZaehler;
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ(e.p.SchiffRichtungKalibrieren.load(), f.kalibrieren)
            << f.verloreneFrames << "/" << f.hyperspaceZaehler;
        if (f.kalibrieren) {
            // The check arms calibration fire at once (no shots counted): fire, no turn.
            EXPECT_EQ(keys, LEER | FEUER);
            EXPECT_EQ(e.p.KalibrierschussAnzahl, 1);
            EXPECT_TRUE(e.p.SchiffRichtungBraucheKalibrierfeuer.load());
        } else {
            EXPECT_EQ(keys, LEER | RECHTS);
            EXPECT_EQ(e.p.KalibrierschussAnzahl, 0);
        }
        // Only a measurement clears the counts.
        EXPECT_EQ(e.p.Zyklus.VerloreneFrames, f.verloreneFrames);
        EXPECT_EQ(e.p.Zyklus.HyperspaceZaehler, f.hyperspaceZaehler);
    }
}

TEST(Entscheidungen, MeasurementClearsTheCountsAndTheSamePassTurns) {
    Entscheidung e;
    e.p.SchiffRichtungKalibrieren = true;
    e.p.SchiffRichtungBraucheKalibrierfeuer = true;
    e.p.KalibrierschussAnzahl = 3;
    e.p.Zyklus.VerloreneFrames = 5;
    e.p.Zyklus.HyperspaceZaehler = 2;
    e.p.SchussSpeicher01Anzahl = 4;
    e.p.SchussSpeicher05Anzahl = 4;
    e.p.SchussSpeicher05[1] = 2;  // 50 units to the right of the ship: 0 degrees
    e.p.SchussSpeicher05_X[1] = 550;
    e.p.SchussSpeicher05_Y[1] = 400;
    e.p.SchiffRichtungIndex = 40;
    e.p.Objektspeicher01Anzahl = 1;
    e.Setze({3, 1, 600, 300, 1, 1});  // 45 degrees

    EXPECT_EQ(e.Durchlauf(), LEER | RECHTS);
    EXPECT_EQ(e.p.Zyklus.VerloreneFrames, 0);
    EXPECT_EQ(e.p.Zyklus.HyperspaceZaehler, 0);
    EXPECT_FALSE(e.p.SchiffRichtungKalibrieren.load());
    EXPECT_TRUE(e.p.Dauerfeuer.load());
    EXPECT_EQ(e.p.SchiffRichtungIndex, 1);  // measured 0, then one step right
    EXPECT_EQ(e.p.KalibrierschussAnzahl, 0);
    EXPECT_NE(e.m.Text().find("Kalibrierung Winkel: 0.000000 ( 0.000000 Grad)\n"), std::string::npos);
}

struct ZielFall {
    const char* name;
    std::initializer_list<Objekt> objekte;
    std::int32_t zielSlot;
};

TEST(Entscheidungen, TargetChoice) {
    const ZielFall faelle[] = {
        {"equal weighted distance keeps the lower slot", {{5, 2, 500, 300, 1, 1}, {2, 1, 600, 400, 2, 1}}, 2},
        {"scale weighting: 60 at scale 0 beats 45 at scale 1", {{2, 1, 545, 400, 1, 1}, {5, 2, 560, 400, 1, 0}}, 5},
        {"scale 15 subtracts 400: 48 beats 45", {{2, 1, 545, 400, 1, 1}, {5, 2, 548, 400, 1, 15}}, 5},
        {"scale 14 subtracts 64: (40, 7) beats 40", {{2, 1, 540, 400, 1, 1}, {5, 2, 540, 407, 1, 14}}, 5},
        {"only asteroids and the saucer",
         {{1, 99, 510, 400, 50, 1}, {2, 1, 505, 450, 6, 1}, {3, 2, 600, 400, 5, 1}},
         3},
        {"below the ship counts the same", {{4, 1, 500, 250, 4, 1}, {9, 2, 500, 560, 3, 1}}, 4},
    };
    for (const ZielFall& f : faelle) {
        Entscheidung e;
        e.p.Objektspeicher01Anzahl = 2;
        e.p.Zyklus.ZielSlot = 40;
        for (const Objekt& o : f.objekte) e.Setze(o);
        e.Durchlauf();
        EXPECT_EQ(e.p.Zyklus.ZielSlot, f.zielSlot) << f.name;
    }
}

struct RandFall {
    const char* name;
    std::int32_t schiffX, schiffY;
    Objekt direkt, ueberDenRand;  // slot 1 nearer without folding, slot 2 nearer across the edge
};

// Target distances fold at the screen edges; so does the distance that
// decides on hyperspace, and every case below is close enough for a jump.
TEST(Entscheidungen, TargetChoiceAcrossTheScreenEdges) {
    const RandFall faelle[] = {
        {"x 1010 is 24 to the left of a ship at x 10", 10, 400, {1, 1, 200, 400, 1, 1}, {2, 2, 1010, 400, 1, 1}},
        {"x 5 is 20 to the right of a ship at x 1009", 1009, 400, {1, 1, 820, 400, 1, 1}, {2, 2, 5, 400, 1, 1}},
        {"y 760 is 18 below a ship at y 10", 500, 10, {1, 1, 500, 200, 1, 1}, {2, 2, 500, 760, 1, 1}},
        {"(5, 3) is (9, 11) from a ship at (1020, 760)", 1020, 760, {1, 1, 900, 700, 1, 1}, {2, 2, 5, 3, 1, 1}},
    };
    for (const RandFall& f : faelle) {
        Entscheidung e;
        e.p.SchiffPositionX = f.schiffX;
        e.p.SchiffPositionY = f.schiffY;
        e.p.Objektspeicher01Anzahl = 2;
        e.Setze(f.direkt);
        e.Setze(f.ueberDenRand);
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ(e.p.Zyklus.ZielSlot, 2) << f.name;
        EXPECT_TRUE(keys & HYPER) << f.name;
        EXPECT_EQ(e.p.Zyklus.HyperspaceZaehler, 1) << f.name;
    }
}

TEST(Entscheidungen, NoTargetTurnsAtTheKeptSlot) {
    {
        Entscheidung e;
        e.p.Zyklus.ZielSlot = 7;
        e.Setze({3, 99, 510, 400, 50, 1});  // a placeholder next to the ship: no target, no jump
        EXPECT_EQ(e.Durchlauf(), LEER | RECHTS);
        EXPECT_EQ(e.p.Zyklus.ZielSlot, 7);
        EXPECT_EQ(e.p.SchiffRichtungIndex, 1);
        EXPECT_EQ(e.m.Text(), "ZuObjektLinksrumDrehen(): Fehler: Objektspeicher01[7]=0\n");
    }
    {
        // With objects counted, no target means thrust and no turn.
        Entscheidung e;
        e.p.Zyklus.ZielSlot = 7;
        e.p.Objektspeicher01Anzahl = 1;
        e.Setze({3, 99, 510, 400, 50, 1});
        EXPECT_EQ(e.Durchlauf(), LEER | SCHUB);
        EXPECT_EQ(e.p.SchiffRichtungIndex, 0);
        EXPECT_EQ(e.m.Text(), "");
    }
}

struct DrehFall {
    std::int32_t index, x, y;
    std::uint8_t taste;
    std::int32_t indexDanach;
};

TEST(Entscheidungen, TurnStepMovesTheIndexAndWraps) {
    const DrehFall faelle[] = {
        {255, 600, 400, RECHTS, 0},   // straight right is 2 pi: right, 255 wraps to 0
        {128, 600, 300, LINKS, 127},  // 45 degrees from 180: left
        {0, 600, 300, RECHTS, 1},     // 45 degrees from 0: right
        {85, 600, 400, RECHTS, 86},
    };
    for (const DrehFall& f : faelle) {
        Entscheidung e;
        e.p.SchiffRichtungIndex = f.index;
        e.p.Objektspeicher01Anzahl = 4;
        e.Setze({0, 1, f.x, f.y, 1, 1});
        EXPECT_EQ(e.Durchlauf(), LEER | f.taste) << f.index;
        EXPECT_EQ(e.p.SchiffRichtungIndex, f.indexDanach) << f.index;
        EXPECT_EQ(e.p.Zyklus.LetzteDrehungLinks, f.taste == LINKS) << f.index;
    }
}

// Ship at (50, 400), one counted asteroid 450 units to the right: a thrusting
// pass, so the heading (index 0) stays and the path runs through it when it moves.
struct Ziellinie : Entscheidung {
    Ziellinie() {
        p.SchiffPositionX = 50;
        p.Objektspeicher01Anzahl = 1;
        Setze({0, 1, 500, 400, 1, 0});
    }
    void Bewegt(bool ja) { p.ObjektPPF_X[0] = ja ? 1.0f : 0.0f; }
};

struct TaktFall {
    const char* name;
    std::initializer_list<std::int32_t> durchlaeufe;  // cycle counts of consecutive automatic passes
    std::initializer_list<bool> bewegt;               // target moving (a hit) in that pass
    std::initializer_list<bool> feuer;                // expected fire key
};

TEST(Entscheidungen, TargetAndBeatFireWithTheRelease) {
    const TaktFall faelle[] = {
        {"beat on 15 after a quiet 14", {14, 15, 16}, {false, false, false}, {false, true, false}},
        {"release in 14 blocks the beat in 15", {14, 15, 16}, {true, false, false}, {true, false, false}},
        {"target fire every other pass", {1, 2, 3, 4}, {true, true, true, true}, {true, false, true, false}},
        {"beat on 30 and 45", {29, 30, 44, 45}, {false, false, false, false}, {false, true, false, true}},
        {"gap without decisions keeps the block", {14, 17}, {true, true}, {true, false}},
    };
    for (const TaktFall& f : faelle) {
        Ziellinie e;
        auto bewegt = f.bewegt.begin();
        auto feuer = f.feuer.begin();
        for (std::int32_t zyklus : f.durchlaeufe) {
            e.p.Zyklus.Zyklenzaehler = zyklus;
            e.Bewegt(*bewegt);
            const std::uint8_t keys = e.Durchlauf();
            EXPECT_TRUE(keys & SCHUB) << f.name;
            EXPECT_EQ((keys & FEUER) != 0, *feuer) << f.name << ", pass " << zyklus;
            EXPECT_EQ(e.p.ZielObjektID, *bewegt ? 1 : 999) << f.name << ", pass " << zyklus;
            ++bewegt;
            ++feuer;
        }
    }
}

TEST(Entscheidungen, NoTargetFireWhileCalibrating) {
    for (const bool kalibrieren : {false, true}) {
        Ziellinie e;
        e.Bewegt(true);
        // Calibrating but waiting: a shot is still counted before the first
        // calibration shot, so no calibration fire either.
        e.p.SchiffRichtungKalibrieren = kalibrieren;
        e.p.SchussSpeicher01Anzahl = 1;
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ(e.p.ZielObjektID, 1);
        EXPECT_EQ((keys & FEUER) != 0, !kalibrieren);
        EXPECT_FALSE(e.p.SchiffRichtungBraucheKalibrierfeuer.load());
    }
}

struct WechselFall {
    bool letzte, vorherige;  // turn history before the pass
    std::int32_t index;      // 128 turns left toward the target, 0 turns right
    std::int32_t zyklus;
    bool feuer;
};

TEST(Entscheidungen, BeatFireWithManyObjectsOnlyWhileSwinging) {
    const WechselFall faelle[] = {
        {false, true, 128, 15, true},    // left, right, left
        {true, false, 0, 15, true},      // right, left, right
        {true, true, 128, 15, false},    // left, left, left
        {false, false, 128, 15, false},  // left, right, right
        {true, false, 128, 15, false},   // left, left, right
        {false, true, 128, 16, false},   // swinging, but not on the beat
    };
    for (const WechselFall& f : faelle) {
        Entscheidung e;
        e.p.Objektspeicher01Anzahl = 4;
        e.Setze({0, 1, 600, 300, 1, 1});  // 45 degrees, not moving: no target fire
        e.p.SchiffRichtungIndex = f.index;
        e.p.Zyklus.LetzteDrehungLinks = f.letzte;
        e.p.Zyklus.VorherigeDrehungLinks = f.vorherige;
        e.p.Zyklus.DrehungDavorLinks = !f.vorherige;  // shifted out in this pass
        e.p.Zyklus.Zyklenzaehler = f.zyklus;
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ((keys & FEUER) != 0, f.feuer) << f.letzte << f.vorherige << " index " << f.index;
        EXPECT_EQ(e.p.Zyklus.VorherigeDrehungLinks, f.letzte);
        EXPECT_EQ(e.p.Zyklus.DrehungDavorLinks, f.vorherige);
        EXPECT_EQ(e.p.Zyklus.LetzteDrehungLinks, f.index == 128);
    }
}

TEST(Entscheidungen, SaucerBeatFireWhileCalibrating) {
    struct Fall {
        bool kalibrieren;
        std::int32_t zyklus;
        bool feuer;
    };
    const Fall faelle[] = {{true, 15, true}, {true, 14, false}, {false, 15, false}};
    for (const Fall& f : faelle) {
        Entscheidung e;
        e.p.Objektspeicher01Anzahl = 4;  // no ordinary beat fire
        e.Setze({0, 1, 600, 300, 1, 1});
        e.p.SchiffRichtungIndex = 128;
        e.p.Zyklus.LetzteDrehungLinks = true;  // left, left, left: not swinging
        e.p.Zyklus.VorherigeDrehungLinks = true;
        e.p.UFODiesesFrame = true;
        e.p.SchiffRichtungKalibrieren = f.kalibrieren;
        e.p.Zyklus.Zyklenzaehler = f.zyklus;
        const std::uint8_t keys = e.Durchlauf();
        // With a saucer on screen the ship turns during a calibration as well.
        EXPECT_EQ(keys & ~FEUER, LEER | LINKS) << f.kalibrieren << " pass " << f.zyklus;
        EXPECT_EQ((keys & FEUER) != 0, f.feuer) << f.kalibrieren << " pass " << f.zyklus;
        EXPECT_FALSE(e.p.SchiffRichtungBraucheKalibrierfeuer.load());
    }
}

TEST(Entscheidungen, CalibrationFireEveryOtherPassAndCountedEveryPass) {
    Entscheidung e;
    e.p.SchiffRichtungKalibrieren = true;
    e.p.Objektspeicher01Anzahl = 2;
    e.Setze({0, 1, 600, 300, 1, 1});
    e.p.SchussDiesesFrame = true;  // released in the automatic pass before
    const bool feuer[] = {false, true, false, true};
    for (int n = 0; n < 4; ++n) {
        e.p.Zyklus.Zyklenzaehler = 100 + n;
        const std::uint8_t keys = e.Durchlauf();
        EXPECT_EQ(keys, feuer[n] ? (LEER | FEUER) : LEER) << "pass " << n;
        EXPECT_EQ(e.p.KalibrierschussAnzahl, n + 1) << "pass " << n;
        EXPECT_EQ(e.p.SchiffRichtungIndex, 0) << "no turn while calibrating";
    }
}

TEST(Entscheidungen, TurningPassClearsTheCalibrationShotCount) {
    Entscheidung e;
    e.p.KalibrierschussAnzahl = 5;
    e.p.Objektspeicher01Anzahl = 2;
    e.Setze({0, 1, 600, 300, 1, 1});
    EXPECT_EQ(e.Durchlauf(), LEER | RECHTS);
    EXPECT_EQ(e.p.KalibrierschussAnzahl, 0);
}

}  // namespace
