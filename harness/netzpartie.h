// A Player2 and the simulator's game model in this process with the
// simulator's network between them (sim/netz.h): a whole game as vandor
// plays it against vandor-sim across that network, without sockets and
// without waiting.
//
// In frames the server's side does what vandor-sim --lockstep does with each
// key packet: the packet goes into the network, and the server makes frames,
// each with the keys due in it, until one comes out. In time it does what
// vandor-sim does in real time, on a clock of its own: a frame every 1/60 s,
// each with the keys of the newest packet that came out of the network
// before it, and the frames held by the network each for their own time.
// The client's side does what vandor's link does: a pass takes the newest of
// the frames that have come, reading past the older ones, and answers at
// once.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "harness/durchlauf.h"
#include "sim/netz.h"
#include "sim/spiel.h"

namespace durchlauf {

class NetzPartie {
public:
    // A fresh game of `seed` behind `netz`, and a fresh Player2 deciding
    // with `strategie`, its diagnostics to `ausgabe`. The network draws from
    // streams of `seed`, as the simulator's does.
    NetzPartie(std::uint64_t seed, const sim::NetzEinstellung& netz, const Strategie& strategie = Strategie::Standard(),
               std::FILE* ausgabe = Stumm());

    // One pass: its key packet goes into the network, the server makes
    // frames until one comes to the client, and the pass evaluates the newest
    // that has come. False when none came (every frame lost, for a long
    // while): the pass ends begun but not evaluated.
    bool Durchlauf() {
        return Durchlauf([](std::uint8_t, const FramePacket&) {});
    }
    // The same; `jeFrame(tasten, frame)` sees every frame the server makes,
    // once the model has stepped with `tasten` (the keys due in it, 0 for
    // none) and drawn `frame`, numbered and with its echo, before it enters
    // the network.
    template <class JeFrame>
    bool Durchlauf(JeFrame&& jeFrame) {
        return durchlauf::Durchlauf(*spieler_, *frame_, [&](const KeysPacket& keys, FramePacket& frame) {
            TastenAnkommen(keys);
            return netz_->Einstellung().inZeit ? WartenInZeit(frame, jeFrame) : WartenInFrames(frame, jeFrame);
        });
    }

    // The pieces of a pass, for a scripted link.
    // A key packet reaches the network now.
    void TastenAnkommen(const KeysPacket& keys) { netz_->TastenSenden(keys.keys, keys.ping, gemacht_, jetzt_); }
    // The server makes one frame with the keys due in it and hands it to the
    // network; true when a frame datagram came out of it (in time: entered
    // it).
    template <class JeFrame>
    bool FrameMachen(JeFrame&& jeFrame) {
        const std::uint8_t tasten = netz_->FaelligeTasten(gemacht_ + 1, jetzt_);
        spiel_->Schritt(tasten);
        ++gemacht_;
        spiel_->Zeichnen(*gemachtesFrame_);
        gemachtesFrame_->frameno = static_cast<std::uint8_t>(gemacht_);
        gemachtesFrame_->ping = netz_->Echo();
        jeFrame(tasten, static_cast<const FramePacket&>(*gemachtesFrame_));
        const sim::FrameWeg weg = netz_->FrameSenden(*gemachtesFrame_, jetzt_);
        return weg == sim::FrameWeg::Einmal || weg == sim::FrameWeg::Zweimal || weg == sim::FrameWeg::Buendel;
    }
    // In frames, as the server in lockstep does for one key packet: frames
    // until one comes out, at most as many as the server makes.
    template <class JeFrame>
    void FramesBisEinerKommt(JeFrame&& jeFrame) {
        for (int i = 0; i < MAX_ERSATZFRAMES; ++i)
            if (FrameMachen(jeFrame)) return;
    }
    // The oldest frame datagram that has come out of the network by now,
    // into `frame`; false when none has.
    bool FrameAbholen(FramePacket& frame);

    Player2& Spieler() { return *spieler_; }
    sim::Spiel& Spiel() { return *spiel_; }
    sim::Netz& Netz() { return *netz_; }
    // The frame of the last pass.
    const FramePacket& Frame() const { return *frame_; }
    std::int64_t Gemacht() const { return gemacht_; }  // frames the server has made
    std::int64_t Jetzt() const { return jetzt_; }      // in time: the clock, ns from the first frame

    // Frames the server makes for one key packet at most, when faults eat
    // them, as vandor-sim in lockstep.
    static constexpr int MAX_ERSATZFRAMES = 64;
    // In time: frames the server makes while a pass waits, at most (ten
    // seconds of game time; a network that loses everything).
    static constexpr int MAX_WARTEFRAMES = 600;

private:
    template <class JeFrame>
    bool WartenInFrames(FramePacket& frame, JeFrame& jeFrame) {
        FramesBisEinerKommt(jeFrame);
        bool da = false;
        while (FrameAbholen(frame)) da = true;
        return da;
    }
    // The clock runs to whatever comes first, the next frame's moment or the
    // next datagram's arrival, until a frame has come.
    template <class JeFrame>
    bool WartenInZeit(FramePacket& frame, JeFrame& jeFrame) {
        for (int i = 0; i <= MAX_WARTEFRAMES;) {
            bool da = false;
            while (FrameAbholen(frame)) da = true;
            if (da) return true;
            const std::int64_t takt = Takt(gemacht_ + 1);
            const std::int64_t ankunft = netz_->NaechsteAnkunft();
            if (ankunft <= takt) {
                jetzt_ = ankunft;
                continue;
            }
            jetzt_ = takt;
            FrameMachen(jeFrame);
            ++i;
        }
        return false;
    }
    // The moment frame n is made: the first at 0, then one every 1/60 s.
    static std::int64_t Takt(std::int64_t n) { return (n - 1) * 1000000000 / 60; }

    std::unique_ptr<Player2> spieler_;
    std::unique_ptr<sim::Spiel> spiel_;
    std::unique_ptr<sim::Netz> netz_;
    std::unique_ptr<FramePacket> frame_;           // the client's
    std::unique_ptr<FramePacket> gemachtesFrame_;  // the server's, as made
    std::int64_t gemacht_ = 0;
    std::int64_t jetzt_ = 0;
};

}  // namespace durchlauf
