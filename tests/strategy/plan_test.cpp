// The strong decisions' plan between shots (strategy/plan.h): what a target
// costs, when a shot in flight frees its slot, when thrust brings the ship
// nearer, and the way to the waiting place between waves.
#include "strategy/plan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "aim/heading_table.h"
#include "aim/spielregeln.h"
#include "support/szenen.h"

namespace {

// The first frame of the shot's life at which it passes within `radius` of
// the standing point (zx, zy) closest, by a loop over every frame; its
// last frame when it passes none.
int EndeVonHand(const Flugschuss& s, double zx, double zy, double radius) {
    const SchussTabelle& t = TestSchussTabelle();
    int bester = -1;
    double naechster = radius * radius;
    for (int k = 1; k <= LEBENSDAUER_SCHUSS - s.alter; ++k) {
        const double dx = FaltenX(s.x + (s.alter + k) * t.vx[s.richtung] - zx);
        const double dy = FaltenY(s.y + (s.alter + k) * t.vy[s.richtung] - zy);
        if (dx * dx + dy * dy < naechster) {
            naechster = dx * dx + dy * dy;
            bester = k;
        }
    }
    return bester >= 0 ? bester : LEBENSDAUER_SCHUSS + 1 - s.alter;
}

TEST(Plan, AShotFreesItsSlotAtItsMeetingOrAtTheEndOfItsLife) {
    Fluege ziele;
    ziele.anzahl = 2;
    ziele.bahn[0] = Bahn{200, 0, 0, 0};  // straight ahead of heading 0 (along +x)
    ziele.radius[0] = 37;
    ziele.bahn[1] = Bahn{0, 300, 0, 0};  // straight ahead of heading 64 (along -y on the display: +y here)
    ziele.radius[1] = 9;
    const Flugschuss vorne{0, 0, 0, 3};
    const Flugschuss hoch{0, 0, 64, 0};
    const Flugschuss leer{0, 0, 32, 40};  // a diagonal that passes neither
    const Flugschuss alt{0, 0, 32, 66};
    ASSERT_GT(TestSchussTabelle().vy[64], 0.0) << "heading 64 flies up the playfield";

    struct Fall {
        const char* name;
        Flugschuss schuesse[2];
        int anzahl;
        int ende;
    } faelle[] = {
        {"ahead", {vorne}, 1, EndeVonHand(vorne, 200, 0, 37)},
        {"up", {hoch}, 1, EndeVonHand(hoch, 0, 300, 9)},
        {"the sooner of two", {hoch, vorne}, 2, EndeVonHand(vorne, 200, 0, 37)},
        {"meets nothing: its life", {leer}, 1, LEBENSDAUER_SCHUSS + 1 - 40},
        {"old", {alt, hoch}, 2, LEBENSDAUER_SCHUSS + 1 - 66},
        {"no shot", {}, 0, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ErstesSchussEnde(TestSchussTabelle(), f.schuesse, f.anzahl, ziele), f.ende);
    }
    EXPECT_LT(EndeVonHand(vorne, 200, 0, 37), EndeVonHand(hoch, 0, 300, 9)) << "the cases tell the shots apart";
}

// While all four shots fly, a turn that ends before a slot frees costs
// nothing more; a turn beyond that counts frame by frame, and the flight
// counts less than the turn (it holds one slot of four). A saucer is
// preferred.
TEST(Plan, ATargetCostsItsTurnOrTheWaitAndPartOfItsFlight) {
    EXPECT_EQ(ZielKosten(3, 20, 10, false), ZielKosten(0, 20, 10, false));
    EXPECT_EQ(ZielKosten(10, 20, 10, false), ZielKosten(0, 20, 10, false));
    EXPECT_GT(ZielKosten(11, 20, 10, false), ZielKosten(10, 20, 10, false));
    EXPECT_GT(ZielKosten(3, 20, 0, false), ZielKosten(0, 20, 0, false));
    // Ten frames more of flight cost less than ten more of turn.
    EXPECT_LT(ZielKosten(0, 30, 0, false), ZielKosten(10, 20, 0, false));
    EXPECT_GT(ZielKosten(0, 30, 0, false), ZielKosten(0, 20, 0, false));
    EXPECT_LT(ZielKosten(5, 20, 0, true), ZielKosten(5, 20, 0, false));
}

TEST(Plan, ThrustBringsTheShipNearerOnlyToAFarTargetAhead) {
    struct Fall {
        const char* name;
        Bahn schiff;
        double dx, dy;  // the target's offset
        bool ja;
    } faelle[] = {
        {"far ahead, at rest", Bahn{0, 0, 0, 0}, 400, 0, true},
        {"far ahead, a little aside", Bahn{0, 0, 0, 0}, 400, 100, true},
        {"near", Bahn{0, 0, 0, 0}, PLAN_NAH_ABSTAND - 10, 0, false},
        {"aside", Bahn{0, 0, 0, 0}, 300, 300, false},
        {"behind", Bahn{0, 0, 0, 0}, -400, 0, false},
        {"fast enough already", Bahn{0, 0, PLAN_NAH_TEMPO + 0.5, 0}, 400, 0, false},
        {"moving the other way", Bahn{0, 0, -3, 0}, 400, 0, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(Naeherkommen(f.schiff, 1.0, 0.0, f.dx, f.dy), f.ja);
    }
}

// Between waves the ship makes for the nearest of the places 150 units off
// both lines where a wave comes in, slows as it comes near, and stays there.
TEST(Plan, BetweenWavesTheShipMakesForTheNearestWaitingPlace) {
    double dvx = 0, dvy = 0;
    EXPECT_FALSE(Wartepunkt(Bahn{PLAN_WARTEN_ABSTAND, PLAN_WARTEN_ABSTAND, 0, 0}, dvx, dvy));
    EXPECT_FALSE(Wartepunkt(Bahn{1024 - PLAN_WARTEN_ABSTAND, 768 - PLAN_WARTEN_ABSTAND, 0, 0}, dvx, dvy));

    // From (300, 200) the nearest is (150, 150): down and to the left, at the
    // top speed of the way there.
    ASSERT_TRUE(Wartepunkt(Bahn{300, 200, 0, 0}, dvx, dvy));
    EXPECT_LT(dvx, 0.0);
    EXPECT_LT(dvy, 0.0);
    EXPECT_NEAR(std::hypot(dvx, dvy), PLAN_WARTEN_TEMPO, 1e-9);
    EXPECT_NEAR(dvy / dvx, 50.0 / 150.0, 1e-9);

    // Near the edges: from (1000, 700) the nearest is (-150, -150), folded
    // (874, 618): the ship never crosses the lines where waves come in.
    ASSERT_TRUE(Wartepunkt(Bahn{1000, 700, 0, 0}, dvx, dvy));
    EXPECT_LT(dvx, 0.0);
    EXPECT_NEAR(dvy / dvx, 82.0 / 126.0, 1e-9);

    // Near it and moving in fast: slow down.
    ASSERT_TRUE(Wartepunkt(Bahn{160, 150, -3, 0}, dvx, dvy));
    EXPECT_GT(dvx, 2.0);
}

// A follow-up passes where an asteroid breaks, a little after it breaks:
// not before (it would meet the asteroid whole, and the shot that breaks it
// meets it first), not long after (the pieces have drifted apart), and near
// the centre (the pieces start there). The shot flies along +x from the
// origin, about 7.9 units a frame, so it passes x = 200 in its 26th frame.
TEST(Plan, AFollowUpPassesWhereAnAsteroidBreaksJustAfterItBreaks) {
    const SchussTabelle& t = TestSchussTabelle();
    const double vx = t.vx[0], vy = t.vy[0];
    const int k200 = static_cast<int>(std::lround(200.0 / vx));
    struct Fall {
        const char* name;
        Bruch bruch;
        int ab;  // frames from now until the shot leaves
        bool trifft;
    } faelle[] = {
        {"large: two frames after", Bruch{200, 0, k200 - 2, SKALA_GROSS}, 0, true},
        {"large: at the last frame", Bruch{200, 0, k200 - PLAN_NACH_FRAMES_GROSS, SKALA_GROSS}, 0, true},
        {"large: too late", Bruch{200, 0, k200 - PLAN_NACH_FRAMES_GROSS - 1, SKALA_GROSS}, 0, false},
        {"large: before it breaks", Bruch{200, 0, k200, SKALA_GROSS}, 0, false},
        {"large: leaving later moves the passage", Bruch{200, 0, k200 - 2, SKALA_GROSS}, 3, true},
        {"large: off the centre", Bruch{200, PLAN_NACH_RADIUS_GROSS + 1, k200 - 2, SKALA_GROSS}, 0, false},
        {"large: near the centre", Bruch{200, PLAN_NACH_RADIUS_GROSS - 1, k200 - 2, SKALA_GROSS}, 0, true},
        {"medium: within its window", Bruch{200, 0, k200 - PLAN_NACH_FRAMES_MITTEL, SKALA_MITTEL}, 0, true},
        {"medium: a window shorter than a large one's", Bruch{200, 0, k200 - PLAN_NACH_FRAMES_MITTEL - 1, SKALA_MITTEL},
         0, false},
        {"medium: a narrower passage", Bruch{200, PLAN_NACH_RADIUS_MITTEL + 1, k200 - 2, SKALA_MITTEL}, 0, false},
        {"behind the ship", Bruch{-200, 0, 10, SKALA_GROSS}, 0, false},
        {"across the edge", Bruch{200 - 1024, 0, k200 - 2, SKALA_GROSS}, 0, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int flug = NachschussFlug(f.bruch, 0, 0, vx, vy, f.ab);
        if (!f.trifft) {
            EXPECT_EQ(flug, -1);
            continue;
        }
        // Its flight is the frame it passes the centre closest.
        EXPECT_NEAR(flug, (f.bruch.x < 0 ? f.bruch.x + 1024 : f.bruch.x) / vx, 1.0);
    }
}

}  // namespace
