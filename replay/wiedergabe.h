// A recorded session, passes of the frame cycle as the recording shows them,
// and their replay through a fresh Player2 by the functions a live pass uses.
//
// The conversation: a client (vandor's address and port) and a server (port
// 1979); of several clients, the one that sent the most key packets.
// Datagrams from client to server are key packets, datagrams from server to
// client frames; every other datagram is passed over, as vandor drops
// datagrams of other senders.
//
// Passes. A live pass sends its key packet, then takes the newest frame that
// has arrived, dropping older ones, and only then sends the next key packet.
// So pass k begins with the k-th key packet (the pings count the passes), and
// the frame it took was recorded before key packet k+1 and after the frame of
// pass k-1. Which one, where the recording alone leaves a choice, is settled
// by the frames' ping echoes and their order (see PaareBilden in the .cpp).
//
// Numbering: "frame N" is the frame that pass N took, counted from 1 in the
// replay; it equals the cycle count of the replayed Player2 after that pass.
// Frame 0 is the state before any frame. The key packet that belongs to frame
// N is the one decided on it: key packet N+1, sent at the start of pass N+1.
// Key packet 1 (the first pass's idle packet) belongs to frame 0.
//
// Gaps. What the capture lost or doubled is named as a gap and never blamed
// on the decisions: a key packet whose ping is skipped (the pass is kept, its
// key packet not compared), a pass without any frame (the replay goes on
// without it), a key packet recorded twice, IP fragments that make no whole
// datagram (whole ones are put together), records cut off or unreadable,
// server frame numbers skipped in a capture beside the link, and a start in
// the middle of a session. Passes that only the time stamps count (a
// multiple of 256 beyond the pings) are one count on the pass after them,
// never built one by one: what the file claims costs what the file holds.
// A recording made beside the link (the server's own, tcpdump) may not show
// which of several frames a pass took: such a pass is marked, and
// differences after it are not blamed on the decisions.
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
#include "link/packets.h"
#include "replay/pcap_leser.h"

