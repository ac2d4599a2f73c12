// The capture reader and the index of passes: every link type, what is
// skipped, bad input, several clients, and which frame a pass took.
#include <pcap/pcap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "aufnahme_bau.h"
#include "replay/wiedergabe.h"
#include "support/prozess.h"

namespace {
const replay::Endpunkt CLIENT2{0x7F000103, 40001}, CLIENT3{0x7F000104, 40002};

// Builds a datagram from client c to SERVER at t microseconds. The test reads the keys value back
// as keys[6] of the pass, so a distinct value shows which key packet a pass came from.
Paket Key(const replay::Endpunkt& c, std::int64_t t, std::uint8_t keys, std::uint8_t ping, int dlt = DLT_RAW) {
    return {t, MitLink(dlt, Ipv4Udp(c, SERVER, KeyBytes(keys, ping))), 0};
}
// The direction is the reverse of Key. The number is also the fill byte of the payload, which lets
// FrameVon tell from the file alone which frame a pass points to; ping is the echo of the key
// packet the server had read last.
Paket Frame(const replay::Endpunkt& c, std::int64_t t, std::uint8_t nummer, std::uint8_t ping, int dlt = DLT_RAW) {
    return {t, MitLink(dlt, Ipv4Udp(SERVER, c, FrameBytes(nummer, ping, nummer))), 0};
}

// Result of one run of SitzungLesen. If the file cannot be opened, ok stays false and fehler stays
// empty; otherwise a failed run leaves its text in fehler.
struct Gelesen {
    bool ok = false;
    std::string fehler;
    replay::Sitzung a;
};
// Without a client the reader picks the conversation itself. The source q is closed on return
// while the session keeps offsets into the file, so a test must not delete the file before its
// last FrameVon.
Gelesen Lesen(const std::string& pfad, const replay::Endpunkt* client = nullptr) {
    Gelesen g;
    replay::DateiQuelle q;
    if (!q.Oeffnen(pfad.c_str())) return g;
    g.ok = replay::SitzungLesen(q, client, g.a, g.fehler);
    return g;
}
// The fill byte of the frame a pass took (each test frame is filled with its number).
int FrameVon(const std::string& pfad, const replay::Sitzung& a, std::size_t i) {
    replay::DateiQuelle q;
    // The tables below write -1 for a pass without a frame; a file that cannot be opened gives the
    // same value. The index i must be that of an existing pass.
    if (!q.Oeffnen(pfad.c_str()) || a.durchlaeufe[i].frame == replay::KEIN_FRAME) return -1;
    std::uint8_t b = 0;
    // The frame field is the file offset at which the payload begins. Byte 1024 lies in the fill,
    // close to the end of the 1026 bytes, so an offset that is wrong by a header length shows up
    // as another value or a failed read.
    return q.Lesen(a.durchlaeufe[i].frame + 1024, &b, 1) ? b : -1;
}
}  // namespace

