// The send clock: key packets on a clock locked to the server's frames
// instead of the moment a frame arrives.
//
// A key packet sent as soon as a frame is evaluated carries the jitter of
// both ways to the server, so arrivals there scatter over more than a frame
// period: two packets arrive within one frame (the older never acts) and a
// frame passes with none. Sent one per frame period, at a phase where they
// arrive within one frame, only the uplink's own jitter is left: when it is
// less than a frame period, packet k acts in frame k + c, a constant.
//
// The server's frame grid comes from the frames' arrival times: the least
// delayed arrival of the last FENSTER frames (the minimum of each arrival's
// offset from a grid of nominal periods) gives it, and it follows the
// server's clock as that drifts. The phase is searched: sending at once
// (unclocked) and each of PHASEN phases of the period are tried in turn for
// PRO_PHASE packets, then the NACHPROBE cheapest once more, and the one
// with the least cost over both turns is kept: the mean round trip of its
// packets (frames from the frame a packet answered to the frame it acted
// in) plus UNREGEL_KOSTEN frames for each packet that acted irregularly
// (never, or off its usual frame). Sending at once comes first and wins a
// tie, so a link without jitter keeps the shortest round trip. A new search
// starts when the kept choice gets worse.
//
// When the uplink's jitter spans more than a period, no phase keeps the
// packets apart, and even the best one loses many of them. When the best
// choice of one packet a period lost more than HALB_AB of its packets (at
// least 3 in the search, or over its last two checks), a second stage
// searches PHASEN phases of a packet every second period, and keeps the
// best of those: each packet then has two frames to arrive in and acts
// nearly always, at half the rate of keys (the frame between has none). A
// new search starts again at one packet a period.
//
// Whether the server keeps time at all is decided once, from the first
// FENSTER frames: a server in lockstep makes a frame when a key packet
// arrives, so its frames follow each other far faster than one a period
// (or as slowly as the client sends); the clock then always says "at once".
//
// Socket-free and allocation-free; times are nanoseconds of a steady clock,
// given by the caller.
#pragma once

#include <chrono>
#include <cstdint>

// Now, in nanoseconds of the steady clock the send clock counts in.
inline std::int64_t UhrNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class SendeTakt {
public:
    static constexpr std::int64_t PERIODE = 16'666'667;  // the game's frame period, ns (60 Hz)
    static constexpr int PHASEN = 16;                    // phases of the period tried
    static constexpr int WAHLEN = PHASEN + 1;            // the choices: at once, then the phases
    static constexpr int SOFORT = 0;                     // the choice "send at once"
    static constexpr int FENSTER = 64;                   // frames the grid is estimated from
    static constexpr int PRO_PHASE = 16;                 // packets each choice is tried for
    static constexpr int NACHPROBE = 3;                  // the cheapest choices tried a second time
    static constexpr int PAKETE = 256;                   // packets remembered until settled
    static constexpr double UNREGEL_KOSTEN = 4.0;        // frames of round trip an irregular packet counts as
    static constexpr double HALB_AB = 0.15;              // share never acted at one a period that halves the rate
    // A pass evaluates the newest frame this long before its send slot.
    static constexpr std::int64_t MARGE = 2'000'000;

    // A frame with the unwrapped number `frame` arrived at `t`. `genau`: `t`
    // is when it arrived, not when it was read later (only such arrivals
    // place the grid).
    void Frame(std::int64_t t, std::int64_t frame, bool genau);
    // Whether the server keeps its own time (decided after FENSTER frames).
    bool Echtzeit() const { return echtzeit_; }
    // Whether packets now go out on the clock (real time, and the choice in
    // use is a phase).
    bool Getaktet() const { return echtzeit_ && wahl_ != SOFORT; }
    // Whether a search has ended and its choice is kept (false while one runs).
    bool Gefunden() const { return gefunden_; }
    // Frame periods from one send slot to the next: 1, or 2 at half rate.
    int Teiler() const { return teiler_; }
    // When the next key packet should go out. At or before `jetzt`: at once.
    std::int64_t Sendezeit(std::int64_t jetzt) const;
    // The key packet numbered `nummer` (the link history's number) went out at `t`.
    void Gesendet(std::int64_t t, std::int64_t nummer);
    // The history settled packet `nummer`, sent when frame `nachFrame` was the
    // newest: it acted in frame `wirkFrame`, or never (wirkFrame < 0).
    void Ergebnis(std::int64_t nummer, std::int64_t wirkFrame, std::int64_t nachFrame);

private:
    // Arrivals: offsets from the grid of nominal periods.
    std::int64_t versatz_[FENSTER] = {};
    int genaue_ = 0;          // exact arrivals seen, all told
    std::int64_t basis_ = 0;  // grid: frame f arrives, least delayed, at basis_ + f * PERIODE
    // The real-time check: the first frame seen, and when.
    std::int64_t ersterFrame_ = -1, ersteZeit_ = 0;
    bool entschieden_ = false, echtzeit_ = false;

    // Packets sent: the search they went out in (its count), the choice,
    // and the frame of the grid their slot lies in.
    struct Paket {
        std::int64_t nummer = -1;
        std::int64_t slotFrame = 0;
        int suche = 0;
        int wahl = 0;
    };
    Paket paket_[PAKETE];
    std::int64_t letzterSlot_ = -1;

    // The search, per choice: packets settled, their round trips, and the
    // acted ones by frame offset from their slot (mod 8).
    int wahl_ = SOFORT;
    int teiler_ = 1;  // frame periods a slot
    int suche_ = 0;   // searches and stages begun; a packet of an earlier one is not counted
    int probe_ = -1;  // the second turn: which of kandidat_ is tried (-1: still the first turn)
    int kandidat_[NACHPROBE] = {};
    bool gefunden_ = false;
    int versuche_[WAHLEN] = {};
    int runden_[WAHLEN] = {};
    std::int64_t rundeSumme_[WAHLEN] = {};
    int versatzZahl_[WAHLEN][8] = {};
    int nie_[WAHLEN] = {};
    int gesendetInWahl_ = 0;
    double gefundenKosten_ = 0;      // the kept choice's cost when the search ended
    int spaeter_ = 0;                // packets of the kept choice settled since
    std::int64_t spaeterSumme_ = 0;  // their round trips
    int spaeterRunden_ = 0;
    int spaeterUnregel_ = 0;
    int spaeterNie_ = 0;
    int vorherNie_ = -1;  // packets that never acted in the check before (-1: none yet)

    std::int64_t Abstand() const { return teiler_ * PERIODE; }
    std::int64_t Versatz() const { return basis_ + (wahl_ - 1) * (Abstand() / PHASEN); }
    double Kosten(int w) const;
    void SucheBeginnen();
    void StufeBeginnen(int teiler);
    void SucheWeiter();
};
