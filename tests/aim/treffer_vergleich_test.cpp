// The fast hit test against the plain loop over every slot, object step and
// shot frame, on many random states, many of them built so that some pair
// lies exactly on, just inside or just outside the hit distance.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "aim/treffer.h"
#include "autopilot/player2.h"

namespace {

constexpr std::uint32_t KEIN_SOCKET = static_cast<std::uint32_t>(-1);
// A million states take some seconds in an optimised build; unoptimised or
// sanitised builds, where the plain loop is many times slower, check fewer.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr int ZUSTAENDE = 1000000;
#else
constexpr int ZUSTAENDE = 50000;
#endif

struct Versatz {
    std::int32_t a, b;
};

// All integer offsets (a, b) with a*a + b*b equal to d2.
std::vector<Versatz> VersaetzeMit(std::int32_t d2) {
    std::vector<Versatz> v;
    for (std::int32_t a = -60; a <= 60; ++a)
        for (std::int32_t b = -60; b <= 60; ++b)
            if (a * a + b * b == d2) v.push_back({a, b});
    return v;
}

void Leeren(Player2& p) {
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        p.Objektspeicher01[i] = 0;
        p.Objektspeicher01_X[i] = 0;
        p.Objektspeicher01_Y[i] = 0;
        p.Objektspeicher01_Groesse[i] = 0;
        p.ObjektPPF_X[i] = 0;
        p.ObjektPPF_Y[i] = 0;
    }
}

TEST(TrefferVergleich, FastEqualsReferenceOnRandomStates) {
    Player2 p(KEIN_SOCKET, 0);
    std::mt19937 zufall(20240611u);
    auto gleich = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    auto chance = [&](int prozent) { return gleich(0, 99) < prozent; };

    // Offsets on the hit distance of each scale and one unit either side.
    const std::int32_t groessen[] = {0, 15, 14};
    std::vector<Versatz> rand[3][3];
    for (int s = 0; s < 3; ++s)
        for (int e = 0; e < 3; ++e) {
            rand[s][e] = VersaetzeMit(TrefferGrenze(groessen[s]) - 1 + e);
            // 3199, 3200, 3201; 799, 800, 801; 163 has none, 164, 165.
        }

    int treffer = 0, fehlschlaege = 0, aufDerGrenze = 0;
    for (int n = 0; n < ZUSTAENDE; ++n) {
        Leeren(p);
        p.SchiffPositionX = gleich(0, 1023);
        p.SchiffPositionY = gleich(0, 767);
        p.SchussZukunftBerechnen(p.SchiffPositionX, p.SchiffPositionY, gleich(0, 255));

        const int aktive = gleich(0, 4);
        for (int j = 0; j < aktive; ++j) {
            const int slot = gleich(0, MAX_OBJEKTE - 1);
            p.Objektspeicher01[slot] = chance(10) ? 99 : gleich(1, 54);
            const int s = gleich(0, 2);
            p.Objektspeicher01_Groesse[slot] = chance(8) ? gleich(1, 13) : groessen[s];
            const bool ganz = chance(80);  // motion estimates are whole numbers; some are not, to test truncation
            const float vx = ganz ? static_cast<float>(gleich(-12, 12)) : static_cast<float>(gleich(-48, 48)) / 4.0f;
            const float vy = ganz ? static_cast<float>(gleich(-12, 12)) : static_cast<float>(gleich(-48, 48)) / 4.0f;
            p.ObjektPPF_X[slot] = vx;
            p.ObjektPPF_Y[slot] = vy;
            const int e = gleich(0, 2);
            if (chance(60) && !rand[s][e].empty()) {
                // Object step k meets shot frame l at the chosen offset.
                const int k = gleich(0, LEBENSDAUER_SCHUSS - 1), l = gleich(0, LEBENSDAUER_SCHUSS - 1);
                const Versatz v =
                    rand[s][e][static_cast<std::size_t>(gleich(0, static_cast<int>(rand[s][e].size()) - 1))];
                const std::int32_t xk = p.SchiffPositionX + p.SchussZukunftX[l] + v.a;
                const std::int32_t yk = p.SchiffPositionY - p.SchussZukunftY[l] - v.b;
                p.Objektspeicher01_X[slot] = xk - static_cast<std::int32_t>(vx * static_cast<float>(k));
                p.Objektspeicher01_Y[slot] = yk - static_cast<std::int32_t>(vy * static_cast<float>(k));
                if (ganz && e == 1) ++aufDerGrenze;
            } else {
                p.Objektspeicher01_X[slot] = p.SchiffPositionX + gleich(-600, 600);
                p.Objektspeicher01_Y[slot] = p.SchiffPositionY + gleich(-600, 600);
            }
        }
        // Slots that must be skipped: a mark without motion, motion without a mark.
        if (chance(30)) {
            const int slot = gleich(0, MAX_OBJEKTE - 1);
            if (p.ObjektPPF_X[slot] == 0 && p.ObjektPPF_Y[slot] == 0) {
                p.Objektspeicher01[slot] = gleich(1, 54);
                p.Objektspeicher01_X[slot] = p.SchiffPositionX + p.SchussZukunftX[10];
                p.Objektspeicher01_Y[slot] = p.SchiffPositionY - p.SchussZukunftY[10];
            }
        }
        if (chance(30)) {
            const int slot = gleich(0, MAX_OBJEKTE - 1);
            if (p.Objektspeicher01[slot] == 0) {
                p.ObjektPPF_X[slot] = 1;
                p.Objektspeicher01_X[slot] = p.SchiffPositionX + p.SchussZukunftX[10];
                p.Objektspeicher01_Y[slot] = p.SchiffPositionY - p.SchussZukunftY[10];
            }
        }

        const std::int32_t referenz = TrefferMoeglichReferenz(p);
        const std::int32_t schnell = TrefferMoeglichSchnell(p);
        if (referenz != schnell) {
            ADD_FAILURE() << "state " << n << ": reference " << referenz << ", fast " << schnell;
            break;
        }
        ASSERT_EQ(p.TrefferMoeglich(), schnell);
        (referenz == 999 ? fehlschlaege : treffer) += 1;
    }
    // The states must exercise both answers and the boundary.
    EXPECT_GT(treffer, ZUSTAENDE / 10);
    EXPECT_GT(fehlschlaege, ZUSTAENDE / 10);
    EXPECT_GT(aufDerGrenze, ZUSTAENDE / 20);
}

}  // namespace
