// A whole pass allocates nothing: this program's operator new counts every
// allocation, and many passes (DurchlaufBeginnen and DurchlaufAuswerten:
// link check, decoding, tracking, motion, the decisions with the hit test,
// the publishing of the radar's copy) must leave the count where it was.
#include <arpa/inet.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "link/verbindung.h"
#include "harness/durchlauf.h"
#include "support/allokationen.h"
#include "link/aufnahme.h"
#include "support/frames.h"
#include "support/gegenstelle.h"

namespace {

TEST(Allokation, CounterSeesAnAllocation) {
    const long vorher = AllokationenBisher();
    ::operator delete(::operator new(16));
    EXPECT_EQ(AllokationenBisher(), vorher + 1);
}

TEST(Allokation, WholePassesAllocateNothing) {
    auto p = std::make_unique<Player2>();
    // The diagnostic lines (calibration, turn choice) go nowhere; the
    // stream's buffer is set up before counting.
    std::FILE* nichts = std::fopen("/dev/null", "w");
    ASSERT_NE(nichts, nullptr);
    std::fputs("", nichts);
    p->Ausgabe = nichts;

    // A varied set of frames, built before counting.
    std::vector<std::unique_ptr<FrameBauer>> frames;
    for (int k = 0; k < 8; ++k) {
        auto f = std::make_unique<FrameBauer>(k % 2 ? 0xE2 : 0xE0);
        for (int i = 0; i < 20 + k; ++i)
            f->Asteroid((37 * i + 5 * k) % 1024, (53 * i + 3 * k) % 768, 1 + i % 4, i % 3 ? 0 : 15);
        if (k % 3 == 0) f->Platzhalter(500, 500, 50 + k % 4, 0);
        if (k % 2 == 0) f->Ufo(100 + k, 600, 14);
        for (int i = 0; i < k; ++i) f->Schuss(200 + 30 * i + k, 100 + 10 * i);
        f->Schiff(512, 384, 10 - k, 7, -10, 7 + k).Text(100, 740, 1, "SCORE 12340").Ende();
        frames.push_back(std::move(f));
    }
    frames.push_back(std::make_unique<FrameBauer>(0xE1));  // fails the frame test
    auto voll = std::make_unique<FrameBauer>();
    voll->Position(1, 2, 3);
    while (voll->dl.Left() > 1) voll->Vektor(0, 0, 15, 3);  // far too many shots, no end
    frames.push_back(std::move(voll));

    constexpr int DURCHLAEUFE = 3000;
    long gezaehlt = 0;    // objects counted over all passes, to see the frames were read
    int entschieden = 0;  // passes whose hit test ran
    int geschossen = 0;   // passes that fired
    int gedreht = 0;      // passes that turned
    FramePacket frame{};
    const long vorher = AllokationenBisher();
    for (int n = 0; n < DURCHLAEUFE; ++n) {
        const FrameBauer& f = *frames[static_cast<std::size_t>(n) % frames.size()];
        p->ZielObjektID = -1;
        durchlauf::Durchlauf(*p, frame, [&](const KeysPacket&, FramePacket& empfangen) {
            empfangen = f.p;
            // A clean link, except for a frame now and then that comes as the
            // builder numbered it (a latency line).
            if (n % 500 != 7) durchlauf::Stempeln(*p, empfangen);
            return true;
        });
        gezaehlt += p->Objektspeicher01Anzahl;
        entschieden += p->ZielObjektID != -1;
        geschossen += (p->Zyklus.Keys.keys & KeysPacket::KEY_FIRE) != 0;
        gedreht += p->Zyklus.Keys.get_left() || p->Zyklus.Keys.get_right();
    }
    EXPECT_EQ(AllokationenBisher(), vorher);
    std::fclose(nichts);

    EXPECT_GT(gezaehlt, DURCHLAEUFE);
    EXPECT_EQ(p->SchussSpeicher01[5], 6);  // the last frame: six of its shots kept
    // The decisions ran in most passes, with turns and fire among them.
    EXPECT_GT(entschieden, DURCHLAEUFE / 2);
    EXPECT_GT(geschossen, 0);
    EXPECT_GT(gedreht, 0);
    // And every pass published its copy.
    RadarKopie k;
    p->KopieLesen(k);
    EXPECT_EQ(k.Durchlauf, static_cast<std::uint64_t>(DURCHLAEUFE));
}

}  // namespace

