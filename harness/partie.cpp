/*
 * Builds the player, model and frame, and runs the plain pass through the template with a callback
 * that does nothing.
 */
#include "harness/partie.h"

namespace durchlauf {

Partie::Partie(std::uint64_t seed, const Strategie& strategie, std::FILE* ausgabe)
    : spieler_(durchlauf::Spieler(strategie, ausgabe)),
      spiel_(std::make_unique<sim::Spiel>(seed)),
      frame_(std::make_unique<FramePacket>()) {}

void Partie::Durchlauf(std::int32_t verloren) {
    Durchlauf(verloren, [](const FramePacket&) {});
}

}  // namespace durchlauf
