// The radar picture in pixels: background and frame, asteroids, placeholders,
// saucer, shots, ship, vectors, labels, and the radar list's bounds.
#include <cmath>
#include <cstring>
#include <limits>

#include "radar_umgebung.h"

namespace F = RadarFarbe;

using BildTest = RadarTest;

TEST_F(BildTest, EmptyListGivesBlackBackgroundRedFrameAndNote) {
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    const QImage b = Zeichnen();

    // The frame outlines (0, 0) to (1024, 768), one pixel wide.
    for (auto [x, y] : {std::pair{0, 0}, {1024, 0}, {0, 768}, {1024, 768}, {512, 0}, {512, 768}, {0, 384}, {1024, 384}})
        EXPECT_PIXEL(b, x, y, F::Rot);
    for (auto [x, y] : {std::pair{1, 1}, {1023, 767}, {512, 384}, {1025, 384}, {512, 769}, {1032, 795}, {5, 1}})
        EXPECT_PIXEL(b, x, y, F::Schwarz);

    // Under automatic control only the help note, white, Arial 8, at (10, 752).
    ASSERT_EQ(texte.size(), 1u);
    EXPECT_EQ(texte[0].text, QString::fromUtf8("Taste H f\xC3\xBCr Hilfe dr\xC3\xBC"
                                               "cken."));
    EXPECT_EQ(texte[0].x, 10);
    EXPECT_EQ(texte[0].y, 752);
    EXPECT_EQ(texte[0].farbe, F::Weiss);
    EXPECT_EQ(texte[0].schrift, QStringLiteral("Arial"));
    EXPECT_EQ(texte[0].punkte, 8);
    // The note really is on the picture.
    int hell = 0;
    for (int y = 752; y < 766; ++y)
        for (int x = 10; x < 120; ++x) hell += qGray(b.pixel(x, y)) > 128;
    EXPECT_GT(hell, 20);
}

TEST_F(BildTest, ManualControlAddsTheWarningAtTheTop) {
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    const QImage automatik = Zeichnen();
    schalter.SteuerungAutomatik = false;
    texte.clear();
    const QImage manuell = Zeichnen();

    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[1].text, QStringLiteral("Achtung: manuelle Kontrolle aktiv!"));
    EXPECT_EQ(texte[1].x, 10);
    EXPECT_EQ(texte[1].y, 5);
    EXPECT_EQ(texte[1].farbe, F::Weiss);
    int anders = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 10; x < 200; ++x) anders += automatik.pixel(x, y) != manuell.pixel(x, y);
    EXPECT_GT(anders, 20);
}

// An asteroid is a yellow circle in the box from (x - (d-1)/2, y - (d-1)/2)
// of d x d, covering the columns and rows from the box's corner to corner + d.
struct AsteroidFall {
    int skalierung;
    int d;
};
class AsteroidTest : public RadarTest, public ::testing::WithParamInterface<AsteroidFall> {};

TEST_P(AsteroidTest, CircleFillsItsBoxExactly) {
    const auto [skalierung, d] = GetParam();
    const int x = 400, y = 300;
    Eintrag(1, x, y, 1, skalierung);
    const QImage b = Zeichnen();
    const int x0 = x - (d - 1) / 2, y0 = y - (d - 1) / 2;
    // Left, right, top and bottom extremes on the rows and columns through (x, y).
    EXPECT_PIXEL(b, x0, y, F::Gelb);
    EXPECT_PIXEL(b, x0 + d, y, F::Gelb);
    EXPECT_PIXEL(b, x, y0, F::Gelb);
    EXPECT_PIXEL(b, x, y0 + d, F::Gelb);
    EXPECT_PIXEL(b, x0 - 1, y, F::Schwarz);
    EXPECT_PIXEL(b, x0 + d + 1, y, F::Schwarz);
    EXPECT_PIXEL(b, x, y0 - 1, F::Schwarz);
    EXPECT_PIXEL(b, x, y0 + d + 1, F::Schwarz);
    // Hollow, with the blue centre mark.
    EXPECT_PIXEL(b, x0 + 2, y, F::Schwarz);
    EXPECT_PIXEL(b, x, y, F::Blau);
    EXPECT_PIXEL(b, x + 1, y + 1, F::Blau);
}

