// The pcap recording: what it writes reads back through libpcap header by
// header; the file on disk always ends with a whole record; a cut copy yields
// its whole records; a file that cannot be written costs one line. And the
// exchange records every datagram with the addresses the peers see, and says
// once when a foreign sender shows up before the server's first frame.
#include "link/aufnahme.h"

#include <arpa/inet.h>
#include <pcap/pcap.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "autopilot/player2.h"
#include "link/verbindung.h"
#include "support/gegenstelle.h"
#include "support/mitschrift.h"
#include "support/pcap_datei.h"
#include "support/prozess.h"

namespace {

using std::chrono::milliseconds;

constexpr long long DATEIKOPF = 24;
constexpr long long SATZKOPF = 16;
// The records of the two marks, and the file header with the start mark:
// what a file holds once it is open.
constexpr long long ANFANG = SATZKOPF + 20 + sizeof MARKE_ANFANG - 1;
constexpr long long ENDE = SATZKOPF + 20 + sizeof MARKE_ENDE - 1;
constexpr long long OFFEN = DATEIKOPF + ANFANG;

std::string TempPfad(const std::string& name) {
    return "/tmp/vandor-aufnahme-" + std::to_string(::getpid()) + "-" + name + ".pcap";
}

Endpunkt Seite(const char* adresse, std::uint16_t port) { return Endpunkt{::inet_addr(adresse), htons(port)}; }

std::vector<std::uint8_t> Muster(std::size_t n, int saat) {
    std::vector<std::uint8_t> d(n);
    for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(saat) * 13);
    return d;
}

// Failure lines, counted instead of written.
int meldungen = 0;
int letzterFehler = 0;
void Zaehlen(const char*, const char*, int fehler) {
    ++meldungen;
    letzterFehler = fehler;
}

}  // namespace

TEST(Aufnahme, RoundTripGivesHeadersAddressesPortsLengthsPayloadsAndChecksums) {
    struct Fall {
        const char* von;
        std::uint16_t vonPort;
        const char* an;
        std::uint16_t anPort;
        std::size_t laenge, vorhanden;
    };
    const Fall faelle[] = {
        {"127.0.0.1", 40000, "127.0.0.5", 1979, 8, 8},        // a key packet
        {"127.0.0.5", 1979, "127.0.0.1", 40000, 1026, 1026},  // a frame
        {"127.0.0.9", 5, "127.0.0.1", 40000, 0, 0},           // empty
        {"10.1.2.3", 65535, "192.168.0.255", 1, 1, 1},        // odd length, extreme ports
        {"127.0.0.9", 5, "127.0.0.1", 40000, 1027, 1027},     // odd, longer than a frame
        {"127.0.0.9", 5, "127.0.0.1", 40000, 2000, 1026},     // more than the receive buffer held
    };
    const std::string pfad = TempPfad("rund");
    {
        Aufnahme a("test", Zaehlen);
        ASSERT_TRUE(a.Oeffnen(pfad.c_str()));
        std::int64_t zeit = 1700000000123456;
        int i = 0;
        for (const Fall& f : faelle) {
            const auto d = Muster(f.laenge, i++);
            a.DatagrammZu(zeit, Seite(f.von, f.vonPort), Seite(f.an, f.anPort), d.data(), f.laenge, f.vorhanden);
            zeit += 16667;
        }
        EXPECT_EQ(a.Datagramme(), std::size(faelle));
    }
    PcapDatei d = PcapLesen(pfad);
    std::remove(pfad.c_str());
    ASSERT_TRUE(d.geoeffnet) << d.fehler;
    EXPECT_EQ(d.linkTyp, DLT_RAW);
    EXPECT_EQ(d.snaplen, 65535);
    EXPECT_TRUE(d.bisZumEnde) << d.fehler;
    const Marken m = MarkenAbnehmen(d);
    EXPECT_TRUE(m.anfang && m.ende) << "the start mark first, the end mark last";
    ASSERT_EQ(d.saetze.size(), std::size(faelle));
    std::int64_t zeit = 1700000000123456;
    for (std::size_t i = 0; i < std::size(faelle); ++i) {
        const Fall& f = faelle[i];
        const PcapSatz& s = d.saetze[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.mikrosekunden, zeit);
        zeit += 16667;
        EXPECT_EQ(s.erfasst, 28 + f.vorhanden);
        EXPECT_EQ(s.laenge, 28 + f.laenge);
        EXPECT_EQ(s.version, 4);
        EXPECT_EQ(s.kopfLaenge, 20);
        EXPECT_EQ(s.ipLaenge, static_cast<int>(28 + f.laenge));
        EXPECT_EQ(s.protokoll, 17);
        EXPECT_EQ(s.ttl, 64);
        EXPECT_EQ(s.flagsUndVersatz, 0x4000) << "DF, no fragment";
        EXPECT_TRUE(s.ipPruefsummeGut);
        EXPECT_EQ(s.von, std::string(f.von) + ":" + std::to_string(f.vonPort));
        EXPECT_EQ(s.an, std::string(f.an) + ":" + std::to_string(f.anPort));
        EXPECT_EQ(s.udpLaenge, static_cast<int>(8 + f.laenge));
        if (f.vorhanden == f.laenge) {
            EXPECT_NE(s.udpPruefsumme, 0) << "the whole payload is there: a checksum";
            EXPECT_TRUE(s.udpPruefsummeGut);
        } else {
            EXPECT_EQ(s.udpPruefsumme, 0) << "part of the payload only: no checksum";
        }
        EXPECT_EQ(s.nutzlast, Muster(f.vorhanden, static_cast<int>(i)));
    }
}

