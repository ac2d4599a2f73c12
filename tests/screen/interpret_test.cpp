// InterpretScreen: frame test, the walk, shots, the ship, every picture
// address, the radar list, generation 00 and the table limits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "support/frames.h"

namespace {

// Feeds hand-built display lists to InterpretScreen and checks what it leaves behind: the
// GameStatus, the radar list and generation 00 of the object and shot tables. A test fills a
// FrameBauer, hands it to Lies and compares the fields of p and g. Reading a second frame into the
// same pair shows what carries over; cases that must start clean replace p, while g stays. Radar
// rows run against the game's y, as 767 minus y, so many expected values are written in that form.
struct Interpret : ::testing::Test {
    std::unique_ptr<Player2> p = std::make_unique<Player2>();
    GameStatus g;

    // g is handed in again as the last call left it, so a value from an earlier frame in the same
    // test stays visible unless InterpretScreen overwrites it.
    void Lies(const FrameBauer& f) { p->InterpretScreen(f.p, g); }

    // One row across the five parallel ObjektRadar arrays. The brace lists in Eintrag and in the
    // tests depend on this member order; since the members share one type, a reordering would
    // still compile and compare the wrong fields.
    struct Radar {
        std::int32_t code, x, y, klasse, skala;
    };
    // Does not look at ObjektRadarElement, so entry i may lie beyond the current list. Tests that
    // care about the length check the count separately.
    Radar Eintrag(int i) const {
        return {p->ObjektRadar[i], p->ObjektRadarX[i], p->ObjektRadarY[i], p->ObjektRadarTyp[i],
                p->ObjektRadarSkalierung[i]};
    }
    // Uses EXPECT, so one wrong field does not hide the others. The trace names the entry because
    // its callers share the same failure lines.
    void ErwarteEintrag(int i, Radar e) const {
        SCOPED_TRACE("radar entry " + std::to_string(i));
        const Radar a = Eintrag(i);
        EXPECT_EQ(a.code, e.code);
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.klasse, e.klasse);
        EXPECT_EQ(a.skala, e.skala);
    }
    // Code 36 with class 9 is also what the picture at 0xB2C gives, so x 0 and row 767 (767 - 0)
    // belong to the check. The scale is the one left by the last position instruction, or 0
    // without one.
    void ErwarteEndeintrag(int i, int skala) const { ErwarteEintrag(i, {36, 0, 767, 9, skala}); }
};

