// The built-in players of vandor-sim.
#include "sim/spieler.h"

#include <cstring>
#include <iterator>

#include "sim/spiel.h"

namespace sim {

namespace {

// The key mix of the random player; see sim/spieler.h.
constexpr std::int32_t DREHEN_MIN = 4, DREHEN_MAX = 30;  // frames per turning stretch
constexpr std::int32_t SCHUB_MIN = 3, SCHUB_MAX = 40;    // frames per thrust stretch
constexpr double SCHUB_ANTEIL = 0.30;                    // stretches with thrust held
constexpr std::int32_t FEUER_HALTEN_MIN = 1, FEUER_HALTEN_MAX = 4;
constexpr std::int32_t FEUER_LOS_MIN = 2, FEUER_LOS_MAX = 8;
constexpr double HYPERSPACE_CHANCE = 1.0 / 900.0;  // per frame
// A stream of its own, so that the player's draws never shift the game's.
constexpr std::uint64_t SPIELER_STROM = 0xB0771E5ULL;

}  // namespace

namespace {
class Untaetiger : public EingebauterSpieler {
public:
    std::uint8_t Tasten() override { return 0; }
};
}  // namespace

const SpielerEintrag SPIELER[] = {
    {"random",
     [](std::uint64_t seed) -> std::unique_ptr<EingebauterSpieler> { return std::make_unique<Zufallsspieler>(seed); }},
    {"idle", [](std::uint64_t) -> std::unique_ptr<EingebauterSpieler> { return std::make_unique<Untaetiger>(); }},
};
const std::size_t SPIELER_ANZAHL = std::size(SPIELER);

// The match is exact and case-sensitive, and name must not be null. The result points into
// SPIELER, so the caller must not free it.
const SpielerEintrag* SpielerAusName(const char* name) {
    for (const SpielerEintrag& e : SPIELER)
        if (std::strcmp(name, e.name) == 0) return &e;
    return nullptr;
}

std::string SpielerNamen() {
    std::string namen;
    for (const SpielerEintrag& e : SPIELER) namen += (namen.empty() ? "" : ", ") + std::string(e.name);
    return namen;
}

Zufallsspieler::Zufallsspieler(std::uint64_t seed) : zufall_(seed, SPIELER_STROM) {}

// All draws below come from one stream, so adding, dropping or reordering one changes the later
// keys of a given seed.
std::uint8_t Zufallsspieler::Tasten() {
    if (drehenRest_ == 0) {
        // The stretch includes this frame: a draw of 4 holds the turn for this call and the next
        // three.
        drehenRest_ = zufall_.Bereich(DREHEN_MIN, DREHEN_MAX);
        const std::int32_t w = zufall_.Bereich(0, 9);
        // Values 0 to 3 turn left, 4 to 7 right; 8 and 9 leave both keys up.
        drehen_ = w < 4 ? TASTE_LINKS : w < 8 ? TASTE_RECHTS : 0;
    }
    if (schubRest_ == 0) {
        schubRest_ = zufall_.Bereich(SCHUB_MIN, SCHUB_MAX);
        schub_ = zufall_.Chance(SCHUB_ANTEIL);
    }
    if (feuerRest_ == 0) {
        // Fire alternates instead of being drawn, and a release lasts at least 2 frames, so each
        // tap counts as a new press. With the rest at 0 and the flag false at the start, the first
        // call already presses fire.
        feuer_ = !feuer_;
        feuerRest_ = feuer_ ? zufall_.Bereich(FEUER_HALTEN_MIN, FEUER_HALTEN_MAX)
                            : zufall_.Bereich(FEUER_LOS_MIN, FEUER_LOS_MAX);
    }
    --drehenRest_;
    --schubRest_;
    --feuerRest_;
    std::uint8_t tasten = drehen_;
    if (schub_) tasten |= TASTE_SCHUB;
    if (feuer_) tasten |= TASTE_FEUER;
    // Drawn in every frame, whatever the stretches do; hits in two successive frames hold the key
    // and make only one press.
    if (zufall_.Chance(HYPERSPACE_CHANCE)) tasten |= TASTE_HYPERSPACE;
    return tasten;
}

}  // namespace sim
