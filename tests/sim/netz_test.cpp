// The network model between client and game (sim/netz.h), on its own and
// as the pass harness plays a whole game through it: scripted links with a
// delay set per datagram (so that each case says exactly when each datagram
// comes out), the link faults, the option values, and drawn jitter in frames
// and in time.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "harness/netzpartie.h"
#include "sim/netz.h"
#include "support/allokationen.h"

namespace {

constexpr std::int64_t MS = sim::NS_PRO_MS;

sim::NetzEinstellung ImNetz(bool inZeit, std::int64_t delay = 0, std::int64_t jitter = 0) {
    sim::NetzEinstellung e;
    e.inZeit = inZeit;
    e.delay = delay;
    e.jitter = jitter;
    return e;
}

// ----- Key packets, client to server ----------------------------------------

// 'T': a key packet (tasten, ping) reaches the network at `zeit`, with a
// delay of `delay` (frames or ns) for it alone. 'F': the server makes its
// next frame at `zeit`; `tasten` and `ping` are the keys and the echo that
// frame must get.
struct TastenSchritt {
    char art;
    std::int64_t zeit;
    std::int64_t delay;
    std::uint8_t tasten, ping;
};

struct TastenFall {
    const char* name;
    bool inZeit;
    std::vector<TastenSchritt> schritte;
    std::int64_t verdraengt;  // packets that never acted
    std::int64_t ohne;        // frames without keys
};

TEST(SimNetz, KeyPacketsActWhereTheScriptSays) {
    const TastenFall faelle[] = {
        // Each packet acts two frames after the frame it answers.
        {"steady delay of 2 frames",
         false,
         {{'T', 0, 2, 0x10, 1},
          {'F', 0, 0, 0, 0},
          {'T', 0, 2, 0x08, 2},
          {'F', 0, 0, 0, 0},
          {'T', 0, 2, 0x02, 3},
          {'F', 0, 0, 0x10, 1},
          {'T', 0, 2, 0x04, 4},
          {'F', 0, 0, 0x08, 2},
          {'F', 0, 0, 0x02, 3},
          {'F', 0, 0, 0x04, 4}},
         0,
         2},
        // Packet 1 is due in frame 4; 2 and 3 would be due earlier but never
        // overtake it: all three share frame 4, and the newest acts.
        {"jitter: the newest of a shared frame acts",
         false,
         {{'T', 0, 3, 0x10, 1},
          {'F', 0, 0, 0, 0},
          {'T', 0, 2, 0x08, 2},
          {'F', 0, 0, 0, 0},
          {'T', 0, 0, 0x02, 3},
          {'F', 0, 0, 0, 0},
          {'F', 0, 0, 0x02, 3},
          {'T', 0, 0, 0x04, 4},
          {'F', 0, 0, 0x04, 4}},
         2,
         3},
        // A later packet due after the one before still acts in its own frame.
        {"a longer delay after a shorter one",
         false,
         {{'T', 0, 0, 0x10, 1}, {'T', 0, 2, 0x08, 2}, {'F', 0, 0, 0x10, 1}, {'F', 0, 0, 0, 1}, {'F', 0, 0, 0x08, 2}},
         0,
         1},
        // No packet due: no keys, and the echo stays the last one's.
        {"a frame with none due keeps the echo",
         false,
         {{'T', 0, 0, 0x12, 7},
          {'F', 0, 0, 0x12, 7},
          {'F', 0, 0, 0, 7},
          {'F', 0, 0, 0, 7},
          {'T', 0, 0, 0x08, 8},
          {'F', 0, 0, 0x08, 8}},
         0,
         2},
        {"before the first packet the echo is 0",
         false,
         {{'F', 0, 0, 0, 0}, {'T', 0, 1, 0x02, 9}, {'F', 0, 0, 0, 0}, {'F', 0, 0, 0x02, 9}},
         0,
         2},
        // In time: a packet acts in the first frame made after it arrives.
        {"in time: the first frame after the arrival",
         true,
         {{'T', 0, 20 * MS, 0x10, 1},
          {'F', 17 * MS, 0, 0, 0},
          {'F', 20 * MS - 1, 0, 0, 0},
          {'F', 20 * MS, 0, 0x10, 1},
          {'F', 40 * MS, 0, 0, 1}},
         0,
         3},
        // Held until the one before it is through: packet 2 would arrive at
        // 6 ms but comes out with packet 1 at 20 ms, and the newer acts.
        {"in time: no overtaking, the newer acts",
         true,
         {{'T', 0, 20 * MS, 0x10, 1},
          {'T', 1 * MS, 5 * MS, 0x08, 2},
          {'F', 17 * MS, 0, 0, 0},
          {'F', 33 * MS, 0, 0x08, 2},
          {'T', 34 * MS, 5 * MS, 0x02, 3},
          {'F', 50 * MS, 0, 0x02, 3}},
         1,
         1},
        // Two packets that arrive between two frames: the newer acts.
        {"in time: two arrivals between frames",
         true,
         {{'T', 0, 2 * MS, 0x10, 1}, {'T', 5 * MS, 2 * MS, 0x08, 2}, {'F', 10 * MS, 0, 0x08, 2}},
         1,
         0},
    };
    for (const TastenFall& f : faelle) {
        SCOPED_TRACE(f.name);
        sim::Netz netz(1, ImNetz(f.inZeit));
        std::int64_t gemacht = 0;
        for (const TastenSchritt& s : f.schritte) {
            if (s.art == 'T') {
                netz.VerzoegerungSetzen(s.delay);
                netz.TastenSenden(s.tasten, s.ping, gemacht, s.zeit);
                continue;
            }
            ++gemacht;
            EXPECT_EQ(netz.FaelligeTasten(gemacht, s.zeit), s.tasten) << "frame " << gemacht;
            EXPECT_EQ(netz.Echo(), s.ping) << "frame " << gemacht;
        }
        const sim::NetzStatistik& st = netz.Statistik();
        EXPECT_EQ(st.tastenVerdraengt, f.verdraengt);
        EXPECT_EQ(st.framesOhneTasten, f.ohne);
        EXPECT_EQ(st.tasten, st.tastenGewirkt + st.tastenVerdraengt + netz.TastenUnterwegs());
        EXPECT_EQ(netz.TastenUnterwegs(), 0);
    }
}

// ----- Frames, server to client ---------------------------------------------

// 'F': the server hands its next frame (numbered from 1) to the network at
// `zeit`, held `delay` ns in time; 'V': the next frame is dropped; 'W': the
// next frame goes out twice; 'H': the frames that have come out by `zeit`,
// by number, in the order they come: `nummern` (0 ends the list).
struct FrameSchritt {
    char art;
    std::int64_t zeit;
    std::int64_t delay;
    int nummern[6];
};

struct FrameFall {
    const char* name;
    sim::NetzEinstellung netz;
    std::vector<FrameSchritt> schritte;
};

sim::NetzEinstellung MitFehlern(double drop, double burst, int burstSize, double repeat) {
    sim::NetzEinstellung e;
    e.drop = drop;
    e.burst = burst;
    e.burstSize = burstSize;
    e.repeat = repeat;
    return e;
}

sim::NetzEinstellung Verlust(double loss) {
    sim::NetzEinstellung e = ImNetz(true);
    e.loss = loss;
    return e;
}

TEST(SimNetz, FramesComeOutWhereTheScriptSays) {
    const FrameFall faelle[] = {
        {"in frames: at once", ImNetz(false), {{'F', 0, 0, {}}, {'H', 0, 0, {1}}, {'F', 0, 0, {}}, {'H', 0, 0, {2}}}},
        {"scripted drop and repeat",
         ImNetz(false),
         {{'F', 0, 0, {}},
          {'V', 0, 0, {}},
          {'F', 0, 0, {}},
          {'W', 0, 0, {}},
          {'F', 0, 0, {}},
          {'F', 0, 0, {}},
          {'H', 0, 0, {1, 3, 3, 4}}}},
        {"every frame dropped", MitFehlern(1.0, 0, 3, 0), {{'F', 0, 0, {}}, {'F', 0, 0, {}}, {'H', 0, 0, {}}}},
        {"every frame twice", MitFehlern(0, 0, 3, 1.0), {{'F', 0, 0, {}}, {'F', 0, 0, {}}, {'H', 0, 0, {1, 1, 2, 2}}}},
        // Each burst holds its first frames until the last of them is made.
        {"bursts of three",
         MitFehlern(0, 1.0, 3, 0),
         {{'F', 0, 0, {}},
          {'F', 0, 0, {}},
          {'H', 0, 0, {}},
          {'F', 0, 0, {}},
          {'H', 0, 0, {1, 2, 3}},
          {'F', 0, 0, {}},
          {'H', 0, 0, {}}}},
        // Frame 1 is held 30 ms; 2 and 3 would come out sooner but never
        // overtake it; 4 comes out at its own time.
        {"in time: held, never overtaking",
         ImNetz(true),
         {{'F', 0, 30 * MS, {}},
          {'F', 5 * MS, 10 * MS, {}},
          {'F', 20 * MS, 10 * MS, {}},
          {'H', 30 * MS - 1, 0, {}},
          {'H', 30 * MS, 0, {1, 2, 3}},
          {'F', 40 * MS, 0, {}},
          {'H', 40 * MS, 0, {4}}}},
        {"in time: a repeat is held like any datagram",
         [] {
             sim::NetzEinstellung e = MitFehlern(0, 0, 3, 1.0);
             e.inZeit = true;
             return e;
         }(),
         {{'F', 0, 10 * MS, {}}, {'H', 9 * MS, 0, {}}, {'H', 10 * MS, 0, {1, 1}}}},
        {"in time: everything lost", Verlust(1.0), {{'F', 0, 0, {}}, {'F', 1, 0, {}}, {'H', 100 * MS, 0, {}}}},
    };
    for (const FrameFall& f : faelle) {
        SCOPED_TRACE(f.name);
        sim::Netz netz(1, f.netz);
        int nummer = 0;
        for (const FrameSchritt& s : f.schritte) {
            if (s.art == 'V') netz.Verwerfen(1);
            if (s.art == 'W') netz.Wiederholen();
            if (s.art == 'F') {
                FramePacket frame{};
                frame.frameno = static_cast<std::uint8_t>(++nummer);
                frame.vectorram[0] = static_cast<std::uint8_t>(nummer);
                netz.VerzoegerungSetzen(s.delay);
                netz.FrameSenden(frame, s.zeit);
            }
            if (s.art != 'H') continue;
            std::vector<int> erwartet, gekommen;
            for (const int n : s.nummern)
                if (n != 0) erwartet.push_back(n);
            for (const FramePacket* p = netz.FrameAbholen(s.zeit); p != nullptr; p = netz.FrameAbholen(s.zeit)) {
                EXPECT_EQ(p->vectorram[0], p->frameno) << "the frame's own bytes";
                gekommen.push_back(p->frameno);
            }
            EXPECT_EQ(gekommen, erwartet) << "by " << s.zeit << " ns";
        }
    }
}

// The end of a run: frames held for a burst and frames still on their way
// come out at once, in their order.
TEST(SimNetz, EmptyingLetsEverythingOut) {
    sim::NetzEinstellung e = MitFehlern(0, 1.0, 4, 0);
    e.inZeit = true;
    e.delay = 50 * MS;
    sim::Netz netz(3, e);
    FramePacket frame{};
    for (int n = 1; n <= 6; ++n) {
        frame.frameno = static_cast<std::uint8_t>(n);
        netz.FrameSenden(frame, n * MS);
    }
    // 1..4 are on their way (until 54 ms), 5 and 6 held for the next burst.
    EXPECT_EQ(netz.FramesUnterwegs(), 4);
    EXPECT_EQ(netz.NaechsteAnkunft(), 54 * MS);
    netz.Leeren();
    std::vector<int> gekommen;
    for (const FramePacket* p = netz.FrameAbholen(0); p != nullptr; p = netz.FrameAbholen(0))
        gekommen.push_back(p->frameno);
    EXPECT_EQ(gekommen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(netz.NaechsteAnkunft(), std::numeric_limits<std::int64_t>::max());
}

// ----- Drawn jitter ---------------------------------------------------------

// Jitter in frames, one packet a frame as in lockstep: every packet that
// acts does so 1 + delay to 1 + delay + jitter frames after the frame it
// answers, the echo never goes back, a frame with none keeps it, and no
// packet due is left behind (the newest due acts); the jitter shows as
// packets that never act and frames without keys, as many of each (every
// packet acts or is superseded, every frame has keys or none). Each jitter
// value is drawn.
TEST(SimNetz, JitterInFramesStaysInItsRange) {
    constexpr int D = 3, J = 2, N = 3000;
    sim::Netz netz(11, ImNetz(false, D, J));
    // Packet n carries the ping 1..255 in turn (0 is the echo of none).
    auto pingVon = [](int n) { return static_cast<std::uint8_t>((n - 1) % 255 + 1); };
    int verzoegerungen[D + J + 1] = {};  // packets that acted, by delay
    int gewirktVorher = 0;               // the newest packet that acted, by number
    const long vorher = AllokationenBisher();
    for (int frame = 1; frame <= N; ++frame) {
        // Packet `frame` goes out after frame - 1 frames.
        netz.TastenSenden(0, pingVon(frame), frame - 1, 0);
        netz.FaelligeTasten(frame, 0);
        // The newest packet that acted is one of the last D + J + 1.
        int gewirkt = gewirktVorher;
        for (int n = frame; n > gewirktVorher && n > frame - (D + J + 2); --n)
            if (netz.Echo() == pingVon(n)) {
                gewirkt = n;
                break;
            }
        if (gewirkt != gewirktVorher) {
            const int v = frame - gewirkt;  // frames after the frame it answered, less one
            ASSERT_GE(v, D) << "frame " << frame;
            ASSERT_LE(v, D + J) << "frame " << frame;
            ++verzoegerungen[v];
        } else {
            ASSERT_EQ(netz.Echo(), gewirkt == 0 ? 0 : pingVon(gewirkt)) << "frame " << frame << ": the echo stays";
            // Every packet due by now has acted or lost its place to a newer one.
            if (frame > D + J + 1) {
                ASSERT_LE(frame - gewirkt, D + J) << "frame " << frame;
            }
        }
        gewirktVorher = gewirkt;
    }
    EXPECT_EQ(AllokationenBisher() - vorher, 0);
    for (int v = D; v <= D + J; ++v) EXPECT_GT(verzoegerungen[v], N / 20) << "delay " << v;
    const sim::NetzStatistik& st = netz.Statistik();
    EXPECT_GT(st.tastenVerdraengt, N / 10);
    EXPECT_GT(st.framesOhneTasten, N / 10);
    EXPECT_EQ(st.tasten, st.tastenGewirkt + st.tastenVerdraengt + netz.TastenUnterwegs());
    EXPECT_EQ(N, st.tastenGewirkt + st.framesOhneTasten);
}

// Jitter in time, frames every 1/60 s: each comes out 25 to 33 ms after it
// was sent, or with the one before it when that one is later, never before
// it; the draws spread over the range.
TEST(SimNetz, JitterInTimeHoldsEachDatagramInItsRange) {
    sim::Netz netz(12, ImNetz(true, 25 * MS, 8 * MS));
    FramePacket frame{};
    std::vector<std::int64_t> gesendet(1, 0);
    std::int64_t ankunftVorher = 0;
    int gekommen = 0, aufgehalten = 0, frueh = 0, spaet = 0;
    for (int n = 1; n <= 2000; ++n) {
        const std::int64_t jetzt = n * 1000000000LL / 60;
        frame.frameno = static_cast<std::uint8_t>(n);
        gesendet.push_back(jetzt);
        netz.FrameSenden(frame, jetzt);
        // Everything due up to the next frame's moment, each at its arrival.
        const std::int64_t bis = (n + 1) * 1000000000LL / 60;
        for (std::int64_t a = netz.NaechsteAnkunft(); a <= bis; a = netz.NaechsteAnkunft()) {
            const FramePacket* p = netz.FrameAbholen(a);
            ASSERT_NE(p, nullptr);
            ++gekommen;
            ASSERT_EQ(p->frameno, static_cast<std::uint8_t>(gekommen)) << "in order";
            const std::int64_t gehalten = a - gesendet[static_cast<std::size_t>(gekommen)];
            ASSERT_GE(gehalten, 25 * MS);
            if (gehalten > 33 * MS) {
                ASSERT_EQ(a, ankunftVorher) << "held longer only behind the one before";
                ++aufgehalten;
            }
            frueh += gehalten < 27 * MS;
            spaet += gehalten > 31 * MS && gehalten <= 33 * MS;
            ankunftVorher = a;
        }
    }
    EXPECT_GT(gekommen, 1990);
    EXPECT_GT(frueh, 200);
    EXPECT_GT(spaet, 200);
    EXPECT_EQ(aufgehalten, 0) << "8 ms of jitter at 16.7 ms a frame: none has to wait for the one before";
}

// A share of the datagrams lost in time, each way, about as asked.
TEST(SimNetz, LossInTimeLosesItsShareBothWays) {
    sim::NetzEinstellung e = Verlust(0.1);
    e.delay = 5 * MS;
    sim::Netz netz(13, e);
    FramePacket frame{};
    for (int n = 1; n <= 5000; ++n) {
        netz.TastenSenden(0, static_cast<std::uint8_t>(n), n - 1, n * 17 * MS);
        netz.FaelligeTasten(n, n * 17 * MS + 16 * MS);
        netz.FrameSenden(frame, n * 17 * MS);
        while (netz.FrameAbholen(n * 17 * MS + 16 * MS) != nullptr) {
        }
    }
    const sim::NetzStatistik& st = netz.Statistik();
    EXPECT_GT(st.tastenVerloren, 400);
    EXPECT_LT(st.tastenVerloren, 600);
    EXPECT_GT(st.framesVerloren, 400);
    EXPECT_LT(st.framesVerloren, 600);
    EXPECT_EQ(st.framesOhneTasten, st.tastenVerloren) << "one packet a frame: a lost one leaves its frame empty";
}

// ----- The option values ----------------------------------------------------

TEST(SimNetz, DelayAndJitterValuesAsWritten) {
    struct Fall {
        const char* text;
        bool gueltig;
        std::int64_t wert;
        bool inMs;
    };
    const Fall faelle[] = {
        {"3", true, 3, false},      {"0", true, 0, false},      {"120", true, 120, false},
        {"25ms", true, 25, true},   {"0ms", true, 0, true},     {"1000ms", true, 1000, true},
        {"007", true, 7, false},    {"ms", false, 0, false},    {"", false, 0, false},
        {"25 ms", false, 0, false}, {"25MS", false, 0, false},  {"25s", false, 0, false},
        {"2.5ms", false, 0, false}, {"-3", false, 0, false},    {"+3", false, 0, false},
        {"3ms ", false, 0, false},  {"25msx", false, 0, false}, {"99999999999999999999", false, 0, false},
    };
    for (const Fall& f : faelle) {
        std::int64_t wert = -1;
        bool inMs = !f.inMs;
        EXPECT_EQ(sim::NetzWertLesen(f.text, wert, inMs), f.gueltig) << "'" << f.text << "'";
        if (!f.gueltig) continue;
        EXPECT_EQ(wert, f.wert) << f.text;
        EXPECT_EQ(inMs, f.inMs) << f.text;
    }
    std::int64_t wert = 0;
    bool inMs = false;
    EXPECT_FALSE(sim::NetzWertLesen(nullptr, wert, inMs));
}

// ----- A whole game through the model, in process ---------------------------

// What each side saw of one frame: the keys the game stepped with and the
// echo the frame carried.
struct GemachtesFrame {
    std::uint8_t tasten, echo;
};

// A jittery game played in process (delay 3, jitter 2 frames, lockstep, the
// standard decisions): what the network reports it did is what the game and
// the client saw. Every frame the game made stepped with the keys of the
// packet its echo names when the echo moved on, and with none when it stayed
// (a frame without keys); every packet whose ping never showed as an echo
// never acted. Each acted 4 to 6 frames after the frame it answered, and in
// every frame the newest that has acted answered one of the last 6 frames:
// a packet due by then has acted or lost its place to a newer one.
TEST(SimNetzPartie, AJitteryGameInProcessIsWhatTheNetworkDid) {
    constexpr int PAESSE = 3000;
    durchlauf::NetzPartie partie(31, ImNetz(false, 3, 2));
    std::vector<GemachtesFrame> frames(1, GemachtesFrame{0, 0});
    std::vector<std::uint8_t> gesendeteTasten;  // by pass
    std::vector<std::int64_t> gesendetNach;     // by pass: frames made when it went out
    for (int n = 0; n < PAESSE; ++n) {
        const std::int64_t vorher = partie.Gemacht();
        // The keys this pass sends: those the pass before decided.
        const std::uint8_t sendet = partie.Spieler().Zyklus.Keys.keys;
        ASSERT_TRUE(partie.Durchlauf([&](std::uint8_t tasten, const FramePacket& f) {
            frames.push_back(GemachtesFrame{tasten, f.ping});
        }));
        gesendeteTasten.push_back(sendet);
        gesendetNach.push_back(vorher);
        ASSERT_EQ(partie.Spieler().Zyklus.Keys.ping, static_cast<std::uint8_t>(n + 1)) << "pings count the passes";
    }
    // Lockstep: one frame per key packet, no faults.
    ASSERT_EQ(partie.Gemacht(), PAESSE);
    int gewirkt = 0, ohne = 0, letzter = 0;  // letzter: pass (from 1) of the newest packet that acted
    std::vector<bool> hatGewirkt(PAESSE + 1, false);
    for (std::size_t f = 1; f < frames.size(); ++f) {
        const std::uint8_t echo = frames[f].echo;
        if (echo == frames[f - 1].echo) {
            ++ohne;
            EXPECT_EQ(frames[f].tasten, 0) << "frame " << f << ": none acted, no keys";
            if (f > 6) {
                ASSERT_GT(letzter, 0);
                EXPECT_LE(static_cast<std::int64_t>(f) - gesendetNach[letzter - 1], 6) << "frame " << f;
            }
            continue;
        }
        // The pass whose ping is the echo: the first after `letzter` with that ping.
        int pass = letzter + 1;
        while (pass <= PAESSE && static_cast<std::uint8_t>(pass) != echo) ++pass;
        ASSERT_LE(pass, PAESSE);
        hatGewirkt[pass] = true;
        ++gewirkt;
        EXPECT_EQ(frames[f].tasten, gesendeteTasten[pass - 1]) << "frame " << f;
        const std::int64_t nach = static_cast<std::int64_t>(f) - gesendetNach[pass - 1];
        EXPECT_GE(nach, 4) << "frame " << f;
        EXPECT_LE(nach, 6) << "frame " << f;
        letzter = pass;
    }
    int nieGewirkt = 0;
    for (int pass = 1; pass <= letzter; ++pass) nieGewirkt += !hatGewirkt[pass];
    const sim::NetzStatistik& st = partie.Netz().Statistik();
    EXPECT_EQ(st.tastenGewirkt, gewirkt);
    EXPECT_EQ(st.framesOhneTasten, ohne);
    EXPECT_EQ(st.tasten, PAESSE);
    // The packets after the newest that acted are on their way, or already
    // superseded by one that is.
    const int danach = PAESSE - letzter, unterwegs = partie.Netz().TastenUnterwegs();
    EXPECT_GE(unterwegs, 1);
    EXPECT_LE(unterwegs, danach);
    EXPECT_EQ(st.tastenVerdraengt, nieGewirkt + danach - unterwegs);
    // The jitter did something, and the game went on: shots were fired.
    EXPECT_GT(nieGewirkt, PAESSE / 10);
    EXPECT_GT(ohne, PAESSE / 10);
    EXPECT_GT(partie.Spiel().Bilanz().schuesse, 50);
    // The client saw no lost frames: lockstep without faults.
    EXPECT_EQ(partie.Spieler().Zyklus.VerloreneFrames, 0);
}

// The same in time, 17 to 33 ms each way, frames every 1/60 s on the
// harness's own clock: the client's passes see the frames come in order;
// the frames without keys are those whose echo stayed, and with a jitter of
// about a frame period each way, packets that never act and frames without
// keys show. The clock runs a frame period per frame made. No pass, nor the
// network in it, allocates.
TEST(SimNetzPartie, AGameInTimeOnTheHarnessClock) {
    durchlauf::NetzPartie partie(32, ImNetz(true, 17 * MS, 16 * MS));
    int ohne = 0;
    std::uint8_t echoVorher = 0;
    int framenummer = 0;
    const long allokationen = AllokationenBisher();
    for (int n = 0; n < 3000; ++n) {
        ASSERT_TRUE(partie.Durchlauf([&](std::uint8_t tasten, const FramePacket& f) {
            if (f.ping == echoVorher) {
                ++ohne;
                EXPECT_EQ(tasten, 0);
            }
            echoVorher = f.ping;
        }));
        // Frames in order: each pass's is a newer one.
        const int schritt = static_cast<std::uint8_t>(partie.Frame().frameno - framenummer);
        EXPECT_GE(schritt, 1);
        EXPECT_LE(schritt, 3);
        framenummer = partie.Frame().frameno;
    }
    EXPECT_EQ(AllokationenBisher() - allokationen, 0);
    const sim::NetzStatistik& st = partie.Netz().Statistik();
    // A frame every 1/60 s: the last pass came between the moment of the
    // last frame made and that of the next.
    EXPECT_GE(partie.Jetzt(), (partie.Gemacht() - 1) * 1000000000 / 60);
    EXPECT_LE(partie.Jetzt(), partie.Gemacht() * 1000000000 / 60);
    EXPECT_EQ(st.frames, partie.Gemacht());
    EXPECT_EQ(st.framesOhneTasten, ohne);
    EXPECT_GT(st.tastenVerdraengt, 100);
    EXPECT_GT(ohne, 100);
    EXPECT_EQ(st.tasten, st.tastenGewirkt + st.tastenVerdraengt + partie.Netz().TastenUnterwegs());
}

}  // namespace
