// The game view: what VektorBild draws from a display list, off-screen into
// an image of the display's size, and the hand-over of frames to the window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

#include "screen/vector_words.h"
#include "sim/show.h"
#include "sim/spiel.h"

namespace {

using sim::VektorBild;
using sim::VektorStatistik;

void AppSicherstellen() {
    if (QGuiApplication::instance() != nullptr) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_sim";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

constexpr int HELL = 40;  // a pixel with a channel above this is lit

int Helligkeit(QRgb p) { return std::max({qRed(p), qGreen(p), qBlue(p)}); }

// A rectangle of the image in playfield coordinates (y upward), clipped.
struct Feld {
    int x0, y0, x1, y1;  // inclusive, playfield
};

class ShowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AppSicherstellen(); }

    void SetUp() override {
        frame = std::make_unique<FramePacket>();
        dl = std::make_unique<vram::DisplayList>(frame->vectorram);
        dl->Header(0xE0);
    }

    QImage Malen() {
        dl->End();
        return MalenOhneEnde();
    }
    QImage MalenOhneEnde() {
        QImage bild(VektorBild::BREITE, VektorBild::HOEHE, QImage::Format_RGB32);
        bild.fill(QColor(200, 0, 200));  // anything not painted shows
        QPainter p(&bild);
        st = VektorBild().Zeichnen(p, *frame);
        p.end();
        return bild;
    }

    // Lit pixels in the field.
    static int Licht(const QImage& b, Feld f) {
        int n = 0;
        for (int y = std::max(f.y0, 0); y <= std::min(f.y1, 767); ++y)
            for (int x = std::max(f.x0, 0); x <= std::min(f.x1, 1023); ++x)
                if (Helligkeit(b.pixel(x, 767 - y)) > HELL) ++n;
        return n;
    }
    static int Licht(const QImage& b) { return Licht(b, {0, 0, 1023, 767}); }
    static int Hellste(const QImage& b, Feld f) {
        int m = 0;
        for (int y = std::max(f.y0, 0); y <= std::min(f.y1, 767); ++y)
            for (int x = std::max(f.x0, 0); x <= std::min(f.x1, 1023); ++x)
                m = std::max(m, Helligkeit(b.pixel(x, 767 - y)));
        return m;
    }
    // The bounding box of the lit pixels.
    static Feld Umfang(const QImage& b) {
        Feld f{1024, 768, -1, -1};
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (Helligkeit(b.pixel(x, 767 - y)) > HELL) {
                    f.x0 = std::min(f.x0, x);
                    f.x1 = std::max(f.x1, x);
                    f.y0 = std::min(f.y0, y);
                    f.y1 = std::max(f.y1, y);
                }
        return f;
    }

    std::unique_ptr<FramePacket> frame;
    std::unique_ptr<vram::DisplayList> dl;
    VektorStatistik st;
};

// Every picture address the game calls draws its own shape: objects around
// the beam, characters in their cell above and right of it; the blank draws
// nothing. Nothing is drawn elsewhere, and the whole display is black but for
// the shape.
struct BildFall {
    const char* name;
    int adresse;
    bool zeichen;  // stands in a character cell instead of around the beam
    bool leer;     // draws nothing
};

