// Shot prediction, hit test, lead point and nearest saucer shot.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "aim/treffer.h"
#include "autopilot/player2.h"

namespace {

// Checks the aiming arithmetic of Player2 against exact integers, on fields set by hand.
// SchussZukunftBerechnen fills the path arrays for a heading index, and TrefferMoeglich then tests
// that stored path against the object slots and their motion estimates, so the path has to be
// computed first. The lead point and the nearest foreign shot need no path. The hit test and the
// shot distance are also run through free functions, which must give the same result.
struct PfadFall {
    std::int32_t index;
    std::int32_t x[4], xLetzter;  // entries 0..3 and 69
    std::int32_t y[4], yLetzter;
};

TEST(Vorhersage, PathForTheAxesAndDiagonals) {
    // Indices run against the angle, 256 to a circle: 192 is 90 degrees, 64 is 270. Entries scale
    // with k + 1 and are truncated afterwards, not summed from truncated steps: the fourth is 31,
    // not 4 * 7 = 28.
    const PfadFall faelle[] = {
        {0, {7, 15, 23, 31}, 551, {0, 0, 0, 0}, 0},             // 0 degrees
        {192, {0, 0, 0, 0}, 0, {7, 15, 23, 31}, 551},           // 90: downward on the display
        {128, {-8, -16, -24, -32}, -560, {0, 0, 0, 0}, 0},      // 180: x factor 8.0 at exactly pi
        {64, {0, 0, 0, 0}, 0, {-8, -16, -24, -32}, -560},       // 270
        {96, {5, 11, 16, 22}, 389, {5, 11, 16, 22}, 389},       // 45
        {32, {-5, -11, -16, -22}, -395, {5, 11, 16, 22}, 389},  // 135
    };
    // One object serves all rows, so each call has to replace the path of the row before.
    Player2 p;
    for (const PfadFall& f : faelle) {
        p.SchussZukunftBerechnen(500, 400, f.index);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p.SchussZukunftX[k], f.x[k]) << "index " << f.index << " entry " << k;
            EXPECT_EQ(p.SchussZukunftY[k], f.y[k]) << "index " << f.index << " entry " << k;
        }
        EXPECT_EQ(p.SchussZukunftX[LEBENSDAUER_SCHUSS - 1], f.xLetzter) << "index " << f.index;
        EXPECT_EQ(p.SchussZukunftY[LEBENSDAUER_SCHUSS - 1], f.yLetzter) << "index " << f.index;
    }
}

TEST(Vorhersage, EveryEntryIsRewrittenAndTheStartPointDoesNotEnter) {
    Player2 p;
    p.SchussZukunftBerechnen(500, 400, 0);
    // Differs from the first call in start point and direction, so a stale entry would show up as
    // a positive x.
    p.SchussZukunftBerechnen(10, 700, 128);
    for (int k = 0; k < LEBENSDAUER_SCHUSS; ++k) {
        EXPECT_EQ(p.SchussZukunftX[k], -8 * (k + 1)) << k;
        EXPECT_EQ(p.SchussZukunftY[k], 0) << k;
    }
}

struct Objekt {
    // marke 0 means an empty slot; vx and vy are the motion per step.
    std::int32_t slot, marke, x, y, groesse;
    float vx, vy;
};

struct TrefferFall {
    const char* name;
    std::int32_t schiffX, schiffY, index;
    std::initializer_list<Objekt> objekte;
    // The marke of the object hit, not its slot; 999 means no hit.
    std::int32_t erwartet;
};

