// Shared by the benchmarks: an autopilot without a socket whose diagnostic
// lines go nowhere, frame sequences, and passes driven as over a loss-free
// link (frame number and ping echo as the autopilot expects them).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "autopilot/player2.h"
#include "harness/durchlauf.h"
#include "link/packets.h"

// A Player2 without a socket; its diagnostic lines go to /dev/null. The
// heading index starts at `richtung` (SCHWER_RICHTUNG for SchwereFolge).
std::unique_ptr<Player2> StummerSpieler(std::int32_t richtung = 0);

// One whole pass on `frame`, which is stamped with the frame number and the
// ping echo the autopilot expects, so the link check stays silent.
using durchlauf::Durchlauf;

// The hardest pass (support/szenen.h) as a sequence of frames.
std::vector<FramePacket> SchwereFolge(int anzahl);
// Frames of a game of the simulator played in lockstep by an autopilot, as
// it received them; empty when the program is built without the game model.
// `busiest` is set to the index of the frame with the most radar entries.
std::vector<FramePacket> SimSpielFolge(int anzahl, std::size_t* busiest = nullptr);
// The busiest frame the simulator draws: its table full of asteroids, the
// saucer, the ship, four shots of the ship and the saucer's, scores and
// lives; the frame with the most radar entries while the ship fires into
// such a field. False when the program is built without the game model.
bool SimVollsterFrame(FramePacket& frame);
