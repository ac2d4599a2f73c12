// Motion estimates and the screen wrap.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "autopilot/player2.h"

namespace {

struct Bewegung : ::testing::Test {
    std::unique_ptr<Player2> p = std::make_unique<Player2>();

    // One frame with one object at (x, y), through the tracking step.
    void Frame(std::int32_t x, std::int32_t y) {
        p->SetzeObjektspeicher(0, 1, 999, x, y, 1, 0);
        p->Objektspeicher00Anzahl = 1;
        p->PushObjektspeicher();
        p->Objektspeicher00Zaehler = 0;
        p->Objektgeschwindigkeiten();
    }
};

// Four units to the right per frame: after ten frames generation 10 holds the
// first, generation 01 the tenth, nine frames apart.
TEST_F(Bewegung, SteadyObjectIsTakenOnceGeneration10IsFilled) {
    for (int k = 0; k < 9; ++k) {
        Frame(100 + 4 * k, 300 - 2 * k);
        EXPECT_EQ(p->ObjektPPF_X[0], 0.0f) << k;  // generation 10 still empty: d about 100
    }
    Frame(136, 282);
    EXPECT_EQ(p->ObjektPPF_X[0], 36.0f);
    EXPECT_EQ(p->ObjektPPF_Y[0], -18.0f);
    Frame(140, 280);
    EXPECT_EQ(p->ObjektPPF_X[0], 36.0f);
    EXPECT_EQ(p->ObjektPPF_Y[0], -18.0f);
    // Other slots are empty in both generations: d 0.
    EXPECT_EQ(p->ObjektPPF_X[1], 0.0f);
}

TEST_F(Bewegung, AJumpResetsTheEstimateAndTheNextValueIsTakenAgain) {
    p->ObjektPPF_X[0] = 36.0f;
    p->Objektspeicher01_X[0] = 86;
    p->Objektgeschwindigkeiten();
    EXPECT_EQ(p->ObjektPPF_X[0], 0.0f);
    p->Objektspeicher01_X[0] = 40;
    p->Objektgeschwindigkeiten();
    EXPECT_EQ(p->ObjektPPF_X[0], 40.0f);
}

// Strict bounds around the stored value: 50 for objects, 75 for shots.
TEST_F(Bewegung, BoundsTable) {
    struct Fall {
        float vorher;
        std::int32_t d;
        float objekt, schuss;
    };
    const Fall faelle[] = {
        {0, 49, 49, 49},     {0, 50, 0, 50},    {0, -49, -49, -49}, {0, -50, 0, -50}, {0, 70, 0, 70},
        {0, 74, 0, 74},      {0, 75, 0, 0},     {0, -75, 0, 0},     {36, 85, 85, 85}, {36, 86, 0, 86},
        {36, -13, -13, -13}, {36, -14, 0, -14}, {36, 110, 0, 110},  {36, 111, 0, 0},  {-20, -69, -69, -69},
        {-20, -70, 0, -70},  {0, -990, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.vorher) + " -> " + std::to_string(f.d));
        // In x with generation 10 at 0, in y with generation 10 elsewhere.
        p->ObjektPPF_X[7] = f.vorher;
        p->ObjektPPF_Y[7] = f.vorher;
        p->Objektspeicher01_X[7] = f.d;
        p->Objektspeicher10_X[7] = 0;
        p->Objektspeicher01_Y[7] = 500 + f.d;
        p->Objektspeicher10_Y[7] = 500;
        p->Objektgeschwindigkeiten();
        EXPECT_EQ(p->ObjektPPF_X[7], f.objekt);
        EXPECT_EQ(p->ObjektPPF_Y[7], f.objekt);

        p->SchussPPF_X[3] = f.vorher;
        p->SchussPPF_Y[3] = f.vorher;
        p->SchussSpeicher01_X[3] = 300 + f.d;
        p->SchussSpeicher10_X[3] = 300;
        p->SchussSpeicher01_Y[3] = f.d;
        p->SchussSpeicher10_Y[3] = 0;
        p->Schussgeschwindigkeiten();
        EXPECT_EQ(p->SchussPPF_X[3], f.schuss);
        EXPECT_EQ(p->SchussPPF_Y[3], f.schuss);
    }
}

// Across the right edge the displacement is about -990 and the estimate stays
// 0 until generation 10 has crossed as well; the estimate does not wrap.
TEST_F(Bewegung, CrossingTheEdgeKeepsTheEstimateAtZeroUntilBothHaveCrossed) {
    // Frame k shows the object at x = 950 + 4k, wrapped; it crosses at k 19.
    const auto x = [](int k) { return (950 + 4 * k) % 1024; };
    for (int k = 0; k <= 18; ++k) Frame(x(k), 100);
    EXPECT_EQ(p->ObjektPPF_X[0], 36.0f);
    for (int k = 19; k <= 27; ++k) {
        Frame(x(k), 100);
        EXPECT_LT(p->Objektspeicher01_X[0] - p->Objektspeicher10_X[0], -900) << k;
        EXPECT_EQ(p->ObjektPPF_X[0], 0.0f) << k;
    }
    Frame(x(28), 100);
    EXPECT_EQ(p->ObjektPPF_X[0], 36.0f);
}

std::int64_t FaltenSchleife(std::int64_t v, std::int64_t periode) {
    while (v < -periode / 2) v += periode;
    while (v > periode / 2 - 1) v -= periode;
    return v;
}

TEST_F(Bewegung, WrapTables) {
    struct Fall {
        std::int32_t ein, aus;
    };
    for (const Fall f : {Fall{511, 511}, Fall{512, -512}, Fall{-512, -512}, Fall{-513, 511}, Fall{1023, -1},
                         Fall{2000, -48}, Fall{0, 0}, Fall{1024, 0}, Fall{-1024, 0}, Fall{-1, -1}}) {
        EXPECT_EQ(Player2::NormalisierenX(f.ein), f.aus) << f.ein;
    }
    for (const Fall f : {Fall{383, 383}, Fall{384, -384}, Fall{-384, -384}, Fall{-385, 383}, Fall{767, -1},
                         Fall{1000, 232}, Fall{0, 0}, Fall{768, 0}, Fall{-768, 0}}) {
        EXPECT_EQ(Player2::NormalisierenY(f.ein), f.aus) << f.ein;
    }
    // Any int32 ends in range, as adding and subtracting the period would.
    for (const std::int32_t v : {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1000000, 999999}) {
        EXPECT_EQ(Player2::NormalisierenX(v), FaltenSchleife(v, 1024)) << v;
        EXPECT_EQ(Player2::NormalisierenY(v), FaltenSchleife(v, 768)) << v;
    }
    for (std::int32_t v = -5000; v <= 5000; ++v) {
        ASSERT_EQ(Player2::NormalisierenX(v), FaltenSchleife(v, 1024)) << v;
        ASSERT_EQ(Player2::NormalisierenY(v), FaltenSchleife(v, 768)) << v;
    }
}

}  // namespace
