// The overlays in pixels: unchanged picture with every flag off, each flag
// showing its layer, the trajectory dots and range circle, the help box.
#include "radar_umgebung.h"

namespace F = RadarFarbe;

class OverlayTest : public RadarTest {
protected:
    // A copy with something in every field an overlay reads.
    void Fuellen(RadarKopie& kk) {
        kk.SchiffPositionX = 512;
        kk.SchiffPositionY = 384;
        kk.SchiffRichtungX = 564;
        kk.SchiffRichtungY = 390;
        kk.SchiffRichtungIndex = 5;
        kk.SchiffRichtungKalibrierfeuerX = 17;
        kk.ZielObjektID = 4;
        for (int i = 0; i < MAX_OBJEKTE; ++i) {
            kk.Objektspeicher00Info[i] = i % 3;
            kk.ObjektMarke[2][i] = 99;
            kk.ObjektX[10][i] = 5 * i;
            kk.ObjektY[10][i] = 700 - 3 * i;
        }
        kk.ObjektAnzahl[3] = 12;
        for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i) {
            kk.SchussZukunftX[i] = 6 * i;
            kk.SchussZukunftY[i] = 2 * i;
        }
    }
};

TEST_F(OverlayTest, AllFlagsOffLeaveThePictureUnchanged) {
    // The same picture fields, with and without everything only overlays read.
    Fuellen(k());
    Eintrag(0, 512, 383);
    Eintrag(1, 300, 300, 1, 15);
    RadarKopie ohneOverlayDaten = k();
    RadarKopie& o = ohneOverlayDaten;
    o.SchiffRichtungIndex = 0;
    o.SchiffRichtungKalibrierfeuerX = 0;
    o.ZielObjektID = 0;
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        o.Objektspeicher00Info[i] = o.ObjektMarke[2][i] = 0;
        o.ObjektX[10][i] = o.ObjektY[10][i] = 0;
    }
    o.ObjektAnzahl[3] = 0;
    for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i) o.SchussZukunftX[i] = o.SchussZukunftY[i] = 0;
    EXPECT_EQ(Zeichnen(o), Zeichnen(k()));
}

TEST_F(OverlayTest, EachFlagShowsItsLayer) {
    Fuellen(k());
    Eintrag(0, 512, 383);
    const QImage basis = Zeichnen();
    bool RadarbildMaler::*flags[] = {&RadarbildMaler::ZeigeRadarStatus,        &RadarbildMaler::ZeigeObjektbewegung,
                                     &RadarbildMaler::ZeigeObjektspeicher,     &RadarbildMaler::ZeigeSchussZukunft,
                                     &RadarbildMaler::ZeigeSchussZukunftListe, &RadarbildMaler::ZeigeHilfe};
    for (auto flag : flags) {
        maler.*flag = true;
        EXPECT_NE(Zeichnen(), basis);
        maler.*flag = false;
    }
    // ZeigeObjektIDs and ZeigeObjektvektoren belong to the objects, not to the overlays.
    EXPECT_EQ(Zeichnen(), basis);
}

TEST_F(OverlayTest, TrajectoryDotsAndRangeCircle) {
    Fuellen(k());  // window ship at (512, 383)
    maler.ZeigeSchussZukunft = true;
    const QImage b = Zeichnen();
    // Dot k sits in the box (sx + X[k], sy + Y[k], 2, 2): a plus around its middle.
    for (int i : {10, 40, 69}) {
        const int mx = 512 + 6 * i + 1, my = 383 + 2 * i + 1;
        if (mx > 1030) continue;
        EXPECT_PIXEL(b, mx, my, F::Dunkelgruen);
        EXPECT_PIXEL(b, mx - 1, my, F::Dunkelgruen);
        EXPECT_PIXEL(b, mx, my + 1, F::Dunkelgruen);
    }
    // Range circle, radius 558: its box runs from 512 - 558 to 512 + 558 across
    // and from 383 - 558 to 383 + 558 down, so only arcs cross the window.
    // Where it meets the row y = 0: x = 512.5 +- sqrt(558^2 - 383.5^2) ~ 107.2 / 917.8.
    int treffer = 0;
    for (int x = 100; x <= 115; ++x) treffer += b.pixel(x, 1) == F::Dunkelgruen.rgb();
    for (int x = 910; x <= 925; ++x) treffer += b.pixel(x, 1) == F::Dunkelgruen.rgb();
    EXPECT_GE(treffer, 2);
    EXPECT_EQ(Zaehle(b, F::Dunkelgruen, 300, 1, 700, 1), 0);
}

TEST_F(OverlayTest, HelpBoxHidesWhatLiesUnderIt) {
    Fuellen(k());
    Eintrag(1, 540, 280, 1, 0);   // an asteroid inside the box
    Eintrag(1, 690, 200, 1, 15);  // one across its right border
    maler.ZeigeObjektbewegung = true;
    maler.ZeigeObjektspeicher = true;
    maler.ZeigeRadarStatus = true;
    const QImage ohneHilfe = Zeichnen();
    maler.ZeigeHilfe = true;
    const QImage b = Zeichnen();

    auto nurGrau = [](const QImage& bild) {  // white text on black only: no colour
        int bunt = 0;
        for (int y = 131; y <= 429; ++y)
            for (int x = 391; x <= 689; ++x) {
                const QRgb p = bild.pixel(x, y);
                bunt += !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            }
        return bunt;
    };
    EXPECT_GT(nurGrau(ohneHilfe), 100);  // yellow circle, azure movement table
    EXPECT_EQ(nurGrau(b), 0);
    // Red outline from (390, 130) to (690, 430).
    for (auto [x, y] :
         {std::pair{390, 130}, {690, 130}, {390, 430}, {690, 430}, {540, 130}, {540, 430}, {390, 280}, {690, 280}})
        EXPECT_PIXEL(b, x, y, F::Rot);
    EXPECT_PIXEL(b, 391, 131, F::Schwarz);
    EXPECT_PIXEL(b, 540 - 37, 280, F::Schwarz);  // the asteroid's left edge, hidden
    EXPECT_PIXEL(b, 690 + 19, 200, F::Gelb);     // the other's right edge, outside: still there
    // The help text is on it, white.
    int hell = 0;
    for (int y = 150; y < 300; ++y)
        for (int x = 410; x < 600; ++x) hell += qGray(b.pixel(x, y)) > 128;
    EXPECT_GT(hell, 300);
}