namespace replay {

constexpr std::uint16_t SPIEL_PORT = 1979;
constexpr std::uint64_t KEIN_FRAME = UINT64_MAX;

struct Durchlauf {
    std::int64_t keyZeitUs = 0;        // when the key packet that begins the pass was recorded (missing: the next one)
    std::int64_t frameZeitUs = 0;      // when the frame the pass took was recorded (none: keyZeitUs)
    std::uint64_t frame = KEIN_FRAME;  // file offset of the 1026 bytes of that frame (or ZUSAMMENGESETZT);
                                       // none: not in the recording
    std::uint64_t keySatz = 0;         // file offset of the key packet's record (missing: of the next one)
    std::uint8_t keys[8] = {};         // the recorded key packet (the first 8 bytes)
    std::uint16_t keyLaenge = 0;       // its length in bytes (vandor's are 8)
    bool keyFehlt = false;             // the recording lacks this pass's key packet: its ping is skipped
    std::uint32_t uebergangen = 0;     // frames recorded in this pass before the one it took
    std::uint32_t uebergangenAb = 0;   // where they are in Sitzung::uebergangeneKoepfe
    // The recording cannot show which frame this pass took: made beside the
    // link, it holds several frames that vandor may have read in this pass
    // or only in the next; the frame given is the likeliest.
    bool mehrdeutig = false;
    // A gap may have taken this pass's frame (server frame numbers skipped
    // next to it in a capture).
    bool luecke = false;
    // Before this pass's key packet a silence that may hide passes the
    // pings cannot count (Luecke::Art::Stille).
    bool stille = false;
    // Passes before this one that the time alone says are missing, beyond
    // what the pings count (a multiple of 256): named once as a gap, and not
    // in the index, so that what a time stamp claims costs nothing.
    std::uint64_t verborgen = 0;
};

// Something the recording lacks or holds twice, where it first shows.
struct Luecke {
    enum class Art {
        KeyFehlt,    // key packets whose pings are skipped
        FrameFehlt,  // a pass without any frame before the next key packet
        KeyDoppelt,  // a key packet recorded twice
        Fragment,    // pieces of fragmented datagrams of the conversation that make no whole one
        Unlesbar,    // packets with cut or broken headers, or of a link type not read here
        Gekuerzt,    // records of the conversation cut short (not by the snap length)
        Nummer,      // server frame numbers skipped next to a pass's frames (a capture beside the link)
        Stille,      // a silence that may hide a multiple of 256 passes (in Sitzung::stillen)
        Abbruch,     // the file is cut off or broken: read up to the last whole record
    };
    Art art = Art::KeyFehlt;
    std::size_t pass = 0;      // the pass it falls into (1-based; 0: before the first key packet)
    std::int64_t zeitUs = 0;   // capture time, microseconds since 1970
    std::uint64_t satz = 0;    // file offset of the record where it shows
    std::uint64_t anzahl = 1;  // how many (packets, passes, records; FrameFehlt: passes in a row)
    std::string text;          // the reader's reason, for Abbruch; what is missing, for Gekuerzt and Nummer
};

struct Sitzung {
    Endpunkt client, server;
    std::vector<Durchlauf> durchlaeufe;
    std::uint64_t keyPakete = 0;  // key packets of the chosen client to its server in the file
    // Other clients of port 1979 in the file, with their key packets: the
    // first few, and whether there are more.
    static constexpr std::size_t ANDERE_GENANNT = 8;
    std::uint64_t andereDatagramme = 0;  // its other datagrams to the server (not 8 bytes with the signature)
    struct AndererClient {
        Endpunkt client, server;
        std::uint64_t keyPakete = 0;
        std::uint64_t andereDatagramme = 0;
    };
    std::vector<AndererClient> andereClients;
    bool nochMehrClients = false;
    std::uint64_t framesVorBeginn = 0;  // frames recorded before the client's first key packet
    // The recording began in the middle of a session: the first key packet
    // is not a freshly started vandor's (idle, ping 1), frames came before
    // it, or its first frames echo a ping from before it. Why, in words.
    bool mittendrin = false;
    std::string mittendrinGrund;
    // Whose order the records are in: vandor's own recording (the order it
    // read them: each pass's frames are known), the server's own (the order
    // it sent the frames), or neither (a capture beside the link, or a
    // recording older than the mark).
    enum class Reihenfolge { Unbekannt, Gelesen, Gesendet };
    Reihenfolge reihenfolge = Reihenfolge::Unbekannt;
    // The decisions the session was played with: no recording names them,
    // so the replay's caller sets them (VANDOR_STRATEGY) after reading.
    Strategie strategie = Strategie::Standard();
    std::uint8_t ersterPing = 1;  // of the first key packet: pings count from it
    // The frame numbers and ping echoes of the frames the passes read past,
    // pass after pass (Durchlauf::uebergangenAb): the live link's history
    // took them in before the frame each pass evaluated.
    std::vector<FrameKopf> uebergangeneKoepfe;
    std::vector<Luecke> luecken;  // in file order, one entry per place (Fragment, Unlesbar, Gekuerzt: one for all)
    std::vector<Stueck> stuecke;  // the pieces of datagrams put together from IP fragments
    // Silences in a lockstep capture beside the link that may hide passes
    // (Luecke::Art::Stille): gaps only where differences follow them.
    std::vector<Luecke> stillen;

    // Reads n bytes from ab bytes into the payload at ort (a file offset, or
    // ZUSAMMENGESETZT and an index into stuecke).
    bool NutzLesen(const Quelle& q, std::uint64_t ort, std::uint64_t ab, void* ziel, std::size_t n) const;

    // How the recording of the conversation ends.
    enum class Schluss {
        Dateiende,      // the file ends after a whole record
        Abbruch,        // the file is cut off or broken; read up to the last whole record
        FalscheLaenge,  // the server sent a datagram of another length: vandor ended there
    };
    Schluss schluss = Schluss::Dateiende;
    std::string schlussText;  // why, for every end but Dateiende
    // The marks of vandor's and the simulator's own recordings: a file that
    // begins with the start mark and lacks the end mark was cut before the
    // session ended (MarkenGelesen, from the first reading of the file).
    Marken marken;
    // Datagrams of another length from the server that vandor never read:
    // key packets follow them (one it had read would have ended it). They
    // end nothing and are passed over; the first, in words.
    std::uint64_t ungelesen = 0;
    std::string ungelesenText;
    std::int64_t startUs = 0;  // time of the first key packet: time 0 of the recording