TEST_F(Interpret, WorkedExampleBytes) {
    FrameBauer f;
    const std::uint8_t bytes[] = {0xF4, 0xA1, 0xC8, 0xF0, 0xF3, 0xC8};
    // The low byte comes first in memory, so the six bytes become the words 0xA1F4, 0xF0C8 and
    // 0xC8F3.
    for (int i = 0; i < 6; i += 2) f.Wort(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    f.Ende();
    Lies(f);

    ASSERT_EQ(g.asteroid_count, 1);
    // 0xF0C8 holds the scale 15 in its top four bits and x = 0x0C8 = 200 below them. The y comes
    // from 0xA1F4: 0x1F4 is 500, less 128 gives 372. 0xC8F3 calls the picture at 0x8F3, asteroid
    // type 1.
    EXPECT_EQ(g.asteroid_list[0].x, 200);
    EXPECT_EQ(g.asteroid_list[0].y, 372);
    EXPECT_EQ(g.asteroid_list[0].type, 1);
    EXPECT_EQ(g.asteroid_list[0].sf, 15);
    ASSERT_EQ(p->ObjektRadarElement, 2);
    // The radar row is 767 - 372 = 395, while generation 00 below keeps the unflipped 372.
    ErwarteEintrag(0, {1, 200, 395, 1, 15});
    ErwarteEndeintrag(1, 15);
    EXPECT_EQ(p->Objektspeicher00[0], 1);
    EXPECT_EQ(p->Objektspeicher00_X[0], 200);
    EXPECT_EQ(p->Objektspeicher00_Y[0], 372);
    EXPECT_EQ(p->Objektspeicher00_Typ[0], 1);
    EXPECT_EQ(p->Objektspeicher00_Groesse[0], 15);
    EXPECT_EQ(p->Objektspeicher00Anzahl, 1);
    EXPECT_EQ(p->Objektspeicher00Zaehler, 1);
}

// Word 0's high byte decides whether the frame is read at all.
TEST_F(Interpret, FrameTest) {
    struct Fall {
        std::uint8_t high;
        bool gelesen;
    };
    // Only 0xE0 and 0xE2 are expected to pass here; the neighbours 0xE1 and 0xE3 show that the
    // lowest bit counts as well.
    for (const Fall fall : {Fall{0xE0, true}, Fall{0xE2, true}, Fall{0xE1, false}, Fall{0xE3, false}, Fall{0x00, false},
                            Fall{0xA0, false}, Fall{0x60, false}}) {
        SCOPED_TRACE(fall.high);
        p = std::make_unique<Player2>();
        // These fields start with values that neither outcome below leaves in place, so a reset
        // that is left out shows up even when the frame is rejected.
        p->UFODiesesFrame = true;  // the previous frame had a saucer
        p->ObjektRadarElement = 7;
        p->Objektspeicher00Zaehler = 3;
        p->SchussSpeicher00Zaehler = 2;
        g.ship_visible = true;
        g.saucer_visible = true;
        g.asteroid_count = 5;
        g.shot_count = 4;

        FrameBauer f(fall.high);
        // The same full frame stands behind each header, so the header alone decides between the
        // two sets of results.
        f.Asteroid(100, 100, 2, 0).Ufo(200, 200, 14).Schuss(300, 300).Schiff(400, 400, 5, 5, -5, 5).Ende();
        Lies(f);

        // The saucer flag moves to UFOLetztesFrame even when the header is rejected, so the shift
        // must come before the header test. UFODiesesFrame is then false unless this frame is read
        // and shows a saucer.
        EXPECT_TRUE(p->UFOLetztesFrame);
        EXPECT_EQ(p->UFODiesesFrame, fall.gelesen);
        EXPECT_EQ(g.ship_visible, fall.gelesen);
        EXPECT_EQ(g.saucer_visible, fall.gelesen);
        EXPECT_EQ(g.asteroid_count, fall.gelesen ? 1 : 0);
        EXPECT_EQ(g.shot_count, fall.gelesen ? 1 : 0);
        // The five entries are asteroid, saucer, shot, ship and end. A rejected frame does not
        // even get an end entry.
        EXPECT_EQ(p->ObjektRadarElement, fall.gelesen ? 5 : 0);
        // Asteroid and saucer take a cell each in the object table; the ship takes none, and the
        // shot goes to its own table.
        EXPECT_EQ(p->Objektspeicher00Zaehler, fall.gelesen ? 2 : 0);
        EXPECT_EQ(p->SchussSpeicher00Zaehler, fall.gelesen ? 1 : 0);
        EXPECT_EQ(p->Objektspeicher00[0], fall.gelesen ? 1 : 0);
        EXPECT_EQ(p->SchussSpeicher00[0], fall.gelesen ? 1 : 0);
    }
}

TEST_F(Interpret, EndInstructionAddsTheEndEntryWithTheScaleInForce) {
    for (const int opcode : {11, 13, 14}) {
        SCOPED_TRACE(opcode);
        FrameBauer leer;
        leer.Ende(opcode).Asteroid(1, 1, 1, 1);  // nothing after the end is read
        Lies(leer);
        ASSERT_EQ(p->ObjektRadarElement, 1);
        // Without a position instruction the scale in force is still the walk's start value, 0.
        ErwarteEndeintrag(0, 0);
        EXPECT_EQ(g.asteroid_count, 0);

        FrameBauer mitSkala;
        // The position draws nothing and adds no entry of its own; it only changes the scale that
        // the end entry reports.
        mitSkala.Position(500, 500, 7).Ende(opcode);
        Lies(mitSkala);
        ASSERT_EQ(p->ObjektRadarElement, 1);
        ErwarteEndeintrag(0, 7);
    }
}

// A zero-length long vector at intensity 15 is a shot, whatever its opcode;
// a bit of sign on a zero length changes nothing.
TEST_F(Interpret, ShotByIntensityForEveryLongVectorOpcode) {
    struct Fall {
        int opcode, helligkeit, dx, dy;
        bool schuss;
    };
    std::vector<Fall> faelle;
    // Each of the opcodes 0 to 9 is tried at intensity 15 and at 14 with the same zero length, so
    // the brightness alone makes the difference.
    for (int op = 0; op <= 9; ++op) {
        faelle.push_back({op, 15, 0, 0, true});
        faelle.push_back({op, 14, 0, 0, false});
    }
    // One unit of length in either direction is enough to stop a bright vector from being a shot.
    faelle.push_back({6, 15, 1, 0, false});
    faelle.push_back({6, 15, 0, -1, false});
    for (const Fall& fall : faelle) {
        SCOPED_TRACE("opcode " + std::to_string(fall.opcode) + " intensity " + std::to_string(fall.helligkeit));
        p = std::make_unique<Player2>();
        FrameBauer f;
        f.Position(321, 456, 3).Vektor(fall.dx, fall.dy, fall.helligkeit, fall.opcode).Ende();
        Lies(f);
        ASSERT_EQ(g.shot_count, fall.schuss ? 1 : 0);
        // A vector that is no shot leaves no radar entry, so the end entry stands alone.
        ASSERT_EQ(p->ObjektRadarElement, fall.schuss ? 2 : 1);
        if (!fall.schuss) continue;
        EXPECT_EQ(g.shot_list[0].x, 321);
        EXPECT_EQ(g.shot_list[0].y, 456);
        // A shot has radar code 6 and class 1, and takes position and scale from the position
        // instruction before it.
        ErwarteEintrag(0, {6, 321, 767 - 456, 1, 3});
        EXPECT_EQ(p->SchussSpeicher00Anzahl, 1);
        EXPECT_EQ(p->SchussSpeicher00Zaehler, 1);
        EXPECT_EQ(p->SchussSpeicher00[0], 1);
        EXPECT_EQ(p->SchussSpeicher00_X[0], 321);
        EXPECT_EQ(p->SchussSpeicher00_Y[0], 456);
    }
    // The sign bits alone (0x400 in both words) still give a zero length.
    FrameBauer f;
    // 0x7400 is opcode 7 and 0xF400 is intensity 15, each with bit 10 set. The ten length bits
    // below are 0 in both words, so a test that compared the whole 11-bit field with 0 would miss
    // this shot.
    f.Position(10, 20, 0).Wort(0x7400).Wort(0xF400).Ende();
    Lies(f);
    EXPECT_EQ(g.shot_count, 1);
}

TEST_F(Interpret, ShipPairing) {
    using Zwischen = std::function<void(FrameBauer&)>;
    struct Fall {
        const char* name;
        Zwischen zwischen;  // what stands between the first and the second ship line
        bool schiff;
        int x, y;  // where the ship is: the position in force at the second line
    };
    // A ship line is opcode 6 at intensity 12 with both dx and dy nonzero. Positions, picture
    // calls and short vectors may stand between the two lines; a long vector that is not itself a
    // ship line breaks the pair, as the last five cases show.
    const Fall faelle[] = {
        {"nothing", [](FrameBauer&) {}, true, 100, 200},
        {"position", [](FrameBauer& f) { f.Position(300, 400, 2); }, true, 300, 400},
        {"picture call", [](FrameBauer& f) { f.Bild(vram::bild::ASTEROID[0]); }, true, 100, 200},
        {"unknown picture", [](FrameBauer& f) { f.Bild(0x123); }, true, 100, 200},
        {"short vector", [](FrameBauer& f) { f.dl.ShortVector(0x345); }, true, 100, 200},
        {"dim long vector", [](FrameBauer& f) { f.Vektor(5, 5, 7, 6); }, false, 0, 0},
        {"shot vector", [](FrameBauer& f) { f.Vektor(0, 0, 15, 6); }, false, 0, 0},
        {"opcode 5 at intensity 12", [](FrameBauer& f) { f.Vektor(5, 5, 12, 5); }, false, 0, 0},
        {"ship-like line with dx 0", [](FrameBauer& f) { f.Vektor(0, 5, 12, 6); }, false, 0, 0},
        {"ship-like line with dy 0", [](FrameBauer& f) { f.Vektor(5, 0, 12, 6); }, false, 0, 0},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        p = std::make_unique<Player2>();
        // -1 is no position used in these frames, so the branch without a ship can tell that the
        // fields were left alone.
        p->SchiffPositionX = -1;
        p->SchiffPositionY = -1;
        FrameBauer f;
        f.Position(100, 200, 0).Vektor(20, -30, 12, 6);
        fall.zwischen(f);
        // This second ship line is the same for each case. Where the pair is broken it only opens
        // a new one, which the end instruction leaves incomplete.
        f.Vektor(-7, 11, 12, 6).Ende();
        // A frame that did not fit would make the case test something else, so the builder's
        // overflow flag is checked before reading.
        ASSERT_FALSE(f.Ueberlauf);
        Lies(f);
        ASSERT_EQ(g.ship_visible, fall.schiff);
        if (fall.schiff) {
            EXPECT_EQ(g.ship_x, fall.x);
            EXPECT_EQ(g.ship_y, fall.y);
            // The direction is the first line minus the second: 20 - (-7) = 27 and -30 - 11 = -41.
            // Subtracting the other way round would turn the ship about.
            EXPECT_EQ(g.ship_dx, 27);
            EXPECT_EQ(g.ship_dy, -41);
            EXPECT_EQ(p->SchiffPositionX, fall.x);
            EXPECT_EQ(p->SchiffPositionY, fall.y);
            EXPECT_EQ(p->SchiffRichtungWeitX, 27);
            EXPECT_EQ(p->SchiffRichtungWeitY, -41);
            int schiffe = 0;
            for (int i = 0; i < p->ObjektRadarElement; ++i) {
                // Code 0 marks the ship. The loop searches for it because the picture call case
                // puts an asteroid entry in front of it.
                if (p->ObjektRadar[i] != 0) continue;
                ++schiffe;
                // Only the position case has x 300, and its position instruction also sets scale
                // 2; in the others the scale 0 of the first position still holds.
                ErwarteEintrag(i, {0, fall.x, 767 - fall.y, 1, fall.x == 300 ? 2 : 0});
            }
            EXPECT_EQ(schiffe, 1);
        } else {
            EXPECT_EQ(p->SchiffPositionX, -1);  // kept from before
            EXPECT_EQ(p->SchiffPositionY, -1);
        }
    }
}

// After a broken pair the second line starts a new pair.
TEST_F(Interpret, BrokenPairSecondLineStartsANewOne) {
    FrameBauer f;
    f.Position(50, 60, 0).Vektor(20, -30, 12, 6).Vektor(5, 5, 7, 6).Vektor(-7, 11, 12, 6).Vektor(3, 4, 12, 6).Ende();
    Lies(f);
    ASSERT_TRUE(g.ship_visible);
    // The dim vector discards (20, -30), so the pair is (-7, 11) and (3, 4): -7 - 3 = -10 and 11 -
    // 4 = 7. A kept first line would have given 27 and -41 instead.
    EXPECT_EQ(g.ship_dx, -10);
    EXPECT_EQ(g.ship_dy, 7);
}

TEST_F(Interpret, SecondShipPairChangesNothing) {
    FrameBauer f;
    // The first pair gives 10 - (-10) = 20 and 10 - 10 = 0. The second has another position and
    // direction, so an overwrite would show in the checks below.
    f.Schiff(100, 200, 10, 10, -10, 10).Schiff(600, 700, 1, 2, 3, 4).Ende();
    Lies(f);
    ASSERT_TRUE(g.ship_visible);
    EXPECT_EQ(g.ship_x, 100);
    EXPECT_EQ(g.ship_y, 200);
    EXPECT_EQ(g.ship_dx, 20);
    EXPECT_EQ(g.ship_dy, 0);
    EXPECT_EQ(p->SchiffPositionX, 100);
    EXPECT_EQ(p->SchiffRichtungWeitX, 20);
    ASSERT_EQ(p->ObjektRadarElement, 2);  // one ship entry and the end entry
    ErwarteEintrag(0, {0, 100, 567, 1, 0});

    // A frame without a ship keeps the last ship's fields.
    FrameBauer ohne;
    ohne.Asteroid(1, 2, 3, 0).Ende();
    Lies(ohne);
    EXPECT_FALSE(g.ship_visible);
    EXPECT_EQ(p->SchiffPositionX, 100);
    EXPECT_EQ(p->SchiffPositionY, 200);
    EXPECT_EQ(p->SchiffRichtungWeitX, 20);
    // ship_visible tells whether this frame had a ship; the fields on Player2 give the last known
    // one and are not cleared with it.
    EXPECT_EQ(p->SchiffRichtungWeitY, 0);
}

// The ship found moves the direction point with it (heading index 0 points
// along +x, 52 units); a frame without a ship leaves it.
TEST_F(Interpret, ShipSetsTheDirectionPoint) {
    p->SchiffRichtungIndex = 0;
    FrameBauer f;
    f.Schiff(100, 200, 10, 10, -10, 10).Ende();
    Lies(f);
    // 100 + 52 = 152 in x, and no offset in y at heading index 0.
    EXPECT_EQ(p->SchiffRichtungX, 152);
    EXPECT_EQ(p->SchiffRichtungY, 200);

    // The index changes but the frame has no ship, so the point must stay where the last ship put
    // it.
    p->SchiffRichtungIndex = 32;
    FrameBauer ohne;
    ohne.Ende();
    Lies(ohne);
    EXPECT_EQ(p->SchiffRichtungX, 152);
    EXPECT_EQ(p->SchiffRichtungY, 200);
}

TEST_F(Interpret, VerticalValueBelow128GivesNegativeY) {
    FrameBauer f;
    // PositionRaw takes the value as it stands in the word, without the offset of 128, so y
    // becomes 100 - 128 = -28 and the radar row 767 + 28 = 795. The coordinates must therefore
    // stay signed.
    f.dl.PositionRaw(40, 100, 1);
    f.Bild(vram::bild::ASTEROID[2]).Ende();
    Lies(f);
    ASSERT_EQ(g.asteroid_count, 1);
    EXPECT_EQ(g.asteroid_list[0].y, -28);
    ErwarteEintrag(0, {3, 40, 795, 3, 1});
    EXPECT_EQ(p->Objektspeicher00_Y[0], -28);

    FrameBauer hoch;
    // 1023 is the largest value of ten bits: 1023 - 128 = 895, and the row is 767 - 895 = -128,
    // the lowest a row can get.
    hoch.dl.PositionRaw(40, 1023, 1);
    hoch.Bild(vram::bild::ASTEROID[2]).Ende();
    Lies(hoch);
    EXPECT_EQ(g.asteroid_list[0].y, 895);
    EXPECT_EQ(p->ObjektRadarY[0], -128);
}

TEST_F(Interpret, ListNumbersSkipPlaceholders) {
    FrameBauer f;
    f.Asteroid(10, 11, 1, 0)
        .Asteroid(20, 21, 2, 15)
        .Asteroid(30, 31, 4, 14)
        .Platzhalter(40, 41, 52, 3)
        .Ufo(50, 51, 14)
        .Ende();
    Lies(f);
    // A placeholder takes a cell but gets the mark 99 instead of a list number, so the saucer
    // behind it in cell 4 is number 4, not 5.
    const std::int32_t marken[] = {1, 2, 3, 99, 4, 0};
    // A placeholder's type is its radar code, here 52; the saucer is type 5.
    const std::int32_t typen[] = {1, 2, 4, 52, 5, 0};
    const std::int32_t groessen[] = {0, 15, 14, 3, 14, 0};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->Objektspeicher00[i], marken[i]);
        EXPECT_EQ(p->Objektspeicher00_Typ[i], typen[i]);
        EXPECT_EQ(p->Objektspeicher00_Groesse[i], groessen[i]);
        // The frame was built so that cell i holds x = 10 * (i + 1) and y one more, which ties
        // each cell to its object. Cell 5 is unused and stays 0.
        EXPECT_EQ(p->Objektspeicher00_X[i], i < 5 ? 10 * (i + 1) : 0);
        EXPECT_EQ(p->Objektspeicher00_Y[i], i < 5 ? 10 * (i + 1) + 1 : 0);
    }
    // Objektspeicher00Anzahl counts the list numbers given out, and Objektspeicher00Zaehler the
    // cells filled. One placeholder makes them differ by one.
    EXPECT_EQ(p->Objektspeicher00Anzahl, 4);
    EXPECT_EQ(p->Objektspeicher00Zaehler, 5);
    // The saucer is no asteroid.
    EXPECT_EQ(g.asteroid_count, 3);
    EXPECT_TRUE(g.saucer_visible);
    EXPECT_TRUE(p->UFODiesesFrame);
    EXPECT_EQ(g.saucer_x, 50);
    EXPECT_EQ(g.saucer_y, 51);
    EXPECT_EQ(g.saucer_sf, 14);
    ErwarteEintrag(3, {52, 40, 767 - 41, 8, 3});
    ErwarteEintrag(4, {5, 50, 767 - 51, 1, 14});
}