INSTANTIATE_TEST_SUITE_P(Skalierungen, AsteroidTest,
                         ::testing::Values(AsteroidFall{0, 75}, AsteroidFall{15, 37}, AsteroidFall{14, 19},
                                           AsteroidFall{13, 15}, AsteroidFall{12, 11}, AsteroidFall{11, 7}));

TEST_F(BildTest, AsteroidOfAnUnlistedScaleIsADot) {
    const int x = 400, y = 300;
    Eintrag(2, x, y, 1, 7);
    const QImage b = Zeichnen();
    // Diameter 1: the yellow dot lies under the blue centre mark, nothing around.
    EXPECT_EQ(Zaehle(b, F::Blau, x - 5, y - 5, x + 5, y + 5), 4);
    EXPECT_EQ(Zaehle(b, F::Gelb, x - 40, y - 40, x + 40, y + 40), 0);
    EXPECT_EQ(Zaehle(b, F::Schwarz, x - 5, y - 5, x + 5, y + 5), 121 - 4);
}

TEST_F(BildTest, PlaceholderIsATwoPixelOrangeRedRing) {
    const int x = 600, y = 400;
    Eintrag(51, x, y, 1, 15);  // diameter 37: box x - 18 .. x + 19
    const QImage b = Zeichnen();
    // Each side two pixels wide, black on both sides of the pair.
    EXPECT_PIXEL(b, x - 20, y, F::Schwarz);
    EXPECT_PIXEL(b, x - 19, y, F::Orangerot);
    EXPECT_PIXEL(b, x - 18, y, F::Orangerot);
    EXPECT_PIXEL(b, x - 17, y, F::Schwarz);
    EXPECT_PIXEL(b, x + 17, y, F::Schwarz);
    EXPECT_PIXEL(b, x + 18, y, F::Orangerot);
    EXPECT_PIXEL(b, x + 19, y, F::Orangerot);
    EXPECT_PIXEL(b, x + 20, y, F::Schwarz);
    EXPECT_PIXEL(b, x, y - 19, F::Orangerot);
    EXPECT_PIXEL(b, x, y - 18, F::Orangerot);
    EXPECT_PIXEL(b, x, y + 19, F::Orangerot);
    EXPECT_PIXEL(b, x, y, F::Blau);
}

struct UfoFall {
    int skalierung;
    int k;
};
class UfoTest : public RadarTest, public ::testing::WithParamInterface<UfoFall> {};

TEST_P(UfoTest, OutlineRunsThroughItsEightPoints) {
    const auto [skalierung, f] = GetParam();
    const int x = 500, y = 200;
    Eintrag(5, x, y, 1, skalierung);
    const QImage b = Zeichnen();
    const int punkte[8][2] = {{-2, -6}, {2, -6}, {4, -3}, {9, -1}, {3, 4}, {-3, 4}, {-9, -1}, {-4, -3}};
    for (const auto& p : punkte) EXPECT_PIXEL(b, x + f * p[0], y + f * p[1], F::Rot);
    // It spans 18k pixels across (x - 9k .. x + 9k) and 10k high (y - 6k .. y + 4k).
    EXPECT_EQ(Zaehle(b, F::Rot, x - 9 * f - 3, y - 6 * f - 3, x - 9 * f - 1, y + 4 * f + 3), 0);
    EXPECT_EQ(Zaehle(b, F::Rot, x + 9 * f + 1, y - 6 * f - 3, x + 9 * f + 3, y + 4 * f + 3), 0);
    EXPECT_EQ(Zaehle(b, F::Rot, x - 9 * f, y - 6 * f - 3, x + 9 * f, y - 6 * f - 1), 0);
    EXPECT_EQ(Zaehle(b, F::Rot, x - 9 * f, y + 4 * f + 1, x + 9 * f, y + 4 * f + 3), 0);
    EXPECT_PIXEL(b, x, y, F::Blau);
}

INSTANTIATE_TEST_SUITE_P(Skalierungen, UfoTest, ::testing::Values(UfoFall{15, 2}, UfoFall{14, 1}));

