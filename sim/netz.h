// The network between a client and vandor-sim's game, without sockets: the
// server and the pass harness both put their datagrams through it, so that
// a test or a benchmark in one process plays through the same network as the
// simulator does across UDP.
//
// Two kinds of network:
// - In frames (lockstep, and real time): every key packet takes effect
//   `delay` frames after the frame it arrived after, plus 0..`jitter` frames
//   drawn per packet; the frames go out at once.
// - In time (real time only): every datagram, each way, is held for a time
//   drawn per datagram from `delay` to `delay` + `jitter`, and a share of
//   them is lost; a key packet acts in the first frame made after it arrives.
// In both, datagrams never overtake the one before them in the same
// direction; of the key packets due in one frame the newest acts (the older
// ones never act), and a frame with none due has no keys and keeps the echo.
//
// Frames also meet the link faults drawn per frame (dropped, held for a
// burst, repeated) before they enter the network. Fixed buffers only:
// nothing is allocated once the model is made.
#pragma once

#include <cstdint>

#include "link/packets.h"
#include "sim/zufall.h"

namespace sim {

inline constexpr int MAX_VERZOEGERUNG = 120;      // delay in frames, at most (two seconds)
inline constexpr int MAX_SCHWANKUNG = 60;         // jitter in frames, at most (one second)
inline constexpr int MAX_VERZOEGERUNG_MS = 1000;  // delay in time, at most
inline constexpr int MAX_SCHWANKUNG_MS = 500;     // jitter in time, at most
inline constexpr int MAX_BUENDEL = 8;             // frames held back for one burst, at most
// Key packets on their way. In frames at most one per frame they are due in
// (a later packet due in the same frame takes the earlier one's place), so
// MAX_VERZOEGERUNG + MAX_SCHWANKUNG + 2 always fit; in time a client that
// sends faster than one packet a frame may fill it, and a packet that finds
// it full is lost.
inline constexpr int MAX_TASTEN_UNTERWEGS = 256;
// Frame datagrams on their way: in time, 1.5 s of frames at 60 a second, each
// possibly repeated, and a burst; in frames, a burst at most.
inline constexpr int MAX_FRAMES_UNTERWEGS = 2 * 96 + MAX_BUENDEL;

inline constexpr std::int64_t NS_PRO_MS = 1000000;

struct NetzEinstellung {
    // false: delay and jitter in frames; true: in nanoseconds, both ways.
    bool inZeit = false;
    std::int64_t delay = 0;   // frames 0..MAX_VERZOEGERUNG, or ns 0..MAX_VERZOEGERUNG_MS ms
    std::int64_t jitter = 0;  // frames 0..MAX_SCHWANKUNG, or ns 0..MAX_SCHWANKUNG_MS ms
    double loss = 0.0;        // in time: the share of datagrams lost, each way, 0..1

    // Link faults per frame, 0..1, before the frame enters the network.
    double drop = 0.0;    // the frame is made (the game advances) but not sent
    double burst = 0.0;   // the frame starts a burst: it and the next ones go out together
    int burstSize = 3;    // frames in one burst, 2..MAX_BUENDEL
    double repeat = 0.0;  // the frame is sent twice
};

struct NetzStatistik {
    std::int64_t tasten = 0;            // key packets handed to the network
    std::int64_t tastenVerloren = 0;    // lost on the way (loss, or a full queue)
    std::int64_t tastenGewirkt = 0;     // acted in a frame
    std::int64_t tastenVerdraengt = 0;  // never acted: a newer one was due in the same frame
    std::int64_t framesOhneTasten = 0;  // frames made with no key packet due
    std::int64_t frames = 0;            // frames handed to the network
    std::int64_t framesVerloren = 0;    // frame datagrams lost on the way (loss, or a full queue)
    std::int64_t dropped = 0;           // the faults per frame
    std::int64_t bursts = 0;
    std::int64_t repeated = 0;
};

// What became of a frame handed to the network.
enum class FrameWeg : std::uint8_t {
    Verworfen,  // dropped: never goes out
    Gehalten,   // held for a burst still under way
    Buendel,    // the last of a burst: the burst goes out
    Einmal,     // goes out
    Zweimal,    // goes out twice
};

// A value of --delay or --jitter as written: a bare whole number counts
// frames, one followed by "ms" milliseconds ("3", "25ms"). False for
// anything else (signs, fractions, spaces, other units); the range is the
// caller's to check.
bool NetzWertLesen(const char* text, std::int64_t& wert, bool& inMs);

class Netz {
public:
    // The draws come from three streams of `seed`: the jitter's, the loss's
    // and the faults' (drop, burst, repeat), which the server also draws its
    // own faults from (FehlerZufall), in a fixed order per frame.
    Netz(std::uint64_t seed, const NetzEinstellung& einstellung);