TEST_F(Interpret, SaucerFlagsCarryOneFrame) {
    FrameBauer mit;
    mit.Ufo(100, 100, 15).Ufo(900, 700, 14).Ende();
    Lies(mit);
    EXPECT_TRUE(p->UFODiesesFrame);
    EXPECT_FALSE(p->UFOLetztesFrame);
    EXPECT_EQ(g.saucer_x, 900);  // the second saucer overwrites the first
    EXPECT_EQ(g.saucer_y, 700);
    EXPECT_EQ(g.saucer_sf, 14);
    // Generation 00 keeps both saucers with a number each, although GameStatus has room for one
    // only.
    EXPECT_EQ(p->Objektspeicher00Anzahl, 2);

    FrameBauer ohne;
    ohne.Ende();
    Lies(ohne);
    EXPECT_FALSE(p->UFODiesesFrame);
    EXPECT_TRUE(p->UFOLetztesFrame);
    EXPECT_FALSE(g.saucer_visible);
    EXPECT_EQ(g.saucer_x, 900);  // kept

    // The same empty frame again: the false flag of the frame before now moves on, so
    // UFOLetztesFrame holds for exactly one frame after the saucer is gone.
    Lies(ohne);
    EXPECT_FALSE(p->UFOLetztesFrame);
}

