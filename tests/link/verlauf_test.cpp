// The link's history against scripted links: a server in this file takes
// each key packet, lets it act a scripted number of frames after the frame
// it answered (never before the packet ahead of it; of two due in one frame
// the newer acts), makes one frame per packet, and sends it, or loses it, or
// sends it twice. What the history reports must be what the script did.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "link/packets.h"
#include "link/verlauf.h"

namespace {

struct VerlaufFall {
    const char* name;
    int verzoegerung;  // frames after the frame answered (1: acts in the next frame)
    int schwankung;    // 0..schwankung frames more, drawn per packet
    int wechselBei;    // from this packet on the delay is `verzoegerungDanach` (0: never)
    int verzoegerungDanach;
    int verlustAbstand;  // every n-th frame never arrives (0: none)
    int doppelAbstand;   // every n-th frame arrives twice (0: none)
    int pakete;
};

// What the script did.
struct Wahrheit {
    std::vector<std::int64_t> wirkFrame;  // by packet: frame it acted in, -1 never
    std::vector<std::int64_t> inFrame;    // by frame: packet that acted, -1 none
    std::vector<bool> angekommen;         // by frame: it reached the client
    std::vector<int> fenster;             // by packet: packets on their way as the client saw it then (-1: none acted)
};

// A small generator of its own, so that the script does not depend on a library's.
struct Wuerfel {
    std::uint64_t s;
    int Bis(int n) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((s >> 33) % static_cast<std::uint64_t>(n + 1));
    }
};

Wahrheit Spielen(const VerlaufFall& f, LinkVerlauf& v) {
    Wahrheit w;
    w.wirkFrame.assign(static_cast<std::size_t>(f.pakete), -1);
    w.inFrame.assign(static_cast<std::size_t>(f.pakete) + 1, -1);
    w.angekommen.assign(static_cast<std::size_t>(f.pakete) + 1, false);
    w.fenster.assign(static_cast<std::size_t>(f.pakete), -1);
    std::int64_t neuesterGewirkt = -1;  // newest packet that acted in the game
    std::int64_t kundeEcho = -1;        // newest packet that acted, as the newest frame received shows
    Wuerfel wuerfel{static_cast<std::uint64_t>(f.pakete) * 77u + static_cast<std::uint64_t>(f.schwankung)};
    struct Unterwegs {
        std::int64_t faellig, nummer;
    };
    std::vector<Unterwegs> netz;
    std::int64_t frame = 0;
    std::uint8_t echo = 0;
    // The first frame, before any packet: echo 0.
    v.Empfangen(0, 0);
    w.angekommen[0] = true;
    for (int k = 0; k < f.pakete; ++k) {
        const auto ping = static_cast<std::uint8_t>(k + 1);
        if (kundeEcho >= 0) w.fenster[static_cast<std::size_t>(k)] = static_cast<int>(k - 1 - kundeEcho);
        v.Gesendet(ping, static_cast<std::uint8_t>(KeysPacket::IDLE | (k % 3 == 0 ? KeysPacket::KEY_RIGHT : 0)));
        const int d = (f.wechselBei > 0 && k >= f.wechselBei ? f.verzoegerungDanach : f.verzoegerung) +
                      (f.schwankung > 0 ? wuerfel.Bis(f.schwankung) : 0);
        std::int64_t faellig = frame + d;
        if (!netz.empty() && faellig <= netz.back().faellig) {
            netz.back().nummer = k;  // the newer one acts in its place
        } else {
            netz.push_back({faellig, k});
        }
        ++frame;
        std::int64_t gewirkt = -1;
        while (!netz.empty() && netz.front().faellig <= frame) {
            gewirkt = netz.front().nummer;
            netz.erase(netz.begin());
        }
        if (gewirkt >= 0) {
            w.wirkFrame[static_cast<std::size_t>(gewirkt)] = frame;
            w.inFrame[static_cast<std::size_t>(frame)] = gewirkt;
            echo = static_cast<std::uint8_t>(gewirkt + 1);
            neuesterGewirkt = gewirkt;
        }
        const bool verloren = f.verlustAbstand > 0 && frame % f.verlustAbstand == 0;
        if (verloren) continue;
        w.angekommen[static_cast<std::size_t>(frame)] = true;
        kundeEcho = neuesterGewirkt;
        EXPECT_TRUE(v.Empfangen(static_cast<std::uint8_t>(frame), echo));
        if (f.doppelAbstand > 0 && frame % f.doppelAbstand == 0) {
            EXPECT_FALSE(v.Empfangen(static_cast<std::uint8_t>(frame), echo)) << "a repeat changes nothing";
        }
    }
    return w;
}

