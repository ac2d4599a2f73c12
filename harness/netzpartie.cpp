/*
 * Builds the player, model, network and two frame buffers of one game, and copies arrived frames
 * out of the network.
 */
#include "harness/netzpartie.h"

namespace durchlauf {

NetzPartie::NetzPartie(std::uint64_t seed, const sim::NetzEinstellung& netz, const Strategie& strategie,
                       std::FILE* ausgabe)
    : spieler_(durchlauf::Spieler(strategie, ausgabe)),
      spiel_(std::make_unique<sim::Spiel>(seed)),
      netz_(std::make_unique<sim::Netz>(seed, netz)),
      frame_(std::make_unique<FramePacket>()),
      gemachtesFrame_(std::make_unique<FramePacket>()) {}

bool NetzPartie::FrameAbholen(FramePacket& frame) {
    // Asks for arrivals up to jetzt_; without one, the caller's frame stays unchanged.
    const FramePacket* f = netz_->FrameAbholen(jetzt_);
    if (f == nullptr) return false;
    frame = *f;
    return true;
}

}  // namespace durchlauf