// Many frames, several times the buffer: each reaches the file once, whole
// and in order.
TEST(Aufnahme, MoreThanTheBufferReachesTheFileInOrder) {
    const std::string pfad = TempPfad("viele");
    constexpr int ANZAHL = 300;
    {
        Aufnahme a("test", Zaehlen);
        ASSERT_TRUE(a.Oeffnen(pfad.c_str()));
        for (int i = 0; i < ANZAHL; ++i) {
            const auto d = Muster(1026, i);
            a.Datagramm(Seite("127.0.0.5", 1979), Seite("127.0.0.1", 40000), d.data(), d.size());
        }
    }
    EXPECT_EQ(DateiGroesse(pfad), OFFEN + ANZAHL * (SATZKOPF + 28 + 1026) + ENDE);
    PcapDatei d = PcapLesen(pfad);
    std::remove(pfad.c_str());
    const Marken m = MarkenAbnehmen(d);
    EXPECT_TRUE(m.anfang && m.ende);
    ASSERT_EQ(d.saetze.size(), static_cast<std::size_t>(ANZAHL));
    for (int i = 0; i < ANZAHL; ++i) EXPECT_EQ(d.saetze[static_cast<std::size_t>(i)].nutzlast, Muster(1026, i)) << i;
    // Time stamps from the clock: microseconds, in order.
    for (int i = 1; i < ANZAHL; ++i)
        EXPECT_LE(d.saetze[static_cast<std::size_t>(i) - 1].mikrosekunden,
                  d.saetze[static_cast<std::size_t>(i)].mikrosekunden);
}

// What a SIGKILL leaves: the file as it lies on disk while the recording
// runs. It always ends with a whole record and never with the end mark, and
// the header and the start mark are there from the start.
TEST(Aufnahme, WhileRecordingTheFileEndsWithAWholeRecord) {
    const std::string pfad = TempPfad("offen");
    Aufnahme a("test", Zaehlen);
    ASSERT_TRUE(a.Oeffnen(pfad.c_str()));
    EXPECT_EQ(DateiGroesse(pfad), OFFEN) << "the header and the start mark are written at once";
    const auto keys = Muster(8, 1);
    const auto frame = Muster(1026, 2);
    long long vorher = OFFEN;
    int geschrieben = 0;
    for (int pass = 0; pass < 400; ++pass) {
        a.Datagramm(Seite("127.0.0.1", 40000), Seite("127.0.0.5", 1979), keys.data(), keys.size());
        a.Datagramm(Seite("127.0.0.5", 1979), Seite("127.0.0.1", 40000), frame.data(), frame.size());
        const long long groesse = DateiGroesse(pfad);
        if (groesse == vorher) continue;
        // Written out just now: whole records only, all readable.
        ++geschrieben;
        PcapDatei d = PcapLesen(pfad);
        ASSERT_TRUE(d.bisZumEnde) << "pass " << pass << ": " << d.fehler;
        long long summe = DATEIKOPF;
        for (const PcapSatz& s : d.saetze) summe += SATZKOPF + s.erfasst;
        EXPECT_EQ(summe, groesse);
        const Marken m = MarkenAbnehmen(d);
        EXPECT_TRUE(m.anfang);
        EXPECT_FALSE(m.ende) << "the session goes on";
        EXPECT_LT(d.saetze.size(), static_cast<std::size_t>(2 * (pass + 1))) << "not every record is out yet";
        vorher = groesse;
    }
    EXPECT_GE(geschrieben, 5) << "400 passes fill the buffer several times";
    a.Abschliessen();
    PcapDatei d = PcapLesen(pfad);
    const Marken m = MarkenAbnehmen(d);
    EXPECT_TRUE(m.anfang && m.ende) << "closed: the end mark comes last";
    EXPECT_EQ(d.saetze.size(), 800u);
    std::remove(pfad.c_str());
}

