// The radar's copy is the state the calculation thread wrote: after passes of
// a simulated game, the copy that KopieLesen hands out equals the published
// fields of the working Player2 byte for byte. A field that publishing
// missed would show here as a difference, not as zeros on the radar.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "harness/partie.h"

namespace {

// The first byte where the two differ, or -1.
long ErsteAbweichung(const RadarKopie& a, const RadarKopie& b) {
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (std::size_t i = 0; i < sizeof(RadarKopie); ++i)
        if (x[i] != y[i]) return static_cast<long>(i);
    return -1;
}

}  // namespace

TEST(RadarKopie, CopyEqualsTheStateThePassesWrote) {
    auto partie = std::make_unique<durchlauf::Partie>(5);
    Player2* p = &partie->Spieler();
    auto k = std::make_unique<RadarKopie>();

    // What the compared copies held, so that the comparison is not one of
    // empty structs.
    int mitSchiff = 0, mitObjekten = 0, mitSchuessen = 0, mitBahn = 0, mitZiel = 0;
    for (int n = 1; n <= 3000; ++n) {
        // Lockstep, as vandor-sim plays it: this pass's keys step the game.
        partie->Durchlauf();
        if (n % 97 != 0) continue;

        p->KopieLesen(*k);
        const RadarKopie& arbeit = *p;
        SCOPED_TRACE("pass " + std::to_string(n));
        EXPECT_EQ(k->Durchlauf, static_cast<std::uint64_t>(n));
        EXPECT_EQ(ErsteAbweichung(*k, arbeit), -1) << "first differing byte offset in RadarKopie";
        mitSchiff += k->ObjektRadarElement > 0 && k->SchiffPositionX != 0;
        mitObjekten += k->ObjektAnzahl[1] > 0 && k->ObjektAnzahl[5] > 0;
        mitSchuessen += k->SchussAnzahl[1] > 0;
        bool bahn = false;
        for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i) bahn = bahn || k->SchussZukunftX[i] != 0;
        mitBahn += bahn;
        mitZiel += k->ZielObjektID >= 1 && k->ZielObjektID <= HOECHSTE_ZIELNUMMER;
    }
    EXPECT_GT(mitSchiff, 10);
    EXPECT_GT(mitObjekten, 10);
    EXPECT_GT(mitSchuessen, 5);
    EXPECT_GT(mitBahn, 10);
    EXPECT_GT(mitZiel, 0);
}
