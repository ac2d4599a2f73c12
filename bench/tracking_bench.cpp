// The two tracking steps and the two motion estimates, on the memories a
// run of busy frames leaves.
//
// A tracking step consumes generation 00, so each iteration first lays the
// saved generation 00 back (a copy of about 1.2 KB, a few tens of ns, part
// of the figure); the step then lays the same list over the same slots as
// in the frame before, the state a steady game keeps.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/umgebung.h"
#include "support/szenen.h"

namespace {

struct Generation00 {
    std::int32_t marke[MAX_OBJEKTE], x[MAX_OBJEKTE], y[MAX_OBJEKTE], typ[MAX_OBJEKTE], groesse[MAX_OBJEKTE];
    std::int32_t anzahl, zaehler;
    std::int32_t schussMarke[MAX_SCHUESSE], schussX[MAX_SCHUESSE], schussY[MAX_SCHUESSE];
    bool vonSchiff[MAX_SCHUESSE];
    std::int32_t schussAnzahl, schussZaehler;

    void Sichern(const Player2& p) {
        std::memcpy(marke, p.ObjektMarke[0], sizeof marke);
        std::memcpy(x, p.ObjektX[0], sizeof x);
        std::memcpy(y, p.ObjektY[0], sizeof y);
        std::memcpy(typ, p.ObjektTyp[0], sizeof typ);
        std::memcpy(groesse, p.ObjektGroesse[0], sizeof groesse);
        anzahl = p.ObjektAnzahl[0];
        zaehler = p.Objektspeicher00Zaehler;
        std::memcpy(schussMarke, p.SchussMarke[0], sizeof schussMarke);
        std::memcpy(schussX, p.SchussX[0], sizeof schussX);
        std::memcpy(schussY, p.SchussY[0], sizeof schussY);
        std::memcpy(vonSchiff, p.SchussVonSchiff[0], sizeof vonSchiff);
        schussAnzahl = p.SchussAnzahl[0];
        schussZaehler = p.SchussSpeicher00Zaehler;
    }
    void ObjekteZurueck(Player2& p) const {
        std::memcpy(p.ObjektMarke[0], marke, sizeof marke);
        std::memcpy(p.ObjektX[0], x, sizeof x);
        std::memcpy(p.ObjektY[0], y, sizeof y);
        std::memcpy(p.ObjektTyp[0], typ, sizeof typ);
        std::memcpy(p.ObjektGroesse[0], groesse, sizeof groesse);
        p.ObjektAnzahl[0] = anzahl;
        p.Objektspeicher00Zaehler = zaehler;
    }
    void SchuesseZurueck(Player2& p) const {
        std::memcpy(p.SchussMarke[0], schussMarke, sizeof schussMarke);
        std::memcpy(p.SchussX[0], schussX, sizeof schussX);
        std::memcpy(p.SchussY[0], schussY, sizeof schussY);
        std::memcpy(p.SchussVonSchiff[0], vonSchiff, sizeof vonSchiff);
        p.SchussAnzahl[0] = schussAnzahl;
        p.SchussSpeicher00Zaehler = schussZaehler;
    }
};

// Runs the hardest frames for a while (all memories filled, every slot
// moving), then decodes one more frame and keeps its generation 00.
std::unique_ptr<Player2> Vorbereiten(Generation00& g00) {
    auto p = StummerSpieler(SCHWER_RICHTUNG);
    std::vector<FramePacket> folge = SchwereFolge(40);
    for (FramePacket& f : folge) Durchlauf(*p, f);
    GameStatus game;
    p->InterpretScreen(folge.back(), game);
    g00.Sichern(*p);
    return p;
}

void BM_PushObjektspeicher(benchmark::State& state) {
    Generation00 g00;
    auto p = Vorbereiten(g00);
    for (auto _ : state) {
        g00.ObjekteZurueck(*p);
        p->PushObjektspeicher();
        benchmark::ClobberMemory();
    }
    state.counters["slots"] = p->Objektspeicher01Anzahl;
}
BENCHMARK(BM_PushObjektspeicher);

void BM_PushSchussSpeicher(benchmark::State& state) {
    Generation00 g00;
    auto p = Vorbereiten(g00);
    for (auto _ : state) {
        g00.SchuesseZurueck(*p);
        p->PushSchussSpeicher();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PushSchussSpeicher);

void BM_Objektgeschwindigkeiten(benchmark::State& state) {
    Generation00 g00;
    auto p = Vorbereiten(g00);
    for (auto _ : state) {
        p->Objektgeschwindigkeiten();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Objektgeschwindigkeiten);

void BM_Schussgeschwindigkeiten(benchmark::State& state) {
    Generation00 g00;
    auto p = Vorbereiten(g00);
    for (auto _ : state) {
        p->Schussgeschwindigkeiten();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Schussgeschwindigkeiten);

}  // namespace