TEST_F(Interpret, CalibrationShotHandOver) {
    struct Fall {
        bool kalibrieren, brauche;
        bool genommen;
    };
    // The four cases cover each combination of the two flags; a shot is taken only when both are
    // set.
    for (const Fall fall :
         {Fall{true, true, true}, Fall{true, false, false}, Fall{false, true, false}, Fall{false, false, false}}) {
        SCOPED_TRACE(std::to_string(fall.kalibrieren) + std::to_string(fall.brauche));
        p = std::make_unique<Player2>();
        p->SchiffRichtungKalibrieren = fall.kalibrieren;
        p->SchiffRichtungBraucheKalibrierfeuer = fall.brauche;
        // Negative presets lie outside both shots' positions, so a position that was not taken can
        // be told from one that was.
        p->SchiffRichtungKalibrierfeuerX = -5;
        p->SchiffRichtungKalibrierfeuerY = -6;
        FrameBauer f;
        f.Schuss(10, 20).Schuss(30, 40).Ende();
        Lies(f);
        EXPECT_EQ(g.shot_count, 2);
        EXPECT_EQ(p->SchiffRichtungKalibrieren.load(), fall.kalibrieren);
        // Taking the shot clears the request, and this is what keeps the second shot at (30, 40)
        // from replacing (10, 20).
        EXPECT_EQ(p->SchiffRichtungBraucheKalibrierfeuer.load(), fall.brauche && !fall.genommen);
        // The first shot is the calibration shot; the second does not replace it.
        EXPECT_EQ(p->SchiffRichtungKalibrierfeuerX, fall.genommen ? 10 : -5);
        EXPECT_EQ(p->SchiffRichtungKalibrierfeuerY, fall.genommen ? 20 : -6);
    }
}

