// The fast hit test against the plain loop over every slot, object step and
// shot frame, on many random states, many of them built so that some pair
// lies exactly on, just inside or just outside the hit distance.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "aim/treffer.h"
#include "autopilot/player2.h"
#include "support/szenen.h"

namespace {

// A million states take some seconds in an optimised build; unoptimised or
// sanitised builds, where the plain loop is many times slower, check fewer.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr int ZUSTAENDE = 1000000;
constexpr int NAH_SZENEN = 1000;
#else
constexpr int ZUSTAENDE = 50000;
constexpr int NAH_SZENEN = 20;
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
    Player2 p;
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
        // Now and then a path that no heading gives, for the fast form's
        // bounds must hold for any path: bent, slow, or standing still.
        if (chance(4)) {
            const int art = gleich(0, 3);
            for (int l = 0; l < LEBENSDAUER_SCHUSS; ++l) {
                std::int32_t& zx = p.SchussZukunftX[l];
                std::int32_t& zy = p.SchussZukunftY[l];
                switch (art) {
                case 0:
                    zx += gleich(-20, 20);
                    zy += gleich(-20, 20);
                    break;
                case 1:
                    zx /= 4;
                    zy /= 4;
                    break;
                case 2:
                    zx /= 16;
                    zy /= 16;
                    break;
                default: zx = zy = 0; break;
                }
            }
        }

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

// The fast form's hardest states: every slot moving, its track beside the
// path, most of them within a few units of the hit distance. Each scene is
// shifted slot by slot by a few units many times over, which carries tracks
// across the hit distance both ways; now and then a slot loses its motion,
// is held (mark 99) or takes another scale.
TEST(TrefferVergleich, FastEqualsReferenceBesideThePath) {
    Player2 p;
    std::mt19937 zufall(4711u);
    auto gleich = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    constexpr int VARIANTEN = 40;

    int treffer = 0, fehlschlaege = 0, szenenOhneTreffer = 0;
    std::int32_t x[MAX_OBJEKTE], y[MAX_OBJEKTE], marke[MAX_OBJEKTE], groesse[MAX_OBJEKTE];
    float vx[MAX_OBJEKTE], vy[MAX_OBJEKTE];
    for (int n = 0; n < NAH_SZENEN; ++n) {
        const Naehe naehe = n % 3 == 0 ? Naehe::Nah : Naehe::Rand;
        TrefferSzeneBauen(p, static_cast<std::uint32_t>(n), gleich(0, 1023), gleich(0, 767), gleich(0, 255), naehe,
                          gleich(1, MAX_OBJEKTE - 1));
        // The scene as built has no hit.
        ASSERT_EQ(TrefferMoeglichReferenz(p), 999) << "scene " << n;
        ASSERT_EQ(TrefferMoeglichSchnell(p), 999) << "scene " << n;
        ++szenenOhneTreffer;
        for (int i = 0; i < MAX_OBJEKTE; ++i) {
            x[i] = p.Objektspeicher01_X[i];
            y[i] = p.Objektspeicher01_Y[i];
            marke[i] = p.Objektspeicher01[i];
            groesse[i] = p.Objektspeicher01_Groesse[i];
            vx[i] = p.ObjektPPF_X[i];
            vy[i] = p.ObjektPPF_Y[i];
        }
        for (int v = 0; v < VARIANTEN; ++v) {
            // Shift a few slots, or many: several hits in one state check
            // that the highest slot's mark is returned.
            const int prozent = std::array{2, 5, 20, 100}[static_cast<std::size_t>(gleich(0, 3))];
            const int weite = naehe == Naehe::Nah ? 12 : 3;
            for (int i = 0; i < MAX_OBJEKTE; ++i) {
                const bool schieben = gleich(0, 99) < prozent;
                p.Objektspeicher01_X[i] = x[i] + (schieben ? gleich(-weite, weite) : 0);
                p.Objektspeicher01_Y[i] = y[i] + (schieben ? gleich(-weite, weite) : 0);
                p.Objektspeicher01[i] = marke[i];
                p.Objektspeicher01_Groesse[i] = groesse[i];
                p.ObjektPPF_X[i] = vx[i];
                p.ObjektPPF_Y[i] = vy[i];
                if (marke[i] == 0) continue;
                switch (gleich(0, 60)) {
                case 0: p.ObjektPPF_X[i] = p.ObjektPPF_Y[i] = 0; break;
                case 1: p.Objektspeicher01[i] = 99; break;
                case 2: p.Objektspeicher01_Groesse[i] = groesse[i] == 0 ? 15 : 0; break;
                case 3: p.Objektspeicher01_Groesse[i] = 7; break;
                default: break;
                }
            }
            const std::int32_t referenz = TrefferMoeglichReferenz(p);
            const std::int32_t schnell = TrefferMoeglichSchnell(p);
            ASSERT_EQ(referenz, schnell) << "scene " << n << ", variant " << v;
            (referenz == 999 ? fehlschlaege : treffer) += 1;
        }
    }
    // Both answers must occur often, or the shifts test nothing.
    EXPECT_EQ(szenenOhneTreffer, NAH_SZENEN);
    EXPECT_GT(treffer, NAH_SZENEN * VARIANTEN / 10);
    EXPECT_GT(fehlschlaege, NAH_SZENEN * VARIANTEN / 10);
}

// Motion estimates the tracking never makes, but a state may hold: infinite,
// not a number, huge (only step 0 stays on the screen), the smallest
// denormal (the object stands still in effect). Slot 9 sits on the path at
// step 0 or one unit beside the hit distance; slot 2 is a sure hit.
TEST(TrefferVergleich, FastEqualsReferenceForExtremeMotion) {
    const float unendlich = std::numeric_limits<float>::infinity();
    const float werte[] = {unendlich,
                           -unendlich,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::max(),
                           -3e30f,
                           std::numeric_limits<float>::denorm_min(),
                           1.0f,
                           0.0f};
    Player2 p;
    int faelle = 0;
    for (const float vx : werte)
        for (const float vy : werte)
            for (const int beiseite : {0, 57})
                for (const bool zweiter : {false, true}) {
                    Leeren(p);
                    p.SchiffPositionX = 500;
                    p.SchiffPositionY = 400;
                    p.SchussZukunftBerechnen(500, 400, 0);  // x = 7, 15, ...; y = 0
                    p.Objektspeicher01[9] = 12;
                    p.Objektspeicher01_X[9] = 500 + p.SchussZukunftX[20];
                    p.Objektspeicher01_Y[9] = 400 - beiseite;
                    p.ObjektPPF_X[9] = vx;
                    p.ObjektPPF_Y[9] = vy;
                    if (zweiter) {
                        p.Objektspeicher01[2] = 5;
                        p.Objektspeicher01_X[2] = 520;
                        p.Objektspeicher01_Y[2] = 400;
                        p.ObjektPPF_X[2] = 1;
                    }
                    const std::int32_t referenz = TrefferMoeglichReferenz(p);
                    EXPECT_EQ(TrefferMoeglichSchnell(p), referenz)
                        << "vx " << vx << ", vy " << vy << ", beside " << beiseite << ", second " << zweiter;
                    ++faelle;
                }
    EXPECT_EQ(faelle, 8 * 8 * 2 * 2);
}

}  // namespace