// One key packet, a frame and the next key packet in each link type, with
// packets the reader must pass over in between.
TEST(Leser, EveryLinkTypeGivesTheSamePassesAndSkipsWhatIsNotUdpOverIpv4) {
    struct Fall {
        const char* name;
        int dlt;
        bool ipv6MitLink;  // the link can carry IPv6 (and marks it)
    };
    const Fall faelle[] = {
        {"ethernet", DLT_EN10MB, true}, {"null", DLT_NULL, true},       {"loop", DLT_LOOP, true},
        {"sll", DLT_LINUX_SLL, true},   {"sll2", DLT_LINUX_SLL2, true}, {"raw", DLT_RAW, false},
        {"ipv4", DLT_IPV4, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<Paket> p;
        p.push_back(Key(CLIENT, 1000, 0x40, 1, f.dlt));
        // The last argument makes the link header announce IPv6, so the packet has to be turned
        // away by its link type. Its fill would betray it as frame 9 if it got through.
        if (f.ipv6MitLink) p.push_back({1010, MitLink(f.dlt, Ipv6Udp(FrameBytes(9, 9)), true), 0});
        // A raw link has no header to name the protocol, so the reader can tell IPv6 here just
        // from the IP version in the packet. DLT_IPV4 gets no such packet because that link type
        // means IPv4 alone.
        if (f.dlt == DLT_RAW) p.push_back({1010, MitLink(f.dlt, Ipv6Udp(FrameBytes(9, 9))), 0});
        // A fragment with more to come, a later fragment, and TCP: all to the client.
        p.push_back({1020, MitLink(f.dlt, Ipv4Udp(SERVER, CLIENT, FrameBytes(8, 8), 0x2000)), 0});
        // The flags word 0x0010 has no more-fragments bit and an offset of 16 units of 8 bytes,
        // that is 128. Such a piece carries no UDP header, so its first bytes must not be read as
        // ports.
        p.push_back({1021, MitLink(f.dlt, Ipv4Udp(SERVER, CLIENT, FrameBytes(8, 8), 0x0010)), 0});
        // Protocol 6 is TCP, with addresses and ports that would otherwise fit the conversation.
        p.push_back({1022, MitLink(f.dlt, Ipv4Udp(SERVER, CLIENT, FrameBytes(8, 8), 0, 6)), 0});
        p.push_back(Frame(CLIENT, 1030, 1, 1, f.dlt));
        p.push_back(Key(CLIENT, 1040, 0x42, 2, f.dlt));
        const std::string pfad = TempDatei(std::string(f.name) + ".pcap");
        ASSERT_TRUE(PcapSchreiben(pfad, f.dlt, p));

        // The counters are checked on a bare PcapLeser, run to the end of the file; Lesen then
        // opens the same file afresh to check the passes.
        replay::DateiQuelle q;
        ASSERT_TRUE(q.Oeffnen(pfad.c_str()));
        replay::PcapLeser l(q);
        ASSERT_TRUE(l.Oeffnen()) << l.Meldung();
        replay::Datagramm d;
        int udp = 0;
        while (l.Naechstes(d) == replay::PcapLeser::Ergebnis::Datagramm) ++udp;
        // The two key packets and the frame. Zusammensetzen was not called, so the two fragments
        // are counted but not handed out.
        EXPECT_EQ(3, udp);
        EXPECT_EQ(2u, l.fragmente);
        EXPECT_EQ(1u, l.nichtUdp);
        // The condition reads as (ipv6MitLink or DLT_RAW) ? 1 : 0, because ?: binds more loosely
        // than ||. It mirrors the two lines that add an IPv6 packet.
        EXPECT_EQ(f.ipv6MitLink || f.dlt == DLT_RAW ? 1u : 0u, l.nichtIPv4);

        const Gelesen g = Lesen(pfad);
        ASSERT_TRUE(g.ok) << g.fehler;
        EXPECT_EQ(CLIENT, g.a.client);
        EXPECT_EQ(SERVER, g.a.server);
        ASSERT_EQ(2u, g.a.durchlaeufe.size());
        EXPECT_EQ(1, FrameVon(pfad, g.a, 0));
        // The skipped packets lie between the key packet and the frame; had one been taken for a
        // frame, it would count here as passed over.
        EXPECT_EQ(0, g.a.durchlaeufe[0].uebergangen);
        EXPECT_EQ(0x42, g.a.durchlaeufe[1].keys[6]);
        EXPECT_EQ(replay::KEIN_FRAME, g.a.durchlaeufe[1].frame);  // vandor waits for it when the file ends
        // 1040 - 1000: times are compared relative to the start of the session, here the first key
        // packet.
        EXPECT_EQ(40, g.a.durchlaeufe[1].keyZeitUs - g.a.startUs);
        EXPECT_FALSE(g.a.mittendrin);
        EXPECT_EQ(replay::Sitzung::Schluss::Dateiende, g.a.schluss);
        std::remove(pfad.c_str());
    }
}

TEST(Leser, NanosecondAndByteSwappedFilesGiveTheSameTimes) {
    // Both times lie just past five seconds, so the seconds field and the fraction field both
    // carry a value: 5 s plus 1 and 321 microseconds, stored as 1000 and 321000 nanoseconds.
    const std::vector<Paket> p = {Key(CLIENT, 5000001, 0x40, 1), Frame(CLIENT, 5000321, 1, 1)};
    const std::string nano = TempDatei("nano.pcap");
    ASSERT_TRUE(PcapSchreiben(nano, DLT_RAW, p, true));
    Gelesen g = Lesen(nano);
    ASSERT_TRUE(g.ok) << g.fehler;
    // 5000321 - 5000001 = 320. If the nanosecond fraction were taken for microseconds, the
    // difference would come out as 320000.
    EXPECT_EQ(320, g.a.durchlaeufe[0].frameZeitUs - g.a.startUs);

    // The same file written on a machine of the other byte order: every
    // field of the file and record headers swapped.
    std::string d = DateiLesen(nano);
    // Reverses the four bytes at off in place; d is captured by reference, so the calls below
    // change the file image itself.
    auto drehe = [&d](std::size_t off) {
        std::reverse(d.begin() + static_cast<long>(off), d.begin() + static_cast<long>(off) + 4);
    };
    auto drehe16 = [&d](std::size_t off) { std::swap(d[off], d[off + 1]); };
    // The magic number has to be turned too, since it is what tells a reader that the other fields
    // are in the opposite byte order.
    drehe(0);
    // The major and minor version are two separate 16-bit fields, so reversing them as one group
    // of four would also exchange them.
    drehe16(4);
    drehe16(6);
    // The remaining 32-bit fields of the 24-byte file header: time zone, accuracy, snap length and
    // link type.
    for (std::size_t off : {8, 12, 16, 20}) drehe(off);
    for (std::size_t satz = 24; satz + 16 <= d.size();) {
        std::uint32_t caplen;
        // The captured length must be read before the loop below swaps it; afterwards it would no
        // longer give the distance to the next record.
        std::memcpy(&caplen, d.data() + satz + 8, 4);
        // Seconds, fraction, captured length and original length. The packet bytes after them stay
        // as they are, because network data has the same order on any machine.
        for (std::size_t k = 0; k < 16; k += 4) drehe(satz + k);
        satz += 16 + caplen;
    }
    const std::string gedreht = TempDatei("gedreht.pcap");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before Lesen opens it.
    std::ofstream(gedreht, std::ios::binary) << d;
    g = Lesen(gedreht);
    ASSERT_TRUE(g.ok) << g.fehler;
    ASSERT_EQ(1u, g.a.durchlaeufe.size());
    EXPECT_EQ(320, g.a.durchlaeufe[0].frameZeitUs - g.a.startUs);
    // Swapping moves no byte out of its field, so the payload offset must still lead to frame 1.
    EXPECT_EQ(1, FrameVon(gedreht, g.a, 0));
    std::remove(nano.c_str());
    std::remove(gedreht.c_str());
}

// The same recording in pcapng, as editcap writes it (Wireshark's tools).
TEST(Leser, PcapngFromEditcap) {
    // The conversion needs an outside program, so a machine without it skips the test instead of
    // failing it.
    if (::access("/usr/bin/editcap", X_OK) != 0) GTEST_SKIP() << "editcap (wireshark-common) is not installed";
    for (const int dlt : {DLT_EN10MB, DLT_LINUX_SLL2, DLT_RAW}) {
        SCOPED_TRACE(dlt);
        // Two frames wait between the key packets: pass 1 must take frame 2 at 1600 and count
        // frame 1 as passed over, which gives the 600 microseconds checked below.
        const std::vector<Paket> p = {Key(CLIENT, 1000, 0x40, 1, dlt), Frame(CLIENT, 1500, 1, 1, dlt),
                                      Frame(CLIENT, 1600, 2, 1, dlt), Key(CLIENT, 2000, 0x44, 2, dlt)};
        const std::string pcap = TempDatei("ng.pcap"), ng = TempDatei("ng.pcapng");
        ASSERT_TRUE(PcapSchreiben(pcap, dlt, p));
        Kindprozess e;
        // The exit code is checked as well as the start, so a failed conversion is reported with
        // editcap's own error text and not as a reader error.
        ASSERT_TRUE(e.Starten("/usr/bin/editcap", {"-F", "pcapng", pcap, ng}));
        ASSERT_TRUE(e.Warten(std::chrono::milliseconds(20000)));
        ASSERT_EQ(0, e.Exitcode()) << e.Fehler();
        const Gelesen g = Lesen(ng);
        ASSERT_TRUE(g.ok) << g.fehler;
        ASSERT_EQ(2u, g.a.durchlaeufe.size());
        // The offset must point into the pcapng file, whose blocks are laid out differently from
        // the pcap records it was made from.
        EXPECT_EQ(2, FrameVon(ng, g.a, 0));
        EXPECT_EQ(1u, g.a.durchlaeufe[0].uebergangen);
        EXPECT_EQ(600, g.a.durchlaeufe[0].frameZeitUs - g.a.startUs);
        EXPECT_EQ(0x44, g.a.durchlaeufe[1].keys[6]);
        std::remove(pcap.c_str());
        std::remove(ng.c_str());
    }
}

// Bad input: each gets a clear error, or a clean stop at the last whole record.
TEST(Leser, BadInputGetsAnErrorOrStopsAtTheLastWholeRecord) {
    const std::vector<Paket> spiel = {Key(CLIENT, 1000, 0x40, 1), Frame(CLIENT, 1100, 1, 1),
                                      Key(CLIENT, 1200, 0x40, 2), Frame(CLIENT, 1300, 2, 2),
                                      Key(CLIENT, 1400, 0x40, 3), Frame(CLIENT, 1500, 3, 3)};
    const std::string gut = TempDatei("gut.pcap");
    ASSERT_TRUE(PcapSchreiben(gut, DLT_RAW, spiel));
    const std::string ganz = DateiLesen(gut);
    // 16 bytes of record header, 20 of IPv4 and 8 of UDP: 44 bytes before each payload in a raw
    // capture.
    const std::size_t satz = 16 + 28;                                           // record header and IPv4/UDP headers
    // With 8-byte key packets and 1026-byte frames this is 24 + 2 * 52 + 2 * 1070 = 2268. It is a
    // record boundary, so cutting exactly here looks like a normal end of file, while a few bytes
    // more looks like a break.
    const std::size_t bisDritterKey = 24 + 2 * (satz + 8) + 2 * (satz + 1026);  // where the third key packet begins

    struct Fall {
        const char* name;
        std::string inhalt;
        bool ok;
        const char* fehlerEnthaelt;  // when !ok
        std::size_t durchlaeufe;     // when ok
        std::size_t frames;
        // In the cases with ok false this is just a filler and is not compared.
        replay::Sitzung::Schluss schluss;
    };
    std::string falscheMagie = ganz;
    falscheMagie[0] = 'X';
    std::string grosserSatz = ganz;
    const std::uint32_t riesig = 0x7FFFFFF0;
    // The file header and the first key record take 24 + 52 = 76 bytes, and the captured length is
    // 8 bytes into the next record, at 84. The value is stored in the machine's own byte order, as
    // the writer stored the rest.
    std::memcpy(&grosserSatz[24 + satz + 8 + 8], &riesig, 4);  // the first frame's caplen
    std::string nurKopf = ganz.substr(0, 24);
    // The cut at 2268 + 500 leaves the third key record whole (it ends at 2320) and breaks its
    // frame: three passes, two frames. The cut at 2268 + 7 breaks the key packet's record header,
    // so the third pass never begins. The absurd length stops the reader after the first key
    // packet, leaving one pass without a frame.
    std::vector<Fall> faelle = {
        {"empty", "", false, "empty file", 0, 0, {}},
        {"text", "hello, this is no capture\n", false, "not a pcap or pcapng file", 0, 0, {}},
        {"wrong magic", falscheMagie, false, "not a pcap or pcapng file", 0, 0, {}},
        {"header cut", ganz.substr(0, 20), false, "cut off", 0, 0, {}},
        {"only a header", nurKopf, false, "no UDP conversation with port 1979", 0, 0, {}},
        {"cut in the third frame", ganz.substr(0, bisDritterKey + 500), true, "", 3, 2,
         replay::Sitzung::Schluss::Abbruch},
        {"cut in a record header", ganz.substr(0, bisDritterKey + 7), true, "", 2, 2,
         replay::Sitzung::Schluss::Abbruch},
        {"cut after a whole record", ganz.substr(0, bisDritterKey), true, "", 2, 2,
         replay::Sitzung::Schluss::Dateiende},
        {"absurd record length", grosserSatz, true, "", 1, 0, replay::Sitzung::Schluss::Abbruch},
    };
    // Snap length: a capture that keeps 200 bytes of each packet.
    {
        std::vector<Paket> kurz = spiel;
        for (Paket& p : kurz) {
            // A key packet has 28 + 8 = 36 bytes and stays whole; a frame has 28 + 1026 = 1054 and
            // loses all after 200. Unlike a broken file end, this must fail the whole read.
            p.caplen = std::min<std::uint32_t>(200, static_cast<std::uint32_t>(p.daten.size()));
            p.daten.resize(p.caplen);
        }
        const std::string pfad = TempDatei("kurz.pcap");
        ASSERT_TRUE(PcapSchreiben(pfad, DLT_RAW, kurz, false, 200));
        // pcap_dump keeps the original length in the record: the datagram is cut.
        faelle.push_back({"snap length 200", DateiLesen(pfad), false, "snap length", 0, 0, {}});
        std::remove(pfad.c_str());
    }
    // A link type the reader does not know (802.11).
    {
        const std::string pfad = TempDatei("wlan.pcap");
        // No packets are needed: the link type stands in the file header, and it has to be refused
        // with its number in the message.
        ASSERT_TRUE(PcapSchreiben(pfad, DLT_IEEE802_11, {}));
        faelle.push_back({"link type 105", DateiLesen(pfad), false, "link type 105 is not read here", 0, 0, {}});
        std::remove(pfad.c_str());
    }
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string pfad = TempDatei("fall.pcap");
        std::ofstream(pfad, std::ios::binary) << f.inhalt;
        const Gelesen g = Lesen(pfad);
        // EXPECT and not ASSERT, so that one failing case does not keep the later ones from
        // running. The else branch therefore asks for g.ok again before it looks at the session.
        EXPECT_EQ(f.ok, g.ok) << g.fehler;
        if (!f.ok) {
            EXPECT_NE(std::string::npos, g.fehler.find(f.fehlerEnthaelt)) << g.fehler;
            // The message must fit on one line.
            EXPECT_EQ(std::string::npos, g.fehler.find('\n'));
        } else if (g.ok) {
            EXPECT_EQ(f.durchlaeufe, g.a.durchlaeufe.size());
            EXPECT_EQ(f.frames, g.a.Frames());
            EXPECT_EQ(f.schluss, g.a.schluss) << g.a.schlussText;
        }
        std::remove(pfad.c_str());
    }
    std::remove(gut.c_str());
}

