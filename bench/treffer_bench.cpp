// The hit test of one automatic pass: the plain loop over every slot, object
// step and shot frame against the fast form that TrefferMoeglich uses.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "aim/treffer.h"
#include "autopilot/player2.h"
#include "bench/umgebung.h"
#include "support/szenen.h"

namespace {

enum class Szene { KeinTreffer, TrefferOben, TrefferUnten };

// A ship in the middle heading 45 degrees and 26 moving asteroids of all
// sizes spread over the screen; the scene decides whether one of them lies
// on the path and in which slot.
void Aufbauen(Player2& p, Szene szene) {
    std::mt19937 zufall(7u);
    auto gleich = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    p.SchiffPositionX = 512;
    p.SchiffPositionY = 384;
    p.SchussZukunftBerechnen(p.SchiffPositionX, p.SchiffPositionY, 96);
    const std::int32_t groessen[] = {0, 15, 14};
    for (int i = 0; i < 26; ++i) {
        p.Objektspeicher01[i] = i + 1;
        p.Objektspeicher01_Groesse[i] = groessen[i % 3];
        p.ObjektPPF_X[i] = static_cast<float>(gleich(-10, 10) | 1);
        p.ObjektPPF_Y[i] = static_cast<float>(gleich(-10, 10) | 1);
        // Away from the path: the half of the screen behind the ship.
        p.Objektspeicher01_X[i] = gleich(0, 1023);
        p.Objektspeicher01_Y[i] = gleich(400, 767);
        if (p.TrefferMoeglich() != 999) --i;  // drew a hit: draw this slot again
    }
    const int slot = szene == Szene::TrefferOben ? 25 : 0;
    if (szene != Szene::KeinTreffer) {
        // On the path 30 frames out, moving across it.
        p.Objektspeicher01_X[slot] = p.SchiffPositionX + p.SchussZukunftX[30];
        p.Objektspeicher01_Y[slot] = p.SchiffPositionY - p.SchussZukunftY[30];
        p.Objektspeicher01_Groesse[slot] = 0;
    }
}

template <std::int32_t (*Test)(const Player2&)>
void BM_Treffer(benchmark::State& state) {
    Player2 p;
    Aufbauen(p, static_cast<Szene>(state.range(0)));
    const std::int32_t erwartet = TrefferMoeglichReferenz(p);
    for (auto _ : state) {
        const std::int32_t ergebnis = Test(p);
        benchmark::DoNotOptimize(ergebnis);
        if (ergebnis != erwartet) state.SkipWithError("fast and plain hit tests disagree");
    }
}

BENCHMARK_TEMPLATE(BM_Treffer, TrefferMoeglichReferenz)->Arg(0)->Arg(1)->Arg(2)->ArgName("szene");
BENCHMARK_TEMPLATE(BM_Treffer, TrefferMoeglichSchnell)->Arg(0)->Arg(1)->Arg(2)->ArgName("szene");

// The worst case: 54 moving objects of all hit scales whose tracks pass near
// the path, none hit, so nothing stops early. Eight scenes with headings
// round the circle and the ship at different places, one per iteration in
// turn. naehe 0: tracks 3 to 60 units beyond the hit distance; naehe 1: at
// the hit distance up to 3 units beyond it, the band where no bound decides.
template <std::int32_t (*Test)(const Player2&)>
void BM_TrefferSchlimmst(benchmark::State& state) {
    constexpr int SZENEN = 8;
    const Naehe naehe = state.range(0) == 0 ? Naehe::Nah : Naehe::Rand;
    std::unique_ptr<Player2> szenen[SZENEN];
    for (int s = 0; s < SZENEN; ++s) {
        szenen[s] = StummerSpieler();
        TrefferSzeneBauen(*szenen[s], 100u + static_cast<std::uint32_t>(s), 300 + 60 * s, 200 + 50 * s,
                          (13 + 32 * s) % 256, naehe);
        if (TrefferMoeglichReferenz(*szenen[s]) != 999) {
            state.SkipWithError("worst-case scene has a hit");
            return;
        }
    }
    int s = 0;
    for (auto _ : state) {
        const std::int32_t ergebnis = Test(*szenen[s]);
        benchmark::DoNotOptimize(ergebnis);
        if (ergebnis != 999) state.SkipWithError("hit in a scene without one");
        s = (s + 1) % SZENEN;
    }
}

BENCHMARK_TEMPLATE(BM_TrefferSchlimmst, TrefferMoeglichReferenz)->Arg(0)->Arg(1)->ArgName("naehe");
BENCHMARK_TEMPLATE(BM_TrefferSchlimmst, TrefferMoeglichSchnell)->Arg(0)->Arg(1)->ArgName("naehe");

}  // namespace