// Every picture address, as the game's routines lie, with its radar code and
// class and what goes into generation 00.
TEST_F(Interpret, EveryPictureAddress) {
    // Sorts the pictures by what they leave outside the radar list: a cell marked 99, an asteroid,
    // a saucer, or nothing at all for text.
    enum Art { PLATZHALTER, ASTEROID, UFO, TEXT };
    struct Fall {
        int adresse, code, klasse;
        Art art;
    };
    // For asteroids code, class and type are the same number, 1 to 4. The saucer has code 5 but
    // class 1, placeholders share class 8 and text shares class 9. The addresses are unevenly
    // spaced, so a code cannot be computed from its address.
    const Fall faelle[] = {
        {0x880, 50, 8, PLATZHALTER}, {0x896, 51, 8, PLATZHALTER}, {0x8B5, 52, 8, PLATZHALTER},
        {0x8D0, 53, 8, PLATZHALTER}, {0x8F3, 1, 1, ASTEROID},     {0x8FF, 2, 2, ASTEROID},
        {0x90D, 3, 3, ASTEROID},     {0x91A, 4, 4, ASTEROID},     {0x929, 5, 1, UFO},
        {0xA6D, 9, 9, TEXT},         {0xA78, 10, 9, TEXT},        {0xA80, 11, 9, TEXT},
        {0xA8D, 12, 9, TEXT},        {0xA93, 13, 9, TEXT},        {0xA9B, 14, 9, TEXT},
        {0xAA3, 15, 9, TEXT},        {0xAAA, 16, 9, TEXT},        {0xAB3, 17, 9, TEXT},
        {0xABA, 18, 9, TEXT},        {0xAC1, 19, 9, TEXT},        {0xAC7, 20, 9, TEXT},
        {0xACD, 21, 9, TEXT},        {0xAD2, 22, 9, TEXT},        {0xAD8, 23, 9, TEXT},
        {0xADD, 24, 9, TEXT},        {0xAE3, 25, 9, TEXT},        {0xAEA, 26, 9, TEXT},
        {0xAF3, 27, 9, TEXT},        {0xAFB, 28, 9, TEXT},        {0xB02, 29, 9, TEXT},
        {0xB08, 30, 9, TEXT},        {0xB0E, 31, 9, TEXT},        {0xB13, 32, 9, TEXT},
        {0xB1A, 33, 9, TEXT},        {0xB1F, 34, 9, TEXT},        {0xB26, 35, 9, TEXT},
        {0xB2C, 36, 9, TEXT},        {0xB2E, 37, 9, TEXT},        {0xB32, 38, 9, TEXT},
        {0xB3A, 39, 9, TEXT},        {0xB41, 40, 9, TEXT},        {0xB48, 41, 9, TEXT},
        {0xB4F, 42, 9, TEXT},        {0xB56, 43, 9, TEXT},        {0xB5B, 44, 9, TEXT},
        {0xB63, 45, 9, TEXT},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.adresse);
        p = std::make_unique<Player2>();
        FrameBauer f;
        f.Position(123, 456, 3).Bild(fall.adresse).Ende();
        Lies(f);
        ASSERT_EQ(p->ObjektRadarElement, 2);
        // 767 - 456 = 311. The entry is expected for each kind of picture, text included.
        ErwarteEintrag(0, {fall.code, 123, 311, fall.klasse, 3});
        ErwarteEndeintrag(1, 3);
        EXPECT_EQ(g.asteroid_count, fall.art == ASTEROID ? 1 : 0);
        EXPECT_EQ(g.saucer_visible, fall.art == UFO);
        EXPECT_EQ(p->UFODiesesFrame, fall.art == UFO);
        if (fall.art == TEXT) {
            // Text is only a radar matter; if it took cells, a line of score would use up room
            // meant for objects.
            EXPECT_EQ(p->Objektspeicher00Zaehler, 0);
            EXPECT_EQ(p->Objektspeicher00[0], 0);
        } else {
            EXPECT_EQ(p->Objektspeicher00Zaehler, 1);
            EXPECT_EQ(p->Objektspeicher00[0], fall.art == PLATZHALTER ? 99 : 1);
            EXPECT_EQ(p->Objektspeicher00Anzahl, fall.art == PLATZHALTER ? 0 : 1);
            EXPECT_EQ(p->Objektspeicher00_Typ[0], fall.art == UFO ? 5 : fall.code);
            EXPECT_EQ(p->Objektspeicher00_Groesse[0], 3);
            EXPECT_EQ(p->Objektspeicher00_X[0], 123);
            EXPECT_EQ(p->Objektspeicher00_Y[0], 456);
        }
        if (fall.art == ASTEROID) {
            EXPECT_EQ(g.asteroid_list[0].type, fall.code);
            EXPECT_EQ(g.asteroid_list[0].sf, 3);
        }
    }
}