TEST(Vorhersage, HitTestCases) {
    // Path y counts opposite to object y: index 192 gives positive offsets yet hits the object at
    // y 300 from a ship at 400. Path points and object steps need not belong to the same moment:
    // in "motion in y only" shot and object stay over 70 units apart step for step, yet it is a
    // hit.
    const TrefferFall faelle[] = {
        {"40 units beside the path", 500, 400, 0, {{4, 3, 700, 440, 0, 1, 0}}, 3},
        {"60 units beside the path", 500, 400, 0, {{4, 3, 700, 460, 0, 1, 0}}, 999},
        {"scale 15 40 units beside", 500, 400, 0, {{4, 3, 700, 440, 15, 1, 0}}, 999},
        {"90 degrees: below the ship", 500, 400, 192, {{0, 1, 500, 300, 0, 1, 0}}, 1},
        {"90 degrees: above the ship", 500, 400, 192, {{0, 1, 500, 500, 0, 1, 0}}, 999},
        {"no motion estimate is never reported", 500, 400, 0, {{4, 3, 700, 400, 0, 0, 0}}, 999},
        {"empty slot is never reported", 500, 400, 0, {{4, 0, 700, 400, 0, 1, 0}}, 999},
        {"scale without a hit radius", 500, 400, 0, {{4, 3, 700, 400, 1, 1, 0}}, 999},
        {"highest slot wins", 500, 400, 0, {{3, 5, 700, 400, 0, 1, 0}, {7, 2, 800, 400, 0, 1, 0}}, 2},
        {"higher slot misses", 500, 400, 0, {{3, 5, 700, 400, 0, 1, 0}, {7, 2, 800, 600, 0, 1, 0}}, 5},
        {"held slot takes part", 500, 400, 0, {{2, 1, 700, 600, 0, 1, 0}, {9, 99, 700, 410, 0, 0, 1}}, 99},
        {"motion in y only", 500, 400, 0, {{1, 4, 600, 300, 0, 0, 2}}, 4},
        {"positions are not folded", 900, 400, 0, {{1, 4, 100, 400, 0, 1, 0}}, 999},
        // Closest pair: the last path point (551, 0) against the object at
        // step 0, moving away along x. Offsets from the ship (100, 400).
        {"scale 0: d2 = 3200 is no hit", 100, 400, 0, {{1, 4, 100 + 591, 440, 0, 1, 0}}, 999},
        {"scale 0: d2 = 3121 hits", 100, 400, 0, {{1, 4, 100 + 590, 440, 0, 1, 0}}, 4},
        {"scale 15: d2 = 800 is no hit", 100, 400, 0, {{1, 4, 100 + 571, 420, 15, 1, 0}}, 999},
        {"scale 15: d2 = 761 hits", 100, 400, 0, {{1, 4, 100 + 570, 420, 15, 1, 0}}, 4},
        {"scale 14: d2 = 164 is no hit", 100, 400, 0, {{1, 4, 100 + 561, 408, 14, 1, 0}}, 999},
        {"scale 14: d2 = 145 hits (beyond 128)", 100, 400, 0, {{1, 4, 100 + 560, 408, 14, 1, 0}}, 4},
        {"nothing moving", 500, 400, 0, {}, 999},
    };
    for (const TrefferFall& f : faelle) {
        // A fresh player per case, so no object of an earlier row stays in a slot.
        Player2 p;
        p.SchiffPositionX = f.schiffX;
        p.SchiffPositionY = f.schiffY;
        for (const Objekt& o : f.objekte) {
            p.Objektspeicher01[o.slot] = o.marke;
            p.Objektspeicher01_X[o.slot] = o.x;
            p.Objektspeicher01_Y[o.slot] = o.y;
            p.Objektspeicher01_Groesse[o.slot] = o.groesse;
            p.ObjektPPF_X[o.slot] = o.vx;
            p.ObjektPPF_Y[o.slot] = o.vy;
        }
        // Must precede both hit tests, which take the path from p.
        p.SchussZukunftBerechnen(f.schiffX, f.schiffY, f.index);
        EXPECT_EQ(p.TrefferMoeglich(), f.erwartet) << f.name;
        EXPECT_EQ(TrefferMoeglichReferenz(p), f.erwartet) << f.name;
    }
}

struct SchnittpunktFall {
    float vx, vy;
    std::int32_t x, y;
};

TEST(Vorhersage, LeadPointIsOneMotionEstimateAhead) {
    // The sum is truncated, not the estimate: 200 - 0.5 = 199.5 gives 199. Results are not folded
    // at the screen edge either, hence -50.
    const SchnittpunktFall faelle[] = {
        {3, -2, 103, 198},      {0, 0, 100, 200},        {0, 5, 100, 205},
        {-150.0f, 0, -50, 200}, {0.5f, -0.5f, 100, 199},  // truncated toward zero
    };
    for (const SchnittpunktFall& f : faelle) {
        Player2 p;
        p.Objektspeicher01_X[12] = 100;
        p.Objektspeicher01_Y[12] = 200;
        p.ObjektPPF_X[12] = f.vx;
        p.ObjektPPF_Y[12] = f.vy;
        p.ObjektSchussSchnittpunkt(12);
        EXPECT_EQ(p.ObjektSchussSchnittpunktX, f.x) << f.vx << "," << f.vy;
        EXPECT_EQ(p.ObjektSchussSchnittpunktY, f.y) << f.vx << "," << f.vy;
    }
}

TEST(Vorhersage, NearestSaucerShot) {
    Player2 p;
    p.SchiffPositionX = 1000;
    p.SchiffPositionY = 300;
    // With every shot marked as the ship's own, none counts and the limit itself comes back.
    for (int i = 0; i < MAX_SCHUESSE; ++i) p.SchussSpeicher01_VonSchiff[i] = true;
    EXPECT_EQ(p.min_dist_UfoSchuss(), 4000000);

    p.SchussSpeicher01_X[0] = 1001;  // the ship's own, closest: ignored
    p.SchussSpeicher01_Y[0] = 300;
    // Folded at a width of 1024 it would be only 34 away.
    p.SchussSpeicher01_X[2] = 10;  // across the edge, measured unfolded: 990 squared
    p.SchussSpeicher01_Y[2] = 300;
    p.SchussSpeicher01_VonSchiff[2] = false;
    EXPECT_EQ(p.min_dist_UfoSchuss(), 990 * 990);

    // Slot 2 stays set, so the smaller of two foreign shots must win.
    p.SchussSpeicher01_X[5] = 1030;
    p.SchussSpeicher01_Y[5] = 260;
    p.SchussSpeicher01_VonSchiff[5] = false;
    EXPECT_EQ(p.min_dist_UfoSchuss(), 30 * 30 + 40 * 40);
    EXPECT_EQ(MinDistUfoSchuss(p.SchussSpeicher01_X, p.SchussSpeicher01_Y, p.SchussSpeicher01_VonSchiff, 1000, 300),
              2500);

    // 2000 squared is not below 4000000.
    for (int i = 0; i < MAX_SCHUESSE; ++i) p.SchussSpeicher01_VonSchiff[i] = true;
    // Slots 2 and 5 had to be marked as own again, or 2500 would still win.
    p.SchussSpeicher01_X[1] = 3000;
    p.SchussSpeicher01_Y[1] = 300;
    p.SchussSpeicher01_VonSchiff[1] = false;
    EXPECT_EQ(p.min_dist_UfoSchuss(), 4000000);
}

}  // namespace
