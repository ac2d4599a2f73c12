// One radar picture with every overlay on, as the window draws it every
// 31 ms: open a painter on the off-screen image of the window's client size
// (1033 x 796) and draw a copy. Headless: the toolkit's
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

// Draws the copies of the last KOPIEN passes of the sequence in turn, one per
// iteration, so the texts change from picture to picture as in the window,
// where a picture shows the newest of about two passes.
void Zeichnen(benchmark::State& state, std::vector<FramePacket> folge, std::int32_t richtung = 0) {
    constexpr std::size_t KOPIEN = 64;
    if (folge.size() < KOPIEN) {
        state.SkipWithError("built without the game model");
        return;
    }
    ToolkitSicherstellen();
    auto p = StummerSpieler(richtung);
    std::vector<RadarKopie> kopien(KOPIEN);
    for (std::size_t i = 0; i < folge.size(); ++i) {
        Durchlauf(*p, folge[i]);
        if (i + KOPIEN >= folge.size()) p->KopieLesen(kopien[i + KOPIEN - folge.size()]);
    }

    const RadarSchalter schalter = p->SchalterLesen();
    RadarbildMaler maler;
    maler.Fehlerausgabe = nullptr;
    maler.ZeigeHilfe = maler.ZeigeObjektspeicher = maler.ZeigeRadarStatus = maler.ZeigeObjektbewegung = true;
    maler.ZeigeObjektIDs = maler.ZeigeObjektvektoren = maler.ZeigeSchussZukunft = maler.ZeigeSchussZukunftListe = true;
    QImage bild(BREITE, HOEHE, QImage::Format_RGB32);
    {
        // The first picture loads the fonts.
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, kopien.back(), schalter, BREITE, HOEHE);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        QPainter g(&bild);
        maler.RadarbildZeichnen(g, kopien[i], schalter, BREITE, HOEHE);
        g.end();
        benchmark::DoNotOptimize(bild.constBits());
        if (++i == KOPIEN) i = 0;
    }
    state.counters["radar"] = kopien.back().ObjektRadarElement;
}

// The hardest frames: a full radar list, mostly text, 54 objects with labels
// and vectors, and every table and list of the overlays.
void BM_RadarbildZeichnen_Schwer(benchmark::State& state) {
    std::vector<FramePacket> folge = SchwereFolge(120);
    Zeichnen(state, std::move(folge), SCHWER_RICHTUNG);
}
BENCHMARK(BM_RadarbildZeichnen_Schwer)->Unit(benchmark::kMicrosecond);

// The busiest frame of a game of the simulator.
void BM_RadarbildZeichnen_SimSpiel(benchmark::State& state) {
    std::size_t busiest = 0;
    std::vector<FramePacket> folge = SimSpielFolge(20000, &busiest);
    if (!folge.empty()) folge.resize(busiest + 1);
    Zeichnen(state, std::move(folge));
}
BENCHMARK(BM_RadarbildZeichnen_SimSpiel)->Unit(benchmark::kMicrosecond);

}  // namespace
