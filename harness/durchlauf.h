// The pass harness: runs passes of a Player2 without the live link, for
// tests, benchmarks, fuzz targets, tools and the replay, and single passes
// over it for the tests and benchmarks that measure the link. A pass is what
// the frame cycle (Player2::Spiel3) does once: it begins (counts itself, sets
// the next ping), its key packet goes out, a frame comes in, and the pass
// evaluates that frame. Here the caller says what happens between.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "autopilot/player2.h"
#include "link/packets.h"
#include "strategy/wahl.h"

namespace durchlauf {

// A stream that takes what is written and keeps nothing (/dev/null), opened
// once per process: for Player2::Ausgabe where the diagnostics do not matter.
// nullptr if /dev/null cannot be opened; Spieler then keeps standard output.
std::FILE* Stumm();

// A Player2 without a link, deciding with `strategie`; its diagnostic lines go
// to `ausgabe`.
std::unique_ptr<Player2> Spieler(const Strategie& strategie = Strategie::Standard(), std::FILE* ausgabe = Stumm());

// Sets the frame number and the ping echo that the begun pass of `p` expects
// when `verloren` frames were lost on the way before this one, as a
// server would send them: the link check then reports only the loss.
inline void Stempeln(const Player2& p, FramePacket& frame, std::int32_t verloren = 0) {
    frame.frameno = static_cast<std::uint8_t>(p.Zyklus.ErwarteteFrameNummer + 1 + verloren);
    frame.ping = p.Zyklus.Keys.ping;
}

// One pass. `empfangen(keys, frame)` stands for the link: it is given the
// key packet the pass sends (the keys decided in the pass before, with this
// pass's ping) and fills `frame` with the frame the pass receives; false
// means none comes, and the pass ends begun but not evaluated, as a frame
// cycle waiting for a frame. Returns whether the pass evaluated a frame.
template <class Empfang>
bool Durchlauf(Player2& p, FramePacket& frame, Empfang&& empfangen) {
    p.DurchlaufBeginnen();
    if (!empfangen(static_cast<const KeysPacket&>(p.Zyklus.Keys), frame)) return false;
    p.DurchlaufAuswerten(frame);
    return true;
}

// One pass on `frame` as it came, with its own frame number and ping echo.
inline void DurchlaufWieEmpfangen(Player2& p, const FramePacket& frame) {
    p.DurchlaufBeginnen();
    p.DurchlaufAuswerten(frame);
}

// One pass on `frame`, stamped first as over a link that lost `verloren`
// frames before it (none: a clean link).
inline void Durchlauf(Player2& p, FramePacket& frame, std::int32_t verloren = 0) {
    Durchlauf(p, frame, [&](const KeysPacket&, FramePacket& f) {
        Stempeln(p, f, verloren);
        return true;
    });
}

// One pass over the live link (Player2::Verbinden), in the frame cycle's
// order: it begins, SendPacket sends the key packet, `gegenseite()` stands
// for the server at the link's far end (it takes the key packet and sends a
// frame), ReceivePacket takes the newest frame into p.Zyklus.Frame, and the
// pass evaluates it. When `gegenseite` returns false nothing is received
// (a receive would wait for a frame that does not come) and the pass ends
// begun. Returns whether the pass evaluated a frame.
template <class Gegenseite>
bool LinkDurchlauf(Player2& p, Gegenseite&& gegenseite) {
    p.DurchlaufBeginnen();
    p.SendPacket(p.Zyklus.Keys);
    if (!gegenseite()) return false;
    if (!p.ReceivePacket(p.Zyklus.Frame)) return false;
    p.DurchlaufAuswerten(p.Zyklus.Frame);
    return true;
}

}  // namespace durchlauf
