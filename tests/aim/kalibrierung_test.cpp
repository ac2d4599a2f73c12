// Heading calibration: the measured direction, its lines, and the check's
// waiting, arming and ending.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "autopilot/player2.h"
#include "support/mitschrift.h"

namespace {

// Ship position for the direction cases; the shot positions below stay in
// 0..511 and 0..383, where folding leaves coordinates as they are, except
// where a case says it folds.
constexpr std::int32_t SCHIFF_X = 250, SCHIFF_Y = 200;

// The sign of dy is the trap here: the heading grows toward smaller y, so a shot at dy = -50 lies
// at 90 degrees (index 192) and one at dy = +50 at 270 degrees (index 64).
struct RichtungsFall {
    std::int32_t dx, dy;  // shot relative to the ship, playfield coordinates (y upward)
    std::int32_t index;   // expected heading index
};

// The nearest entry is sought without wrapping at a full turn. The shot at (200, 3) lies at about
// 359.14 degrees, closer to 0 round the circle, yet it gets index 85 (358.1 degrees); mirrored to
// (200, -3) it lies at 0.86 degrees and gets 171 (0.9 degrees).
TEST(Kalibrierung, DirectionFromShipToShotGivesIndex) {
    const RichtungsFall faelle[] = {
        {50, 0, 0},      {-50, 0, 128},    {0, -50, 192},    {0, 50, 64},      // axes
        {100, -100, 96}, {-100, -100, 32}, {-100, 100, 224}, {100, 100, 160},  // diagonals
        {30, -10, 175},  {200, -3, 171},   {200, 3, 85},                       // nearest of three runs
        {0, 0, 7},                                                             // at the ship: index stays
    };
    for (const RichtungsFall& f : faelle) {
        Player2 p;
        Mitschrift m;
        p.Ausgabe = m.Datei();
        p.SchiffPositionX = SCHIFF_X;
        p.SchiffPositionY = SCHIFF_Y;
        // No measured case expects 7, so a calibration that leaves the index alone fails every row
        // but the one at the ship, where there is no direction to take.
        p.SchiffRichtungIndex = 7;
        p.SchiffRichtungKalibrierung(SCHIFF_X + f.dx, SCHIFF_Y + f.dy);
        EXPECT_EQ(p.SchiffRichtungIndex, f.index) << f.dx << "," << f.dy;
    }
}

// zeilen is the whole output of one call. The comparison is exact, so a changed space, digit
// count, line order or final newline fails the row.
struct ZeilenFall {
    std::int32_t dx, dy;
    const char* zeilen;
};

// The ServerWinkel line appears only off the axes. In these rows the final angle is the start of
// the named quadrant minus the printed ServerWinkel: for (-100, 100) that is 180 - (-45) = 225
// degrees. On an axis the angle is fixed directly and the line is left out.
TEST(Kalibrierung, PrintedLinesInOrder) {
    const ZeilenFall faelle[] = {
        {50, 0,
         "Normalisiertes Kalibrierfeuer (X|Y): 300 | 200\n"
         "PosDiffX( 50.000000 ) = KaliFeuX( 300 ) - SPosX( 250 )\n"
         "PosDiffY( 0.000000 ) = KaliFeuY( 200 ) - SPosY( 200 )\n"
         "Kalibrierung Winkel: 0.000000 ( 0.000000 Grad)\n"},
        {0, -50,
         "Normalisiertes Kalibrierfeuer (X|Y): 250 | 150\n"
         "PosDiffX( 0.000000 ) = KaliFeuX( 250 ) - SPosX( 250 )\n"
         "PosDiffY( -50.000000 ) = KaliFeuY( 150 ) - SPosY( 200 )\n"
         "Kalibrierung Winkel: 1.570796 ( 90.000000 Grad)\n"},
        {100, -100,
         "Normalisiertes Kalibrierfeuer (X|Y): 350 | 100\n"
         "PosDiffX( 100.000000 ) = KaliFeuX( 350 ) - SPosX( 250 )\n"
         "PosDiffY( -100.000000 ) = KaliFeuY( 100 ) - SPosY( 200 )\n"
         "ServerWinkel(0-90): RAD: -0.785398 - DEG: -45.000000\n"
         "Kalibrierung Winkel: 0.785398 ( 45.000000 Grad)\n"},
        {-100, -100,
         "Normalisiertes Kalibrierfeuer (X|Y): 150 | 100\n"
         "PosDiffX( -100.000000 ) = KaliFeuX( 150 ) - SPosX( 250 )\n"
         "PosDiffY( -100.000000 ) = KaliFeuY( 100 ) - SPosY( 200 )\n"
         "ServerWinkel(90-180): RAD: -0.785398 - DEG: -45.000000\n"
         "Kalibrierung Winkel: 2.356194 ( 135.000000 Grad)\n"},
        {-100, 100,
         "Normalisiertes Kalibrierfeuer (X|Y): 150 | 300\n"
         "PosDiffX( -100.000000 ) = KaliFeuX( 150 ) - SPosX( 250 )\n"
         "PosDiffY( 100.000000 ) = KaliFeuY( 300 ) - SPosY( 200 )\n"
         "ServerWinkel(180-270): RAD: -0.785398 - DEG: -45.000000\n"
         "Kalibrierung Winkel: 3.926991 ( 225.000000 Grad)\n"},
        {100, 100,
         "Normalisiertes Kalibrierfeuer (X|Y): 350 | 300\n"
         "PosDiffX( 100.000000 ) = KaliFeuX( 350 ) - SPosX( 250 )\n"
         "PosDiffY( 100.000000 ) = KaliFeuY( 300 ) - SPosY( 200 )\n"
         "ServerWinkel(270-0): RAD: -0.785398 - DEG: -45.000000\n"
         "Kalibrierung Winkel: 5.497787 ( 315.000000 Grad)\n"},
        {30, -10,
         "Normalisiertes Kalibrierfeuer (X|Y): 280 | 190\n"
         "PosDiffX( 30.000000 ) = KaliFeuX( 280 ) - SPosX( 250 )\n"
         "PosDiffY( -10.000000 ) = KaliFeuY( 190 ) - SPosY( 200 )\n"
         "ServerWinkel(0-90): RAD: -0.321751 - DEG: -18.434949\n"
         "Kalibrierung Winkel: 0.321751 ( 18.434949 Grad)\n"},
        {450, 0,  // x 700 folds to -324 in the first line only
         "Normalisiertes Kalibrierfeuer (X|Y): -324 | 200\n"
         "PosDiffX( 450.000000 ) = KaliFeuX( 700 ) - SPosX( 250 )\n"
         "PosDiffY( 0.000000 ) = KaliFeuY( 200 ) - SPosY( 200 )\n"
         "Kalibrierung Winkel: 0.000000 ( 0.000000 Grad)\n"},
        {0, 500,  // y 700 folds to -68 in the first line only
         "Normalisiertes Kalibrierfeuer (X|Y): 250 | -68\n"
         "PosDiffX( 0.000000 ) = KaliFeuX( 250 ) - SPosX( 250 )\n"
         "PosDiffY( 500.000000 ) = KaliFeuY( 700 ) - SPosY( 200 )\n"
         "Kalibrierung Winkel: 4.712389 ( 270.000000 Grad)\n"},
        {0, 0,  // at the ship: no angle, no search
         "Normalisiertes Kalibrierfeuer (X|Y): 250 | 200\n"
         "PosDiffX( 0.000000 ) = KaliFeuX( 250 ) - SPosX( 250 )\n"
         "PosDiffY( 0.000000 ) = KaliFeuY( 200 ) - SPosY( 200 )\n"},
    };
    for (const ZeilenFall& f : faelle) {
        Player2 p;
        Mitschrift m;
        p.Ausgabe = m.Datei();
        p.SchiffPositionX = SCHIFF_X;
        p.SchiffPositionY = SCHIFF_Y;
        // Only the first printed line folds its coordinates, by 1024 in x and 768 in y: 700 - 1024
        // = -324 and 700 - 768 = -68. The differences and the angle use the raw values, so x = 700
        // still gives 700 - 250 = 450.
        p.SchiffRichtungKalibrierung(SCHIFF_X + f.dx, SCHIFF_Y + f.dy);
        EXPECT_EQ(m.Text(), f.zeilen) << f.dx << "," << f.dy;
    }
}

// Shot memory generation 05 for the check: marks and positions by slot.
struct Schuss05 {
    // A row gives no mark, because the test derives it from the slot when it fills the shot
    // memory.
    std::int32_t slot, x, y;
};

// The three flags in the order Kalibrieren, BraucheKalibrierfeuer, Dauerfeuer.
struct Flaggen {
    // The rows move between three settings: {true, false, true} while waiting, {true, true, false}
    // once armed, with continuous fire off, and {false, false, true} when the calibration has
    // ended and continuous fire is on again.
    bool kalibrieren, braucheFeuer, dauerfeuer;
};

// One call of the check: the state before it, the result, and the state after it. The counts are
// set apart from the shots, so a row can count four while listing fewer.
struct CheckFall {
    const char* name;
    Flaggen vorher;
    bool ufo;
    std::int32_t schuss01Anzahl, kalibrierschussAnzahl, schuss05Anzahl;
    // The list does not own its shots. The array behind it lives as long as the table because each
    // row is initialised in place as an aggregate; a row copied to somewhere that outlives the
    // table would refer to a dead array.
    std::initializer_list<Schuss05> schuesse;
    bool ergebnis;
    Flaggen nachher;
    std::int32_t indexDanach;  // the index starts at 7
};

// The check does nothing while calibration is off or a saucer is on screen. It waits while
// SchussSpeicher01Anzahl counts shots and KalibrierschussAnzahl is zero or less. Otherwise it
// arms, and once armed it measures when SchussSpeicher05Anzahl reaches four: the row with three
// keeps firing. The listed shots lie in different directions, so the expected index also tells
// which slot was measured: slot 1 at (300, 200) gives 0, while slot 2 at (250, 150) would give
// 192.
TEST(Kalibrierung, CheckWaitsArmsAndEnds) {
    // clang-format off
    const CheckFall faelle[] = {
        {"idle", {false, false, true}, false, 0, 0, 4, {{1, 300, 200}}, false, {false, false, true}, 7},
        {"saucer on screen", {true, false, true}, true, 0, 0, 4, {{1, 300, 200}}, false, {true, false, true}, 7},
        {"shots counted before the first calibration shot",
            {true, false, true}, false, 2, 0, 0, {}, false, {true, false, true}, 7},
        {"waiting leaves a set fire flag", {true, true, true}, false, 2, 0, 0, {}, false, {true, true, true}, 7},
        {"negative shot count waits too", {true, false, true}, false, 2, -1, 0, {}, false, {true, false, true}, 7},
        {"arms with an empty shot memory", {true, false, true}, false, 0, 0, 0, {}, false, {true, true, false}, 7},
        {"arms after a calibration shot",
            {true, false, true}, false, 2, 1, 3, {{1, 300, 200}}, false, {true, true, false}, 7},
        {"three shots four frames back: keeps firing",
            {true, true, false}, false, 3, 2, 3, {{1, 300, 200}}, false, {true, true, false}, 7},
        {"four shots: measures and ends",
            {true, true, false}, false, 3, 2, 4, {{1, 300, 200}, {2, 250, 150}, {3, 200, 200}}, true,
            {false, false, true}, 0},
        {"slot 0 is never chosen",
            {true, true, false}, false, 4, 3, 4, {{0, 300, 200}, {1, 250, 150}, {2, 200, 200}, {3, 250, 250}}, true,
            {false, false, true}, 192},
        // Four counted but only slot 0 occupied: no position to measure; the
        // calibration goes on armed, the index stays.
        {"four counted, none in slots 1 to 6",
            {true, true, false}, false, 4, 3, 4, {{0, 300, 200}}, false, {true, true, false}, 7},
    };
    // clang-format on
    for (const CheckFall& f : faelle) {
        Player2 p;
        Mitschrift m;
        p.Ausgabe = m.Datei();
        p.SchiffPositionX = SCHIFF_X;
        p.SchiffPositionY = SCHIFF_Y;
        p.SchiffRichtungIndex = 7;
        p.SchiffRichtungKalibrieren = f.vorher.kalibrieren;
        p.SchiffRichtungBraucheKalibrierfeuer = f.vorher.braucheFeuer;
        p.Dauerfeuer = f.vorher.dauerfeuer;
        p.UFODiesesFrame = f.ufo;
        p.SchussSpeicher01Anzahl = f.schuss01Anzahl;
        p.KalibrierschussAnzahl = f.kalibrierschussAnzahl;
        p.SchussSpeicher05Anzahl = f.schuss05Anzahl;
        for (const Schuss05& s : f.schuesse) {
            // The added one gives slot 0 a nonzero mark as well. With a mark of 0 it would count
            // as empty, and the rows about slot 0 would no longer show that an occupied slot 0 is
            // passed over.
            p.SchussSpeicher05[s.slot] = s.slot + 1;
            p.SchussSpeicher05_X[s.slot] = s.x;
            p.SchussSpeicher05_Y[s.slot] = s.y;
        }
        // No row has a shot at -1, so finding -1 after the call proves that the check stored no
        // position.
        p.SchiffRichtungKalibrierfeuerX = -1;
        p.SchiffRichtungKalibrierfeuerY = -1;

        EXPECT_EQ(p.SchiffRichtungKalibrierungCheck(), f.ergebnis) << f.name;
        EXPECT_EQ(p.SchiffRichtungKalibrieren.load(), f.nachher.kalibrieren) << f.name;
        EXPECT_EQ(p.SchiffRichtungBraucheKalibrierfeuer.load(), f.nachher.braucheFeuer) << f.name;
        EXPECT_EQ(p.Dauerfeuer.load(), f.nachher.dauerfeuer) << f.name;
        EXPECT_EQ(p.SchiffRichtungIndex, f.indexDanach) << f.name;
        EXPECT_EQ(p.KalibrierschussAnzahl, f.kalibrierschussAnzahl) << f.name << ": the check never counts";
        if (f.ergebnis) {
            // The measured shot is the one in the lowest occupied slot from 1 on.
            EXPECT_NE(p.SchiffRichtungKalibrierfeuerX, -1) << f.name;
            // It is enough here that the measurement printed something; the exact lines of a check
            // that ends are compared in EndingCheckStoresTheShotAndPrintsTheMeasurement.
            EXPECT_FALSE(m.Text().empty()) << f.name;
        } else {
            // This also covers the row that counts four shots but has none in slots 1 to 6:
            // reaching the count alone must not store a position, print or move the index.
            EXPECT_EQ(p.SchiffRichtungKalibrierfeuerX, -1) << f.name;
            EXPECT_EQ(p.SchiffRichtungKalibrierfeuerY, -1) << f.name;
            EXPECT_EQ(m.Text(), "") << f.name;
        }
    }
}

// SchiffRichtungKalibrieren is not set, so the test relies on a new Player2 starting with a value
// that lets the check run.
TEST(Kalibrierung, EndingCheckStoresTheShotAndPrintsTheMeasurement) {
    Player2 p;
    Mitschrift m;
    p.Ausgabe = m.Datei();
    p.SchiffPositionX = SCHIFF_X;
    p.SchiffPositionY = SCHIFF_Y;
    p.SchiffRichtungBraucheKalibrierfeuer = true;
    p.KalibrierschussAnzahl = 4;
    p.SchussSpeicher01Anzahl = 4;
    p.SchussSpeicher05Anzahl = 4;
    // Slot 0 holds (400, 100), which would measure about 33.7 degrees. Slot 1 holds (280, 190),
    // that is (30, -10) from the ship or 18.43 degrees, so index 175 can only come from slot 1.
    const std::int32_t marke[] = {1, 2, 3, 4}, x[] = {400, 280, 100, 250}, y[] = {100, 190, 300, 150};
    for (int i = 0; i < 4; ++i) {
        p.SchussSpeicher05[i] = marke[i];
        p.SchussSpeicher05_X[i] = x[i];
        p.SchussSpeicher05_Y[i] = y[i];
    }
    ASSERT_TRUE(p.SchiffRichtungKalibrierungCheck());
    EXPECT_EQ(p.SchiffRichtungKalibrierfeuerX, 280);
    EXPECT_EQ(p.SchiffRichtungKalibrierfeuerY, 190);
    EXPECT_EQ(p.SchiffRichtungIndex, 175);
    EXPECT_EQ(m.Text(),
              "Normalisiertes Kalibrierfeuer (X|Y): 280 | 190\n"
              "PosDiffX( 30.000000 ) = KaliFeuX( 280 ) - SPosX( 250 )\n"
              "PosDiffY( -10.000000 ) = KaliFeuY( 190 ) - SPosY( 200 )\n"
              "ServerWinkel(0-90): RAD: -0.321751 - DEG: -18.434949\n"
              "Kalibrierung Winkel: 0.321751 ( 18.434949 Grad)\n");
}

TEST(Kalibrierung, WrappedShotIsMeasuredUnfolded) {
    // The shot left the ship to the right and came back in on the left edge:
    // measured as it lies, it is far to the left of the ship.
    Player2 p;
    Mitschrift m;
    p.Ausgabe = m.Datei();
    p.SchiffPositionX = 1000;
    p.SchiffPositionY = 200;
    p.SchiffRichtungKalibrierung(10, 200);
    // The difference is 10 - 1000 = -990, which is 180 degrees and index 128. Taken across the
    // edge it would be 1034 - 1000 = 34, straight right and index 0.
    EXPECT_EQ(p.SchiffRichtungIndex, 128);
}

}  // namespace