TEST_F(BildTest, ShotIsAWhiteDot) {
    const int x = 700, y = 500;
    Eintrag(6, x, y);
    const QImage b = Zeichnen();
    for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) EXPECT_PIXEL(b, x + dx, y + dy, F::Weiss);
    EXPECT_EQ(Zaehle(b, F::Weiss, x - 4, y - 4, x + 4, y + 4), 5);
}

// A shot before any occupied shot slot has slot -1: only its dot, no label
// and no vectors, and nothing outside the shot arrays is read.
TEST_F(BildTest, ShotWithoutSlotHasNoLabelAndNoVectors) {
    const int x = 700, y = 500;
    Eintrag(6, x, y);
    for (int t = 0; t < MAX_SCHUESSE; ++t) k().SchussPPF_X[t] = 5.0f;
    maler.ZeigeObjektIDs = true;
    maler.ZeigeObjektvektoren = true;
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    const QImage b = Zeichnen();
    EXPECT_PIXEL(b, x, y, F::Weiss);
    EXPECT_EQ(Zaehle(b, F::Dunkelcyan, x - 20, y - 20, x + 20, y + 20), 0);
    EXPECT_EQ(texte.size(), 1u);  // only the help note
}

TEST_F(BildTest, ShotLabelSaysWhoseShotItIs) {
    struct Fall {
        bool vonSchiff;
        const char* label;
    };
    for (const Fall f : {Fall{true, "S3"}, Fall{false, "U3"}}) {
        SCOPED_TRACE(f.label);
        SetUp();
        k().SchussMarke[1][3] = 4;
        k().SchussVonSchiff[1][3] = f.vonSchiff;
        Eintrag(6, 300, 200);
        maler.ZeigeObjektIDs = true;
        std::vector<GezeichneterText> texte;
        maler.Textprotokoll = &texte;
        const QImage b = Zeichnen();
        ASSERT_EQ(texte.size(), 2u);
        EXPECT_EQ(texte[0].text, QString::fromLatin1(f.label));
        EXPECT_EQ(texte[0].x, 300);
        EXPECT_EQ(texte[0].y, 200);
        EXPECT_EQ(texte[0].farbe, F::Karminrot);
        // Reddish pixels of the label right of and below the dot.
        int rot = 0;
        for (int y = 202; y < 216; ++y)
            for (int x = 302; x < 320; ++x) {
                const QRgb p = b.pixel(x, y);
                rot += qRed(p) > 80 && qRed(p) > 2 * qGreen(p);
            }
        EXPECT_GT(rot, 3);
    }
}

TEST_F(BildTest, ObjectLabelsFollowTheOccupiedSlotsInOrder) {
    k().ObjektMarke[1][2] = 1;
    k().ObjektMarke[1][5] = 99;  // held slot: occupied as well
    k().ObjektMarke[1][9] = 3;
    Eintrag(1, 100, 100, 1, 15);
    Eintrag(50, 200, 100, 1, 15);  // placeholder: takes slot 5
    Eintrag(5, 300, 100, 1, 15);
    Eintrag(3, 400, 100, 1, 15);  // surplus: keeps the last slot found
    maler.ZeigeObjektIDs = true;
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    Zeichnen();
    ASSERT_EQ(texte.size(), 5u);
    const char* erwartet[4] = {"2", "5", "9", "9"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texte[i].text, QString::fromLatin1(erwartet[i]));
        EXPECT_EQ(texte[i].x, 100 * (i + 1) - 4);
        EXPECT_EQ(texte[i].y, 94);
        EXPECT_EQ(texte[i].farbe, F::Karminrot);
    }
}

TEST_F(BildTest, ObjectLabelBeforeAnySlotIsMinusOne) {
    Eintrag(4, 100, 100, 1, 14);
    maler.ZeigeObjektIDs = true;
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    Zeichnen();
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[0].text, QStringLiteral("-1"));
}

// Vectors: the velocity truncated toward zero, times 3; y counts upward.
struct VektorFall {
    float vx, vy;
    int dx, dy;  // expected end of the horizontal / vertical vector, relative to (x, y)
};
class VektorTest : public RadarTest, public ::testing::WithParamInterface<VektorFall> {};

