// A recorded session, passes of the frame cycle as the recording shows them,
// and their replay through a fresh Player2 by the functions a live pass uses.
//
// The conversation: a client (vandor's address and port) and a server (port
// 1979). Datagrams from client to server are key packets, datagrams from
// server to client frames; every other datagram is passed over, as vandor
// drops datagrams of other senders.
//
// Passes. A live pass sends its key packet, then takes the newest frame that
// has arrived, dropping older ones. So pass k of the recording begins with
// the k-th key packet, and the frame it took is the newest frame recorded
// before key packet k+1 (before the end of the recording for the last pass);
// the frames before that one in the same pass were passed over.
//
// Numbering: "frame N" is the frame that pass N took, counted from 1 in the
// replay; it equals the cycle count of the replayed Player2 after that pass.
// Frame 0 is the state before any frame. The key packet that belongs to frame
// N is the one decided on it: key packet N+1, sent at the start of pass N+1.
// Key packet 1 (the first pass's idle packet) belongs to frame 0.
//
// Only an index is kept: per pass the 8 bytes of the key packet, where the
// frame lies in the file and two time stamps. Frames are read from the file
// when a pass needs them, so a recording of hours is held once, on disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "replay/pcap_leser.h"

namespace replay {

constexpr std::uint16_t SPIEL_PORT = 1979;
constexpr std::uint64_t KEIN_FRAME = UINT64_MAX;

struct Durchlauf {
    std::int64_t keyZeitUs = 0;        // when the key packet that begins the pass was recorded
    std::int64_t frameZeitUs = 0;      // when the frame the pass took was recorded
    std::uint64_t frame = KEIN_FRAME;  // file offset of the 1026 bytes of that frame; none: the replay ends here
    std::uint8_t keys[8] = {};         // the recorded key packet (the first 8 bytes)
    std::uint16_t keyLaenge = 0;       // its length in bytes (vandor's are 8)
    std::uint32_t uebergangen = 0;     // frames recorded in this pass before the one it took
};

struct Sitzung {
    Endpunkt client, server;
    std::vector<Durchlauf> durchlaeufe;
    // Other clients of port 1979 in the file: the first few, and whether there are more.
    static constexpr std::size_t ANDERE_GENANNT = 8;
    std::vector<Endpunkt> andereClients;
    bool nochMehrClients = false;
    std::uint64_t framesVorBeginn = 0;  // frames recorded before the client's first key packet
    // The first key packet is not a freshly started vandor's (ping 1): the
    // recording began in the middle of a session. The replay still starts a
    // fresh Player2 on the recorded frames, as a fresh vandor would see them.
    bool mittendrin = false;
    std::uint64_t geliehen = 0;  // passes whose frame was recorded just before their key packet (see .cpp)
    // The decisions the session was played with: no recording names them,
    // so the replay's caller sets them (VANDOR_STRATEGY) after reading.
    Strategie strategie = Strategie::Standard;

    // How the recording of the conversation ends.
    enum class Schluss {
        Dateiende,      // the file ends after a whole record
        Abbruch,        // the file is cut off or broken; read up to the last whole record
        FalscheLaenge,  // the server sent a datagram of another length: vandor ended there
        Luecke,         // a pass without any frame in the recording: the replay cannot go on
    };
    Schluss schluss = Schluss::Dateiende;
    std::string schlussText;   // why, for every end but Dateiende
    std::int64_t startUs = 0;  // time of the first key packet: time 0 of the recording

    // Passes that took a frame: the frames a replay evaluates.
    std::size_t Frames() const;
};

// Reads the recording and indexes the conversation of the client (the first
// one that talks to port 1979 when client is null). False, with a one-line
// reason, when the file is no capture file, holds no such conversation, or
// its snap length cut a datagram of it.
bool SitzungLesen(const Quelle& q, const Endpunkt* client, Sitzung& a, std::string& fehler);

// The outcome of comparing one key packet.
struct Vergleich {
    bool verglichen = false;  // a recorded key packet was compared
    bool gleich = true;
    std::size_t frame = 0;  // the frame whose decision the packet carries
    std::uint8_t aufgezeichnet[8] = {};
    std::uint16_t aufgezeichnetLaenge = 0;
    std::uint8_t wiedergegeben[8] = {};
};

// Replays a Sitzung through a fresh Player2.
class Wiedergabe {
public:
    Wiedergabe(const Sitzung& a, const Quelle& q);
    // Where the replayed diagnostic lines go (null: standard output).
    std::FILE* ausgabe = stdout;

    // A fresh Player2 at frame 0.
    void Neustart();
    // The next pass: compares the key packet it sends with the recorded one
    // (into v, when given), then evaluates its frame. False when no frame was
    // evaluated: the recording holds no further pass, or this pass has no
    // frame. Position() then stays where it was.
    bool Weiter(Vergleich* v = nullptr);
    // Frames evaluated so far (the frame the picture shows).
    std::size_t Position() const { return position_; }
    // Replays from the start up to frame n (or the last one there is).
    void Gehe(std::size_t n);

    Player2& Spieler() { return *spieler_; }
    // The key packet the replayed autopilot decided on the current frame and
    // sends at the start of the next pass.
    KeysPacket NaechsterKeyPacket() const;
    // The 1026 bytes of the frame pass index i took; false when it has none
    // or the file cannot give them.
    bool FrameLesen(std::size_t i, FramePacket& f) const;

private:
    const Sitzung& a_;
    const Quelle& q_;
    std::unique_ptr<Player2> spieler_;
    std::unique_ptr<FramePacket> frame_;
    std::size_t position_ = 0;
    bool begonnen_ = false;  // a pass was begun that found no frame
};

// Replays a whole Sitzung and marks which frames' key packets differ:
// unterschiede[N] for the key packet decided on frame N (N = 0 .. passes - 1).
struct Pruefung {
    std::size_t frames = 0;      // frames replayed
    std::size_t verglichen = 0;  // key packets compared
    std::size_t unterschiede = 0;
    bool hatErsten = false;
    Vergleich erster;            // the first difference
    std::vector<bool> markiert;  // per frame: its key packet differs
};
Pruefung Pruefen(const Sitzung& a, const Quelle& q, std::FILE* ausgabe);

// Texts for the report and the status line.
std::string KeysBits(std::uint8_t keys);  // "01000010 (fire)"
std::string BitText(std::uint8_t byte);   // "01000010"
std::string UnterschiedText(const Sitzung& a, const Vergleich& v);
std::string ZeitText(std::int64_t us);  // "12.345678 s"

}  // namespace replay
