// The intercept (aim/abfang.h): the closest approach and the
// first contact on the wrapping playfield against plain loops over every
// frame, and the heading search on a table of cases, each checked against a
// search over every heading and every frame of the shot's life.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "aim/heading_table.h"
#include "autopilot/radar_kopie.h"
#include "aim/abfang.h"
#include "support/szenen.h"

namespace {

const double PI = 4.0 * std::atan(1.0);

const SchussTabelle& Tabelle() { return TestSchussTabelle(); }

// A small deterministic generator for the random cases.
struct Zufall {
    std::uint64_t s;
    double Wert(double von, double bis) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return von + (bis - von) * static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

double Abstand2(double dx, double dy) {
    dx = FaltenX(dx);
    dy = FaltenY(dy);
    return dx * dx + dy * dy;
}

TEST(Abfang, FaltenFoldsIntoHalfOpenRanges) {
    const double x[][2] = {{0, 0}, {511, 511}, {512, -512}, {-512, -512}, {-513, 511}, {1023, -1}, {2000, -48}};
    for (const auto& f : x) EXPECT_EQ(FaltenX(f[0]), f[1]) << f[0];
    const double y[][2] = {{383, 383}, {384, -384}, {-384, -384}, {-385, 383}, {767, -1}, {1000, 232}};
    for (const auto& f : y) EXPECT_EQ(FaltenY(f[0]), f[1]) << f[0];
}

TEST(Abfang, ShotTableFollowsTheHeadingAndTheSpeedFactors) {
    const SchussTabelle& t = Tabelle();
    // 0 degrees: to the right at 7.875; 90 degrees (index 192): down on the
    // display, so y falls, at 7.875; 180 (128): to the left at 8.0; 270 (64):
    // up at 8.0.
    EXPECT_NEAR(t.vx[0], 7.875, 1e-12);
    EXPECT_NEAR(t.vy[0], 0.0, 1e-12);
    EXPECT_NEAR(t.vx[192], 0.0, 1e-12);
    EXPECT_NEAR(t.vy[192], -7.875, 1e-12);
    EXPECT_NEAR(t.vx[128], -8.0, 1e-12);
    EXPECT_NEAR(t.vy[128], 0.0, 1e-12);
    EXPECT_NEAR(t.vx[64], 0.0, 1e-12);
    EXPECT_NEAR(t.vy[64], 8.0, 1e-12);
}

TEST(Abfang, ClosestApproachEqualsThePlainLoopWrapIncluded) {
    Zufall z{12345};
    for (int n = 0; n < 5000; ++n) {
        const double dx = z.Wert(-1500, 1500), dy = z.Wert(-1200, 1200);
        const double rvx = z.Wert(-11, 11), rvy = z.Wert(-11, 11);
        const int kVon = n % 3, kBis = LEBENSDAUER_SCHUSS;
        double bester = INFINITY;
        for (int k = kVon; k <= kBis; ++k) bester = std::fmin(bester, Abstand2(dx + k * rvx, dy + k * rvy));
        int k = -1;
        const double d2 = NaechsteNaeherung(dx, dy, rvx, rvy, kVon, kBis, k);
        ASSERT_NEAR(d2, bester, 1e-6 * (1 + bester)) << n;
        ASSERT_GE(k, kVon);
        ASSERT_LE(k, kBis);
        ASSERT_NEAR(Abstand2(dx + k * rvx, dy + k * rvy), d2, 1e-6 * (1 + d2)) << n;
    }
}

TEST(Abfang, FirstContactEqualsThePlainLoopWrapIncluded) {
    Zufall z{777};
    int beruehrt = 0;
    for (int n = 0; n < 5000; ++n) {
        // Offsets over the whole playfield and beyond, moving up to 6 units a
        // frame: about one in twenty touches within 60 frames.
        const double dx = z.Wert(-700, 700), dy = z.Wert(-500, 500);
        const double rvx = z.Wert(-6, 6), rvy = z.Wert(-6, 6);
        const double radius = z.Wert(20, 120);
        int erwartet = -1;
        for (int k = 0; k <= 60 && erwartet < 0; ++k)
            if (Abstand2(dx + k * rvx, dy + k * rvy) < radius * radius) erwartet = k;
        ASSERT_EQ(ErsteBeruehrung(dx, dy, rvx, rvy, radius, 60), erwartet) << n;
        if (erwartet >= 0) ++beruehrt;
    }
    EXPECT_GT(beruehrt, 150);  // the cases reach both answers
}

// The best solution by brute force: every heading within maxDrehung steps,
// every frame of the shot's life, distances folded frame by frame.
struct Referenz {
    bool gefunden = false;
    int zeit = 0;
};
Referenz Durchsuchen(const SchussTabelle& t, int index, const Bahn& s, const Bahn& o, double tol, int maxDrehung) {
    Referenz r;
    for (int d = -maxDrehung; d <= maxDrehung; ++d) {
        const int h = ((index + d) % 256 + 256) % 256;
        const int n = std::abs(d);
        for (int k = 1; k <= LEBENSDAUER_SCHUSS; ++k) {
            const double sx = s.x + n * s.vx + k * t.vx[h], sy = s.y + n * s.vy + k * t.vy[h];
            const double ox = o.x + (n + k) * o.vx, oy = o.y + (n + k) * o.vy;
            if (Abstand2(ox - sx, oy - sy) < tol * tol && (!r.gefunden || n + k < r.zeit)) {
                r.gefunden = true;
                r.zeit = n + k;
            }
        }
    }
    return r;
}

struct AbfangFall {
    const char* name;
    int index;
    Bahn schiff, ziel;
    double toleranz;
    bool gefunden;
    int richtung, drehung, flug;  // expected, where a case pins them (-1: any)
};

// Ship at (500, 400) unless a case says otherwise; positions and motion in
// playfield units (y upward) per frame.
const AbfangFall ABFANG_FAELLE[] = {
    // Straight ahead along 0 degrees, 200 units off: 25 frames at 7.875 (196.9).
    {"standing_still_ahead", 0, {500, 400, 0, 0}, {700, 400, 0, 0}, 5.0, true, 0, 0, 25},
    // Climbing toward the line of fire from 100 units below it: the shot
    // must lead it (see CrossingTargetIsLed).
    {"moving_across_the_path", 0, {500, 400, 0, 0}, {700, 300, 0, 2.0}, 5.0, true, -1, -1, -1},
    // 64 units to the right across the edge (x 1000 to 40): 8 frames.
    {"across_the_screen_edge", 0, {1000, 400, 0, 0}, {40, 400, 0, 0}, 5.0, true, 0, 0, 8},
    // The farthest point of the wrapping playfield, 634 units off, standing
    // still: beyond 70 frames of flight in every direction.
    {"out_of_reach", 0, {0, 0, 0, 0}, {508, 380, 0, 0}, 5.0, false, -1, -1, -1},
    // The ship drifts while it turns: still found, and met where the drift
    // leaves it.
    {"ship_drifting", 40, {300, 200, 1.5, -0.5}, {600, 380, -1.0, 0.5}, 5.0, true, -1, -1, -1},
};

class AbfangFaelle : public ::testing::TestWithParam<AbfangFall> {};

TEST_P(AbfangFaelle, SoonestMeetingAsThePlainSearchFindsIt) {
    const AbfangFall& f = GetParam();
    const SchussTabelle& t = Tabelle();
    Abfang a;
    const bool gefunden = AbfangSuchen(t, f.index, f.schiff, f.ziel, f.toleranz, 48, a);
    const Referenz r = Durchsuchen(t, f.index, f.schiff, f.ziel, f.toleranz, 48);
    ASSERT_EQ(gefunden, f.gefunden);
    ASSERT_EQ(r.gefunden, f.gefunden);
    if (!gefunden) return;
    EXPECT_EQ(a.zeit, r.zeit);
    EXPECT_EQ(a.zeit, std::abs(a.drehung) + a.flug);
    EXPECT_EQ(a.richtung, ((f.index + a.drehung) % 256 + 256) % 256);
    // The shot really meets the target in that frame of its flight.
    const int n = std::abs(a.drehung);
    const double sx = f.schiff.x + n * f.schiff.vx + a.flug * t.vx[a.richtung];
    const double sy = f.schiff.y + n * f.schiff.vy + a.flug * t.vy[a.richtung];
    const double ox = f.ziel.x + a.zeit * f.ziel.vx, oy = f.ziel.y + a.zeit * f.ziel.vy;
    EXPECT_NEAR(Abstand2(ox - sx, oy - sy), a.fehl2, 1e-6);
    EXPECT_LT(a.fehl2, f.toleranz * f.toleranz);
    if (f.richtung >= 0) {
        EXPECT_EQ(a.richtung, f.richtung);
    }
    if (f.drehung >= 0) {
        EXPECT_EQ(a.drehung, f.drehung);
    }
    if (f.flug >= 0) {
        EXPECT_EQ(a.flug, f.flug);
    }
}

INSTANTIATE_TEST_SUITE_P(Abfang, AbfangFaelle, ::testing::ValuesIn(ABFANG_FAELLE),
                         [](const ::testing::TestParamInfo<AbfangFall>& i) { return std::string(i.param.name); });

TEST(Abfang, CrossingTargetIsLed) {
    // The target of moving_across_the_path lies 200 to the right and 100
    // below the ship (slope -0.5) and climbs 2 units a frame. The soonest
    // shot goes down to the right, but less steeply than the line to where
    // the target is now: it aims where the target will be.
    Abfang a;
    ASSERT_TRUE(AbfangSuchen(Tabelle(), 0, {500, 400, 0, 0}, {700, 300, 0, 2.0}, 5.0, 48, a));
    const double vx = Tabelle().vx[a.richtung], vy = Tabelle().vy[a.richtung];
    EXPECT_GT(vx, 0.0);
    EXPECT_LT(vy, 0.0);
    EXPECT_GT(vy / vx, -0.5);
}

// Two headings that tie: a table in which every heading points away (180
// degrees) but 1 and 255, mirror images 10 degrees either side of the
// target straight ahead. Same time, same miss, one turn step each: the right
// turn (index up) wins.
TEST(Abfang, TieInTimeAndMissGoesToTheRightTurn) {
    SchussTabelle t;
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i) {
        t.vx[i] = -8.0;
        t.vy[i] = 0.0;
    }
    const double w = 10.0 * PI / 180.0;
    t.vx[1] = t.vx[255] = 8.0 * std::cos(w);
    t.vy[1] = 8.0 * std::sin(w);
    t.vy[255] = -8.0 * std::sin(w);
    // A large target 200 units ahead: both shots pass it 35 units off its
    // centre at the same frame.
    Abfang a;
    ASSERT_TRUE(AbfangSuchen(t, 0, {500, 400, 0, 0}, {700, 400, 0, 0}, 40.0, 48, a));
    EXPECT_EQ(a.richtung, 1);
    EXPECT_EQ(a.drehung, 1);
    // The same pair with the left one aimed a little better: the smaller miss
    // wins the tie in time.
    t.vy[255] = -8.0 * std::sin(9.0 * PI / 180.0);
    t.vx[255] = 8.0 * std::cos(9.0 * PI / 180.0);
    ASSERT_TRUE(AbfangSuchen(t, 0, {500, 400, 0, 0}, {700, 400, 0, 0}, 40.0, 48, a));
    EXPECT_EQ(a.richtung, 255);
    EXPECT_EQ(a.drehung, -1);
}

}  // namespace

