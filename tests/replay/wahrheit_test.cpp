// vandor-replay --check on captures whose verdict once was wrong: a datagram
// vandor never read, a paused vandor, odd time stamps, a block cut out of
// vandor's own recording, and files whose time stamps claim billions of
// passes. One row each, with the status that is true of it and the line that
// says why.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>

#include "aufnahme_bau.h"
#include "link/packets.h"
#include "support/prozess.h"

namespace wahrheit {

ReplayLauf Pruefen(const std::string& pfad) { return Replay({"--check", pfad}); }

constexpr long FRAMES = 1200;
constexpr std::int64_t PASS_US = 16667;                      // a pass of a real-time game (Echtzeit)
std::size_t KeyIndex(std::size_t k) { return 2 * (k - 1); }  // record of key packet k
std::size_t FrameIndex(std::size_t k) { return 2 * k - 1; }  // record of the frame of pass k

// A raw IPv4 record of a datagram from the server to the client of n bytes, at a time.
std::string ServerDatagramm(std::int64_t us, std::size_t n) {
    const Bytes b = Ipv4Udp(SERVER, CLIENT, Bytes(n, 0x11));
    std::string satz(16, '\0');
    const auto laenge = static_cast<std::uint32_t>(b.size());
    std::memcpy(&satz[8], &laenge, 4);
    std::memcpy(&satz[12], &laenge, 4);
    satz.append(b.begin(), b.end());
    SatzZeitSetzen(satz, us);
    return satz;
}

// Every record from index ab on moves by us.
void Verschieben(Datei& d, std::size_t ab, std::int64_t us) {
    for (std::size_t i = ab; i < d.saetze.size(); ++i) SatzZeitSetzen(d.saetze[i], SatzZeit(d.saetze[i]) + us);
}

// The number before a text in the standard error, 0 when it is not there.
std::uint64_t ZahlVor(const std::string& text, const std::string& danach) {
    const std::smatch m = [&] {
        std::smatch t;
        std::regex_search(text, t, std::regex("([0-9]+)" + danach));
        return t;
    }();
    return m.empty() ? 0 : std::strtoull(m[1].str().c_str(), nullptr, 10);
}

}  // namespace wahrheit

using namespace wahrheit;

class Wahrheit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pfad_ = TempDatei("wahrheit.pcap");
        ASSERT_TRUE(SpielAufnehmen(pfad_, FRAMES, 5, CLIENT, SERVER, stdout_));
    }
    static void TearDownTestSuite() { std::remove(pfad_.c_str()); }
    static std::string pfad_, stdout_;
};
std::string Wahrheit::pfad_, Wahrheit::stdout_;

