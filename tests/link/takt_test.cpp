// The send clock against a scripted real-time link: a server in this file
// makes a frame every period of its own clock; each frame reaches the client
// after a downlink delay, each key packet the server after an uplink delay
// (drawn per datagram, never overtaking the one before), and a packet acts in
// the first frame the server makes after it arrived; of two in one frame the
// newer acts. The client runs the paced cycle as the frame cycle does: send
// at the clock's time, evaluate the newest frame shortly before the next
// slot (or wait for the next one), and tell the clock what happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "link/takt.h"

namespace {

constexpr std::int64_t MS = 1'000'000;

struct TaktWuerfel {
    std::uint64_t s;
    // Uniform in [a, b] nanoseconds.
    std::int64_t Zwischen(std::int64_t a, std::int64_t b) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return a + static_cast<std::int64_t>((s >> 33) % static_cast<std::uint64_t>(b - a + 1));
    }
};

struct TaktLink {
    const char* name;
    std::int64_t periode;        // the server's frame period
    std::int64_t abAb, abBis;    // downlink delay, drawn from [abAb, abBis]
    std::int64_t aufAb, aufBis;  // uplink delay
    std::int64_t auswerten;      // a pass's evaluation time
    // Every this many packets, one's result never reaches the clock (it
    // acted in a frame that was lost on its way); 0: none.
    int ohneErgebnisJede = 0;
};

struct Ergebnisse {
    int gesendet = 0;
    int nie = 0;  // packets that never acted
    std::int64_t runden = 0;
    int gewirkt = 0;
    bool echtzeit = false;
    bool getaktet = false;
    bool sofort = true;  // every send went out the moment the clock was asked
    int teiler = 0;      // frame periods a slot, at the end
    bool gefunden = false;
    double Nie() const { return static_cast<double>(nie) / gesendet; }
    double Runde() const { return static_cast<double>(runden) / gewirkt; }
};

// Plays `frames` frames; counts the packets sent from `zaehlenAb` frames on.
Ergebnisse Spielen(const TaktLink& l, int frames, int zaehlenAb, std::uint64_t seed = 7) {
    TaktWuerfel w{seed};
    // The frames' arrivals at the client (never overtaking).
    std::vector<std::int64_t> ankunft(static_cast<std::size_t>(frames));
    std::int64_t vorher = 0;
    for (int f = 0; f < frames; ++f) {
        std::int64_t a = f * l.periode + w.Zwischen(l.abAb, l.abBis);
        if (a < vorher) a = vorher;
        ankunft[static_cast<std::size_t>(f)] = vorher = a;
    }
    struct Paket {
        std::int64_t nachFrame, wirkFrame;
    };
    std::vector<Paket> pakete;
    std::int64_t aufVorher = 0;
    SendeTakt takt;
    Ergebnisse e;
    std::int64_t t = 0, gelesen = -1;
    std::size_t gemeldet = 0;
    while (gelesen + 2 < frames) {
        // Send.
        const std::int64_t zeit = takt.Sendezeit(t);
        if (zeit > t) e.sofort = false;
        t = zeit;
        std::int64_t a = t + w.Zwischen(l.aufAb, l.aufBis);
        if (a < aufVorher) a = aufVorher;
        aufVorher = a;
        const std::int64_t wirk = a / l.periode + 1;  // the first frame made after it arrived
        pakete.push_back({gelesen, wirk});
        takt.Gesendet(t, static_cast<std::int64_t>(pakete.size()) - 1);
        const std::int64_t gesendetUm = t;
        // Wait until shortly before the next slot, then read the newest frame
        // (or wait for the next one).
        const std::int64_t bis = takt.Sendezeit(t) - SendeTakt::MARGE;
        if (bis > t) t = bis;
        std::int64_t neu = gelesen;
        while (neu + 1 < frames && ankunft[static_cast<std::size_t>(neu + 1)] <= t) ++neu;
        // The arrival is known when one frame came while the client waited;
        // otherwise the clock gets the time it was read.
        bool genau = neu == gelesen + 1 && ankunft[static_cast<std::size_t>(neu)] >= gesendetUm;
        std::int64_t um = genau ? ankunft[static_cast<std::size_t>(neu)] : t;
        if (neu == gelesen) {
            neu = gelesen + 1;
            t = um = ankunft[static_cast<std::size_t>(neu)];
            genau = true;
        }
        gelesen = neu;
        takt.Frame(um, gelesen, genau);
        t += l.auswerten;
        // The frame read shows every packet that acted up to it; a packet is
        // settled once the next one acted too (or is due after this frame).
        while (gemeldet + 1 < pakete.size() && pakete[gemeldet + 1].wirkFrame <= gelesen) {
            const Paket& p = pakete[gemeldet];
            const bool nie = pakete[gemeldet + 1].wirkFrame == p.wirkFrame;
            if (l.ohneErgebnisJede == 0 || gemeldet % static_cast<std::size_t>(l.ohneErgebnisJede) != 0)
                takt.Ergebnis(static_cast<std::int64_t>(gemeldet), nie ? -1 : p.wirkFrame, p.nachFrame);
            if (gelesen >= zaehlenAb) {
                ++e.gesendet;
                if (nie) {
                    ++e.nie;
                } else if (p.nachFrame >= 0) {
                    ++e.gewirkt;
                    e.runden += p.wirkFrame - p.nachFrame;
                }
            }
            ++gemeldet;
        }
    }
    e.echtzeit = takt.Echtzeit();
    e.getaktet = takt.Getaktet();
    e.teiler = takt.Teiler();
    e.gefunden = takt.Gefunden();
    return e;
}

