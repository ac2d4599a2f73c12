// One radar picture with every overlay on, as the window draws it every
// 31 ms: take the newest copy, open a painter on the off-screen image of
// the window's client size (1033 x 796) and draw. Headless: the toolkit's
// offscreen platform, unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "bench/umgebung.h"
#include "radar/radarbild_maler.h"
#include "support/szenen.h"

namespace {

constexpr int BREITE = 1033, HOEHE = 796;

void ToolkitSicherstellen() {
    if (QGuiApplication::instance() != nullptr) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vandor_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

void Zeichnen(benchmark::State& state, std::vector<FramePacket> folge, std::int32_t richtung = 0) {
    if (folge.empty()) {
        state.SkipWithError("built without the game model");
        return;
    }
    ToolkitSicherstellen();
    auto p = StummerSpieler(richtung);
    for (FramePacket& f : folge) Durchlauf(*p, f);

    RadarbildMaler maler;
    maler.Fehlerausgabe = nullptr;
    maler.ZeigeHilfe = maler.ZeigeObjektspeicher = maler.ZeigeRadarStatus = maler.ZeigeObjektbewegung = true;
    maler.ZeigeObjektIDs = maler.ZeigeObjektvektoren = maler.ZeigeSchussZukunft = maler.ZeigeSchussZukunftListe = true;
    QImage bild(BREITE, HOEHE, QImage::Format_RGB32);
    RadarKopie kopie;
    {
        // The first picture loads the fonts.
        p->KopieLesen(kopie);
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, kopie, BREITE, HOEHE);
    }
    for (auto _ : state) {
        p->KopieLesen(kopie);
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, kopie, BREITE, HOEHE);
        g.end();
        benchmark::DoNotOptimize(bild.constBits());
    }
    state.counters["radar"] = kopie.ObjektRadarElement;
}

// The hardest frames: a full radar list, mostly text, 54 objects with labels
// and vectors, and every table and list of the overlays.
void BM_RadarbildZeichnen_Schwer(benchmark::State& state) {
    std::vector<FramePacket> folge = SchwereFolge(40);
    Zeichnen(state, std::move(folge), SCHWER_RICHTUNG);
}
BENCHMARK(BM_RadarbildZeichnen_Schwer)->Unit(benchmark::kMicrosecond);

// A busy scene of the game.
void BM_RadarbildZeichnen_Voll(benchmark::State& state) { Zeichnen(state, VolleSzeneFolge(40)); }
BENCHMARK(BM_RadarbildZeichnen_Voll)->Unit(benchmark::kMicrosecond);

}  // namespace