// A copy cut anywhere opens and gives every record before the cut.
TEST(Aufnahme, ACutCopyYieldsEveryWholeRecord) {
    const std::string pfad = TempPfad("ganz");
    constexpr int ANZAHL = 10;
    constexpr long long SATZ = SATZKOPF + 28 + 1026;
    {
        Aufnahme a("test", Zaehlen);
        ASSERT_TRUE(a.Oeffnen(pfad.c_str()));
        for (int i = 0; i < ANZAHL; ++i) {
            const auto d = Muster(1026, i);
            a.Datagramm(Seite("127.0.0.5", 1979), Seite("127.0.0.1", 40000), d.data(), d.size());
        }
    }
    const std::string ganz = DateiLesen(pfad);
    std::remove(pfad.c_str());
    ASSERT_EQ(static_cast<long long>(ganz.size()), OFFEN + ANZAHL * SATZ + ENDE);
    struct Fall {
        long long laenge;
        std::size_t saetze;
        bool sauber;  // ends at a record boundary: no error
    };
    const Fall faelle[] = {
        {OFFEN + 4 * SATZ + 500, 4, false},  // in the middle of the fifth record's payload
        {OFFEN + 4 * SATZ + 8, 4, false},    // inside its record header
        {OFFEN + 4 * SATZ + SATZKOPF, 4, false},
        {OFFEN + 4 * SATZ, 4, true},  // right after the fourth
        {OFFEN + ANZAHL * SATZ - 1, ANZAHL - 1, false},
        {OFFEN + ANZAHL * SATZ + ENDE - 1, ANZAHL, false},  // inside the end mark
        {OFFEN, 0, true},                                   // the header and the start mark alone
    };
    const std::string kopie = TempPfad("kopie");
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.laenge);
        {
            std::ofstream o(kopie, std::ios::binary | std::ios::trunc);
            o.write(ganz.data(), static_cast<std::streamsize>(f.laenge));
        }
        PcapDatei d = PcapLesen(kopie);
        ASSERT_TRUE(d.geoeffnet) << d.fehler;
        const Marken m = MarkenAbnehmen(d);
        EXPECT_TRUE(m.anfang);
        EXPECT_FALSE(m.ende) << "a cut copy has no end mark";
        EXPECT_EQ(d.saetze.size(), f.saetze);
        EXPECT_EQ(d.bisZumEnde, f.sauber) << d.fehler;
        for (std::size_t i = 0; i < d.saetze.size(); ++i)
            EXPECT_EQ(d.saetze[i].nutzlast, Muster(1026, static_cast<int>(i)));
    }
    // Cut inside the file header: an error on opening, nothing more.
    {
        std::ofstream o(kopie, std::ios::binary | std::ios::trunc);
        o.write(ganz.data(), 10);
    }
    const PcapDatei d = PcapLesen(kopie);
    EXPECT_FALSE(d.geoeffnet);
    EXPECT_FALSE(d.fehler.empty());
    std::remove(kopie.c_str());
}

// A file that cannot be created, or a device that takes nothing: one line,
// no recording, and recording on does nothing.
TEST(Aufnahme, AFileThatCannotBeWrittenCostsOneLineAndNoRecording) {
    struct Fall {
        const char* pfad;
        int fehler;
    };
    const Fall faelle[] = {
        {"/dev/full", ENOSPC},
        {"/nonexistent-vandor-directory/x.pcap", ENOENT},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pfad);
        meldungen = 0;
        Aufnahme a("test", Zaehlen);
        EXPECT_FALSE(a.Oeffnen(f.pfad));
        EXPECT_FALSE(a.Aktiv());
        EXPECT_EQ(meldungen, 1);
        EXPECT_EQ(letzterFehler, f.fehler);
        const auto d = Muster(1026, 0);
        for (int i = 0; i < 200; ++i) a.Datagramm(Seite("127.0.0.5", 1979), Seite("127.0.0.1", 1), d.data(), d.size());
        a.Abschliessen();
        EXPECT_EQ(meldungen, 1);
        EXPECT_EQ(a.Datagramme(), 0u);
    }
}