// Which frame each pass took, and where the session ends.
TEST(Leser, APassTakesTheNewestFrameBeforeTheNextKeyPacket) {
    struct Fall {
        const char* name;
        // In the order of the file, which is what the rules go by along with the ping echo.
        std::vector<Paket> pakete;
        std::vector<int> frames;       // per pass: the frame taken (-1: none)
        std::vector<int> uebergangen;  // per pass: frames passed over
        // FalscheLaenge appears in the case with the 1025-byte datagram; the others run to the end
        // of the file.
        replay::Sitzung::Schluss schluss;
        // True where the recording begins in the middle of a session: its first key packet carries
        // ping 57 instead of 1.
        bool mittendrin;
        // Frames seen before the first key packet. They belong to no pass and are counted apart.
        std::uint64_t vorBeginn;
    };
    Paket falsch = Frame(CLIENT, 1300, 9, 2);
    // One byte short of the 1026 of a frame; just the time 1300 is kept from the line above. The
    // case expects pass 2 to end with no frame although the valid frame 2 came at 125, and the
    // packets after the bad one to add no pass.
    falsch.daten = MitLink(DLT_RAW, Ipv4Udp(SERVER, CLIENT, Bytes(1025, 0)));
    // Frames before a key packet may be owed to later passes that have none of their own. In the
    // burst, frames 1 to 4 precede key packets 2, 3 and 4: passes 1 and 2 take one each, pass 3
    // ends the run, so it passes over 3 and takes 4, and pass 4 gets frame 5 from after its key
    // packet. With two frames waiting and a new one following key packet 2, nothing is owed, so
    // pass 1 takes the newer at once.
    const std::vector<Fall> faelle = {
        {"two frames waiting: the newer is taken",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Frame(CLIENT, 120, 2, 1), Key(CLIENT, 130, 0x40, 2),
          Frame(CLIENT, 140, 3, 2)},
         {2, 3},
         {1, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        {"a capture beside the link saw the next frame before the key packet",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Frame(CLIENT, 120, 2, 1), Key(CLIENT, 130, 0x40, 2),
          Key(CLIENT, 140, 0x40, 3), Frame(CLIENT, 150, 3, 3)},
         {1, 2, 3},
         {0, 0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        {"a pass without any frame is a gap: the next pass takes its own",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Key(CLIENT, 130, 0x40, 2), Key(CLIENT, 140, 0x40, 3),
          Frame(CLIENT, 150, 3, 3)},
         {1, -1, 3},
         {0, 0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        // The server's own recording of a burst: it sends three frames before
        // it reads the answer to the first; vandor answered each with a pass.
        {"a burst before the answers: one frame per pass, the last pass of the run takes the newest",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Frame(CLIENT, 111, 2, 1), Frame(CLIENT, 112, 3, 1),
          Frame(CLIENT, 113, 4, 1), Key(CLIENT, 120, 0x40, 2), Key(CLIENT, 121, 0x40, 3), Key(CLIENT, 122, 0x40, 4),
          Frame(CLIENT, 150, 5, 4)},
         {1, 2, 4, 5},
         {0, 0, 1, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        // A slow client in real time: the server sent frame 2 before it read
        // key packet 2, and frame 3 before key packet 3; each pass took the
        // frame after the one before (seen under load).
        {"late answers: the frames owed to later passes are left to them",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Frame(CLIENT, 120, 2, 1), Key(CLIENT, 130, 0x40, 2),
          Frame(CLIENT, 140, 3, 2), Key(CLIENT, 150, 0x40, 3), Key(CLIENT, 160, 0x40, 4), Frame(CLIENT, 170, 4, 4)},
         {1, 2, 3, 4},
         {0, 0, 0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        {"a frame sent twice, the copy read in the next pass",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Frame(CLIENT, 111, 1, 1), Key(CLIENT, 120, 0x40, 2),
          Key(CLIENT, 121, 0x40, 3), Frame(CLIENT, 150, 2, 3)},
         {1, 1, 2},
         {0, 0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        // Key packet 2 is missing: its pass is kept, and the ping echo tells
        // which of the frames between key packets 1 and 3 it took.
        {"a missing key packet: the echo splits the frames between its pass and the one before",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Frame(CLIENT, 130, 2, 2), Key(CLIENT, 140, 0x40, 3),
          Frame(CLIENT, 150, 3, 3)},
         {1, 2, 3},
         {0, 0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        {"a key packet recorded twice is one pass",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Key(CLIENT, 120, 0x40, 2), Key(CLIENT, 120, 0x40, 2),
          Frame(CLIENT, 130, 2, 2), Key(CLIENT, 140, 0x40, 3)},
         {1, 2, -1},
         {0, 0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
        {"a datagram of 1025 bytes from the server ends the session in its pass",
         {Key(CLIENT, 100, 0x40, 1), Frame(CLIENT, 110, 1, 1), Key(CLIENT, 120, 0x40, 2), Frame(CLIENT, 125, 2, 2),
          falsch, Key(CLIENT, 1400, 0x40, 3), Frame(CLIENT, 1500, 3, 3)},
         {1, -1},
         {0, 0},
         replay::Sitzung::Schluss::FalscheLaenge,
         false,
         0},
        {"frames before the first key packet, and a first ping that is not 1",
         {Frame(CLIENT, 90, 7, 56), Key(CLIENT, 100, 0x42, 57), Frame(CLIENT, 110, 8, 57), Key(CLIENT, 120, 0x40, 58)},
         {8, -1},
         {0, 0},
         replay::Sitzung::Schluss::Dateiende,
         true,
         1},
        {"datagrams of other senders to the client and of the client to other ports are not the conversation",
         {Key(CLIENT, 100, 0x40, 1),
          {105, MitLink(DLT_RAW, Ipv4Udp({SERVER.adresse, 5000}, CLIENT, FrameBytes(5, 1))), 0},
          {106, MitLink(DLT_RAW, Ipv4Udp(CLIENT, {SERVER.adresse, 53}, Bytes(30, 1))), 0},
          Frame(CLIENT, 110, 1, 1),
          Key(CLIENT, 120, 0x40, 2)},
         {1, -1},
         {0, 0},
         replay::Sitzung::Schluss::Dateiende,
         false,
         0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const std::string pfad = TempDatei("regel.pcap");
        ASSERT_TRUE(PcapSchreiben(pfad, DLT_RAW, f.pakete));
        const Gelesen g = Lesen(pfad);
        ASSERT_TRUE(g.ok) << g.fehler;
        // Must stop the test on a mismatch, because the loop below indexes the passes by the
        // length of the expected list.
        ASSERT_EQ(f.frames.size(), g.a.durchlaeufe.size());
        for (std::size_t i = 0; i < f.frames.size(); ++i) {
            EXPECT_EQ(f.frames[i], FrameVon(pfad, g.a, i)) << "pass " << i + 1;
            EXPECT_EQ(f.uebergangen[i], static_cast<int>(g.a.durchlaeufe[i].uebergangen)) << "pass " << i + 1;
        }
        EXPECT_EQ(f.schluss, g.a.schluss) << g.a.schlussText;
        EXPECT_EQ(f.mittendrin, g.a.mittendrin);
        EXPECT_EQ(f.vorBeginn, g.a.framesVorBeginn);
        std::remove(pfad.c_str());
    }
}

// The default conversation is the one with the most key packets (the first
// of equals), not the first sender: a stray datagram comes first here.
TEST(Leser, SeveralClientsTheBusiestOrTheChosenOne) {
    // CLIENT3 sends one key packet, CLIENT2 three and CLIENT four, interleaved, so first come and
    // busiest are different clients. The fills 10 to 12 and 20 to 23 keep the frames of the two
    // longer conversations apart.
    std::vector<Paket> p;
    p.push_back(Key(CLIENT3, 1, 0x40, 1));
    for (int i = 0; i < 4; ++i) {
        const std::int64_t t = 100 * static_cast<std::int64_t>(i + 1);
        // CLIENT2 is left out of the last round, which makes CLIENT the busiest by one packet. Its
        // key packet comes before CLIENT's in each round, so it is also seen earlier.
        if (i < 3) p.push_back(Key(CLIENT2, t + 1, 0x40, static_cast<std::uint8_t>(i + 1)));
        p.push_back(Key(CLIENT, t + 2, 0x40, static_cast<std::uint8_t>(i + 1)));
        if (i < 3)
            p.push_back(Frame(CLIENT2, t + 3, static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(i + 1)));
        p.push_back(Frame(CLIENT, t + 4, static_cast<std::uint8_t>(20 + i), static_cast<std::uint8_t>(i + 1)));
    }
    const std::string pfad = TempDatei("clients.pcap");
    ASSERT_TRUE(PcapSchreiben(pfad, DLT_RAW, p));
    // Turns the list of the clients not chosen into pairs, which can be compared as a whole, order
    // included.
    auto andere = [](const replay::Sitzung& a) {
        std::vector<std::pair<replay::Endpunkt, std::uint64_t>> v;
        for (const auto& c : a.andereClients) v.emplace_back(c.client, c.keyPakete);
        return v;
    };
    using Liste = std::vector<std::pair<replay::Endpunkt, std::uint64_t>>;

    Gelesen g = Lesen(pfad);
    ASSERT_TRUE(g.ok) << g.fehler;
    EXPECT_EQ(CLIENT, g.a.client);
    EXPECT_EQ(4u, g.a.keyPakete);
    EXPECT_EQ(4u, g.a.durchlaeufe.size());
    EXPECT_EQ(20, FrameVon(pfad, g.a, 0));
    // In order of first appearance, not by number of packets, and without the client that was
    // read.
    EXPECT_EQ((Liste{{CLIENT3, 1}, {CLIENT2, 3}}), andere(g.a));

    g = Lesen(pfad, &CLIENT2);
    ASSERT_TRUE(g.ok) << g.fehler;
    EXPECT_EQ(CLIENT2, g.a.client);
    // The third pass of CLIENT2 takes its third frame, 10 + 2; a frame of CLIENT slipping in would
    // show as 20 or more.
    EXPECT_EQ(12, FrameVon(pfad, g.a, 2));
    EXPECT_EQ((Liste{{CLIENT3, 1}, {CLIENT, 4}}), andere(g.a));

    const replay::Endpunkt keiner{0x7F000109, 1};
    g = Lesen(pfad, &keiner);
    EXPECT_FALSE(g.ok);
    EXPECT_NE(std::string::npos, g.fehler.find("no conversation of 127.0.1.9:1")) << g.fehler;
    std::remove(pfad.c_str());
}

TEST(Leser, ClientAddressesAreParsedStrictly) {
    replay::Endpunkt e;
    EXPECT_TRUE(replay::EndpunktLesen("127.0.14.2:40000", e));
    EXPECT_EQ(0x7F000E02u, e.adresse);
    EXPECT_EQ(40000, e.port);
    EXPECT_EQ("127.0.14.2:40000", replay::EndpunktText(e));
    // Missing or empty parts, a port one above the 16-bit limit, trailing characters, a host name
    // and a negative port: the text has to match as a whole, and names are not looked up.
    for (const char* schlecht :
         {"", "127.0.0.1", "127.0.0.1:", ":1979", "127.0.0.1:65536", "127.0.0.1:12a", "localhost:1979", "127.0.0.1:-1"})
        EXPECT_FALSE(replay::EndpunktLesen(schlecht, e)) << schlecht;
}

// The capture reader puts the IP fragments between two addresses together
// again, in any order, and hands the datagram out whole; pieces of other
// addresses pass as they are; a datagram whose piece is lost counts its
// pieces as unusable when the reading ends.
TEST(Leser, FragmentsBetweenTwoAddressesArePutTogetherByTheReader) {
    // A raw IPv4 datagram cut into pieces at offsets of its IP payload (multiples of 8).
    auto stuecke = [](const Bytes& ip, std::uint16_t kennung, const std::vector<std::size_t>& grenzen) {
        std::vector<Bytes> teile;
        // The first 20 bytes are an IPv4 header without options, copied to each piece. The rest
        // starts with the UDP header, so the ports are found in the first piece alone.
        const Bytes kopf(ip.begin(), ip.begin() + 20), nutz(ip.begin() + 20, ip.end());
        std::size_t von = 0;
        // One round more than there are cuts, because n cuts give n + 1 pieces; the last one runs
        // to the end of the payload.
        for (std::size_t i = 0; i <= grenzen.size(); ++i) {
            const std::size_t bis = i < grenzen.size() ? grenzen[i] : nutz.size();
            Bytes t = kopf;
            // The length field covers the header and the bytes of this piece, not those of the
            // whole datagram.
            const std::size_t gesamt = 20 + bis - von;
            t[2] = static_cast<std::uint8_t>(gesamt >> 8);
            t[3] = static_cast<std::uint8_t>(gesamt);
            // The same identification goes into the pieces of one datagram; it is what tells them
            // from pieces of another datagram between the same addresses.
            t[4] = static_cast<std::uint8_t>(kennung >> 8);
            t[5] = static_cast<std::uint8_t>(kennung);
            // The offset counts units of 8 bytes, and 0x2000 says that more follows. Cuts at 256
            // and 768 give 0x2000, 0x2020 and 0x0060; the last piece has 1034 - 768 = 266 bytes,
            // which need not be a multiple of 8.
            const std::size_t wort = (von / 8) | (i < grenzen.size() ? 0x2000 : 0);
            t[6] = static_cast<std::uint8_t>(wort >> 8);
            t[7] = static_cast<std::uint8_t>(wort);
            t.insert(t.end(), nutz.begin() + static_cast<long>(von), nutz.begin() + static_cast<long>(bis));
            teile.push_back(t);
            von = bis;
        }
        return teile;
    };
    const Bytes frame = FrameBytes(7, 1, 0x5A);
    std::vector<Bytes> ganz = stuecke(Ipv4Udp(SERVER, CLIENT, frame), 0x0101, {256, 768});
    // Now the end of the datagram comes first and the piece with the ports comes last, so nothing
    // can be handed out before the third piece.
    std::reverse(ganz.begin(), ganz.end());
    const replay::Endpunkt fremd{0x7F000109, 5555};
    std::vector<Bytes> anders = stuecke(Ipv4Udp(fremd, CLIENT, frame), 0x0202, {512});
    // Same addresses as the whole frame but another identification, so this piece must not be
    // mixed up with the others.
    std::vector<Bytes> verloren = stuecke(Ipv4Udp(SERVER, CLIENT, frame), 0x0303, {512});
    verloren.pop_back();
    std::vector<Paket> p = {Key(CLIENT, 100, 0x40, 1)};
    // The time is raised before use: the whole frame's pieces get 210, 220 and 230, the stranger's
    // 240 and 250, and the lone piece 260.
    std::int64_t t = 200;
    for (const std::vector<Bytes>* liste : {&ganz, &anders, &verloren})
        for (const Bytes& b : *liste) p.push_back({t += 10, b, 0});
    const std::string pfad = TempDatei("stuecke.pcap");
    ASSERT_TRUE(PcapSchreiben(pfad, DLT_RAW, p));
    replay::DateiQuelle q;
    ASSERT_TRUE(q.Oeffnen(pfad.c_str()));
    replay::PcapLeser l(q);
    ASSERT_TRUE(l.Oeffnen());
    std::vector<replay::Stueck> liste;
    // Has to come before the first Naechstes, and names one direction, from server to client.
    // liste is declared outside the reader because StueckeLesen needs it afterwards to find the
    // pieces in the file.
    l.Zusammensetzen(SERVER.adresse, CLIENT.adresse, liste);
    replay::Datagramm d;
    std::vector<replay::Datagramm> gelesen;
    while (l.Naechstes(d) == replay::PcapLeser::Ergebnis::Datagramm) gelesen.push_back(d);
    ASSERT_EQ(2u, gelesen.size()) << "the key packet and the whole frame";
    const replay::Datagramm& f = gelesen[1];
    EXPECT_FALSE(f.fragment);
    EXPECT_EQ(SERVER, f.von);
    EXPECT_EQ(CLIENT, f.an);
    // The UDP payload: 1034 bytes of IP payload less the 8 of the UDP header.
    EXPECT_EQ(1026u, f.laenge);
    EXPECT_EQ(230, f.zeitUs) << "complete when its last piece came";
    // A datagram put together from pieces has no single place in the file. The flag marks that;
    // the remaining bits lead into liste instead of being a file offset, so they must be masked
    // out before use.
    ASSERT_NE(0u, f.nutzdaten & replay::ZUSAMMENGESETZT);
    Bytes inhalt(1026);
    // Reads from payload offset 0 across the cuts at 256 and 768; comparing all 1026 bytes shows
    // that the pieces were joined in the right order although they came reversed.
    ASSERT_TRUE(replay::StueckeLesen(q, liste, static_cast<std::size_t>(f.nutzdaten & ~replay::ZUSAMMENGESETZT), 0,
                                     inhalt.data(), inhalt.size()));
    EXPECT_EQ(frame, inhalt);
    // The stranger's two pieces are not in this count, since they are not between the two
    // addresses given to Zusammensetzen.
    EXPECT_EQ(1u, l.unbrauchbareStuecke) << "the piece of the datagram that lost its second";
    // 3 + 2 + 1, whether a piece was used, passed by or left over.
    EXPECT_EQ(6u, l.fragmente) << "every piece is counted as a fragment";
    std::remove(pfad.c_str());
}