TEST_F(Interpret, UnknownAddressesAreSkipped) {
    FrameBauer f;
    f.Position(1, 2, 3);
    // Several of these lie one beside a known address, such as 0x87F and 0x881 around 0x880, so
    // matching must be exact and not by range.
    for (const int a : {0x000, 0x87F, 0x881, 0x8F4, 0x92A, 0xA6C, 0xA79, 0xB64, 0xFFF}) f.Bild(a);
    f.Ende();
    Lies(f);
    ASSERT_EQ(p->ObjektRadarElement, 1);
    ErwarteEndeintrag(0, 3);
}

TEST_F(Interpret, TextGivesOneEntryPerCharacterAtOnePosition) {
    FrameBauer f;
    // A single position instruction serves the whole string, so each character reports x 100 and
    // row 767 - 740 = 27. The codes do not show where a character stands on screen; only their
    // order in the list does.
    f.Text(100, 740, 1, "SCORE 123^").Ende();
    Lies(f);
    // Letters count up from 10 for A, so S is 10 + 18 = 28. The space is 36, the digit 1 is 37,
    // and the closing ^ gives 9.
    const std::int32_t codes[] = {28, 12, 24, 27, 14, 36, 37, 38, 39, 9};
    ASSERT_EQ(p->ObjektRadarElement, 11);
    for (int i = 0; i < 10; ++i) ErwarteEintrag(i, {codes[i], 100, 27, 9, 1});
    ErwarteEndeintrag(10, 1);
    EXPECT_EQ(p->Objektspeicher00Zaehler, 0);
}