std::vector<BildFall> AlleBilder() {
    namespace b = vram::bild;
    std::vector<BildFall> f = {{"asteroid1", b::ASTEROID[0], false, false},
                               {"asteroid2", b::ASTEROID[1], false, false},
                               {"asteroid3", b::ASTEROID[2], false, false},
                               {"asteroid4", b::ASTEROID[3], false, false},
                               {"saucer", b::UFO, false, false},
                               {"explosion1", b::PLATZHALTER[0], false, false},
                               {"explosion2", b::PLATZHALTER[1], false, false},
                               {"explosion3", b::PLATZHALTER[2], false, false},
                               {"explosion4", b::PLATZHALTER[3], false, false},
                               {"life", b::SYMBOL_SCHIFF, true, false}};
    static const char* const namen[36] = {"A", "B", "C",     "D", "E", "F", "G", "H", "I", "J", "K", "L",
                                          "M", "N", "O",     "P", "Q", "R", "S", "T", "U", "V", "W", "X",
                                          "Y", "Z", "blank", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (int i = 0; i < 36; ++i) f.push_back({namen[i], b::ZEICHEN[i], true, i == 26});
    return f;
}

TEST_F(ShowTest, JedeBildadresseZeichnetIhreForm) {
    for (const BildFall& fall : AlleBilder()) {
        SCOPED_TRACE(fall.name);
        SetUp();
        // Characters at the game's text scale (double size), objects at full size.
        const int skala = fall.zeichen ? 1 : 0;
        dl->Position(500, 400, skala);
        dl->Picture(fall.adresse);
        const QImage b = Malen();
        EXPECT_TRUE(st.gueltig);
        EXPECT_EQ(st.bilder, 1);
        EXPECT_TRUE(VektorBild::BildBekannt(fall.adresse));
        const Feld form = fall.zeichen ? Feld{496, 396, 520, 428} : Feld{460, 360, 540, 440};
        const int innen = Licht(b, form);
        if (fall.leer) {
            EXPECT_EQ(Licht(b), 0);
        } else {
            EXPECT_GT(innen, 20);
            EXPECT_EQ(Licht(b), innen) << "lit pixels outside the picture's box";
        }
        // The background is painted black everywhere away from the shape.
        EXPECT_EQ(b.pixel(10, 10), qRgb(0, 0, 0));
        EXPECT_EQ(b.pixel(1013, 757), qRgb(0, 0, 0));
    }
}

// No two characters look alike.
TEST_F(ShowTest, ZeichenSindVerschieden) {
    std::vector<QImage> bilder;
    for (int i = 0; i < 36; ++i) {
        SetUp();
        dl->Position(500, 400, 1);
        dl->Picture(vram::bild::ZEICHEN[i]);
        bilder.push_back(Malen());
    }
    for (int i = 0; i < 36; ++i)
        for (int j = i + 1; j < 36; ++j) EXPECT_NE(bilder[i], bilder[j]) << "characters " << i << " and " << j;
}

TEST_F(ShowTest, UnbekannteAdresseZeichnetNichts) {
    dl->Position(500, 400, 0);
    dl->Picture(0x123);
    dl->Picture(0x8F4);  // next to an asteroid's address
    const QImage b = Malen();
    EXPECT_EQ(st.bilder, 0);
    EXPECT_EQ(Licht(b), 0);
    EXPECT_FALSE(VektorBild::BildBekannt(0x123));
}

// Only frames with the marker 0xE0 or 0xE2 in word 0 are drawn; any other is
// a black screen.
TEST_F(ShowTest, FrameMarke) {
    for (const int kopf : {0xE0, 0xE2, 0xE1, 0x00, 0xFF}) {
        SetUp();
        dl->Header(static_cast<std::uint8_t>(kopf));
        dl->Position(300, 300, 0);
        dl->Picture(vram::bild::ASTEROID[0]);
        const QImage b = Malen();
        const bool gueltig = kopf == 0xE0 || kopf == 0xE2;
        EXPECT_EQ(st.gueltig, gueltig) << kopf;
        EXPECT_EQ(Licht(b) > 0, gueltig) << kopf;
        EXPECT_EQ(b.pixel(0, 0), qRgb(0, 0, 0)) << kopf;
    }
}

// A dot at playfield (x, y) lights window pixel (x, 767 - y): y grows upward.
// Position instructions below y 128 give negative playfield y, off the
// display's bottom.
TEST_F(ShowTest, PositionUndSpiegelung) {
    dl->Position(300, 100, 0);
    dl->LongVector(0, 0, 15);
    dl->PositionRaw(600, 40, 0);  // y = 40 - 128 = -88
    dl->LongVector(0, 0, 15);
    const QImage b = Malen();
    EXPECT_EQ(st.punkte, 2);
    EXPECT_GT(Helligkeit(b.pixel(300, 667)), 200);
    EXPECT_EQ(Helligkeit(b.pixel(300, 100)), 0);
    EXPECT_EQ(Licht(b), Licht(b, {294, 94, 306, 106}));
}

// Brighter intensities draw brighter lines; intensity 0 moves the beam dark.
TEST_F(ShowTest, IntensitaetIstHelligkeit) {
    const int stufen[] = {3, 6, 9, 12, 15};
    for (int i = 0; i < 5; ++i) {
        dl->Position(100 + 150 * i, 200, 0);
        dl->LongVector(0, 100, stufen[i]);
    }
    dl->Position(100, 500, 0);
    dl->LongVector(400, 0, 0);  // dark
    dl->LongVector(0, 0, 15);   // a dot where the dark move ended
    const QImage b = Malen();
    int vorher = 0;
    for (int i = 0; i < 5; ++i) {
        const int h = Hellste(b, {90 + 150 * i, 210, 110 + 150 * i, 290});
        EXPECT_GT(h, vorher) << "intensity " << stufen[i];
        vorher = h;
    }
    EXPECT_GT(vorher, 180);
    EXPECT_EQ(Licht(b, {120, 495, 480, 505}), 0);
    EXPECT_GT(Licht(b, {495, 495, 505, 505}), 0);
    EXPECT_LT(VektorBild::Farbe(7).value(), VektorBild::Farbe(8).value());
}

// The scale bits are a signed power of two; an asteroid drawn at 0, 15, 14
// and 1 spans about 72, 36, 18 and 144 display units; long vectors are scaled
// the same way.
TEST_F(ShowTest, SkalaIstZweierpotenz) {
    EXPECT_EQ(VektorBild::Faktor(0), 1.0);
    EXPECT_EQ(VektorBild::Faktor(1), 2.0);
    EXPECT_EQ(VektorBild::Faktor(7), 128.0);
    EXPECT_EQ(VektorBild::Faktor(8), 1.0 / 256);
    EXPECT_EQ(VektorBild::Faktor(14), 0.25);
    EXPECT_EQ(VektorBild::Faktor(15), 0.5);

    const struct {
        int skala;
        int breite;
    } faelle[] = {{0, 72}, {15, 36}, {14, 18}, {1, 144}};
    for (const auto& f : faelle) {
        SetUp();
        dl->Position(500, 400, f.skala);
        dl->Picture(vram::bild::ASTEROID[2]);
        const Feld u = Umfang(Malen());
        EXPECT_NEAR(u.x1 - u.x0, f.breite, 6) << "scale " << f.skala;
        EXPECT_NEAR(u.y1 - u.y0, f.breite, 6) << "scale " << f.skala;
        EXPECT_NEAR((u.x0 + u.x1) / 2.0, 500, 3) << "scale " << f.skala;
    }

    SetUp();
    dl->Position(100, 300, 15);
    dl->LongVector(200, 0, 15);  // 100 units at half size
    const QImage b = Malen();
    EXPECT_GT(Licht(b, {140, 298, 160, 302}), 0);
    EXPECT_EQ(Licht(b, {210, 290, 400, 310}), 0);
}

// Characters move the beam one cell (12 units times the scale) to the right;
// objects leave it where they were called.
TEST_F(ShowTest, StrahlNachBildern) {
    dl->Position(100, 300, 1);
    dl->Picture(vram::bild::ZEICHEN[26]);  // blank
    dl->Picture(vram::bild::ZEICHEN[26]);
    dl->LongVector(0, 0, 15);  // dot at 100 + 2 * 24
    dl->Position(600, 300, 0);
    dl->Picture(vram::bild::ASTEROID[0]);
    dl->LongVector(0, 0, 15);  // dot in the asteroid's middle
    const QImage b = Malen();
    EXPECT_GT(Helligkeit(b.pixel(148, 767 - 300)), 200);
    EXPECT_EQ(Licht(b, {90, 290, 140, 310}), 0);
    EXPECT_GT(Helligkeit(b.pixel(600, 767 - 300)), 200);
}

// The ship as the game draws it: long vectors from the position, a dark move
// to a corner and three lit edges.
TEST_F(ShowTest, SchiffAusLangenVektoren) {
    dl->Position(512, 384, 0);
    dl->LongVector(-10, 8, 0);
    dl->LongVector(22, -8, 12);
    dl->LongVector(-22, -8, 12);
    dl->LongVector(0, 16, 12);
    const QImage b = Malen();
    EXPECT_EQ(st.linien, 3);
    EXPECT_GT(Licht(b, {498, 372, 528, 396}), 30);
    EXPECT_EQ(Licht(b), Licht(b, {498, 372, 528, 396}));
}

// Short vectors: dx in bits 0..2 (sign bit 3), dy in bits 4..6 (sign bit 7),
// steps of 2 units, intensity in bits 8..11.
TEST_F(ShowTest, KurzerVektor) {
    dl->Position(400, 400, 0);
    dl->ShortVector(0xF00 | 0x07);         // 14 units to the right
    dl->ShortVector(0x000 | 0x80 | 0x70);  // 14 down, dark
    dl->LongVector(0, 0, 15);
    const QImage b = Malen();
    EXPECT_EQ(st.linien, 1);
    EXPECT_GT(Licht(b, {404, 399, 410, 401}), 0);
    EXPECT_GT(Helligkeit(b.pixel(414, 767 - 386)), 200);
    EXPECT_EQ(Licht(b, {395, 388, 405, 394}), 0);
}

// The walk stops at the end instruction; without one it stops at word 511 and
// reads nothing beyond the image, not even half of a two-word instruction.
TEST_F(ShowTest, EndeUndBildgrenze) {
    dl->Position(300, 300, 0);
    dl->End(13);
    dl->Picture(vram::bild::ASTEROID[0]);
    (void)MalenOhneEnde();
    EXPECT_EQ(st.bilder, 0);
    EXPECT_EQ(st.woerter, 4);

    SetUp();
    while (dl->Left() > 1) dl->ShortVector(0);
    dl->Word(0xA100);  // a position's first word in the last cell
    (void)MalenOhneEnde();
    EXPECT_EQ(st.woerter, 511);
}

// Random words after a valid marker: the beam may fly anywhere, the drawing
// stays within the image and ends.
TEST_F(ShowTest, ZufallsFrames) {
    std::mt19937 zufall(7);
    for (int n = 0; n < 200; ++n) {
        SetUp();
        for (int k = 2; k < 1024; ++k) frame->vectorram[k] = static_cast<std::uint8_t>(zufall());
        const QImage b = MalenOhneEnde();
        EXPECT_TRUE(st.gueltig);
        EXPECT_LE(st.woerter, 512);
        EXPECT_EQ(b.size(), QSize(1024, 768));
    }
}

// Frames of the game model: lit pixels at every object, and the picture
// changes from frame to frame as they move.
TEST_F(ShowTest, SpielFrames) {
    auto spiel = std::make_unique<sim::Spiel>(11);
    spiel->FeldLeeren();
    spiel->AsteroidSetzen(200, 200, 2 * sim::SUB, 0, 0, 0);
    spiel->AsteroidSetzen(700, 500, 0, -2 * sim::SUB, 1, 2);
    spiel->AsteroidSetzen(300, 550, sim::SUB, sim::SUB, 2, 3);
    spiel->UfoSetzen(800, 250, -sim::SUB, 0, 0);
    spiel->SchiffSetzen(512, 384);
    auto bildVon = [&] {
        spiel->Zeichnen(*frame);
        return MalenOhneEnde();
    };
    auto objekteSichtbar = [&](const QImage& b) {
        int n = 0;
        for (int i = 0; i < sim::MAX_EINTRAEGE; ++i) {
            const sim::Eintrag& e = spiel->Objekt(i);
            if (e.art == sim::Art::Frei) continue;
            const int x = e.x / sim::SUB, y = e.y / sim::SUB;
            EXPECT_GT(Licht(b, {x - 40, y - 40, x + 40, y + 40}), 10) << "object " << i << " at " << x << "," << y;
            ++n;
        }
        return n;
    };
    spiel->Schritt(0);
    const QImage a = bildVon();
    EXPECT_EQ(objekteSichtbar(a), 5);
    EXPECT_GT(Licht(a, {90, 725, 160, 760}), 20);  // the score "00"

    for (int i = 0; i < 10; ++i) spiel->Schritt(0);
    const QImage b = bildVon();
    EXPECT_EQ(objekteSichtbar(b), 5);
    int anders = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) anders += a.pixel(x, y) != b.pixel(x, y);
    EXPECT_GT(anders, 100);
    // The first asteroid moved 20 units to the right: its left edge with it.
    EXPECT_GT(Licht(a, {160, 180, 170, 220}), 0);
    EXPECT_EQ(Licht(b, {160, 180, 170, 220}), 0);
}

// The hand-over: nothing before the first frame; then the newest frame, once.
TEST(ShowBriefkasten, NeuesterFrameEinmal) {
    sim::FrameBriefkasten kasten;
    auto f = std::make_unique<FramePacket>();
    auto ziel = std::make_unique<FramePacket>();
    ziel->frameno = 77;
    EXPECT_EQ(kasten.Holen(*ziel, 0), 0u);
    EXPECT_EQ(ziel->frameno, 77);

    f->frameno = 1;
    kasten.FrameGemacht(*f);
    f->frameno = 2;
    kasten.FrameGemacht(*f);
    EXPECT_EQ(kasten.Holen(*ziel, 0), 2u);
    EXPECT_EQ(ziel->frameno, 2);
    ziel->frameno = 99;
    EXPECT_EQ(kasten.Holen(*ziel, 2), 2u);
    EXPECT_EQ(ziel->frameno, 99);  // not copied again
}

}  // namespace
