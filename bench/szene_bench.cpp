// The scene builder alone (SzenenBauer::Bauen, strategy/szene.h), on the
// memories that the passes of a game left, pass after pass: its cost per
// pass, beside the whole pass of durchlauf_bench.cpp and strategie_bench.cpp.
// On a lockstep game of the simulator, and on the hardest frames (54 moving
// objects, every table full), where matching the objects to their tracks
// costs most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>

#include "bench/umgebung.h"
#include "strategy/szene.h"
#include "support/szenen.h"

namespace {

// What one pass hands the builder.
struct Eingabe {
    RadarKopie bild;
    std::int32_t typ[MAX_OBJEKTE];
    std::int32_t groesse[MAX_OBJEKTE];
    std::uint8_t nummer;
    bool schiffDa;
};

// The builder's input of every pass of `folge`, as a Player2 deciding with
// the example module left it.
std::vector<Eingabe> Eingaben(std::vector<FramePacket> folge, std::int32_t richtung = 0) {
    std::vector<Eingabe> e(folge.size());
    Strategie s;
    if (!Strategie::NachName("nearest", s)) return {};
    auto p = durchlauf::Spieler(s);
    p->SchiffRichtungIndex = richtung;
    for (std::size_t i = 0; i < folge.size(); ++i) {
        Durchlauf(*p, folge[i]);
        e[i].bild = static_cast<const RadarKopie&>(*p);
        std::copy(std::begin(p->ObjektTyp[1]), std::end(p->ObjektTyp[1]), e[i].typ);
        std::copy(std::begin(p->ObjektGroesse[1]), std::end(p->ObjektGroesse[1]), e[i].groesse);
        e[i].nummer = folge[i].frameno;
        e[i].schiffDa = p->Zyklus.Game.ship_visible;
    }
    return e;
}

// Every pass in turn, after a warm-up round; the figure is the mean pass.
// Counters, per pass: objects and shots in the scene, objects whose velocity
// is known.
void Bauen(benchmark::State& state, const std::vector<Eingabe>& eingaben) {
    if (eingaben.empty()) {
        state.SkipWithError("built without the game model");
        return;
    }
    SzenenBauer bauer;
    Szene szene;
    for (const Eingabe& e : eingaben) bauer.Bauen(e.bild, e.typ, e.groesse, e.nummer, e.schiffDa, szene);
    std::size_t i = 0;
    for (auto _ : state) {
        const Eingabe& e = eingaben[i];
        bauer.Bauen(e.bild, e.typ, e.groesse, e.nummer, e.schiffDa, szene);
        benchmark::DoNotOptimize(szene);
        if (++i == eingaben.size()) i = 0;
    }
    std::int64_t objekte = 0, bekannt = 0, schuesse = 0;
    for (const Eingabe& e : eingaben) {
        bauer.Bauen(e.bild, e.typ, e.groesse, e.nummer, e.schiffDa, szene);
        objekte += szene.objekte;
        schuesse += szene.eigeneImFlug + szene.fremde;
        for (const SzenenObjekt& o : szene.objekt) bekannt += o.bekannt ? 1 : 0;
    }
    const double n = static_cast<double>(eingaben.size());
    state.counters["objekte"] = static_cast<double>(objekte) / n;
    state.counters["bekannt"] = static_cast<double>(bekannt) / n;
    state.counters["schuesse"] = static_cast<double>(schuesse) / n;
}

void BM_Szene_SimSpiel(benchmark::State& state) {
    static const std::vector<Eingabe> eingaben = Eingaben(SimSpielFolge(2000));
    Bauen(state, eingaben);
}
BENCHMARK(BM_Szene_SimSpiel);

void BM_Szene_Schwer(benchmark::State& state) {
    static const std::vector<Eingabe> eingaben = Eingaben(SchwereFolge(600), SCHWER_RICHTUNG);
    Bauen(state, eingaben);
}
BENCHMARK(BM_Szene_Schwer);

}  // namespace