// The same link with every packet sent the moment its frame is evaluated.
Ergebnisse SofortSpielen(const TaktLink& l, int frames, int zaehlenAb) {
    TaktLink ohne = l;
    // A server that makes frames ten times as fast is taken for lockstep:
    // the clock then always says "at once"; the delays scale with it.
    ohne.periode /= 10;
    ohne.abAb /= 10, ohne.abBis /= 10, ohne.aufAb /= 10, ohne.aufBis /= 10, ohne.auswerten /= 10;
    return Spielen(ohne, frames, zaehlenAb);
}

TEST(SendeTakt, LockstepAndTheFirstFramesSendAtOnce) {
    // Frames follow the packets at once: no clock, ever.
    const TaktLink lockstep{"lockstep", 500'000, 10'000, 10'000, 10'000, 10'000, 100'000};
    const Ergebnisse e = Spielen(lockstep, 3000, 0);
    EXPECT_FALSE(e.echtzeit);
    EXPECT_FALSE(e.getaktet);
    EXPECT_TRUE(e.sofort);
    // Before the clock has seen enough frames, it says "at once" in real time too.
    SendeTakt takt;
    for (int f = 0; f < SendeTakt::FENSTER; ++f) {
        const std::int64_t t = f * SendeTakt::PERIODE + 3 * MS;
        takt.Frame(t, f, true);
        EXPECT_EQ(takt.Sendezeit(t + MS), t + MS) << "frame " << f;
    }
}

// Over links a real network may be, once the search has ended: the packets
// that never act, the round trip and the rate, with the clock and with every
// packet sent at once.
TEST(SendeTakt, KeepsTheChoiceThatActsMostRegularly) {
    struct Fall {
        TaktLink link;
        double nieHoechstens;        // with the clock
        double rundeHoechstensMehr;  // frames of round trip more than at once
        int teiler;                  // frame periods a slot (0: either)
    };
    const std::int64_t P = SendeTakt::PERIODE;
    const Fall faelle[] = {
        // No network: nothing to gain; the round trip must not grow.
        {{"none", P, 50'000, 150'000, 50'000, 150'000, 300'000}, 0.0, 0.0, 1},
        // 25 ms each way, steady.
        {{"25 ms", P, 25 * MS, 25 * MS, 25 * MS, 25 * MS, 300'000}, 0.0, 1.0, 1},
        // 25 +- 8 ms each way: sent at once, a quarter of the packets never
        // act. The uplink's spread of 16 ms nearly fills a period: the best
        // phase may lose a few in a hundred, and half the rate none.
        {{"25 +- 8 ms", P, 17 * MS, 33 * MS, 17 * MS, 33 * MS, 300'000}, 0.05, 1.0, 0},
        // The same with a server clock 0.1 % slow: the grid follows it.
        {{"25 +- 8 ms, slow server", P + P / 1000, 17 * MS, 33 * MS, 17 * MS, 33 * MS, 300'000}, 0.05, 1.0, 0},
        // The same when a third of the packets settle nothing (lost frames):
        // the search still ends.
        {{"25 +- 8 ms, a third unsettled", P, 17 * MS, 33 * MS, 17 * MS, 33 * MS, 300'000, 3}, 0.05, 1.0, 0},
        // 50 +- 15 ms each way: the uplink spreads a packet over two periods,
        // and at one packet a period a fifth of them never act; at half the
        // rate nearly all do.
        {{"50 +- 15 ms", P, 35 * MS, 65 * MS, 35 * MS, 65 * MS, 300'000}, 0.05, 2.0, 2},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.link.name);
        // 36,000 frames: ten minutes, the first two (the search) not counted.
        const Ergebnisse mit = Spielen(f.link, 36'000, 7'200);
        const Ergebnisse ohne = SofortSpielen(f.link, 36'000, 7'200);
        EXPECT_TRUE(mit.echtzeit);
        EXPECT_TRUE(mit.gefunden) << "the search ends";
        EXPECT_LE(mit.Nie(), f.nieHoechstens) << "never acted: " << mit.nie << " of " << mit.gesendet;
        EXPECT_LE(mit.Runde(), ohne.Runde() + f.rundeHoechstensMehr + 1e-9);
        if (f.teiler != 0) {
            EXPECT_EQ(f.teiler, mit.teiler);
        }
        if (f.nieHoechstens > 0) {
            EXPECT_GT(ohne.Nie(), 0.15) << "the link does lose packets sent at once";
            EXPECT_TRUE(mit.getaktet);
        }
    }
}

}  // namespace
