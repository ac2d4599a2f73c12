// Whole passes (DurchlaufAuswerten) with the strong decisions in place of the
// automatic ones: on a game that the strong decisions played against the
// simulator's game model, on the hardest frames of the hit test (54
// moving objects beside the path of a shot, every table full), and on the
// threatened ship, and with nothing in reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/umgebung.h"
#include "strategy/stark.h"
#include "support/szenen.h"
#ifdef VANDOR_MIT_SIM
#include "harness/partie.h"
#endif

namespace {

std::unique_ptr<Player2> StarkerSpieler(std::int32_t richtung = 0) {
    auto p = durchlauf::Spieler(Strategie::Stark());
    p->SchiffRichtungIndex = richtung;
    return p;
}

// The frames of a lockstep game in which the strong decisions chose the keys.
std::vector<FramePacket> StarkeSpielFolge(int anzahl) {
    std::vector<FramePacket> folge;
#ifdef VANDOR_MIT_SIM
    folge.resize(static_cast<std::size_t>(anzahl));
    durchlauf::Partie partie(1979u, Strategie::Stark());
    for (FramePacket& f : folge) {
        partie.Durchlauf();
        f = partie.Frame();
    }
#else
    static_cast<void>(anzahl);
#endif
    return folge;
}

// Every frame of the sequence in turn, after a warm-up round; the figure is
// the mean pass, and the counters give the median and the slowest pass of a
// round timed pass by pass. Counters, per pass: asteroids and saucers in generation 01,
// own shots in flight, and the share of passes that found a target.
// `kalibriert`: the heading counts as calibrated from the start, so that the
// target search runs in every pass (the hardest frames keep a calibration
// waiting, which would leave it out).
void StarkeDurchlaeufe(benchmark::State& state, std::vector<FramePacket> folge, std::int32_t richtung = 0,
                       bool kalibriert = false) {
    if (folge.empty()) {
        state.SkipWithError("built without the game model");
        return;
    }
    auto p = StarkerSpieler(richtung);
    if (kalibriert) p->SchiffRichtungKalibrieren = false;
    for (FramePacket& f : folge) Durchlauf(*p, f);
    std::size_t i = 0;
    for (auto _ : state) {
        Durchlauf(*p, folge[i]);
        if (++i == folge.size()) i = 0;
    }
    std::int64_t objekte = 0, imFlug = 0, ziel = 0;
    std::vector<double> zeiten;
    zeiten.reserve(folge.size());
    for (FramePacket& f : folge) {
        const auto start = std::chrono::steady_clock::now();
        Durchlauf(*p, f);
        zeiten.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        for (int s = 0; s < MAX_OBJEKTE; ++s)
            if (p->Objektspeicher01_Typ[s] >= 1 && p->Objektspeicher01_Typ[s] <= 5) ++objekte;
        imFlug += p->StarkesModul()->EigeneImFlug();
        if (p->StarkesModul()->Ziel() >= 0) ++ziel;
    }
    const double n = static_cast<double>(folge.size());
    state.counters["objekte"] = static_cast<double>(objekte) / n;
    state.counters["im_flug"] = static_cast<double>(imFlug) / n;
    state.counters["mit_ziel"] = static_cast<double>(ziel) / n;
    // One more round, each pass timed: its median and its slowest pass, in
    // microseconds (the mean is the benchmark's own figure).
    std::sort(zeiten.begin(), zeiten.end());
    state.counters["median_us"] = zeiten[zeiten.size() / 2];
    state.counters["schlechtester_us"] = zeiten.back();
}

void BM_Durchlauf_Stark_SimSpiel(benchmark::State& state) { StarkeDurchlaeufe(state, StarkeSpielFolge(20000)); }
BENCHMARK(BM_Durchlauf_Stark_SimSpiel);

void BM_Durchlauf_Stark_Schwer(benchmark::State& state) {
    StarkeDurchlaeufe(state, SchwereFolge(600), SCHWER_RICHTUNG, true);
}
BENCHMARK(BM_Durchlauf_Stark_Schwer);

// The threatened ship (54 asteroids closing on it from a ring), and the same
// with four own shots in flight, where the target choice also weighs the
// wait for a slot: the plan's hardest passes.
std::vector<FramePacket> BedrohteFolge(int anzahl, bool eigeneSchuesse) {
    std::vector<FramePacket> folge(static_cast<std::size_t>(anzahl));
    for (int i = 0; i < anzahl; ++i) BedrohterFrame(folge[static_cast<std::size_t>(i)], i, eigeneSchuesse);
    return folge;
}

void BM_Durchlauf_Stark_Bedroht(benchmark::State& state) {
    StarkeDurchlaeufe(state, BedrohteFolge(240, false), 0, true);
}
BENCHMARK(BM_Durchlauf_Stark_Bedroht);

void BM_Durchlauf_Stark_BedrohtVierImFlug(benchmark::State& state) {
    StarkeDurchlaeufe(state, BedrohteFolge(240, true), 0, true);
}
BENCHMARK(BM_Durchlauf_Stark_BedrohtVierImFlug);

// Nothing in reach: every target search and every hold search fails.
void BM_Durchlauf_Stark_Fern(benchmark::State& state) {
    std::vector<FramePacket> folge(240);
    for (int i = 0; i < 240; ++i) FernerFrame(folge[static_cast<std::size_t>(i)], i);
    StarkeDurchlaeufe(state, folge, 0, true);
}
BENCHMARK(BM_Durchlauf_Stark_Fern);

}  // namespace
