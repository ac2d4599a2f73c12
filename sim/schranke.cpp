// The bound of a seed, frame by frame, by the rules of sim/spiel.h.
//
// Each frame runs as Spiel::Schritt runs it: a wave due begins, the ship
// fires, the saucer timer counts down or a saucer comes, the shot hits. The
// player that earns the bound
// - fires on every frame it may (a press needs a frame without fire before
//   it: one shot every 2 frames), from the first frame on;
// - hits with every shot in the frame it is fired: the bound ignores the
//   flight of a shot, the four shots in flight and the turning and aiming
//   that real play costs (a player whose shots fly could at most have up to
//   four shots meet a new wave as it appears, some frames of each gap);
// - shoots a saucer whenever one is up (a saucer is worth more than any
//   asteroid, and the timer for the next one starts only when it is gone),
//   else the asteroids of the wave, each large one depth first: large,
//   medium, small, small, medium, small, small (20 + 2 x 50 + 4 x 100 = 520
//   points for 7 hits), so that its pieces always find room in the table and
//   a wave cut short by the end of the run pays the most for its hits;
// - never loses a life: the lives (3, one more every 10,000 points) never
//   run out, and ramming, which also scores, costs a life and at least the 76
//   frames before the ship returns, more than the hits it could replace.
// A wave of n large asteroids thus takes 7 n hits, the next begins 106 frames
// after the last hit (the explosion's 16 frames, then the 90 of the pause),
// and waves hold 4, 6, 8, 10, then 11 large asteroids.
//
// The saucers. The timer counts down only while no saucer is up and brings
// one in the frame after it reaches 0; destroying it draws the next pause,
// 420 to 900 frames. The seed's first pause is the first draw of its random
// stream, the same in every game of the seed. Every later draw comes from the
// same stream after draws that depend on the play (the pieces' directions,
// the saucer's course and shots), so no rule fixes it for the seed: the bound
// takes the draw's mean, 660 frames (HoechsteSchranke the shortest, 420). A
// saucer is small with the chance min(95 %, 25 % + score / 250 %) at the
// score of its arrival; the bound counts the expected points, 200 + 8 p for
// a chance of p %.
#include "sim/schranke.h"

#include "sim/spiel.h"
#include "sim/zufall.h"

namespace sim {

namespace {

// The points of a large asteroid's hits in depth-first order.
constexpr std::int32_t PUNKTE_IN_REIHE[7] = {PUNKTE_ASTEROID[0], PUNKTE_ASTEROID[1], PUNKTE_ASTEROID[2],
                                             PUNKTE_ASTEROID[2], PUNKTE_ASTEROID[1], PUNKTE_ASTEROID[2],
                                             PUNKTE_ASTEROID[2]};
constexpr int TREFFER_JE_ASTEROID = 7;
// Frames from a wave's last hit to the next wave: the last explosion, then
// the pause. The wave comes in the Zeitablauf of that frame, before the fire.
constexpr std::int64_t WELLEN_ABSTAND = EXPLOSION_DAUER + WELLEN_PAUSE;

}  // namespace

std::int64_t UfoErwartung(std::int64_t punkte) {
    std::int64_t klein = 25 + punkte / 250;
    if (klein > 95) klein = 95;
    return (klein * PUNKTE_UFO[1] + (100 - klein) * PUNKTE_UFO[0]) / 100;
}

Schranke SchrankeRechnen(std::int64_t frames, std::int32_t erstePause, std::int32_t pause) {
    Schranke r;
    // The wave under way: its large asteroids, the hits on it so far, its
    // start; the frame the next one begins (0: none due).
    std::int32_t welle = 1;
    std::int32_t trefferOffen = TREFFER_JE_ASTEROID * AsteroidenDerWelle(welle);
    std::int32_t trefferInWelle = 0;
    std::int64_t welleSeit = 0, naechsteWelle = 0;
    r.wellenBegonnen = 1;  // the first wave is there before the first frame
    std::int32_t ufoZeit = erstePause;
    bool ufoDa = false;
    std::int64_t ufoWert = 0;
    std::int64_t letzterSchuss = -2;  // fire is free in frame 1

    for (std::int64_t f = 1; f <= frames; ++f) {
        if (naechsteWelle == f) {
            ++welle;
            ++r.wellenBegonnen;
            trefferOffen = TREFFER_JE_ASTEROID * AsteroidenDerWelle(welle);
            trefferInWelle = 0;
            welleSeit = f;
            naechsteWelle = 0;
        }
        if (!ufoDa) {
            if (ufoZeit > 0) {
                --ufoZeit;
            } else {
                ufoDa = true;
                ufoWert = UfoErwartung(r.punkte);
            }
        }
        if (f - letzterSchuss < 2) continue;
        if (ufoDa) {
            ufoDa = false;
            ufoZeit = pause;
            ++r.ufos;
            r.ufoPunkte += ufoWert;
            r.punkte += ufoWert;
        } else if (trefferOffen > 0) {
            const std::int32_t p = PUNKTE_IN_REIHE[trefferInWelle % TREFFER_JE_ASTEROID];
            r.asteroidenPunkte += p;
            r.punkte += p;
            ++trefferInWelle;
            if (--trefferOffen == 0) {
                ++r.wellenGeraeumt;
                r.wellenFrames += f - welleSeit;
                naechsteWelle = f + WELLEN_ABSTAND;
            }
        } else {
            continue;  // nothing to shoot at
        }
        ++r.treffer;
        letzterSchuss = f;
    }
    return r;
}

std::int32_t ErsteUfoPause(std::uint64_t seed) {
    Zufall z(seed);
    return z.Bereich(UFO_PAUSE_MIN, UFO_PAUSE_MAX);
}

Schranke SchrankeDesSeeds(std::uint64_t seed, std::int64_t frames) {
    return SchrankeRechnen(frames, ErsteUfoPause(seed), UFO_PAUSE_MITTEL);
}

Schranke HoechsteSchranke(std::uint64_t seed, std::int64_t frames) {
    return SchrankeRechnen(frames, ErsteUfoPause(seed), UFO_PAUSE_MIN);
}

}  // namespace sim
