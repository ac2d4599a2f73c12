// The link's history: what the server has acknowledged of the key packets.
//
// Every frame echoes the ping of the newest key packet that has acted, so
// after each frame the history knows, for every packet up to that echo,
// whether it acted and in which frame, or never acted (a newer one acted in
// the same frame), and for each frame whether any packet acted in it. From
// that it learns the link: how often a packet never acts, how often a frame
// has none, and how many frames after the frame it answered a packet acts.
// For a packet still on its way it gives the chance that it acts, and in
// which frame. Nothing tells it the network: it sees only what a pass sends
// and receives.
//
// Socket-free and allocation-free: fixed rings indexed by the unwrapped
// packet number and frame number. Fed by the frame cycle: Gesendet for each
// key packet as it goes out, Empfangen for each frame as it comes in.
#pragma once

#include <cstddef>
#include <cstdint>

class LinkVerlauf {
public:
    // Packets and frames remembered. Older ones are forgotten; a packet
    // still on its way is never older than this.
    static constexpr int RING = 256;
    // Frames from the frame a packet answered to the frame it acted in,
    // counted up to this (a longer round trip is counted as this).
    static constexpr int MAX_RUNDE = 64;

    LinkVerlauf();

    enum class Stand : std::uint8_t {
        Unterwegs,   // not yet reached by the echo
        Gewirkt,     // acted in `wirkFrame`
        NieGewirkt,  // the echo passed it: a newer packet acted in its place
        Ungewiss,    // the echo passed it while frames were lost: it acted in one of them, or never
    };

    struct Paket {
        std::int64_t nummer = -1;     // unwrapped packet number (the ping's count); -1: empty slot
        std::uint8_t tasten = 0;      // its keys
        std::int64_t nachFrame = -1;  // newest frame received when it went out (-1: none yet)
        Stand stand = Stand::Unterwegs;
        std::int64_t wirkFrame = -1;  // Gewirkt: the frame it acted in (genau) or the last it may have acted in
        bool genau = false;           // Gewirkt: the frame is known (no lost frame hides it)
        std::int64_t alter = 0;       // NieGewirkt: frames from `nachFrame` to the frame whose echo passed it
        // Its window: the packets on their way when it went out (-1: none
        // acted yet, or more than MUSTER_FENSTER), and once it settled, which
        // of them and of itself never acted (bit i: packet nummer - fenster
        // + i; -1: not counted).
        std::int8_t fenster = -1;
        std::int16_t muster = -1;
    };

    // Frame contents as the history knows them.
    static constexpr std::int64_t KEIN_PAKET = -1;  // no packet acted in the frame: it had no keys
    static constexpr std::int64_t VERLOREN = -2;    // the frame never arrived (or is forgotten)

    // A key packet goes out with `ping` and `tasten`. Pings count up by one
    // per packet; the first packet's ping starts the count.
    void Gesendet(std::uint8_t ping, std::uint8_t tasten);
    // A frame arrived with `frameno` and `echo`. A frame number already seen
    // (a repeat) or older than the newest changes nothing and returns false.
    bool Empfangen(std::uint8_t frameno, std::uint8_t echo);

    bool FrameBekannt() const { return frame_ >= 0; }
    std::int64_t Frame() const { return frame_; }        // newest frame received, unwrapped (first: its own number)
    std::int64_t Echo() const { return echo_; }          // newest packet that acted, unwrapped; -1: none yet
    std::int64_t Neuester() const { return gesendet_; }  // newest packet sent, unwrapped; -1: none
    // The packet numbered `nummer`, or nullptr when it is not remembered.
    const Paket* PaketNr(std::int64_t nummer) const;
    // The packet that acted in frame `f`, KEIN_PAKET or VERLOREN.
    std::int64_t InFrame(std::int64_t f) const;
    // The unwrapped number of a ping sent lately (within half the ring).
    std::int64_t NummerVon(std::uint8_t ping) const;

