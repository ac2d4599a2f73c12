// The bound of a seed: small runs whose bound is worked out by hand, the
// expected saucer, and the two rules of the game it takes its timing from,
// checked against the game model itself (the seed's first saucer pause, the
// frames from a wave's last hit to the next wave).
#include "sim/schranke.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "sim/spiel.h"

namespace {

constexpr std::int32_t NIE = 1000000;  // a saucer pause longer than every run here

struct Fall {
    const char* was;
    std::int64_t frames;
    std::int32_t erstePause, pause;
    std::int64_t punkte, ufoPunkte;
    std::int32_t begonnen, geraeumt, ufos, treffer;
    std::int64_t wellenFrames;
};

// One shot every 2 frames from frame 1, each a hit; a large asteroid's
// hits pay 20, 50, 100, 100, 50, 100, 100 (520). Wave 1 (4 large, 28 hits)
// takes frames 1 to 55; wave 2 (6 large, 42 hits) begins 106 frames later,
// at 161, and ends at 243; wave 3 (8, 56 hits) 349 to 459; wave 4 (10, 70
// hits) 565 to 703; wave 5 (11, 77 hits) 809 to 961; wave 6 begins at 1067.
// A saucer comes in the frame after its pause has run out and takes the next
// shot: 200 + 8 p points for a small chance of p = 25 + score / 250 %.
const Fall FAELLE[] = {
    {"one frame: one hit on a large asteroid", 1, NIE, NIE, 20, 0, 1, 0, 0, 1, 0},
    {"four hits: large, medium, two small", 7, NIE, NIE, 270, 0, 1, 0, 0, 4, 0},
    {"the second frame fires nothing", 2, NIE, NIE, 20, 0, 1, 0, 0, 1, 0},
    {"wave 1 cleared in frame 55", 55, NIE, NIE, 2080, 0, 1, 1, 0, 28, 55},
    {"the gap: nothing until frame 161", 160, NIE, NIE, 2080, 0, 1, 1, 0, 28, 55},
    {"wave 2 begins and is hit in frame 161", 161, NIE, NIE, 2100, 0, 2, 1, 0, 29, 55},
    {"five waves, 39 large asteroids", 961, NIE, NIE, 39 * 520, 0, 5, 5, 0, 273, 55 + 82 + 110 + 138 + 152},
    {"wave 6 not yet begun", 1066, NIE, NIE, 39 * 520, 0, 5, 5, 0, 273, 537},
    {"wave 6 begun", 1067, NIE, NIE, 39 * 520 + 20, 0, 6, 5, 0, 274, 537},
    // Pause 2: the timer reads 1 after frame 1, 0 after frame 2, the saucer
    // comes in frame 3 at 20 points (p = 25: 400) and takes its shot.
    {"a saucer in frame 3", 3, 2, NIE, 420, 400, 1, 0, 1, 2, 0},
    {"the medium asteroid after it", 5, 2, NIE, 470, 400, 1, 0, 1, 3, 0},
    // Then pause 3: frames 4, 5, 6 count down, the next comes in frame 7 at
    // 470 points (p = 26: 408).
    {"a second saucer in frame 7", 7, 2, 3, 878, 808, 1, 0, 2, 4, 0},
    // Pause 1: the saucer comes in frame 2, just after a shot; it takes the
    // shot of frame 3.
    {"a saucer waits a frame for the fire", 3, 1, NIE, 420, 400, 1, 0, 1, 2, 0},
    // Pause 100: the saucer comes in frame 101, in the gap after wave 1, at
    // 2,080 points (p = 33: 464).
    {"a saucer in the gap", 101, 100, NIE, 2544, 464, 1, 1, 1, 29, 55},
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.was; }

class SchrankeFall : public ::testing::TestWithParam<Fall> {};

TEST_P(SchrankeFall, IsWhatTheHandGives) {
    const Fall& f = GetParam();
    const sim::Schranke s = sim::SchrankeRechnen(f.frames, f.erstePause, f.pause);
    EXPECT_EQ(s.punkte, f.punkte);
    EXPECT_EQ(s.ufoPunkte, f.ufoPunkte);
    EXPECT_EQ(s.asteroidenPunkte, f.punkte - f.ufoPunkte);
    EXPECT_EQ(s.wellenBegonnen, f.begonnen);
    EXPECT_EQ(s.wellenGeraeumt, f.geraeumt);
    EXPECT_EQ(s.ufos, f.ufos);
    EXPECT_EQ(s.treffer, f.treffer);
    EXPECT_EQ(s.wellenFrames, f.wellenFrames);
}

INSTANTIATE_TEST_SUITE_P(Schranke, SchrankeFall, ::testing::ValuesIn(FAELLE),
                         [](const ::testing::TestParamInfo<Fall>& i) { return "Fall" + std::to_string(i.index); });

TEST(Schranke, TheSaucerIsWorthItsExpectedSize) {
    // 200 + 8 p for a small chance of p %: 25 % at 0 points, one point more
    // every 250, at most 95 % (from 17,500 points on).
    const std::pair<std::int64_t, std::int64_t> faelle[] = {{0, 400},     {249, 400},   {250, 408},
                                                            {17249, 944}, {17500, 960}, {1000000, 960}};
    for (const auto& [punkte, wert] : faelle) EXPECT_EQ(sim::UfoErwartung(punkte), wert) << punkte;
}

TEST(Schranke, AFullRunLiesBetweenTheMeanAndTheShortestTimer) {
    // 18,000 frames: about 71 waves at the fire cadence, every one cleared
    // but the last, and a saucer every 661 frames or so at the mean pause.
    const sim::Schranke mittel = sim::SchrankeDesSeeds(101, 18000);
    const sim::Schranke hoechst = sim::HoechsteSchranke(101, 18000);
    EXPECT_GE(mittel.wellenBegonnen, 60);
    EXPECT_LE(mittel.wellenBegonnen, 75);
    EXPECT_GE(mittel.wellenGeraeumt, mittel.wellenBegonnen - 1);
    EXPECT_GE(mittel.ufos, 18000 / (sim::UFO_PAUSE_MITTEL + 2) - 1);
    EXPECT_LE(mittel.ufos, 18000 / sim::UFO_PAUSE_MIN);
    EXPECT_GT(hoechst.ufos, mittel.ufos);
    EXPECT_GT(hoechst.punkte, mittel.punkte);
    // Every shot a hit, one every 2 frames at most.
    EXPECT_LE(mittel.treffer, 9000);
}

// The seed's first pause is the game's: with no key pressed the first saucer
// of the seed comes in the frame after it has run out.
TEST(Schranke, TheFirstSaucerPauseIsTheGames) {
    for (const std::uint64_t seed : {1ULL, 101ULL, 102ULL, 120ULL, 4711ULL}) {
        sim::Spiel spiel(seed);
        const std::int32_t pause = sim::ErsteUfoPause(seed);
        ASSERT_GE(pause, sim::UFO_PAUSE_MIN);
        ASSERT_LE(pause, sim::UFO_PAUSE_MAX);
        std::int64_t frame = 0;
        while (spiel.Bilanz().ufosErschienen == 0 && frame < sim::UFO_PAUSE_MAX + 10) {
            spiel.Schritt(0);
            ++frame;
        }
        EXPECT_EQ(frame, pause + 1) << "seed " << seed;
    }
}

// The next wave begins 106 frames after the last asteroid's hit, as the
// bound counts: a small asteroid four shot steps ahead of the ship, one shot.
TEST(Schranke, TheNextWaveBegins106FramesAfterTheLastHit) {
    sim::Spiel spiel(7);
    spiel.FeldLeeren();
    spiel.SchiffSetzen(512, 384);
    const std::int32_t dx = 4 * spiel.SchussAchtelX(0) / 8, dy = 4 * spiel.SchussAchtelY(0) / 8;
    ASSERT_GE(spiel.AsteroidSetzen(512 + dx, 384 + dy, 0, 0, 2, 0), 0);
    spiel.WellenZulassen(true);
    const std::int32_t begonnen = spiel.Bilanz().wellenBegonnen;
    std::int64_t treffer = 0;
    for (std::int64_t f = 1; f <= 400 && spiel.Bilanz().wellenBegonnen == begonnen; ++f) {
        spiel.Schritt(f == 1 ? sim::TASTE_FEUER : 0);
        if (treffer == 0 && spiel.Bilanz().treffer == 1) treffer = f;
        if (spiel.Bilanz().wellenBegonnen != begonnen) {
            ASSERT_GT(treffer, 0);
            EXPECT_EQ(f - treffer, 106);
        }
    }
    EXPECT_EQ(spiel.Bilanz().wellenBegonnen, begonnen + 1);
}

}  // namespace
