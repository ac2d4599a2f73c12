// Texts kept laid out from picture to picture: a picture is the same, pixel
// for pixel, as when every text is laid out anew, whether a text is seen for
// the first time, again in the same picture or again in a later one; and
// the cache stays within its limit.
#include <memory>
#include <random>

#include "radar_umgebung.h"

namespace {

// A copy full of texts: game characters in groups, objects and shots with
// labels and vectors, memories, a path; random, but the same for a seed.
std::unique_ptr<RadarKopie> VolleKopie(std::uint32_t seed) {
    auto k = std::make_unique<RadarKopie>();
    std::mt19937 zufall(seed);
    auto g = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    k->ObjektRadarElement = g(120, MAX_RADAROBJEKTE);
    for (int i = 0; i < k->ObjektRadarElement; ++i) {
        const bool text = g(0, 2) > 0;
        k->ObjektRadar[i] = text ? g(9, 45) : (g(0, 4) ? g(1, 6) : g(50, 53));
        k->ObjektRadarTyp[i] = text ? 9 : 1;
        k->ObjektRadarSkalierung[i] = g(0, 2) ? g(14, 15) : 0;
        // Characters mostly continue the group at the same position.
        const bool gruppe = text && i > 0 && g(0, 3) > 0;
        k->ObjektRadarX[i] = gruppe ? k->ObjektRadarX[i - 1] : g(0, 1023);
        k->ObjektRadarY[i] = gruppe ? k->ObjektRadarY[i - 1] : g(0, 767);
    }
    k->SchiffPositionX = g(100, 900);
    k->SchiffPositionY = g(100, 700);
    k->SchiffRichtungX = g(0, 1023);
    k->SchiffRichtungY = g(0, 767);
    k->SchiffRichtungIndex = g(0, 255);
    k->ZielObjektID = g(0, 999);
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        k->Objektspeicher00Info[i] = g(0, 99);
        k->ObjektMarke[1][i] = g(0, 2) ? g(1, 54) : 0;
        k->ObjektMarke[2][i] = g(0, 54);
        k->ObjektMarke[5][i] = g(0, 99);
        k->ObjektX[1][i] = g(0, 1023);
        k->ObjektY[1][i] = g(0, 767);
        k->ObjektX[10][i] = g(0, 1023);
        k->ObjektY[10][i] = g(0, 767);
        k->ObjektPPF_X[i] = static_cast<float>(g(-40, 40)) / 4.0f;
        k->ObjektPPF_Y[i] = static_cast<float>(g(-10, 10));
    }
    for (int i = 0; i < MAX_SCHUESSE; ++i) {
        k->SchussMarke[1][i] = g(0, 1) ? g(1, 6) : 0;
        k->SchussVonSchiff[1][i] = g(0, 1) == 1;
        k->SchussPPF_X[i] = static_cast<float>(g(-9, 9));
    }
    for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i) {
        k->SchussZukunftX[i] = g(-560, 560);
        k->SchussZukunftY[i] = g(-560, 560);
    }
    return k;
}

void AlleOverlays(RadarbildMaler& m) {
    m.ZeigeHilfe = m.ZeigeObjektspeicher = m.ZeigeRadarStatus = m.ZeigeObjektbewegung = true;
    m.ZeigeObjektIDs = m.ZeigeObjektvektoren = m.ZeigeSchussZukunft = m.ZeigeSchussZukunftListe = true;
}

QImage ZeichnenMit(RadarbildMaler& m, const RadarKopie& k, const RadarSchalter& schalter = {}) {
    QImage bild(1033, 796, QImage::Format_RGB32);  // the window's client area
    bild.fill(QColor(1, 2, 3));
    QPainter g(&bild);
    m.RadarbildZeichnen(g, k, schalter, bild.width(), bild.height());
    g.end();
    return bild;
}

}  // namespace

using TextSpeicherTest = RadarTest;

TEST_F(TextSpeicherTest, KeptTextsGiveTheSamePixelsAsTextsLaidOutAnew) {
    RadarbildMaler neu;
    neu.Fehlerausgabe = nullptr;
    neu.TexteBehalten = false;
    AlleOverlays(neu);
    AlleOverlays(maler);
    std::unique_ptr<RadarKopie> kopien[5];
    for (std::uint32_t s = 0; s < 5; ++s) kopien[s] = VolleKopie(s);

    // First sight, again in the next picture, again after one between, and
    // a run of new copies; the copies share many texts (marks, labels).
    int gleich = 0;
    for (const int i : {0, 0, 1, 0, 2, 3, 3, 4, 1, 1, 0}) {
        // The switches vary with the copy: the warning and the calibration lines.
        const RadarSchalter wechselnd{i % 2 == 0, i % 3 == 0, i % 2 == 1};
        const QImage erwartet = ZeichnenMit(neu, *kopien[i], wechselnd);
        const QImage bild = ZeichnenMit(maler, *kopien[i], wechselnd);
        EXPECT_TRUE(bild == erwartet) << "copy " << i;
        gleich += bild == erwartet;
    }
    EXPECT_EQ(gleich, 11);
    EXPECT_EQ(neu.BehalteneTexte(), 0u);
}

TEST_F(TextSpeicherTest, CacheStaysWithinItsLimitWhateverIsDrawn) {
    // Copies full of random numbers: some 300 new texts a picture, far more
    // than the limit over the run.
    AlleOverlays(maler);
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    constexpr std::size_t SCHRIFTEN = 2;  // Arial and Courier New
    constexpr auto GRENZE = static_cast<std::size_t>(RadarbildMaler::TEXTE_HOECHSTENS);
    std::size_t vorher = 0, gezeichnet = 0;
    for (std::uint32_t s = 0; s < 40; ++s) {
        texte.clear();
        ZeichnenMit(maler, *VolleKopie(100 + s));
        gezeichnet += texte.size();
        EXPECT_GT(maler.BehalteneTexte(), 0u);
        EXPECT_LE(maler.BehalteneTexte(), SCHRIFTEN * GRENZE + vorher + texte.size()) << "picture " << s;
        vorher = texte.size();
    }
    EXPECT_GT(gezeichnet, 3 * SCHRIFTEN * GRENZE);
}