TEST_P(VektorTest, LengthIsThreeTimesTheTruncatedVelocity) {
    const VektorFall f = GetParam();
    const int x = 300, y = 300;
    k().ObjektMarke[1][0] = 1;
    k().ObjektPPF_X[0] = f.vx;
    k().ObjektPPF_Y[0] = f.vy;
    Eintrag(1, x, y, 1, 7);  // a dot, so the vectors stand free
    maler.ZeigeObjektvektoren = true;
    const QImage b = Zeichnen();
    // The dot covers x..x+1, y..y+1; the vector shows beyond it.
    if (f.dx > 0) {
        for (int i = 2; i <= f.dx; ++i) EXPECT_PIXEL(b, x + i, y, F::Dunkelcyan);
        EXPECT_PIXEL(b, x + f.dx + 1, y, F::Schwarz);
    } else if (f.dx < 0) {
        for (int i = f.dx; i <= -1; ++i) EXPECT_PIXEL(b, x + i, y, F::Dunkelcyan);
        EXPECT_PIXEL(b, x + f.dx - 1, y, F::Schwarz);
    }
    if (f.dy < 0) {
        for (int i = f.dy; i <= -1; ++i) EXPECT_PIXEL(b, x, y + i, F::Dunkelcyan);
        EXPECT_PIXEL(b, x, y + f.dy - 1, F::Schwarz);
    } else if (f.dy > 0) {
        for (int i = 2; i <= f.dy; ++i) EXPECT_PIXEL(b, x, y + i, F::Dunkelcyan);
        EXPECT_PIXEL(b, x, y + f.dy + 1, F::Schwarz);
    }
    const int erwartet = (f.dx > 0 ? f.dx - 1 : -f.dx) + (f.dy > 0 ? f.dy - 1 : -f.dy);
    EXPECT_EQ(Zaehle(b, F::Dunkelcyan, x - 30, y - 30, x + 30, y + 30), erwartet);
}

INSTANTIATE_TEST_SUITE_P(Faelle, VektorTest,
                         ::testing::Values(VektorFall{2.7f, 0.0f, 6, 0}, VektorFall{-2.7f, 0.0f, -6, 0},
                                           VektorFall{0.0f, 2.7f, 0, -6}, VektorFall{0.0f, -2.7f, 0, 6},
                                           VektorFall{0.9f, -0.9f, 0, 0}, VektorFall{4.2f, 1.5f, 12, -3}));

TEST_F(BildTest, ShotVectorsUseTheShotSlot) {
    const int x = 300, y = 300;
    k().SchussMarke[1][1] = 2;
    k().SchussPPF_X[1] = 3.0f;
    Eintrag(6, x, y);
    maler.ZeigeObjektvektoren = true;
    const QImage b = Zeichnen();
    // The dot covers x - 1 .. x + 1; the vector reaches x + 9.
    for (int i = 2; i <= 9; ++i) EXPECT_PIXEL(b, x + i, y, F::Dunkelcyan);
    EXPECT_PIXEL(b, x + 10, y, F::Schwarz);
}

TEST_F(BildTest, ShipTriangleHeadingLineAndCompass) {
    // Playfield ship at (500, 300) heading right: window (500, 467). The
    // direction point lies on the ship's row, so it is moved one pixel down.
    k().SchiffPositionX = 500;
    k().SchiffPositionY = 300;
    k().SchiffRichtungX = 552;
    k().SchiffRichtungY = 300;
    Eintrag(0, 500, 467);
    const QImage b = Zeichnen();
    EXPECT_EQ(maler.SchiffPositionY, 467);
    EXPECT_EQ(maler.SchiffRichtungY, 467);

    // Base corners (490, 461) and (489, 471), tip (509, 467) under the heading line.
    EXPECT_PIXEL(b, 490, 461, F::Gruen);
    EXPECT_PIXEL(b, 489, 471, F::Gruen);
    int spitze = 0;  // rightmost green pixel: the tip, 10 units ahead, truncated
    for (int y = 455; y <= 480; ++y)
        for (int x = 480; x <= 530; ++x)
            if (b.pixel(x, y) == F::Gruen.rgb()) spitze = std::max(spitze, x);
    EXPECT_GE(spitze, 506);
    EXPECT_LE(spitze, 509);
    EXPECT_EQ(Zaehle(b, F::Gruen, 480, 455, 530, 480) > 30, true);

    // Heading line to (552, 468); yellow centre over it.
    EXPECT_PIXEL(b, 520, 467, F::Blau);
    EXPECT_PIXEL(b, 500, 467, F::Gelb);
    EXPECT_PIXEL(b, 501, 468, F::Gelb);
    // Circle of radius 50 and the compass ticks, dark green.
    EXPECT_PIXEL(b, 445, 467, F::Dunkelgruen);
    EXPECT_PIXEL(b, 450, 467, F::Dunkelgruen);
    EXPECT_PIXEL(b, 455, 467, F::Dunkelgruen);
    EXPECT_PIXEL(b, 456, 467, F::Schwarz);
    EXPECT_PIXEL(b, 500, 412, F::Dunkelgruen);
    EXPECT_PIXEL(b, 500, 422, F::Dunkelgruen);
    EXPECT_PIXEL(b, 500, 423, F::Schwarz);
    EXPECT_PIXEL(b, 500, 522, F::Dunkelgruen);
    EXPECT_PIXEL(b, 500, 511, F::Schwarz);
    EXPECT_PIXEL(b, 555, 467, F::Dunkelgruen);
}

