// One whole pass without the socket, from the decoded frame to the decided
// key packet and the published copy for the radar (DurchlaufAuswerten), on a
// sequence of frames played in turn; and the per-pass copy alone.
#include <benchmark/benchmark.h>

#include "bench/umgebung.h"
#include "support/szenen.h"

namespace {

// Every frame of the sequence once, then again from the start; the figure is
// the mean pass over the sequence. A warm-up round fills the memories first.
void Durchlaeufe(benchmark::State& state, std::vector<FramePacket> folge, std::int32_t richtung = 0) {
    if (folge.empty()) {
        state.SkipWithError("built without the game model");
        return;
    }
    auto p = StummerSpieler(richtung);
    for (FramePacket& f : folge) Durchlauf(*p, f);
    std::size_t i = 0;
    std::int64_t bewegt = 0, ohneZiel = 0;
    for (auto _ : state) {
        Durchlauf(*p, folge[i]);
        if (++i == folge.size()) i = 0;
    }
    // What the passes saw, for the reader of the figures: moving slots in
    // the hit test and passes whose hit test found nothing, over one more round.
    for (FramePacket& f : folge) {
        Durchlauf(*p, f);
        for (int s = 0; s < MAX_OBJEKTE; ++s)
            if (p->Objektspeicher01[s] != 0 && (p->ObjektPPF_X[s] != 0 || p->ObjektPPF_Y[s] != 0)) ++bewegt;
        if (p->ZielObjektID == 999) ++ohneZiel;
    }
    const double n = static_cast<double>(folge.size());
    state.counters["bewegt"] = static_cast<double>(bewegt) / n;
    state.counters["ohne_ziel"] = static_cast<double>(ohneZiel) / n;
}

// The hardest pass: a full display list, 54 moving objects beside the path
// of a shot and no hit, so the hit test examines all of them.
void BM_Durchlauf_Schwer(benchmark::State& state) { Durchlaeufe(state, SchwereFolge(600), SCHWER_RICHTUNG); }
BENCHMARK(BM_Durchlauf_Schwer);

// A game of the simulator as an autopilot received it, frame by frame.
void BM_Durchlauf_SimSpiel(benchmark::State& state) { Durchlaeufe(state, SimSpielFolge(20000)); }
BENCHMARK(BM_Durchlauf_SimSpiel);

// The per-pass copy for the radar alone, with a full radar list.
void BM_KopieVeroeffentlichen(benchmark::State& state) {
    auto p = StummerSpieler(SCHWER_RICHTUNG);
    std::vector<FramePacket> folge = SchwereFolge(20);
    for (FramePacket& f : folge) Durchlauf(*p, f);
    for (auto _ : state) {
        p->KopieVeroeffentlichen();
        benchmark::ClobberMemory();
    }
    state.counters["radar"] = p->ObjektRadarElement;
}
BENCHMARK(BM_KopieVeroeffentlichen);

}  // namespace
