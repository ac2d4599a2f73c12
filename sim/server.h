// The UDP side of vandor-sim: key packets in, one frame per game frame out,
// in real time (60 frames a second) or in lockstep (one frame per key packet),
// with optional faults for tests. Fixed buffers only: nothing is allocated
// once the sockets are open.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <cstdio>

#include "link/aufnahme.h"
#include "link/packets.h"
#include "sim/netz.h"
#include "sim/spiel.h"
#include "sim/spieler.h"
#include "sim/zufall.h"

namespace sim {

inline constexpr int MAX_FREMD_LAENGE = 2048;   // --foreign-lengths: longest foreign datagram, bytes
inline constexpr int REAKTION_FAECHER = 20000;  // reaction times kept to the microsecond up to 20 ms

struct Optionen {
    std::uint32_t adresse = 0x0100007F;  // network byte order; 127.0.0.1
    std::uint16_t port = 1979;
    std::uint64_t seed = 1;
    std::int64_t frames = 0;  // game frames to run; 0: until stopped
    bool lockstep = false;
    const char* summary = nullptr;  // JSON summary file; nullptr: standard output
    std::int64_t progress = 0;      // a line "vandor-sim: N frames" on stderr every N frames; 0: none
    std::int64_t pauseAt = 0;       // lockstep: frame held back for pauseMs before it goes out; 0: none
    std::int64_t pauseMs = 1000;
    // A built-in player instead of a client: no socket, the game steps as
    // fast as it can, one frame after the other (lockstep without waiting).
    const SpielerEintrag* spieler = nullptr;  // nullptr: a client plays over UDP
    const char* record = nullptr;  // pcap file of every datagram the server sends and receives; nullptr: none

    // The network between client and server (sim/netz.h). In frames: every
    // key packet takes effect `delay` frames after the frame it arrived
    // before, plus 0..`jitter` frames drawn per packet from a seeded stream
    // of its own. In time (real time only): every datagram, each way, is held
    // for `delayMs` to `delayMs` + `jitterMs`, and `loss` of them are lost.
    // Packets never overtake each other; the ping echo is the newest packet
    // that has taken effect.
    int delay = 0;   // frames, 0..MAX_VERZOEGERUNG
    int jitter = 0;  // frames, 0..MAX_SCHWANKUNG
    bool netzInZeit = false;
    int delayMs = 0;    // 0..MAX_VERZOEGERUNG_MS
    int jitterMs = 0;   // 0..MAX_SCHWANKUNG_MS
    double loss = 0.0;  // share of datagrams lost each way, 0..1

    // The game's own rule, set harsher for a test: one hyperspace jump in
    // this many loses the ship on its return.
    std::int32_t hyperspaceLoss = HYPERSPACE_VERLUST_STANDARD;