// A write that fails in the middle of a recording (the file may grow no
// further, as on a full disk): one line, the recording ends, and what was
// written before stays readable.
TEST(Aufnahme, AWriteFailureInTheMiddleEndsTheRecordingWithOneLine) {
    const std::string pfad = TempPfad("voll");
    rlimit alt;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &alt), 0);
    auto* altesSignal = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal
    rlimit grenze = alt;
    grenze.rlim_cur = 200000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &grenze), 0);
    meldungen = 0;
    std::uint64_t aufgenommen = 0;
    {
        Aufnahme a("test", Zaehlen);
        const bool offen = a.Oeffnen(pfad.c_str());
        const auto d = Muster(1026, 3);
        for (int i = 0; i < 1000; ++i) a.Datagramm(Seite("127.0.0.5", 1979), Seite("127.0.0.1", 1), d.data(), d.size());
        aufgenommen = a.Datagramme();
        EXPECT_TRUE(offen);
        EXPECT_FALSE(a.Aktiv());
    }
    ::setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altesSignal);
    EXPECT_EQ(meldungen, 1);
    EXPECT_EQ(letzterFehler, EFBIG);
    EXPECT_LT(aufgenommen, 1000u);
    PcapDatei d = PcapLesen(pfad);
    std::remove(pfad.c_str());
    ASSERT_TRUE(d.geoeffnet) << d.fehler;
    const Marken m = MarkenAbnehmen(d);
    EXPECT_TRUE(m.anfang);
    EXPECT_FALSE(m.ende) << "a recording that failed never reached the end of the session";
    EXPECT_GE(d.saetze.size(), 100u) << "the records written out before the failure";
    EXPECT_LE(d.saetze.size(), aufgenommen);
}

namespace {

// An autopilot with its socket, a stand-in server on 127.0.NETZ.n port 1979
// and a recording. The recording's tests use 127.0.NETZ.200 to .239.
struct AufnahmeStrecke {
    Gegenstelle server;
    int sd = -1;
    std::unique_ptr<Player2> p;
    std::string pfad;
    Aufnahme aufnahme{"test", Zaehlen};
    Mitschrift fehler;
    explicit AufnahmeStrecke(int n, bool aufnehmen = true) {
        const std::string adresse = LoopbackAdresse(n);
        pfad = TempPfad("strecke" + std::to_string(n));
        if (!server.Binden(adresse, 1979)) return;
        sd = VandorSocket();
        p = std::make_unique<Player2>();
        p->Verbinden(static_cast<std::uint32_t>(sd), ::inet_addr(adresse.c_str()));
        p->Leitung()->Fehlerausgabe = fehler.Datei();
        if (aufnehmen && aufnahme.Oeffnen(pfad.c_str())) p->Leitung()->AufnahmeSetzen(&aufnahme);
        // The first key packet tells the server where to answer.
        KeysPacket k;
        p->SendPacket(k);
        KeysPacket erhalten;
        server.EmpfangeKeys(erhalten, milliseconds(2000));
    }
    ~AufnahmeStrecke() {
        p.reset();
        if (sd >= 0) ::close(sd);
        std::remove(pfad.c_str());
    }
    void Frame(std::uint8_t nummer) {
        std::vector<unsigned char> d(1026, 0);
        d[1024] = nummer;
        server.Antworten(d.data(), 1026);
    }
};

std::string Text(const sockaddr_in& a) {
    char t[INET_ADDRSTRLEN];
    ::inet_ntop(AF_INET, &a.sin_addr, t, sizeof t);
    return std::string(t) + ":" + std::to_string(ntohs(a.sin_port));
}

}  // namespace

