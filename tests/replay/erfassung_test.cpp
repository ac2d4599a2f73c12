// What a recording says of itself, and how captures are read: a recording
// of vandor's or the simulator's own says whether it reached the end of the
// session (its marks), whatever cut it; and captures beside the link with a
// doubled IP fragment, a capture's limit a little short of its snap length,
// or stacked VLAN tags get the verdict the datagrams on the link deserve.
// One table: each row a small fixture built from one short lockstep game,
// its exit status and the lines that say why.
#include <arpa/inet.h>
#include <pcap/pcap.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "aufnahme_bau.h"
#include "link/aufnahme.h"
#include "support/prozess.h"

namespace {

ReplayLauf Geprueft(const std::string& inhalt, const std::vector<std::string>& umgebung) {
    const std::string pfad = TempDatei("erfassung.pcap");
    std::ofstream(pfad, std::ios::binary) << inhalt;
    ReplayLauf l = Replay({"--check", pfad}, umgebung);
    std::remove(pfad.c_str());
    return l;
}

// A datagram of the game, as the file holds it.
struct SpielDatagramm {
    std::int64_t zeitUs;
    replay::Endpunkt von, an;
    Bytes nutz;
};

// The datagrams of a lockstep game of n frames (SpielAufnehmen).
std::vector<SpielDatagramm> SpielDatagramme(long n) {
    const std::string pfad = TempDatei("erfassung-spiel.pcap");
    std::string aus;
    std::vector<SpielDatagramm> g;
    if (!SpielAufnehmen(pfad, n, 5, CLIENT, SERVER, aus)) return g;
    replay::DateiQuelle q;
    if (q.Oeffnen(pfad.c_str())) {
        replay::PcapLeser l(q);
        replay::Datagramm d;
        if (l.Oeffnen())
            while (l.Naechstes(d) == replay::PcapLeser::Ergebnis::Datagramm) {
                SpielDatagramm s{d.zeitUs, d.von, d.an, Bytes(d.laenge)};
                if (!q.Lesen(d.nutzdaten, s.nutz.data(), s.nutz.size())) return {};
                g.push_back(s);
            }
    }
    std::remove(pfad.c_str());
    return g;
}

::Endpunkt NetzEndpunkt(const replay::Endpunkt& e) { return ::Endpunkt{htonl(e.adresse), htons(e.port)}; }

int fehlerMeldungen = 0;
void FehlerZaehlen(const char*, const char*, int) { ++fehlerMeldungen; }

// The game recorded through the recording itself, with the mark of an
// order (KENNUNG_GELESEN: vandor's; KENNUNG_GESENDET: the simulator's), and
// ended as a session ends: closed with it, killed (the file as it lies on
// disk while the recording runs: what SIGKILL between two writes leaves),
// or cut by a file size limit of grenze bytes.
enum class AufnahmeEnde { Geschlossen, Getoetet, Grenze };
std::string EigeneAufnahme(const std::vector<SpielDatagramm>& spiel, std::uint16_t kennung, AufnahmeEnde ende,
                           rlim_t grenze = 0) {
    const std::string pfad = TempDatei("erfassung-eigen.pcap");
    std::string inhalt;
    rlimit alt{};
    void (*altesSignal)(int) = SIG_DFL;
    if (ende == AufnahmeEnde::Grenze) {
        ::getrlimit(RLIMIT_FSIZE, &alt);
        altesSignal = std::signal(SIGXFSZ, SIG_IGN);  // EFBIG instead of the signal, as vandor has it
        rlimit r = alt;
        r.rlim_cur = grenze;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    {
        Aufnahme a("test", FehlerZaehlen);
        if (!a.Oeffnen(pfad.c_str())) return "";
        a.KennungSetzen(kennung);
        for (const SpielDatagramm& g : spiel)
            a.DatagrammZu(g.zeitUs, NetzEndpunkt(g.von), NetzEndpunkt(g.an), g.nutz.data(), g.nutz.size(),
                          g.nutz.size());
        if (ende == AufnahmeEnde::Getoetet) inhalt = DateiLesen(pfad);
        if (ende != AufnahmeEnde::Getoetet) a.Abschliessen();
    }
    if (ende == AufnahmeEnde::Grenze) {
        ::setrlimit(RLIMIT_FSIZE, &alt);
        std::signal(SIGXFSZ, altesSignal);
    }
    if (ende != AufnahmeEnde::Getoetet) inhalt = DateiLesen(pfad);
    std::remove(pfad.c_str());
    return inhalt;
}

// A capture beside the link: every datagram in an Ethernet frame with
// `vlan` VLAN tags, the server's frames cut to `frameBytes` bytes (0:
// whole), or the frame of pass `kurzerPass` alone cut to 200 bytes, under
// the snap length named in the file header.
std::string NebenDerLeitung(const std::vector<SpielDatagramm>& spiel, int vlan, std::uint32_t frameBytes, int snaplen,
                            std::size_t kurzerPass = 0) {
    std::vector<Paket> pakete;
    std::size_t pass = 0;
    for (const SpielDatagramm& g : spiel) {
        Bytes e(12, 0);
        for (int i = 0; i < vlan; ++i) e.insert(e.end(), {0x81, 0x00, 0x00, static_cast<std::uint8_t>(10 + i)});
        e.insert(e.end(), {0x08, 0x00});
        const Bytes ip = Ipv4Udp(g.von, g.an, g.nutz);
        e.insert(e.end(), ip.begin(), ip.end());
        if (e.size() < 60) e.resize(60, 0);
        Paket p{g.zeitUs, e, 0};
        const bool frame = g.von == SERVER;
        pass += !frame;
        if (frame && frameBytes > 0) p.caplen = frameBytes;
        if (frame && pass == kurzerPass) p.caplen = 200;
        pakete.push_back(p);
    }
    const std::string pfad = TempDatei("erfassung-mitschnitt.pcap");
    if (!PcapSchreiben(pfad, DLT_EN10MB, pakete, false, snaplen)) return "";
    std::string inhalt = DateiLesen(pfad);
    std::remove(pfad.c_str());
    return inhalt;
}

// One piece of an IPv4 datagram whose IP payload is `nutz`: `laenge` bytes
// from `ab` (a multiple of 8), with the identification `kennung`.
Bytes FragmentBytes(const SpielDatagramm& g, const Bytes& nutz, std::size_t ab, std::size_t laenge, bool mehr,
                    std::uint16_t kennung) {
    Bytes b = Ipv4Udp(g.von, g.an, {}, static_cast<std::uint16_t>((ab / 8) | (mehr ? 0x2000 : 0)));
    b.resize(20);
    const auto gesamt = static_cast<std::uint16_t>(20 + laenge);
    b[2] = static_cast<std::uint8_t>(gesamt >> 8);
    b[3] = static_cast<std::uint8_t>(gesamt);
    b[4] = static_cast<std::uint8_t>(kennung >> 8);
    b[5] = static_cast<std::uint8_t>(kennung);
    b.insert(b.end(), nutz.begin() + static_cast<long>(ab), nutz.begin() + static_cast<long>(ab + laenge));
    return b;
}

// A raw IPv4 capture whose frames come in two IP fragments (cut 520 bytes
// into the IP payload), each frame with an identification of its own; the
// frame of pass `pass` with one piece doubled: the first right after it, or
// the last after the datagram was put together, or (anders) a piece at the
// first one's place that holds other bytes, before it.
enum class Doppelt { Keins, Erstes, Letztes, Anders };
std::string Fragmentiert(const std::vector<SpielDatagramm>& spiel, std::size_t pass, Doppelt doppelt) {
    std::vector<Paket> pakete;
    std::size_t k = 0;
    std::uint16_t kennung = 100;
    for (const SpielDatagramm& g : spiel) {
        if (g.von != SERVER) {
            ++k;
            pakete.push_back({g.zeitUs, Ipv4Udp(g.von, g.an, g.nutz), 0});
            continue;
        }
        const Bytes ganz = Ipv4Udp(g.von, g.an, g.nutz);
        const Bytes nutz(ganz.begin() + 20, ganz.end());
        const Bytes a = FragmentBytes(g, nutz, 0, 520, true, kennung),
                    b = FragmentBytes(g, nutz, 520, nutz.size() - 520, false, kennung);
        if (k == pass && doppelt == Doppelt::Anders) {
            Bytes anders = a;
            anders.back() ^= 0xFF;
            pakete.push_back({g.zeitUs - 1, anders, 0});
        }
        pakete.push_back({g.zeitUs, a, 0});
        if (k == pass && doppelt == Doppelt::Erstes) pakete.push_back({g.zeitUs + 1, a, 0});
        pakete.push_back({g.zeitUs + 2, b, 0});
        if (k == pass && doppelt == Doppelt::Letztes) pakete.push_back({g.zeitUs + 3, b, 0});
        ++kennung;
    }
    const std::string pfad = TempDatei("erfassung-stuecke.pcap");
    if (!PcapSchreiben(pfad, DLT_RAW, pakete)) return "";
    std::string inhalt = DateiLesen(pfad);
    std::remove(pfad.c_str());
    return inhalt;
}

}  // namespace

TEST(Erfassung, EachRecordingGetsTheVerdictOfWhatItHolds) {
    constexpr long FRAMES = 300;
    const std::vector<SpielDatagramm> spiel = SpielDatagramme(FRAMES);
    ASSERT_EQ(spiel.size(), 2u * FRAMES + 1);
    const std::string ganz = "vandor-replay: 300 frames replayed, 301 key packets compared, 0 differences\n";
    const std::string bestanden = "vandor-replay: check passed\n";
    const std::string ohneEnde = "vandor-replay: gap: the recording ends before the session did: ";
    const std::string geschnitten =
        " lacks the end mark written when the session ends, so it was cut (a kill, a crash, a full disk, a file size "
        "limit, a power cut) after pass ";

    struct Fall {
        const char* name;
        std::string inhalt;
        int status;
        std::vector<std::string> zeilen;      // in the standard error, each
        std::vector<std::string> nicht = {};  // nowhere in it
        std::vector<std::string> umgebung = {};
    };
    std::vector<Fall> faelle;
    // The end mark: closed with the session, each program's own recording
    // checks whole; killed, or stopped by a failed write, it ends before
    // the session did, whatever else it holds.
    const std::string vandorGanz = EigeneAufnahme(spiel, KENNUNG_GELESEN, AufnahmeEnde::Geschlossen);
    faelle.push_back({"vandor's own recording, closed with the session", vandorGanz, 0, {ganz, bestanden}, {ohneEnde}});
    faelle.push_back({"the simulator's own recording, closed with the session",
                      EigeneAufnahme(spiel, KENNUNG_GESENDET, AufnahmeEnde::Geschlossen),
                      0,
                      {ganz, bestanden},
                      {ohneEnde}});
    faelle.push_back({"vandor's own recording, killed between two writes",
                      EigeneAufnahme(spiel, KENNUNG_GELESEN, AufnahmeEnde::Getoetet),
                      4,
                      {ohneEnde + "vandor's own recording" + geschnitten, "vandor-replay: check failed\n"}});
    faelle.push_back({"the simulator's own recording, killed between two writes",
                      EigeneAufnahme(spiel, KENNUNG_GESENDET, AufnahmeEnde::Getoetet),
                      4,
                      {ohneEnde + "the simulator's own recording" + geschnitten}});
    // A file size limit at a record's end (the header, the start mark and
    // 52 passes: 52 key packets and 52 frames), then a write fails: the
    // file ends with a whole record, and only the missing end mark says
    // that the session went on.
    const rlim_t zweiundfuenfzig = 24 + 16 + 20 + (sizeof MARKE_ANFANG - 1) + 52 * (16 + 36 + 16 + 1054);
    fehlerMeldungen = 0;
    faelle.push_back({"vandor's own recording, stopped by a file size limit",
                      EigeneAufnahme(spiel, KENNUNG_GELESEN, AufnahmeEnde::Grenze, zweiundfuenfzig),
                      4,
                      {ohneEnde + "vandor's own recording" + geschnitten + "52 at "}});
    EXPECT_EQ(fehlerMeldungen, 1) << "the failed write's one line";
    // Cut inside its last record (the end mark): named as that cut, once.
    faelle.push_back({"vandor's own recording cut inside its end mark",
                      vandorGanz.substr(0, vandorGanz.size() - 3),
                      4,
                      {"vandor-replay: gap: the recording stops early in pass 301 at "},
                      {ohneEnde}});
    // A file without marks, a recording older than them or a capture beside
    // the link, keeps the rules it had: cut after a whole record, it cannot
    // show what is missing.
    faelle.push_back({"a capture beside the link cut after a whole record",
                      NebenDerLeitung({spiel.begin(), spiel.begin() + 201}, 0, 0, 262144),
                      0,
                      {"vandor-replay: 100 frames replayed, 101 key packets compared, 0 differences\n", bestanden},
                      {ohneEnde}});

    // A doubled IP fragment: the kernel drops the copy and puts the
    // datagram together; so does the replay. A piece at the same place with
    // other bytes is no copy: the datagram it joins makes no whole one.
    faelle.push_back({"frames in two IP fragments", Fragmentiert(spiel, 0, Doppelt::Keins), 0, {ganz, bestanden}});
    faelle.push_back({"the first piece of a frame doubled", Fragmentiert(spiel, 150, Doppelt::Erstes), 0, {ganz}});
    faelle.push_back({"the last piece of a frame doubled after the frame was whole",
                      Fragmentiert(spiel, 150, Doppelt::Letztes),
                      0,
                      {ganz}});
    faelle.push_back({"a piece at the first one's place with other bytes",
                      Fragmentiert(spiel, 150, Doppelt::Anders),
                      4,
                      {"vandor-replay: gap: 1 IP fragment of the conversation that makes no whole datagram, the "
                       "first in pass 150 at "}});

    // The snap length: a capture that kept 1,066 bytes of each 1,068-byte
    // frame under a header that names 1,068 cut every frame by its limit
    // (status 2, as for any snap length shorter than a frame); a single
    // frame cut shorter than the frames kept before it is no limit but a
    // gap.
    faelle.push_back(
        {"tcpdump -s 1068 that kept 1,066 bytes of each frame",
         NebenDerLeitung(spiel, 0, 1066, 1068),
         2,
         {"the snap length (1068) is shorter than a frame: a frame at ", " holds only 1024 of 1026 bytes\n"}});
    faelle.push_back({"one frame cut to 200 bytes after whole ones",
                      NebenDerLeitung(spiel, 0, 0, 262144, 150),
                      4,
                      {"vandor-replay: gap: 1 record of the conversation cut short (a frame of 1026 bytes holds only "
                       "158), the first in pass 150 at "}});

    // Stacked VLAN tags: three, and the eight the reader takes.
    faelle.push_back({"three VLAN tags", NebenDerLeitung(spiel, 3, 0, 262144), 0, {ganz, bestanden}});
    faelle.push_back({"eight VLAN tags", NebenDerLeitung(spiel, 8, 0, 262144), 0, {ganz, bestanden}});

    // The decisions replayed: a session played with the standard decisions
    // checked with others differs, and the check names those it ran.
    faelle.push_back({"VANDOR_STRATEGY other than the game's",
                      vandorGanz,
                      1,
                      {"vandor-replay: first difference: ",
                       "vandor-replay: the replay ran the decisions 'strong' (VANDOR_STRATEGY; vandor names its own in "
                       "its line \"Strategie: ...\"): a session played with other decisions differs from their first "
                       "key packet on\n"},
                      {},
                      {"VANDOR_STRATEGY=strong"}});

    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.inhalt.empty());
        const ReplayLauf l = Geprueft(f.inhalt, f.umgebung);
        EXPECT_EQ(f.status, l.status) << l.fehler;
        for (const std::string& z : f.zeilen) EXPECT_NE(std::string::npos, l.fehler.find(z)) << z << "\n" << l.fehler;
        for (const std::string& z : f.nicht) EXPECT_EQ(std::string::npos, l.fehler.find(z)) << z << "\n" << l.fehler;
    }
}