// Before the first position instruction the walk's start values hold.
TEST_F(Interpret, PictureBeforeAnyPositionIsAtOriginWithScale0) {
    FrameBauer f;
    // Picture, shot and ship all stand at (0, 0) here, which is row 767 on the radar, and not at
    // some position left over from an earlier frame.
    f.Bild(vram::bild::ASTEROID[3]).Vektor(0, 0, 15).Vektor(3, 3, 12).Vektor(4, -4, 12).Ende();
    Lies(f);
    ASSERT_EQ(g.asteroid_count, 1);
    EXPECT_EQ(g.asteroid_list[0].x, 0);
    EXPECT_EQ(g.asteroid_list[0].y, 0);
    EXPECT_EQ(g.asteroid_list[0].sf, 0);
    ASSERT_EQ(g.shot_count, 1);
    EXPECT_EQ(g.shot_list[0].x, 0);
    EXPECT_EQ(g.shot_list[0].y, 0);
    ASSERT_TRUE(g.ship_visible);
    EXPECT_EQ(g.ship_x, 0);
    EXPECT_EQ(g.ship_y, 0);
    ErwarteEintrag(0, {4, 0, 767, 4, 0});
}

// Without an end instruction the walk stops after word 511 and adds no end
// entry; a two-word instruction that would start in word 511 is not read,
// so the frame number and ping echo never become a vector word.
TEST_F(Interpret, NoEndInstructionStopsAtTheLastWord) {
    {
        FrameBauer f;
        f.Asteroid(5, 6, 1, 2);
        while (f.dl.Left() > 0) f.dl.ShortVector();
        Lies(f);
        // The asteroid's entry alone: the end entry comes from the end instruction, not from
        // running out of words.
        ASSERT_EQ(p->ObjektRadarElement, 1);
        EXPECT_EQ(p->ObjektRadar[0], 1);
    }
    {
        // Words 510 and 511: a shot, read whole.
        FrameBauer f;
        f.Position(7, 8, 0);
        while (f.dl.Left() > 2) f.dl.ShortVector();
        // Two words are left, so this is the last place where a long vector still fits. A stop one
        // word too early would lose the shot.
        f.Vektor(0, 0, 15, 7);
        ASSERT_FALSE(f.Ueberlauf);
        Lies(f);
        EXPECT_EQ(g.shot_count, 1);
        EXPECT_EQ(p->ObjektRadarElement, 1);
    }
    {
        // Word 511 starts a long vector; bytes 1024 and 1025 (0x00, 0xF0)
        // would complete it to a shot.
        FrameBauer f;
        f.Position(7, 8, 0);
        while (f.dl.Left() > 1) f.dl.ShortVector();
        // 0x7000 followed by 0xF000 would be a vector of length 0 at intensity 15, so a walk that
        // read one word too far would count a shot here.
        f.Wort(0x7000).Kopf(0x00, 0xF0);
        ASSERT_FALSE(f.Ueberlauf);
        Lies(f);
        EXPECT_EQ(g.shot_count, 0);
        EXPECT_EQ(p->ObjektRadarElement, 0);
        EXPECT_EQ(p->SchussSpeicher00Zaehler, 0);
    }
    {
        // A first ship line in words 509 and 510; word 511 starts the second,
        // which bytes 1024 and 1025 (0x05, 0xC0) would complete.
        FrameBauer f;
        f.Position(7, 8, 0);
        while (f.dl.Left() > 3) f.dl.ShortVector();
        // 0x6005 with 0xC005 would be a ship line of (5, 5) at intensity 12, so reading past the
        // end would report a ship with direction 20 - 5 = 15.
        f.Vektor(20, 20, 12, 6).Wort(0x6005).Kopf(0x05, 0xC0);
        ASSERT_FALSE(f.Ueberlauf);
        Lies(f);
        EXPECT_FALSE(g.ship_visible);
        EXPECT_EQ(p->ObjektRadarElement, 0);
    }
}