// The recording names each side as the other sees it: this side by the
// address and port the server saw the key packets come from.
TEST(AufnahmeImAustausch, EveryDatagramWithTheAddressesThePeersSee) {
    AufnahmeStrecke s(201);
    ASSERT_TRUE(s.p && s.aufnahme.Aktiv());
    ASSERT_TRUE(s.server.hatAbsender);
    Gegenstelle fremd;
    ASSERT_TRUE(fremd.Binden(LoopbackAdresse(211), 0));
    const std::string hier = Text(s.server.letzterAbsender);
    const std::string server = LoopbackAdresse(201) + ":1979";
    const std::string fremder = LoopbackAdresse(211) + ":" + std::to_string(fremd.Port());

    s.Frame(1);
    std::vector<unsigned char> gross(2000, 0x5A);
    fremd.SendenAn(s.server.letzterAbsender, gross.data(), 2000);
    FramePacket f{};
    ASSERT_TRUE(s.p->ReceivePacket(f));
    // The foreign datagram may still be on its way: the next receive reads
    // it before the next frame.
    s.Frame(2);
    ASSERT_TRUE(s.p->ReceivePacket(f));
    EXPECT_EQ(f.frameno, 2);
    EXPECT_EQ(s.p->Leitung()->FremdeDatagramme, 1u);
    s.aufnahme.Abschliessen();

    PcapDatei d = PcapLesen(s.pfad);
    const Marken m = MarkenAbnehmen(d);
    EXPECT_TRUE(m.anfang && m.ende);
    ASSERT_EQ(d.saetze.size(), 4u) << "key packet, two frames, the foreign datagram";
    const PcapSatz& keys = d.saetze[0];
    EXPECT_EQ(keys.von, hier);
    EXPECT_EQ(keys.an, server);
    EXPECT_EQ(keys.nutzlast.size(), 8u);
    EXPECT_EQ(std::string(keys.nutzlast.begin(), keys.nutzlast.begin() + 6), "zevrak");
    int frames = 0, fremde = 0;
    for (std::size_t i = 1; i < d.saetze.size(); ++i) {
        const PcapSatz& r = d.saetze[i];
        EXPECT_EQ(r.an, hier);
        if (r.von == server) {
            ++frames;
            EXPECT_EQ(r.laenge, 28u + 1026);
            EXPECT_EQ(r.nutzlast[1024], frames);
        } else {
            ++fremde;
            EXPECT_EQ(r.von, fremder);
            EXPECT_EQ(r.laenge, 28u + 2000) << "its real length";
            EXPECT_EQ(r.erfasst, 28u + 1026) << "as much as the receive buffer held";
        }
    }
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(fremde, 1);
}

// Datagrams from another sender before the server's first frame: one line,
// once, with both senders. After a frame from the server: nothing.
TEST(Fremdmeldung, OneLineOnceBeforeTheFirstFrameOnly) {
    {
        AufnahmeStrecke s(202, false);
        ASSERT_TRUE(s.p);
        Gegenstelle fremd;
        ASSERT_TRUE(fremd.Binden(LoopbackAdresse(212), 0));
        std::vector<unsigned char> d(1026, 0);
        for (int i = 0; i < 3; ++i) fremd.SendenAn(s.server.letzterAbsender, d.data(), 1026);
        s.Frame(1);
        FramePacket f{};
        ASSERT_TRUE(s.p->ReceivePacket(f));
        fremd.SendenAn(s.server.letzterAbsender, d.data(), 1026);
        s.Frame(2);
        ASSERT_TRUE(s.p->ReceivePacket(f));
        EXPECT_EQ(f.frameno, 2);
        EXPECT_EQ(s.p->Leitung()->FremdeDatagramme, 4u);
        EXPECT_EQ(s.fehler.Text(), "Datagramme von " + LoopbackAdresse(212) + ":" + std::to_string(fremd.Port()) +
                                       " werden verworfen: Vandor nimmt Frames nur vom Server " + LoopbackAdresse(202) +
                                       ":1979 an.\n");
    }
    {
        AufnahmeStrecke s(203, false);
        ASSERT_TRUE(s.p);
        Gegenstelle fremd;
        ASSERT_TRUE(fremd.Binden(LoopbackAdresse(213), 0));
        s.Frame(1);
        FramePacket f{};
        ASSERT_TRUE(s.p->ReceivePacket(f));
        std::vector<unsigned char> d(1026, 0);
        for (int i = 0; i < 3; ++i) fremd.SendenAn(s.server.letzterAbsender, d.data(), 1026);
        s.Frame(2);
        ASSERT_TRUE(s.p->ReceivePacket(f));
        EXPECT_EQ(f.frameno, 2);
        EXPECT_EQ(s.p->Leitung()->FremdeDatagramme, 3u);
        EXPECT_EQ(s.fehler.Text(), "") << "the server has sent a frame: nothing to say";
    }
}