TEST_F(BildTest, HeadingLinePointsDownWhenTheHeadingPointsDown) {
    // The direction point's offset keeps its sign: +37 in the autopilot's
    // display sense is 37 pixels down in the window.
    k().SchiffPositionX = 500;
    k().SchiffPositionY = 300;
    k().SchiffRichtungX = 536;
    k().SchiffRichtungY = 337;
    Eintrag(0, 500, 467);
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    const QImage b = Zeichnen();
    EXPECT_EQ(maler.SchiffRichtungX, 536);
    EXPECT_EQ(maler.SchiffRichtungY, 504);
    EXPECT_GT(Zaehle(b, F::Blau, 512, 479, 530, 497), 10);
    EXPECT_EQ(Zaehle(b, F::Blau, 512, 437, 530, 455), 0);
    // Compass labels in dark green around the window's ship position.
    ASSERT_GE(texte.size(), 4u);
    const struct {
        const char* text;
        int x, y;
    } labels[4] = {
        {"0\xC2\xB0", 555, 461}, {"90\xC2\xB0", 492, 522}, {"180\xC2\xB0", 420, 461}, {"270\xC2\xB0", 492, 400}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texte[i].text, QString::fromUtf8(labels[i].text));
        EXPECT_EQ(texte[i].x, labels[i].x);
        EXPECT_EQ(texte[i].y, labels[i].y);
        EXPECT_EQ(texte[i].farbe, F::Dunkelgruen);
    }
}

TEST_F(BildTest, UnknownCodeOfAnotherClassIsACrimsonQuestionMark) {
    Eintrag(77, 120, 130, 3);
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    Zeichnen();
    ASSERT_EQ(texte.size(), 2u);
    EXPECT_EQ(texte[0].text, QStringLiteral("?"));
    EXPECT_EQ(texte[0].x, 120);
    EXPECT_EQ(texte[0].y, 130);
    EXPECT_EQ(texte[0].farbe, F::Karminrot);
    EXPECT_EQ(texte[0].schrift, QStringLiteral("Arial"));
}

TEST_F(BildTest, GameTextsAreLightGreenCourier16) {
    Eintrag(38, 100, 40, 9);  // "2"
    Eintrag(24, 100, 40, 9);  // "0"
    Eintrag(36, 0, 767, 9);   // end entry
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    const QImage b = Zeichnen();
    ASSERT_EQ(texte.size(), 3u);  // starting space, "20", note
    EXPECT_EQ(texte[1].text, QStringLiteral("20"));
    EXPECT_EQ(texte[1].x, 100);
    EXPECT_EQ(texte[1].y, 40);
    EXPECT_EQ(texte[1].farbe, F::Hellgruen);
    EXPECT_EQ(texte[1].schrift, QStringLiteral("Courier New"));
    EXPECT_EQ(texte[1].punkte, 16);
    int gruen = 0;
    for (int y = 40; y < 64; ++y)
        for (int x = 100; x < 130; ++x) gruen += qGreen(b.pixel(x, y)) > 100;
    EXPECT_GT(gruen, 20);
}