TEST_F(Wahrheit, EveryCaseGetsItsTrueVerdict) {
    const Datei ganz = Zerlegen(DateiLesen(pfad_));
    ASSERT_EQ(2u * FRAMES + 1, ganz.saetze.size());
    Datei echtzeit = ganz;
    Echtzeit(echtzeit);
    Datei eigene = echtzeit;  // vandor's own recording of a real-time game
    Kennzeichnen(eigene, 0x5652);
    const std::string ganzGeprueft = "1200 frames replayed, 1201 key packets compared, 0 differences\n";
    struct Fall {
        std::string name;
        std::string inhalt;
        int status;
        std::vector<std::string> zeilen;  // texts the standard error holds
        std::vector<std::string> nicht;   // texts it must not hold
        bool gleicheAusgabe;              // the replay printed what vandor printed
    };
    std::vector<Fall> faelle;

    // 1. A server datagram of another length, with key packets after it:
    // vandor cannot have read it (it would have ended there). It ends
    // nothing, and the rest of the session is checked.
    for (const std::size_t n : {1025u, 1027u, 0u, 544u}) {
        Datei d = echtzeit;
        const std::size_t nach = FrameIndex(500);
        d.saetze.insert(d.saetze.begin() + static_cast<long>(nach) + 1,
                        ServerDatagramm(SatzZeit(d.saetze[nach]) + 2000, n));
        faelle.push_back({"1. a server datagram of " + std::to_string(n) + " bytes after the frame of pass 500",
                          d.Ganz(),
                          0,
                          {"vandor-replay: the server's datagram of " + std::to_string(n) +
                               " bytes in pass 500 at 8.323833 s, byte " + std::to_string(d.Ort(nach + 1)) +
                               " is not one vandor read: key packets follow it, and vandor ends on reading one of "
                               "another length than 1026 bytes; passed over\n",
                           ganzGeprueft},
                          {"the session ended there", "gap:"},
                          true});
    }
    {
        // The same in vandor's own recording, and a key flipped after it is found.
        Datei d = eigene;
        const std::size_t nach = FrameIndex(500);
        d.saetze.insert(d.saetze.begin() + static_cast<long>(nach) + 1,
                        ServerDatagramm(SatzZeit(d.saetze[nach]) + 2000, 1025));
        Kennzeichnen(d, 0x5652);
        d.saetze[KeyIndex(1001) + 1][16 + 28 + 6] ^= static_cast<char>(KeysPacket::KEY_FIRE);
        faelle.push_back({"1. vandor's own recording: a 1025-byte datagram, then a key flipped at pass 1001",
                          d.Ganz(),
                          1,
                          {"vandor-replay: the server's datagram of 1025 bytes in pass 500 at ",
                           "vandor-replay: first difference: the key packet decided on frame 1000, sent at ",
                           "1200 frames replayed, 1201 key packets compared, 1 difference\n"},
                          {"the session ended there"},
                          true});
    }
    {
        // With only one key packet after it, a capture beside the link cannot
        // show that vandor did not read it (that key packet may have left
        // before the receive that read it): vandor ended there, as it does
        // on one. In vandor's own recording one key packet after it is proof.
        Datei d = echtzeit;
        const std::size_t nach = FrameIndex(1200);
        d.saetze.insert(d.saetze.begin() + static_cast<long>(nach) + 1,
                        ServerDatagramm(SatzZeit(d.saetze[nach]) + 2000, 1025));
        faelle.push_back({"1. a 1025-byte datagram before the last key packet, beside the link",
                          d.Ganz(),
                          0,
                          {"1199 frames replayed, 1200 key packets compared, 0 differences; the server sent a datagram "
                           "of 1025 bytes at 19.990733 s; the session ended there\n"},
                          {"passed over"},
                          false});
        Kennzeichnen(d, 0x5652);
        faelle.push_back({"1. a 1025-byte datagram before the last key packet, in vandor's own recording",
                          d.Ganz(),
                          0,
                          {"vandor-replay: the server's datagram of 1025 bytes in pass 1200 at ", ganzGeprueft},
                          {"the session ended there"},
                          true});
    }
    // 2. A paused vandor in a real-time capture beside the link: the server's
    // frames go on for 5 s (300 of them, all echoing the last key packet's
    // ping), the pings step by one. No pass is missing; the capture cannot
    // show which of those frames the pass took.
    const auto pause = [](Datei d) {
        const std::size_t nach = FrameIndex(600);
        const std::string frame = d.saetze[nach];
        Verschieben(d, nach + 1, 300 * PASS_US);
        std::vector<std::string> frames(300, frame);
        for (std::size_t m = 0; m < frames.size(); ++m)
            SatzZeitSetzen(frames[m], SatzZeit(frame) + static_cast<std::int64_t>(m + 1) * PASS_US);
        d.saetze.insert(d.saetze.begin() + static_cast<long>(nach) + 1, frames.begin(), frames.end());
        return d;
    };
    faelle.push_back({"2. a paused vandor, captured beside the link",
                      pause(echtzeit).Ganz(),
                      6,
                      {"vandor-replay: cannot tell which frame each pass took: a capture beside the link, which holds "
                       "the frames as they passed it, shows several frames before the key packet that ends pass 600, "
                       "and vandor may have read some of them only in the pass after; every key packet matched",
                       ganzGeprueft},
                      {"gap:", "missing"},
                      true});
    {
        Datei d = pause(eigene);
        Kennzeichnen(d, 0x5652);
        faelle.push_back({"2. a paused vandor in its own recording", d.Ganz(), 0, {ganzGeprueft}, {"gap:"}, true});
    }
    // 3. One key packet's time stamp alone 5 s off, back or forward: the
    // pings, echoes and frame numbers around it are in order.
    for (const std::int64_t um : {5000000LL, -5000000LL}) {
        Datei d = echtzeit;
        std::string& k = d.saetze[KeyIndex(700)];
        SatzZeitSetzen(k, SatzZeit(k) + um);
        faelle.push_back({"3. the time stamp of key packet 700 moved by " + std::to_string(um) + " us",
                          d.Ganz(),
                          0,
                          {ganzGeprueft},
                          {"gap:", "missing"},
                          true});
    }
    {
        // 4. A burst beside the link: the frames of passes 1001 to 1003 held
        // back (they echo key packet 1000) and sent at once, each passing the
        // capture just before the key packet of the pass that read it. No
        // pass lacks a frame; which one each took, the capture cannot show.
        Datei d = ganz;
        for (std::size_t k = 1001; k <= 1003; ++k) {
            std::swap(d.saetze[KeyIndex(k)], d.saetze[FrameIndex(k)]);
            d.saetze[KeyIndex(k)][16 + 28 + 1025] = static_cast<char>(1000 % 256);
        }
        Echtzeit(d);
        faelle.push_back({"4. a burst of three frames, each before the key packet of the pass that read it",
                          d.Ganz(),
                          6,
                          {"vandor-replay: cannot tell which frame each pass took: a capture beside the link, which "
                           "holds the frames as they passed it, shows several frames before the key packet that ends "
                           "pass 1000 (and 2 more passes like it)",
                           "1200 frames replayed, 1201 key packets compared, 0 differences"},
                          {"gap:", "missing"},
                          false});
    }
    // 6. A block of passes cut out of vandor's own recording: the pings skip,
    // which is a gap and never a changed decision; in a real-time game the
    // time counts what the pings cannot.
    const auto schnitt = [](Datei d, std::size_t n) {
        d.saetze.erase(d.saetze.begin() + static_cast<long>(KeyIndex(601)),
                       d.saetze.begin() + static_cast<long>(KeyIndex(601 + n)));
        return d;
    };
    for (const std::size_t n : {200u, 300u}) {
        const std::string zahl = std::to_string(n);
        std::string summe = "; " + zahl;
        summe += " passes without a frame in the recording; " + zahl;
        summe += " key packets not in the recording; 1 key packet decided on a missing frame, not compared";
        faelle.push_back({"6. " + zahl + " passes cut out of vandor's own real-time recording",
                          schnitt(eigene, n).Ganz(),
                          4,
                          {"vandor-replay: gap: " + zahl + " key packets from pass 601 at ", summe},
                          {"first difference: "},
                          false});
    }
    {
        Datei lockstep = ganz;
        Kennzeichnen(lockstep, 0x5652);
        faelle.push_back({"6. 200 passes cut out of vandor's own lockstep recording",
                          schnitt(lockstep, 200).Ganz(),
                          4,
                          {"vandor-replay: gap: 200 key packets from pass 601 at "},
                          {"first difference: "},
                          false});
    }
    // 7. Time stamps that claim 1.34 * 10^8 s between two passes of a
    // real-time capture: the passes they hide are one gap, named with its
    // length (some 8 * 10^9 passes), not built one by one.
    {
        Datei d = echtzeit;
        Verschieben(d, KeyIndex(601), 134217728LL * 1000000);
        faelle.push_back({"7. every record after pass 600 moved by 1.34 * 10^8 s",
                          d.Ganz(),
                          4,
                          {"vandor-replay: gap: ", " key packets from pass 601 at 134217738.", " on are missing",
                           "vandor-replay: gap: the frame of pass 601 at 134217738."},
                          {"first difference: "},
                          false});
    }
    // The files the capture reader's fuzzing found, whose key packets lie
    // 1.34 * 10^8 s apart: their time stamps contradict the records around
    // them and count nothing.
    const std::string daten = std::string(VANDOR_SOURCE_DIR) + "/tests/replay/daten/";
    faelle.push_back({"7. the 816-byte capture",
                      DateiLesen(daten + "replay-time-gap-816.pcap"),
                      5,
                      {"vandor-replay: gap: 3 key packets from pass 2 at 134217474.003873 s, byte 90 on are missing",
                       "vandor-replay: 0 frames replayed, not checked\n"},
                      {},
                      false});
    faelle.push_back({"7. the 15,674-byte capture",
                      DateiLesen(daten + "replay-time-gap-15674.pcap"),
                      5,
                      {"vandor-replay: gap: the recording stops early in pass 12 at ",
                       "vandor-replay: 11 frames replayed, not checked\n"},
                      {"key packets from"},
                      false});

    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.inhalt.empty());
        const std::string kopie = TempDatei("wahr.pcap");
        std::ofstream(kopie, std::ios::binary) << f.inhalt;
        const ReplayLauf l = wahrheit::Pruefen(kopie);
        EXPECT_EQ(f.status, l.status) << l.fehler;
        for (const std::string& z : f.zeilen) EXPECT_NE(std::string::npos, l.fehler.find(z)) << z << "\n" << l.fehler;
        for (const std::string& z : f.nicht) EXPECT_EQ(std::string::npos, l.fehler.find(z)) << z << "\n" << l.fehler;
        if (f.gleicheAusgabe) {
            EXPECT_EQ(stdout_, l.aus);
        }
        if (f.name.rfind("7. every record", 0) == 0) {
            // Named once, with its length: a multiple of 256 passes that the
            // time says, and as many frames.
            const std::uint64_t n = ZahlVor(l.fehler, " key packets from pass 601 ");
            EXPECT_GT(n, 8000000000ULL) << l.fehler;
            EXPECT_LT(n, 8100000000ULL) << l.fehler;
            EXPECT_EQ(0u, n % 256) << n;
            EXPECT_EQ(n - 1, ZahlVor(l.fehler, " more like it\n")) << l.fehler;
        }
        std::remove(kopie.c_str());
    }
}
