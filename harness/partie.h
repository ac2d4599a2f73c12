// A Player2 paired with the simulator's game model, in this process, in the
// order the server keeps in a lockstep game: the key packet of a pass steps
// the model, the model draws, and that frame is the one the pass evaluates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "harness/durchlauf.h"
#include "sim/spiel.h"

namespace durchlauf {

class Partie {
public:
    // A fresh game of `seed` and a fresh Player2 deciding with `strategie`,
    // its diagnostics to `ausgabe`.
    explicit Partie(std::uint64_t seed, const Strategie& strategie = Strategie::Standard(),
                    std::FILE* ausgabe = Stumm());

    // One pass. The model steps with the keys the pass sends; `verloren`
    // frames are stepped first with the same keys and never arrive (frames
    // lost on the way, as the link check then reports).
    void Durchlauf(std::int32_t verloren = 0);
    // A pass like Durchlauf; `dazwischen(frame)` runs once the frame is
    // drawn and stamped, before the pass evaluates it (a manual key pressed
    // in that moment, a record of what went over the link).
    template <class Dazwischen>
    void Durchlauf(std::int32_t verloren, Dazwischen&& dazwischen) {
        durchlauf::Durchlauf(*spieler_, *frame_, [&](const KeysPacket& keys, FramePacket& frame) {
            for (std::int32_t k = 0; k < verloren; ++k) spiel_->Schritt(keys.keys);
            spiel_->Schritt(keys.keys);
            spiel_->Zeichnen(frame);
            Stempeln(*spieler_, frame, verloren);
            dazwischen(static_cast<const FramePacket&>(frame));
            return true;
        });
    }

    Player2& Spieler() { return *spieler_; }
    sim::Spiel& Spiel() { return *spiel_; }
    // The frame of the last pass.
    const FramePacket& Frame() const { return *frame_; }

private:
    std::unique_ptr<Player2> spieler_;
    std::unique_ptr<sim::Spiel> spiel_;
    std::unique_ptr<FramePacket> frame_;
};

}  // namespace durchlauf