// Tables that are full drop the surplus and never write past their end.
TEST_F(Interpret, FullTablesDropTheSurplus) {
    {
        // 110 asteroids: GameStatus keeps 100, generation 00 keeps 54 and
        // gives out no list number for the rest; cell 54 stays empty.
        FrameBauer f;
        f.Position(1, 2, 0);
        for (int i = 0; i < 110; ++i) f.Bild(vram::bild::ASTEROID[i % 4]);
        f.Ende();
        Lies(f);
        EXPECT_EQ(g.asteroid_count, 100);
        // The radar list has room for the 110 asteroids and the end entry; each table has its own
        // limit and drops its surplus on its own.
        EXPECT_EQ(p->ObjektRadarElement, 111);
        EXPECT_EQ(p->Objektspeicher00Zaehler, 54);
        EXPECT_EQ(p->Objektspeicher00Anzahl, 54);
        EXPECT_EQ(p->Objektspeicher00[53], 54);
        EXPECT_EQ(p->Objektspeicher00[54], 0);
        EXPECT_EQ(p->Objektspeicher00_X[54], 0);
        EXPECT_EQ(p->Objektspeicher00_Typ[54], 0);
    }
    {
        // 53 asteroids and a placeholder fill generation 00; the saucer after
        // them is still seen, but gets no cell and no list number.
        p = std::make_unique<Player2>();
        FrameBauer f;
        f.Position(1, 2, 0);
        for (int i = 0; i < 53; ++i) f.Bild(vram::bild::ASTEROID[0]);
        f.Platzhalter(3, 4, 50, 0).Ufo(5, 6, 15).Asteroid(7, 8, 2, 0).Ende();
        Lies(f);
        EXPECT_EQ(p->Objektspeicher00Zaehler, 54);
        // 53 numbers for 54 cells, since the placeholder in cell 53 used up a cell but no number.
        EXPECT_EQ(p->Objektspeicher00Anzahl, 53);
        EXPECT_EQ(p->Objektspeicher00[53], 99);
        EXPECT_EQ(p->Objektspeicher00[54], 0);
        EXPECT_TRUE(g.saucer_visible);
        EXPECT_TRUE(p->UFODiesesFrame);
        // 53 asteroids and the one after the saucer: GameStatus still counts it although
        // generation 00 has no cell left for it.
        EXPECT_EQ(g.asteroid_count, 54);
    }
    {
        // 12 shots: GameStatus keeps 10, generation 00 keeps 6, cell 6 empty.
        p = std::make_unique<Player2>();
        FrameBauer f;
        // Shot i stands at (10 * i, 20 * i), so the last one kept can be told by its x: 90 for
        // index 9 in GameStatus and 50 for cell 5 in generation 00.
        for (int i = 0; i < 12; ++i) f.Schuss(10 * i, 20 * i);
        f.Ende();
        Lies(f);
        EXPECT_EQ(g.shot_count, 10);
        EXPECT_EQ(g.shot_list[9].x, 90);
        EXPECT_EQ(p->ObjektRadarElement, 13);
        EXPECT_EQ(p->SchussSpeicher00Zaehler, 6);
        EXPECT_EQ(p->SchussSpeicher00Anzahl, 6);
        EXPECT_EQ(p->SchussSpeicher00[5], 6);
        EXPECT_EQ(p->SchussSpeicher00_X[5], 50);
        EXPECT_EQ(p->SchussSpeicher00[6], 0);
        EXPECT_EQ(p->SchussSpeicher00_X[6], 0);
        // In an unused cell this flag is true while its neighbours are 0, so emptying a cell does
        // not mean zeroing every field.
        EXPECT_TRUE(p->SchussSpeicher00_VonSchiff[6]);
    }
    {
        // 250 characters and an end: the radar list keeps 200, the end entry
        // among the dropped; nothing behind the list is touched.
        p = std::make_unique<Player2>();
        FrameBauer f;
        f.Position(1, 2, 5);
        for (int i = 0; i < 250; ++i) f.Bild(vram::bild::ZEICHEN[i % 36]);
        f.Ende();
        Lies(f);
        EXPECT_EQ(p->ObjektRadarElement, MAX_RADAROBJEKTE);
        // Characters repeat after 36, and 199 % 36 is 19, so the last cell holds code 29 rather
        // than the end entry's 36.
        EXPECT_EQ(p->ObjektRadar[199], 10 + 199 % 36);
        EXPECT_EQ(p->ObjektRadarSkalierung[199], 5);
        // Text puts nothing into generation 00, so a nonzero cell here could only come from a
        // stray write.
        for (int i = 0; i < MAX_OBJEKTE; ++i) EXPECT_EQ(p->Objektspeicher00[i], 0) << i;
    }
}

TEST_F(Interpret, SetzeObjektRadarIgnoresCellsOutsideTheList) {
    // The cell number is the last argument. The y is passed unflipped and turned inside the
    // method: 767 - 3 = 764.
    p->SetzeObjektRadar(1, 2, 3, 4, 5, 0);
    EXPECT_EQ(p->ObjektRadarY[0], 764);
    // One cell before the list and one just past it: both must be dropped without touching cell 0.
    p->SetzeObjektRadar(9, 9, 9, 9, 9, -1);
    p->SetzeObjektRadar(9, 9, 9, 9, 9, MAX_RADAROBJEKTE);
    EXPECT_EQ(p->ObjektRadar[0], 1);
    EXPECT_EQ(p->Objektspeicher00[0], 0);
}

// The frame start resets the radar count and both generation-00 cursors even
// for a frame that is read in full.
TEST_F(Interpret, EachFrameRebuildsTheRadarListFromCell0) {
    FrameBauer a;
    a.Asteroid(1, 1, 1, 0).Asteroid(2, 2, 2, 0).Ende();
    Lies(a);
    ASSERT_EQ(p->ObjektRadarElement, 3);
    // Both pushes run between the two reads; the saucer of the second frame then gets cell 0 and
    // list number 1 again.
    p->PushObjektspeicher();
    p->PushSchussSpeicher();
    FrameBauer b;
    b.Ufo(9, 9, 0).Ende();
    Lies(b);
    // The list is shorter than the frame before, so only the first ObjektRadarElement entries may
    // be taken as current.
    ASSERT_EQ(p->ObjektRadarElement, 2);
    EXPECT_EQ(p->ObjektRadar[0], 5);
    EXPECT_EQ(p->Objektspeicher00[0], 1);
    EXPECT_EQ(p->Objektspeicher00Zaehler, 1);
}

}  // namespace