    // Faults, for tests. Fractions are per frame, 0..1.
    double drop = 0.0;               // the frame is made (the game advances) but not sent
    double burst = 0.0;              // the frame starts a burst: it and the next ones go out together
    int burstSize = 3;               // frames in one burst, 2..MAX_BUENDEL
    double repeat = 0.0;             // the frame is sent twice
    double badFrame = 0.0;           // word 0 fails the frame test (high byte 0xE1)
    double foreign = 0.0;            // a copy of the frame also goes out from a second socket
    bool foreignLengths = false;     // foreign datagrams take every length 0..MAX_FREMD_LAENGE in turn
    std::int64_t wrongLengthAt = 0;  // frame number (from 1) before which one datagram of 1025 bytes goes out; 0: never
};

struct ServerStatistik {
    std::int64_t keyPackets = 0;      // 8-byte datagrams starting with "zevrak"
    std::int64_t ignoriert = 0;       // every other datagram
    std::int64_t framesGesendet = 0;  // frame datagrams sent to the client (repeats included)
    std::int64_t badFrames = 0;
    std::int64_t wrongLength = 0;
    std::int64_t foreign = 0;
    std::int64_t nachgeholt = 0;  // real time: times the clock was resynchronised after a long stall
    // Real time: frames made while the key packet that answers the previous
    // frame had not come yet; that frame then goes without the answer's keys.
    std::int64_t zuSpaet = 0;
    // Frames in which each key was held, in the order of GEZAEHLTE_TASTEN.
    std::int64_t tastenFrames[5] = {};
};

// The keys whose frames the statistics count, in the summary's order.
inline constexpr std::uint8_t GEZAEHLTE_TASTEN[5] = {TASTE_LINKS, TASTE_RECHTS, TASTE_SCHUB, TASTE_FEUER,
                                                     TASTE_HYPERSPACE};

// Reaction time: from sending a frame to receiving the next key packet, the
// one that answers it. Kept as a histogram of whole microseconds, so that
// recording allocates nothing; the maximum is kept exactly.
struct Reaktionszeiten {
    std::uint32_t faecher[REAKTION_FAECHER + 1] = {};  // last: 20 ms or more
    std::int64_t anzahl = 0;
    std::int64_t maxNs = 0;
    void Eintragen(std::int64_t ns);
    std::int64_t QuantilUs(double q) const;  // smallest bucket with at least q of the counts
};

// Sees every frame the game makes, as Zeichnen wrote it and before any link
// fault touches it; called on the server's thread, so it must be quick and
// must not allocate.
class FrameZuschauer {
public:
    virtual ~FrameZuschauer() = default;
    virtual void FrameGemacht(const FramePacket& frame) = 0;
};

// Asks the running server to stop; safe in a signal handler and from any
// thread. Once asked, every server of the process stays stopped.
void StopAnfordern();
bool StopAngefordert();

class Server {
public:
    explicit Server(const Optionen& optionen);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens and binds the sockets. On failure writes one line to stderr.
    bool Oeffnen();
    // Runs until --frames or a stop; then flushes held frames. Returns 0.
    int Laufen();
    // The JSON summary of the run.
    void Zusammenfassung(std::FILE* f) const;

    const Spiel& Spielstand() const { return spiel_; }
    // Who sees the frames besides the client (the game view); nullptr: nobody.
    void ZuschauerSetzen(FrameZuschauer* zuschauer) { zuschauer_ = zuschauer; }
    const ServerStatistik& Statistik() const { return statistik_; }
    // What the network did: the link faults per frame among it.
    const NetzStatistik& Netzstatistik() const { return netz_.Statistik(); }
    const Reaktionszeiten& Reaktion() const { return reaktion_; }

private:
    void LaufenEchtzeit();
    void LaufenLockstep();
    void LaufenSelbst();  // a built-in player presses the keys
    // Reads every waiting datagram. In lockstep each key packet makes its frame.
    void Empfangen();
    bool Warten(std::int64_t nanosekunden);  // until a datagram may be waiting or the time is up
    // Steps the game with the keys and hands the frame to the network through
    // the faults; true when at least one frame datagram went out.
    bool FrameErzeugen(std::uint8_t tasten);
    // The keys of the frame about to be made, as the network has them due.
    std::uint8_t FaelligeTasten();
    bool Ausliefern(FramePacket& frame);
    // Sends the frames that have come out of the network by now.
    void Zustellen(std::int64_t jetzt);
    void Senden(int fd, const void* daten, std::size_t laenge);
    bool Fertig() const;
    Endpunkt Lokal(int fd) const;  // a socket's own side, as the recording names it

    Aufnahme aufnahme_{"vandor-sim"};
    Endpunkt lokal_, fremdLokal_;  // bound address and port of the two sockets

    Optionen o_;
    Spiel spiel_;
    Netz netz_;                                    // the network, and the faults' random stream
    std::unique_ptr<EingebauterSpieler> spieler_;  // the built-in player, or none
    ServerStatistik statistik_;
    Reaktionszeiten reaktion_;
    std::int64_t gesendetUm_ = 0;    // when the oldest frame not answered yet went to the client
    bool wartetAufAntwort_ = false;  // no key packet since then

    int fd_ = -1;       // the server socket
    int fremdFd_ = -1;  // the foreign sender
    sockaddr_in client_{};
    bool hatClient_ = false;
    std::uint32_t lokalFuerClient_ = 0;  // bound to any address: the source address towards client_
    std::int64_t erzeugt_ = 0;           // frames made; numbers the frames
    FrameZuschauer* zuschauer_ = nullptr;

    FramePacket frame_{};
    std::uint8_t empfang_[2048] = {};
    std::uint8_t fremd_[MAX_FREMD_LAENGE] = {};  // --foreign-lengths: the frame, zero-padded
    int fremdLaenge_ = 0;                        // length of the next foreign datagram
};

}  // namespace sim