// Whole passes of the frame cycle over a loopback link with the link
// recorded: sending, receiving (a foreign datagram now and then), decoding,
// deciding and recording, through several write-outs of the recording's
// buffer, allocate nothing. Only the autopilot's calls are counted, not the
// stand-in server's.
TEST(Allokation, WholePassesWithTheLinkRecordedAllocateNothing) {
    const std::string adresse = LoopbackAdresse(205);
    Gegenstelle server, fremd;
    ASSERT_TRUE(server.Binden(adresse, 1979));
    ASSERT_TRUE(fremd.Binden(LoopbackAdresse(215), 0));
    const int sd = VandorSocket();
    auto p = std::make_unique<Player2>();
    p->Verbinden(static_cast<std::uint32_t>(sd), ::inet_addr(adresse.c_str()));
    std::FILE* nichts = std::fopen("/dev/null", "w");
    p->Ausgabe = nichts;
    const std::string pfad = "/tmp/vandor-allokation-" + std::to_string(::getpid()) + ".pcap";
    Aufnahme aufnahme("test");
    ASSERT_TRUE(aufnahme.Oeffnen(pfad.c_str()));
    p->Leitung()->AufnahmeSetzen(&aufnahme);

    std::vector<std::unique_ptr<FrameBauer>> frames;
    for (int k = 0; k < 6; ++k) {
        auto f = std::make_unique<FrameBauer>(k % 2 ? 0xE2 : 0xE0);
        for (int i = 0; i < 10 + 3 * k; ++i) f->Asteroid((41 * i + 7 * k) % 1024, (29 * i + 5 * k) % 768, 1 + i % 4, 0);
        if (k % 2 == 0) f->Ufo(300 + k, 200, 14);
        f->Schiff(512, 384, 10, 7 - k, -10, 7).Text(100, 740, 1, "SCORE 500").Ende();
        frames.push_back(std::move(f));
    }

    constexpr int PAESSE = 3000;
    long gezaehlt = 0;
    int fremde = 0;
    FramePacket antwort{};
    for (int n = 0; n < PAESSE; ++n) {
        long vorher = AllokationenBisher();
        const bool ausgewertet = durchlauf::LinkDurchlauf(*p, [&] {
            gezaehlt += AllokationenBisher() - vorher;  // the pass up to here, without the server's part
            KeysPacket k;
            if (!server.EmpfangeKeys(k, std::chrono::milliseconds(5000))) return false;
            antwort = frames[static_cast<std::size_t>(n) % frames.size()]->p;
            antwort.frameno = static_cast<std::uint8_t>(n + 1);
            antwort.ping = k.ping;
            if (n % 10 == 5) {
                fremd.SendenAn(server.letzterAbsender, &antwort, sizeof antwort);
                ++fremde;
            }
            server.Antworten(&antwort, sizeof antwort);
            vorher = AllokationenBisher();
            return true;
        });
        ASSERT_TRUE(ausgewertet) << "pass " << n << ": no key packet reached the server, or no frame came back";
        gezaehlt += AllokationenBisher() - vorher;
    }
    EXPECT_EQ(gezaehlt, 0) << "allocations in " << PAESSE << " recorded passes";
    EXPECT_EQ(aufnahme.Datagramme(), static_cast<std::uint64_t>(2 * PAESSE + fremde));
    EXPECT_TRUE(aufnahme.Aktiv());
    EXPECT_EQ(p->Leitung()->FremdeDatagramme, static_cast<std::uint64_t>(fremde));
    EXPECT_GT(p->Objektspeicher01Anzahl, 5) << "the frames were decoded";
    aufnahme.Abschliessen();
    std::remove(pfad.c_str());
    p.reset();
    std::fclose(nichts);
    ::close(sd);
}
