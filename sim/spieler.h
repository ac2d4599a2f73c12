// Players built into vandor-sim, as baselines for the autopilot: they press
// the keys themselves, so a game runs without a client, without a socket and
// as fast as the machine steps it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/zufall.h"

namespace sim {

// A built-in player: it presses the keys of the game, frame by frame.
class EingebauterSpieler {
public:
    virtual ~EingebauterSpieler() = default;
    // The keys of the next frame (bits TASTE_* of sim/spiel.h).
    virtual std::uint8_t Tasten() = 0;
};

// One built-in player of the list below.
struct SpielerEintrag {
    const char* name;  // on the command line (--player) and in the summary
    // A fresh player for a game of `seed`.
    std::unique_ptr<EingebauterSpieler> (*neu)(std::uint64_t seed);
};

// Every built-in player, in the order --help names them: "random" mashes the
// buttons, its keys drawn from the seed; "idle" never presses a key. A new
// player is one entry here (and its lines in vandor-sim --help).
extern const SpielerEintrag SPIELER[];
extern const std::size_t SPIELER_ANZAHL;
// The entry of that name, or nullptr.
const SpielerEintrag* SpielerAusName(const char* name);
// The names, comma-separated ("random, idle"), for messages.
std::string SpielerNamen();

// Someone mashing the buttons without looking closely. Each control is held
// for a stretch of frames and then changes, as hands on buttons do:
// - turning: stretches of 4 to 30 frames, left or right with 40 % each,
//   no turn with 20 %;
// - thrust: stretches of 3 to 40 frames, held in 30 % of them;
// - fire: tapped, held 1 to 4 frames, then let go 2 to 8 frames (fire acts
//   on the press, so about one shot every 8 frames);
// - hyperspace: a one-frame press with a chance of 1 in 900 per frame,
//   about once in 15 seconds of game time.
// Its own random stream from the seed: the same seed gives the same keys,
// and the game's random numbers are not touched.
class Zufallsspieler : public EingebauterSpieler {
public:
    explicit Zufallsspieler(std::uint64_t seed);
    std::uint8_t Tasten() override;

private:
    Zufall zufall_;
    std::int32_t drehenRest_ = 0;  // frames left of the current turning stretch
    std::uint8_t drehen_ = 0;      // TASTE_LINKS, TASTE_RECHTS or 0
    std::int32_t schubRest_ = 0;
    bool schub_ = false;
    std::int32_t feuerRest_ = 0;
    bool feuer_ = false;
};

}  // namespace sim