    // Passes that took a frame: the frames a replay evaluates.
    std::size_t Frames() const;
    // Passes whose key packet the recording lacks (those only the time
    // counts among them).
    std::uint64_t FehlendeKeys() const;
    // Passes only the time counts (Durchlauf::verborgen), before pass index bis.
    std::uint64_t Verborgene(std::size_t bis = SIZE_MAX) const;
    // Passes whose frame the recording cannot show (Durchlauf::mehrdeutig).
    std::size_t Mehrdeutige() const;
};

// Reads the recording and indexes the conversation of the client (when client
// is null: the one with the most key packets to port 1979, the first of
// equals). False, with a one-line reason, when the file is no capture file,
// holds no such conversation, or its snap length cut a datagram of it.
bool SitzungLesen(const Quelle& q, const Endpunkt* client, Sitzung& a, std::string& fehler);

// The outcome of comparing one key packet.
struct Vergleich {
    enum class Art {
        Keiner,         // no key packet was sent (the replay has ended)
        Gleich,         // the recorded key packet equals the replayed one
        Unterschied,    // they differ, and every pass before was replayed whole
        NachLuecke,     // they differ after a gap: the gap may be the cause
        Mehrdeutig,     // they differ after a pass whose frame the recording cannot show
        NachStille,     // they differ after a silence that may hide lost passes
        Fehlt,          // the recording lacks this key packet
        OhneGrundlage,  // it was decided on a frame the recording lacks
    };
    Art art = Art::Keiner;
    bool verglichen = false;  // a recorded key packet was compared
    bool gleich = true;
    std::size_t frame = 0;             // the frame whose decision the packet carries
    std::size_t mehrdeutigerPass = 0;  // Mehrdeutig: the last pass before it whose frame the recording cannot show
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
    // (into v, when given), then evaluates its frame. A pass whose frame the
    // recording lacks is passed without one: the replayed autopilot keeps
    // its keys, and the replay goes on. False at the end: the recording
    // holds no further pass, or its last pass has no frame (vandor waited
    // for it). Position() then stays where it was.
    bool Weiter(Vergleich* v = nullptr);
    // Passes completed so far (the frame the picture shows).
    std::size_t Position() const { return position_; }
    // Frames evaluated so far.
    std::size_t Ausgewertet() const { return ausgewertet_; }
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
    void Vergleichen(const Durchlauf& d, const KeysPacket& keys, Vergleich& v) const;
    const Sitzung& a_;
    const Quelle& q_;
    std::unique_ptr<Player2> spieler_;
    std::unique_ptr<FramePacket> frame_;
    std::size_t position_ = 0;
    std::size_t ausgewertet_ = 0;
    bool begonnen_ = false;    // a pass was begun that found no frame: the end
    bool nachLuecke_ = false;  // a pass before went without its frame, or a gap may have taken it
    std::size_t mehrdeutig_ = 0;
    bool nachStille_ = false;  // a pass before came after a silence that may hide lost passes  // the last pass so far
                               // whose frame the recording cannot show (1-based; 0: none)
    bool ohneFrame_ = false;   // the pass before went without its frame
};

// Replays a whole Sitzung and marks which frames' key packets differ:
// markiert[N] for the key packet decided on frame N (N = 0 .. passes - 1);
// none for a recording that begins mid-session, which is not checked.
struct Pruefung {
    std::size_t frames = 0;         // frames replayed
    std::size_t durchlaeufe = 0;    // passes replayed, with or without their frame
    std::uint64_t verborgen = 0;    // passes among them that only the time counts (Durchlauf::verborgen)
    std::size_t verglichen = 0;     // key packets compared
    std::size_t unterschiede = 0;   // differences with every pass before replayed whole
    std::size_t nachLuecke = 0;     // differences after a gap
    std::size_t ohneGrundlage = 0;  // key packets decided on a frame the recording lacks
    std::size_t mehrdeutig = 0;     // differences after a pass whose frame the recording cannot show
    std::size_t nachStille = 0;     // differences after a silence that may hide lost passes
    bool hatErsten = false;
    Vergleich erster;            // the first difference (Unterschied, else Mehrdeutig, else NachLuecke)
    std::vector<bool> markiert;  // per frame: its key packet differs
};
Pruefung Pruefen(const Sitzung& a, const Quelle& q, std::FILE* ausgabe);

// Texts for the report and the status line.
std::string KeysBits(std::uint8_t keys);  // "01000010 (fire)"
std::string BitText(std::uint8_t byte);   // "01000010"
std::string UnterschiedText(const Sitzung& a, const Vergleich& v);
// Why a difference after a pass whose frame the recording cannot show is not
// counted as a changed decision (for Vergleich::Art::Mehrdeutig).
std::string MehrdeutigText(const Sitzung& a, const Pruefung& p);
std::string ZeitText(std::int64_t us);  // "12.345678 s"
// Where a gap lies: "pass 1000 at 19.980000 s, byte 1071456" (time from the first key packet).
std::string OrtText(const Sitzung& a, std::size_t pass, std::int64_t zeitUs, std::uint64_t satz);
// One line for a gap, without the program's name.
std::string LueckenText(const Sitzung& a, const Luecke& l);
// Why the datagrams of another length that vandor never read end nothing
// (for Sitzung::ungelesen > 0).
std::string UngelesenText(const Sitzung& a);

}  // namespace replay