namespace {

// Holding a heading until the target drifts into its line: on random
// courses of small targets far off, where no heading meets the target right
// after its turn, AbfangNachHalten finds what a loop over the same headings,
// every hold and every frame of the shot's life finds (the soonest meeting,
// then the fewer turn steps); and the shot it names, fired after its turn
// and hold, meets the target.
TEST(Abfang, HoldingAHeadingEqualsThePlainLoop) {
    const SchussTabelle& t = Tabelle();
    Zufall z{4242};
    constexpr int UMKREIS = 3, HALTEN = 10;
    constexpr double TOLERANZ = 5.0;
    int gefundenFaelle = 0, keinFall = 0;
    for (int fall = 0; fall < 3000; ++fall) {
        const Bahn schiff{z.Wert(0, 1024), z.Wert(0, 768), z.Wert(-1, 1), z.Wert(-1, 1)};
        const double w = z.Wert(0, 2 * PI), r = z.Wert(150, 500);
        const Bahn ziel{schiff.x + r * std::cos(w), schiff.y + r * std::sin(w), z.Wert(-2.5, 2.5), z.Wert(-2.5, 2.5)};
        const int index = static_cast<int>(z.Wert(0, SCHIFF_RICHTUNGEN));
        Abfang sofort;
        if (AbfangSuchen(t, index, schiff, ziel, TOLERANZ, 48, sofort)) continue;
        // By hand: the first hold along each heading of the window that meets it.
        const int mitte =
            RichtungDifferenz(index, RichtungZu(t, FaltenX(ziel.x - schiff.x), FaltenY(ziel.y - schiff.y), index));
        int besteZeit = -1, besteDrehung = 0;
        for (int d = mitte - UMKREIS; d <= mitte + UMKREIS; ++d) {
            if (std::abs(d) > 48) continue;
            const int h = ((index + d) % SCHIFF_RICHTUNGEN + SCHIFF_RICHTUNGEN) % SCHIFF_RICHTUNGEN;
            for (int n = std::abs(d) + 1; n <= std::abs(d) + HALTEN; ++n) {
                int treffK = -1;
                double naechster = TOLERANZ * TOLERANZ;
                for (int k = 1; k <= LEBENSDAUER_SCHUSS; ++k) {
                    const double d2 = Abstand2(ziel.x + (n + k) * ziel.vx - (schiff.x + n * schiff.vx + k * t.vx[h]),
                                               ziel.y + (n + k) * ziel.vy - (schiff.y + n * schiff.vy + k * t.vy[h]));
                    if (d2 < naechster) {
                        naechster = d2;
                        treffK = k;
                    }
                }
                if (treffK < 0) continue;
                const int zeit = n + treffK;
                if (besteZeit < 0 || zeit < besteZeit || (zeit == besteZeit && std::abs(d) < std::abs(besteDrehung))) {
                    besteZeit = zeit;
                    besteDrehung = d;
                }
                break;
            }
        }
        Abfang a;
        const bool gefunden = AbfangNachHalten(t, index, schiff, ziel, TOLERANZ, 48, UMKREIS, HALTEN, a);
        ASSERT_EQ(gefunden, besteZeit >= 0) << "case " << fall;
        if (!gefunden) {
            ++keinFall;
            continue;
        }
        ++gefundenFaelle;
        EXPECT_EQ(a.zeit, besteZeit) << "case " << fall;
        EXPECT_EQ(std::abs(a.drehung), std::abs(besteDrehung)) << "case " << fall;
        // Fired once turned and held: the ship and the target moved on by then.
        const int n = a.zeit - a.flug;
        EXPECT_GT(n, std::abs(a.drehung)) << "it holds at least a frame";
        EXPECT_EQ(TreffzeitEntlang(t, Bahn{schiff.x + n * schiff.vx, schiff.y + n * schiff.vy, 0, 0}, a.richtung,
                                   Bahn{ziel.x + n * ziel.vx, ziel.y + n * ziel.vy, ziel.vx, ziel.vy}, TOLERANZ),
                  a.flug)
            << "case " << fall;
    }
    EXPECT_GT(gefundenFaelle, 100) << "cases where a hold meets the target";
    EXPECT_GT(keinFall, 100) << "cases where none does";
}

// A shot fired now along a heading against a target on a random course:
// TreffzeitEntlang meets it exactly when some frame of the shot's life
// brings the shot within the tolerance of the target, the shot flying from
// the ship's place at the table's velocity, whatever the ship does.
TEST(Abfang, HitTimeAlongAHeadingEqualsThePlainLoop) {
    const SchussTabelle& t = Tabelle();
    Zufall z{777};
    int getroffen = 0;
    for (int n = 0; n < 4000; ++n) {
        const Bahn schiff{z.Wert(0, 1024), z.Wert(0, 768), z.Wert(-3, 3), z.Wert(-3, 3)};
        const Bahn ziel{schiff.x + z.Wert(-300, 300), schiff.y + z.Wert(-300, 300), z.Wert(-3, 3), z.Wert(-3, 3)};
        const int h = n % SCHIFF_RICHTUNGEN;
        const double tol = n % 2 == 0 ? TOLERANZ_GROSS : TOLERANZ_KLEIN;
        int bester = -1;
        double besterD2 = INFINITY;
        for (int k = 1; k <= LEBENSDAUER_SCHUSS; ++k) {
            const double d2 = Abstand2(ziel.x + k * ziel.vx - (schiff.x + k * t.vx[h]),
                                       ziel.y + k * ziel.vy - (schiff.y + k * t.vy[h]));
            if (d2 < besterD2) {
                besterD2 = d2;
                bester = k;
            }
        }
        const int k = TreffzeitEntlang(t, schiff, h, ziel, tol);
        if (besterD2 < tol * tol - 1e-6) {
            ASSERT_EQ(k, bester) << n;
            ++getroffen;
        } else if (besterD2 > tol * tol + 1e-6) {
            ASSERT_EQ(k, -1) << n;
        }
    }
    EXPECT_GT(getroffen, 100);
}

// The sizes by scale, named once: the large, medium and small asteroids, the
// large saucer drawn at the medium scale, the small one at the small scale;
// the contact with the ship adds its radius and the margin.
TEST(Abfang, SizesByScale) {
    const struct {
        std::int32_t skala;
        double radius, toleranz;
    } faelle[] = {{SKALA_GROSS, 37, 22}, {SKALA_MITTEL, 18, 11}, {SKALA_KLEIN, 9, 5}};
    for (const auto& f : faelle) {
        EXPECT_EQ(Radius(f.skala), f.radius) << f.skala;
        EXPECT_EQ(Toleranz(f.skala), f.toleranz) << f.skala;
        EXPECT_EQ(Kontaktradius(f.skala), f.radius + SCHIFF_RADIUS + RAND) << f.skala;
    }
}

}  // namespace