    // What was learned of the link.
    std::int64_t Gewirkt() const { return gewirkt_; }           // packets seen to act in a known frame
    std::int64_t NieGewirkt() const { return nie_; }            // packets the echo passed that never acted
    std::int64_t LeereFrames() const { return leer_; }          // frames seen with no packet
    std::int64_t VolleFrames() const { return voll_; }          // frames seen with a packet
    std::int64_t VerloreneFrames() const { return verloren_; }  // frames that never arrived
    // Acted packets by round trip r (frames from the frame answered to the frame acted in).
    std::int64_t RundeAnzahl(int r) const { return r >= 0 && r <= MAX_RUNDE ? runde_[r] : 0; }
    // The round trip most packets act after (its mode), and its spread: the
    // smallest and largest round trips that together hold all but a few of
    // the packets. 0 before any packet acted.
    int RundeTypisch() const;
    int RundeMin() const;
    int RundeMax() const;
    // The share of packets that never act, as learned (0 before any).
    double NieAnteil() const;

    // For a packet on its way (or any remembered one): the chance that it
    // acts at all, and that it acts in frame `f`. Known packets give 1 or 0.
    double Wirkchance(std::int64_t nummer) const;
    double ChanceInFrame(std::int64_t nummer, std::int64_t f) const;

    // Which packets never act, jointly. Whether one packet never acts is
    // not independent of the next: a packet never acts when the next one
    // arrives in the same frame, so two neighbours seldom both never act,
    // and a packet just before one that acts never acts more often than
    // others. For a packet sent with `fenster` packets on their way, the
    // times each pattern was seen among the remembered settled packets that
    // went out with as many on their way: bit i of `muster` for the i-th of
    // those on their way (the oldest first), bit `fenster` for the packet
    // itself. 0 for a window wider than MUSTER_FENSTER.
    static constexpr int MUSTER_FENSTER = 8;
    std::int64_t MusterAnzahl(int fenster, unsigned muster) const;
    // The window the next packet goes out with: the packets on their way
    // now (-1: none acted yet, or more than MUSTER_FENSTER).
    int FensterJetzt() const;

private:
    Paket paket_[RING];
    std::int64_t frameInhalt_[RING] = {};  // by frame % RING: the packet that acted, KEIN_PAKET or VERLOREN
    std::int64_t frameNummer_[RING] = {};  // by frame % RING: which frame the slot holds; -1 none

    std::int64_t gesendet_ = -1;
    std::int64_t frame_ = -1;
    std::int64_t echo_ = -1;
    std::uint8_t frameno_ = 0;

    std::int64_t gewirkt_ = 0, nie_ = 0, leer_ = 0, voll_ = 0, verloren_ = 0;
    // The window the link is learned from: the packets remembered that are
    // settled. Acted packets by round trip, packets that never acted by the
    // age at which the echo passed them.
    std::int64_t runde_[MAX_RUNDE + 1] = {};
    std::int64_t nieAlter_[MAX_RUNDE + 1] = {};
    std::int64_t fensterGewirkt_ = 0, fensterNie_ = 0;
    std::uint8_t gesendetPing_ = 0;
    // Settled windows by width and pattern, over the remembered packets.
    std::int64_t muster_[MUSTER_FENSTER + 1][1 << (MUSTER_FENSTER + 1)] = {};

    Paket& Slot(std::int64_t nummer) { return paket_[static_cast<std::size_t>(nummer % RING)]; }
    void FrameSetzen(std::int64_t f, std::int64_t inhalt);
    void Abschliessen(std::int64_t nummer, Stand stand, std::int64_t wirkFrame, bool genau);
    void Zaehlen(const Paket& p, int vorzeichen);
    void MusterZaehlen(std::int64_t nummer);
    // Settled packets of the window that were still on their way at age `w`:
    // those that then acted, and those that never did.
    void Offen(std::int64_t w, std::int64_t& wirken, std::int64_t& nie) const;
};