// clang-format off
constexpr VerlaufFall VERLAUF_FAELLE[] = {
    {"steady",               3, 0,   0, 0, 0,  0, 600},
    {"steady, no delay",     1, 0,   0, 0, 0,  0, 600},
    {"delay that changes",   2, 0, 300, 5, 0,  0, 600},
    {"delay that shortens",  6, 0, 300, 2, 0,  0, 600},
    {"jitter of one frame",  3, 1,   0, 0, 0,  0, 600},
    {"jitter of four",       2, 4,   0, 0, 0,  0, 600},
    {"lost frames",          3, 1,   0, 0, 7,  0, 600},
    {"repeated frames",      3, 1,   0, 0, 0,  5, 600},
};
// clang-format on

class VerlaufSkript : public ::testing::TestWithParam<VerlaufFall> {};

TEST_P(VerlaufSkript, ReportsWhatTheScriptDid) {
    const VerlaufFall& f = GetParam();
    LinkVerlauf v;
    const Wahrheit w = Spielen(f, v);
    const std::int64_t letzterFrame = f.pakete;
    EXPECT_EQ(v.Frame(), letzterFrame);
    EXPECT_EQ(v.Neuester(), f.pakete - 1);

    // Every packet the history still holds: settled as the script settled
    // it. A packet hidden by a lost frame is Ungewiss, or acted with its
    // frame not known; nothing else may differ.
    std::int64_t nie = 0, gewirkt = 0;
    for (std::int64_t n = f.pakete - LinkVerlauf::RING + 1; n < f.pakete; ++n) {
        SCOPED_TRACE("packet " + std::to_string(n));
        const LinkVerlauf::Paket* p = v.PaketNr(n);
        ASSERT_NE(p, nullptr);
        const std::int64_t wahr = w.wirkFrame[static_cast<std::size_t>(n)];
        switch (p->stand) {
        case LinkVerlauf::Stand::Unterwegs: EXPECT_GT(n, v.Echo()); break;
        case LinkVerlauf::Stand::Gewirkt:
            EXPECT_NE(wahr, -1);
            if (p->genau) {
                EXPECT_EQ(p->wirkFrame, wahr);
                ++gewirkt;
            } else {
                EXPECT_GE(p->wirkFrame, wahr);
                EXPECT_GT(f.verlustAbstand, 0);
            }
            break;
        case LinkVerlauf::Stand::NieGewirkt:
            EXPECT_EQ(wahr, -1);
            ++nie;
            break;
        case LinkVerlauf::Stand::Ungewiss: EXPECT_GT(f.verlustAbstand, 0); break;
        }
    }
    // Every frame remembered: the packet that acted, none, or lost.
    for (std::int64_t fr = letzterFrame - LinkVerlauf::RING + 1; fr <= letzterFrame; ++fr) {
        SCOPED_TRACE("frame " + std::to_string(fr));
        const std::int64_t inhalt = v.InFrame(fr);
        const std::int64_t wahr = w.inFrame[static_cast<std::size_t>(fr)];
        if (inhalt == LinkVerlauf::VERLOREN) {
            EXPECT_TRUE(!w.angekommen[static_cast<std::size_t>(fr)] || !w.angekommen[static_cast<std::size_t>(fr - 1)]);
            continue;
        }
        EXPECT_EQ(inhalt, wahr);
    }
    // Frames that arrived without a packet, over the whole session, from the
    // first in which a packet acted on (the frames before are the start).
    std::int64_t leer = 0, voll = 0;
    bool begonnen = false;
    for (std::size_t fr = 1; fr < w.inFrame.size(); ++fr) {
        if (!w.angekommen[fr]) continue;
        if (w.inFrame[fr] == -1) {
            if (begonnen) ++leer;
        } else {
            ++voll;
            begonnen = true;
        }
    }
    if (f.verlustAbstand == 0) {
        EXPECT_EQ(v.LeereFrames(), leer);
        EXPECT_EQ(v.VolleFrames(), voll);
    }
    // A delay that shortens: packets due together, the older never acts.
    if (f.wechselBei > 0) {
        EXPECT_EQ(v.NieGewirkt() > 0, f.verzoegerungDanach < f.verzoegerung);
    }
    // Learned: with no jitter and a steady delay, nothing is lost and every
    // packet acts a fixed round trip after the frame it answered.
    // The newest packet went out after this frame (the newest received then).
    const std::int64_t nach = v.PaketNr(v.Neuester())->nachFrame;
    if (f.schwankung == 0 && f.wechselBei == 0) {
        EXPECT_EQ(v.NieGewirkt(), 0);
        EXPECT_EQ(v.NieAnteil(), 0.0);
        EXPECT_EQ(v.RundeTypisch(), f.verzoegerung);
        EXPECT_EQ(v.RundeMin(), f.verzoegerung);
        EXPECT_EQ(v.RundeMax(), f.verzoegerung);
        EXPECT_EQ(v.Wirkchance(v.Neuester()), 1.0);
        EXPECT_EQ(v.ChanceInFrame(v.Neuester(), nach + f.verzoegerung), 1.0);
    }
    if (f.schwankung > 0) {
        EXPECT_GT(nie, 0);
        EXPECT_GT(v.NieAnteil(), 0.05);
        EXPECT_LT(v.NieAnteil(), 0.6);
        EXPECT_EQ(v.RundeMin(), f.verzoegerung);
        // A lost frame leaves the packet after it answering the frame before:
        // its round trip counts that frame too.
        EXPECT_LE(v.RundeMax(), f.verzoegerung + f.schwankung + (f.verlustAbstand > 0 ? 1 : 0));
        // A packet just sent acts with a chance below one, spread over the
        // frames its delay may take.
        const double c = v.Wirkchance(v.Neuester());
        EXPECT_GT(c, 0.4);
        EXPECT_LT(c, 0.95);
        double summe = 0;
        for (int r = 1; r <= LinkVerlauf::MAX_RUNDE; ++r) summe += v.ChanceInFrame(v.Neuester(), v.Frame() + r);
        EXPECT_NEAR(summe, c, 1e-9);
        EXPECT_EQ(v.ChanceInFrame(v.Neuester(), nach + f.verzoegerung - 1), 0.0);
    }
    if (f.verlustAbstand == 0) {
        EXPECT_EQ(v.VerloreneFrames(), 0);
        EXPECT_GT(gewirkt, 0);
    } else {
        EXPECT_EQ(v.VerloreneFrames(), f.pakete / f.verlustAbstand);
    }

    // The joint patterns. Each packet remembered whose window the echo has
    // passed holds which of the packets on their way when it went out, and
    // itself, never acted, as the script had it (unless a lost frame hid one
    // of them); the table counts the patterns of the packets remembered.
    constexpr int B = LinkVerlauf::MUSTER_FENSTER;
    std::vector<std::int64_t> gezaehlt(static_cast<std::size_t>((B + 1) << (B + 1)), 0);
    std::int64_t fenster = 0, benachbart = 0;
    for (std::int64_t n = f.pakete - LinkVerlauf::RING; n < f.pakete; ++n) {
        SCOPED_TRACE("window of packet " + std::to_string(n));
        const LinkVerlauf::Paket* p = v.PaketNr(n);
        ASSERT_NE(p, nullptr);
        const int u = w.fenster[static_cast<std::size_t>(n)];
        EXPECT_EQ(p->fenster, u > B ? -1 : u);
        if (p->muster >= 0) ++gezaehlt[static_cast<std::size_t>((p->fenster << (B + 1)) + p->muster)];
        if (u < 0 || u > B || n - u < f.pakete - LinkVerlauf::RING) continue;  // older ones forgotten
        unsigned muster = 0;
        bool bekannt = n <= v.Echo();
        for (int i = 0; i <= u; ++i) {
            if (v.PaketNr(n - u + i)->stand == LinkVerlauf::Stand::Ungewiss) bekannt = false;
            if (w.wirkFrame[static_cast<std::size_t>(n - u + i)] == -1) muster |= 1U << i;
        }
        EXPECT_EQ(p->muster, bekannt ? static_cast<int>(muster) : -1);
        if (!bekannt) continue;
        ++fenster;
        if ((muster & (muster >> 1)) != 0) ++benachbart;
    }
    for (int u = 0; u <= B; ++u) {
        for (unsigned m = 0; m < (1U << (u + 1)); ++m) {
            EXPECT_EQ(v.MusterAnzahl(u, m), gezaehlt[static_cast<std::size_t>((u << (B + 1)) + static_cast<int>(m))])
                << "window " << u << ", pattern " << m;
        }
    }
    EXPECT_EQ(v.MusterAnzahl(B + 1, 0), 0);
    EXPECT_GT(fenster, 100);
    // Without jitter nothing is lost. With a frame of it, at most two packets
    // are due in one frame and the newer acts, so two neighbours never both
    // fail to act; with more, three may be.
    if (f.schwankung == 0 && f.wechselBei == 0) {
        EXPECT_EQ(v.FensterJetzt(), f.verzoegerung - 1);
        std::int64_t alle = 0;
        for (const std::int64_t g : gezaehlt) alle += g;
        EXPECT_EQ(v.MusterAnzahl(v.FensterJetzt(), 0), alle) << "every window of one width, none lost";
    }
    if (f.schwankung == 1) {
        EXPECT_EQ(benachbart, 0);
    }
    if (f.schwankung > 1) {
        EXPECT_GT(benachbart, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, VerlaufSkript, ::testing::ValuesIn(VERLAUF_FAELLE),
                         [](const ::testing::TestParamInfo<VerlaufFall>& i) {
                             std::string n;
                             for (const char* c = i.param.name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
                             return n;
                         });

// A frame older than the newest, and a first frame whose echo names a packet
// sent before the history began, settle nothing wrongly.
TEST(Verlauf, OldFramesAndAForeignStart) {
    LinkVerlauf v;
    EXPECT_EQ(v.Echo(), -1);
    v.Gesendet(10, 0x40);
    v.Gesendet(11, 0x48);
    EXPECT_TRUE(v.Empfangen(200, 10));  // the first frame: packet 10 acted, when is not known
    EXPECT_EQ(v.Echo(), 0);
    EXPECT_EQ(v.PaketNr(0)->stand, LinkVerlauf::Stand::Ungewiss);
    EXPECT_FALSE(v.Empfangen(199, 11));  // older than the newest
    EXPECT_EQ(v.PaketNr(1)->stand, LinkVerlauf::Stand::Unterwegs);
    EXPECT_TRUE(v.Empfangen(201, 11));
    EXPECT_EQ(v.PaketNr(1)->stand, LinkVerlauf::Stand::Gewirkt);
    EXPECT_EQ(v.PaketNr(1)->wirkFrame, 201);
    EXPECT_EQ(v.InFrame(201), 1);
    EXPECT_TRUE(v.Empfangen(202, 99));  // an echo of a packet never sent: nothing acted
    EXPECT_EQ(v.InFrame(202), LinkVerlauf::KEIN_PAKET);
    EXPECT_EQ(v.PaketNr(2), nullptr);
}

}  // namespace
