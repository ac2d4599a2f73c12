// The vector RAM interpreter on its busiest frames: the busiest the
// simulator draws, and a frame at every capacity limit.
#include <benchmark/benchmark.h>

#include "bench/umgebung.h"
#include "support/szenen.h"

namespace {

void Interpretieren(benchmark::State& state, const FramePacket& frame) {
    auto p = StummerSpieler();
    GameStatus game;
    for (auto _ : state) {
        p->InterpretScreen(frame, game);
        // The frame's counts are cleared by the tracking step, which is not
        // part of this measurement.
        p->Objektspeicher00Anzahl = 0;
        p->SchussSpeicher00Anzahl = 0;
        benchmark::DoNotOptimize(game.asteroid_count);
        benchmark::ClobberMemory();
    }
    state.counters["radar"] = p->ObjektRadarElement;
    state.counters["objekte"] = p->Objektspeicher00Zaehler;
    state.counters["schuesse"] = p->SchussSpeicher00Zaehler;
}

void BM_InterpretScreen_Kapazitaet(benchmark::State& state) {
    FramePacket frame{};
    KapazitaetsFrame(frame);
    Interpretieren(state, frame);
}
BENCHMARK(BM_InterpretScreen_Kapazitaet);

void BM_InterpretScreen_SimVoll(benchmark::State& state) {
    FramePacket frame{};
    if (!SimVollsterFrame(frame)) {
        state.SkipWithError("built without the game model");
        return;
    }
    Interpretieren(state, frame);
}
BENCHMARK(BM_InterpretScreen_SimVoll);

}  // namespace
