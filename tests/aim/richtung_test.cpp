// Heading model: the radian table, the nearest-index search and the direction point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "autopilot/player2.h"
#include "support/mitschrift.h"

namespace {

// Multiplying before dividing matters: grad * (Pi / 180.0) rounds differently and can miss the
// table's value in the last bit, which the exact comparison below would report.
double Rad(const Player2& p, double grad) { return (grad * p.Pi) / 180.0; }

TEST(Richtung, RadianTableEqualsDegreesTimesPiOver180BitForBit) {
    Player2 p;
    EXPECT_EQ(p.Pi, 4.0 * std::atan(1.0));
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i)
        EXPECT_EQ(p.SchiffRichtungWinkelRadListe[i], Rad(p, SchiffRichtungWinkelListe[i])) << i;
}

struct SuchFall {
    const char* name;
    double grad;  // angle in degrees, converted as (grad * Pi) / 180.0
    std::int32_t index;
};

// Distance is plain difference, with no wrap at 360. 2.0 degrees is 0.8 from 2.8 and 1.1 from 0.9,
// so it finds index 86.
TEST(Richtung, FindeSchiffRichtungIndexCases) {
    const SuchFall faelle[] = {
        {"0 exact", 0.0, 0},
        {"90 exact", 90.0, 192},
        {"180 exact", 180.0, 128},
        {"270 exact", 270.0, 64},
        {"-90 lifted by a full turn", -90.0, 64},
        {"360 does not wrap: 358.1", 360.0, 85},
        {"359.9 does not wrap: 358.1", 359.9, 85},
        {"1.0 nearest 0.9", 1.0, 171},
        {"2.0 nearest 2.8", 2.0, 86},
        {"18.43 nearest 18.4", 18.43, 175},
    };
    for (const SuchFall& f : faelle) {
        Player2 p;
        Mitschrift m;
        p.Ausgabe = m.Datei();
        EXPECT_EQ(p.FindeSchiffRichtungIndex(Rad(p, f.grad)), f.index) << f.name;
    }
}

// A full turn is not reduced to 0. ZuObjektLinksrumDrehen takes straight right as 2 * Pi, and that
// angle passed to this search would find 85, not 0.
TEST(Richtung, TwoPiAndMinusHalfPiAsPassed) {
    Player2 p;
    Mitschrift m;
    p.Ausgabe = m.Datei();
    EXPECT_EQ(p.FindeSchiffRichtungIndex(2 * p.Pi), 85);
    EXPECT_EQ(p.FindeSchiffRichtungIndex(-p.Pi / 2), 64);
    // The line shows the angle as passed in, before a negative one is lifted.
    EXPECT_EQ(m.Text(),
              "Kalibrierung Winkel: 6.283185 ( 360.000000 Grad)\n"
              "Kalibrierung Winkel: -1.570796 ( -90.000000 Grad)\n");
}

// This holds only while no two entries are equal, since a tie goes to the lower index.
TEST(Richtung, EveryTableEntryFindsItsOwnIndex) {
    Player2 p;
    Mitschrift m;
    p.Ausgabe = m.Datei();
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i)
        EXPECT_EQ(p.FindeSchiffRichtungIndex(p.SchiffRichtungWinkelRadListe[i]), i);
}

TEST(Richtung, EquallyNearEntriesGiveTheLowerIndex) {
    Player2 p;
    Mitschrift m;
    p.Ausgabe = m.Datei();
    // Exactly halfway between 0.0 (index 0) and 0.9 (index 171) in radians.
    const double mitte = p.SchiffRichtungWinkelRadListe[171] / 2;
    // Halving a double is exact and entry 0 is 0.0, so both distances are the same value. The
    // assertion makes sure of the tie; without one, the result would say nothing about which index
    // wins.
    ASSERT_EQ(mitte - p.SchiffRichtungWinkelRadListe[0], p.SchiffRichtungWinkelRadListe[171] - mitte);
    EXPECT_EQ(p.FindeSchiffRichtungIndex(mitte), 0);
}

struct PunktFall {
    std::int32_t x, y, index;
    std::int32_t erwartetX, erwartetY;
};

// The offset has length 52, and truncation comes after the sum. At 135 degrees x is 500 - 36.77 =
// 463.23, so 463; truncating the offset first would give 500 - 36 = 464.
TEST(Richtung, SchiffRichtungSetzenAddsTheOffsetInDisplaySense) {
    const PunktFall faelle[] = {
        {500, 300, 0, 552, 300},    // 0 degrees
        {500, 300, 192, 500, 352},  // 90 degrees: downward on the display, added to y
        {500, 300, 64, 500, 248},   // 270 degrees
        {500, 300, 128, 448, 300},  // 180 degrees
        {500, 300, 96, 536, 336},   // 45 degrees: 36.77 truncated
        {500, 300, 32, 463, 336},   // 135 degrees: 500 - 36.77 truncated toward zero
    };
    for (const PunktFall& f : faelle) {
        Player2 p;
        p.SchiffRichtungSetzen(f.x, f.y, f.index);
        EXPECT_EQ(p.SchiffRichtungX, f.erwartetX) << f.index;
        EXPECT_EQ(p.SchiffRichtungY, f.erwartetY) << f.index;
    }
}

}  // namespace