    // ----- Key packets, client to server.
    // A key packet reaches the network now (`jetzt`, ns of a monotonic clock;
    // in frames unused) after `gemacht` frames have been made.
    void TastenSenden(std::uint8_t tasten, std::uint8_t ping, std::int64_t gemacht, std::int64_t jetzt);
    // The keys of frame `frame` (frames made so far + 1), made now: those of
    // the newest key packet due in it or before, whose ping becomes the echo;
    // 0 when none is due (the echo stays).
    std::uint8_t FaelligeTasten(std::int64_t frame, std::int64_t jetzt);
    // The ping of the newest key packet that has acted; 0 before the first.
    std::uint8_t Echo() const { return echo_; }
    int TastenUnterwegs() const { return tastenAnzahl_; }

    // ----- Frames, server to client.
    // A frame made now enters the network (the link faults first).
    FrameWeg FrameSenden(const FramePacket& frame, std::int64_t jetzt);
    // The oldest frame datagram that has come out of the network by `jetzt`,
    // or nullptr. Valid until the next frame enters the network.
    const FramePacket* FrameAbholen(std::int64_t jetzt);
    // When the next frame datagram comes out; INT64_MAX when none is on its
    // way (frames held for a burst are not on their way yet).
    std::int64_t NaechsteAnkunft() const;
    int FramesUnterwegs() const { return framesAnzahl_; }
    // The end of a run: frames held for a burst and frames on their way come
    // out now, in their order.
    void Leeren();

    // ----- For tests and scripted links.
    // The delay from now on, in the network's unit; packets on their way keep
    // theirs (and none overtakes the one before it).
    void VerzoegerungSetzen(std::int64_t delay) { e_.delay = delay; }
    // The next `frames` frames handed in are dropped, whatever the draws.
    void Verwerfen(int frames) { verwerfen_ += frames; }
    // The next frame handed in goes out twice, whatever the draws.
    void Wiederholen() { wiederholen_ = true; }

    // The faults' stream, for the server's own faults (bad frames, foreign
    // copies), drawn in between the network's draws as a frame goes out.
    Zufall& FehlerZufall() { return fehlerZufall_; }
    const NetzEinstellung& Einstellung() const { return e_; }
    const NetzStatistik& Statistik() const { return statistik_; }

private:
    // A frame datagram leaves the server now: in time it is held, or lost.
    void Abschicken(const FramePacket& frame, std::int64_t jetzt);
    // The delay of one datagram: delay plus a draw of the jitter.
    std::int64_t Verzoegerung();

    NetzEinstellung e_;
    Zufall netzZufall_;
    Zufall fehlerZufall_;
    Zufall verlustZufall_;
    NetzStatistik statistik_;
    std::uint8_t echo_ = 0;
    int verwerfen_ = 0;
    bool wiederholen_ = false;

    // Key packets on their way, oldest first, in a ring; each due later than
    // the one before it (in frames: in a later frame).
    struct Tasten {
        std::int64_t faellig = 0;  // frame number, or ns
        std::uint8_t tasten = 0;
        std::uint8_t ping = 0;
    };
    Tasten tasten_[MAX_TASTEN_UNTERWEGS] = {};
    int tastenErster_ = 0;
    int tastenAnzahl_ = 0;

    // Frame datagrams on their way, oldest first, in a ring; in frames due at
    // once (INT64_MIN), in time at the ns they come out.
    struct Frame {
        std::int64_t faellig = 0;
        FramePacket frame{};
    };
    Frame frames_[MAX_FRAMES_UNTERWEGS] = {};
    int framesErster_ = 0;
    int framesAnzahl_ = 0;

    FramePacket buendel_[MAX_BUENDEL] = {};
    int buendelAnzahl_ = 0;  // frames held for the burst under way
    int buendelRest_ = 0;    // frames still to hold before it goes out
};

}  // namespace sim
