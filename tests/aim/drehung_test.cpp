// Turn choice and fire release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "autopilot/player2.h"
#include "support/mitschrift.h"

namespace {

constexpr std::int32_t SLOT = 6;

// A ship at (500, 400) and one counted object in SLOT.
struct DrehFixture {
    Player2 p;
    Mitschrift m;
    DrehFixture(std::int32_t index, std::int32_t x, std::int32_t y, float vx = 0, float vy = 0) {
        p.Ausgabe = m.Datei();
        p.SchiffPositionX = 500;
        p.SchiffPositionY = 400;
        p.SchiffRichtungIndex = index;
        p.Objektspeicher01Anzahl = 2;
        p.Objektspeicher01[SLOT] = 2;
        p.Objektspeicher01_X[SLOT] = x;
        p.Objektspeicher01_Y[SLOT] = y;
        p.ObjektPPF_X[SLOT] = vx;
        p.ObjektPPF_Y[SLOT] = vy;
    }
};

struct DrehFall {
    const char* name;
    std::int32_t index;
    std::int32_t x, y;  // object position; the lead point adds its motion
    float vx, vy;
    bool links;
    double wGrad;  // expected target angle in degrees
};

TEST(Drehung, TurnChoiceCases) {
    const DrehFall faelle[] = {
        {"45 degrees from 0: right", 0, 600, 300, 0, 0, false, 45.0},
        {"lead point one step ahead", 0, 599, 301, 1, -1, false, 45.0},
        {"315 degrees from 0: right, the long way", 0, 600, 500, 0, 0, false, 315.0},
        {"straight left from 21.2: right", 5, 400, 400, 0, 0, false, 180.0},
        {"straight left from 181.9: left", 43, 400, 400, 0, 0, true, 180.0},
        {"straight below from exactly 90: right", 192, 500, 300, 0, 0, false, 90.0},
        {"straight below from 92.8: left", 22, 500, 300, 0, 0, true, 90.0},
        {"straight above from 270: right", 64, 500, 500, 0, 0, false, 270.0},
    };
    for (const DrehFall& f : faelle) {
        DrehFixture d(f.index, f.x, f.y, f.vx, f.vy);
        EXPECT_EQ(d.p.ZuObjektLinksrumDrehen(SLOT), f.links) << f.name;
        EXPECT_NEAR(d.p.WinkelRadZuObjekt * 180.0 / d.p.Pi, f.wGrad, 1e-9) << f.name;
        EXPECT_EQ(d.m.Text(), "") << f.name;
    }
}

TEST(Drehung, From349Point9TowardTenDegreesTurnsLeftThrough180) {
    // Target at 10 degrees: below and to the right of the ship on the display.
    DrehFixture d(83, 500 + 985, 400 - 174);
    EXPECT_TRUE(d.p.ZuObjektLinksrumDrehen(SLOT));
    EXPECT_NEAR(d.p.WinkelRadZuObjekt * 180.0 / d.p.Pi, 10.0, 0.02);
}

TEST(Drehung, StraightRightIsTwoPiAndTurnsRightFromEveryHeading) {
    for (std::int32_t index = 0; index < SCHIFF_RICHTUNGEN; ++index) {
        DrehFixture d(index, 650, 400);
        EXPECT_FALSE(d.p.ZuObjektLinksrumDrehen(SLOT)) << index;
        EXPECT_EQ(d.p.WinkelRadZuObjekt, 2 * d.p.Pi) << index;
    }
}

TEST(Drehung, LeadPointOnTheShipIsUndefinedAndTurnsRight) {
    for (std::int32_t index : {0, 85, 128, 255}) {
        DrehFixture d(index, 499, 401, 1, -1);
        EXPECT_FALSE(d.p.ZuObjektLinksrumDrehen(SLOT)) << index;
        EXPECT_TRUE(std::isnan(d.p.WinkelRadZuObjekt)) << index;
        EXPECT_EQ(d.m.Text(), "");
    }
}

struct FehlerFall {
    std::int32_t marke, anzahl;
    const char* zeile;
};

TEST(Drehung, UnusableSlotWritesTheErrorLineAndTurnsRight) {
    const FehlerFall faelle[] = {
        {0, 2, "ZuObjektLinksrumDrehen(): Fehler: Objektspeicher01[6]=0\n"},
        {99, 2, "ZuObjektLinksrumDrehen(): Fehler: Objektspeicher01[6]=99\n"},
        {3, 2, "ZuObjektLinksrumDrehen(): Fehler: Objektspeicher01[6]=3\n"},
    };
    for (const FehlerFall& f : faelle) {
        // Heading 181.9 with the object below-right at 45: a usable slot would turn left.
        DrehFixture d(43, 600, 300);
        d.p.Objektspeicher01[SLOT] = f.marke;
        d.p.Objektspeicher01Anzahl = f.anzahl;
        d.p.WinkelRadZuObjekt = 1.5;
        EXPECT_FALSE(d.p.ZuObjektLinksrumDrehen(SLOT)) << f.marke;
        EXPECT_EQ(d.m.Text(), f.zeile);
        EXPECT_EQ(d.p.WinkelRadZuObjekt, 1.5) << "no angle is taken for an unusable slot";
    }
    // The mark equal to the count is usable.
    DrehFixture d(43, 600, 300);
    d.p.Objektspeicher01[SLOT] = 2;
    EXPECT_TRUE(d.p.ZuObjektLinksrumDrehen(SLOT));
    EXPECT_EQ(d.m.Text(), "");
}

TEST(Drehung, FeuerFreigabeAtMostEveryOtherAutomaticPass) {
    Player2 p;
    // The shift that every automatic pass makes before its fire rules.
    auto naechsterDurchlauf = [&p] {
        p.SchussLetztesFrame = p.SchussDiesesFrame;
        p.SchussDiesesFrame = false;
    };
    naechsterDurchlauf();
    EXPECT_TRUE(p.FeuerFreigabe());  // first pass after construction
    EXPECT_TRUE(p.FeuerFreigabe());  // same pass again
    EXPECT_TRUE(p.SchussDiesesFrame);
    naechsterDurchlauf();
    EXPECT_FALSE(p.FeuerFreigabe());  // blocked, and nothing changes
    EXPECT_FALSE(p.SchussDiesesFrame);
    naechsterDurchlauf();
    EXPECT_TRUE(p.FeuerFreigabe());  // free again
}

}  // namespace