// The list has 200 cells; a count beyond them draws those 200 and no more,
// a negative count draws nothing.
TEST_F(BildTest, RadarCountNeverReachesBeyondTheList) {
    for (int i = 0; i < MAX_RADAROBJEKTE; ++i) Eintrag(100, 10 + i, 300, 1);
    // What a read of cell 200 would find in the next arrays: another "?".
    k().ObjektRadarX[0] = 200;
    k().ObjektRadarY[0] = 300;
    k().ObjektRadarTyp[0] = 1;
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    for (const std::int32_t anzahl : {MAX_RADAROBJEKTE, MAX_RADAROBJEKTE + 1, 1000000}) {
        k().ObjektRadarElement = anzahl;
        texte.clear();
        Zeichnen();
        EXPECT_EQ(texte.size(), static_cast<std::size_t>(MAX_RADAROBJEKTE) + 1) << anzahl;
    }
    k().ObjektRadarElement = -5;
    texte.clear();
    Zeichnen();
    EXPECT_EQ(texte.size(), 1u);
}

TEST_F(BildTest, FarAwayEntriesAreDrawnWithoutHarm) {
    Eintrag(1, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(), 1, 0);
    Eintrag(5, std::numeric_limits<std::int32_t>::min(), 10, 1, 15);
    Eintrag(0, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    k().SchiffPositionY = std::numeric_limits<std::int32_t>::min();
    k().SchiffRichtungY = std::numeric_limits<std::int32_t>::max();
    k().ObjektMarke[1][0] = 1;
    k().ObjektPPF_X[0] = std::numeric_limits<float>::infinity();
    k().ObjektPPF_Y[0] = std::nanf("");
    maler.ZeigeObjektvektoren = true;
    maler.ZeigeSchussZukunft = true;
    const QImage b = Zeichnen();
    EXPECT_PIXEL(b, 512, 384, F::Schwarz);
    EXPECT_PIXEL(b, 0, 0, F::Rot);
}

// Copies of any content: every field random (truth values kept true or
// false), every flag on. The picture must draw without reading outside its
// arrays or overflowing; run under the sanitizers this is the real check.
TEST_F(BildTest, RandomCopiesDrawWithoutHarm) {
    std::uint32_t zustand = 12345u;
    auto zufall = [&zustand] {
        zustand = zustand * 1664525u + 1013904223u;
        return zustand;
    };
    maler.ZeigeHilfe = maler.ZeigeObjektspeicher = maler.ZeigeRadarStatus = maler.ZeigeObjektbewegung = true;
    maler.ZeigeObjektIDs = maler.ZeigeObjektvektoren = maler.ZeigeSchussZukunft = maler.ZeigeSchussZukunftListe = true;
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    for (int runde = 0; runde < 40; ++runde) {
        RadarKopie& kk = k();
        unsigned char roh[sizeof(RadarKopie)];
        for (unsigned char& c : roh) c = static_cast<unsigned char>(zufall() >> 24);
        std::memcpy(static_cast<void*>(&kk), roh, sizeof roh);
        schalter.SchiffRichtungKalibrieren = zufall() & 1;
        schalter.SchiffRichtungBraucheKalibrierfeuer = zufall() & 1;
        schalter.SteuerungAutomatik = zufall() & 1;
        for (bool& b : kk.SchussVonSchiff[1]) b = zufall() & 1;
        // Every other round a list of real codes at wild positions.
        if (runde % 2 == 1) {
            const std::int32_t codes[] = {0, 1, 2, 3, 4, 5, 6, 50, 51, 52, 53, 24, 36, 99};
            kk.ObjektRadarElement = static_cast<std::int32_t>(zufall() % 250);
            for (int i = 0; i < MAX_RADAROBJEKTE; ++i) {
                kk.ObjektRadar[i] = codes[zufall() % 14];
                kk.ObjektRadarTyp[i] = zufall() % 2 ? 9 : static_cast<std::int32_t>(zufall());
            }
        }
        texte.clear();
        const QImage b = Zeichnen();
        EXPECT_PIXEL(b, 1030, 790, RadarFarbe::Schwarz);  // outside the game area: only the background
        EXPECT_EQ(texte.back().text, HilfeText());
    }
}
