/*
 * Builds test captures from the inside out: a payload gets IP and UDP headers, then a link header,
 * and libpcap writes the packets to disk. A lockstep game can supply the payloads, its key packets
 * and frames stamped from one running clock. A written file, read back as a string, can be split
 * into records, changed in place and joined again, which relies on the fixed header sizes used
 * here. The last function runs the replay program on such files and collects what it printed.
 */
#include "aufnahme_bau.h"

#include <pcap/pcap.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "harness/partie.h"
#include "support/mitschrift.h"
#include "support/prozess.h"

namespace {
// Network byte order whatever the host's: 0x1234 becomes 0x12, 0x34. The second cast keeps just
// the low byte.
void Gross16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void Gross32(Bytes& b, std::uint32_t v) {
    Gross16(b, static_cast<std::uint16_t>(v >> 16));
    Gross16(b, static_cast<std::uint16_t>(v));
}
}  // namespace

Bytes Ipv4Udp(const replay::Endpunkt& von, const replay::Endpunkt& an, const Bytes& nutz, std::uint16_t fragment,
              std::uint8_t protokoll) {
    Bytes b;
    // The total counts both headers: a frame of 1026 bytes gives 1054. The UDP header is written
    // for any fragment or protocol value, so a caller building a later piece has to cut it off.
    const auto gesamt = static_cast<std::uint16_t>(20 + 8 + nutz.size());
    // Version 4 and a header of five 32-bit words, that is 20 bytes without options.
    b.push_back(0x45);
    b.push_back(0);
    Gross16(b, gesamt);
    Gross16(b, 0x1234);
    Gross16(b, fragment);
    b.push_back(64);
    b.push_back(protokoll);
    Gross16(b, 0);  // checksum: not checked by the reader
    Gross32(b, von.adresse);
    Gross32(b, an.adresse);
    Gross16(b, von.port);
    Gross16(b, an.port);
    Gross16(b, static_cast<std::uint16_t>(8 + nutz.size()));
    Gross16(b, 0);
    b.insert(b.end(), nutz.begin(), nutz.end());
    return b;
}

Bytes Ipv6Udp(const Bytes& nutz) {
    Bytes b = {0x60, 0, 0, 0};
    // Unlike the IPv4 total, this length leaves out the IP header itself.
    Gross16(b, static_cast<std::uint16_t>(8 + nutz.size()));
    b.push_back(17);
    b.push_back(64);
    for (int i = 0; i < 32; ++i) b.push_back(i == 15 || i == 31 ? 1 : 0);  // ::1 to ::1
    Gross16(b, 40000);
    Gross16(b, 1979);
    Gross16(b, static_cast<std::uint16_t>(8 + nutz.size()));
    Gross16(b, 0);
    b.insert(b.end(), nutz.begin(), nutz.end());
    return b;
}

Bytes MitLink(int dlt, const Bytes& ip, bool ipv6) {
    Bytes b;
    const std::uint16_t ethertyp = ipv6 ? 0x86DD : 0x0800;
    switch (dlt) {
    case DLT_EN10MB:
        for (int i = 0; i < 12; ++i) b.push_back(0);
        Gross16(b, ethertyp);
        break;
    case DLT_NULL: {
        // The writer's own byte order (this machine's).
        const std::uint32_t familie = ipv6 ? 10 : 2;
        b.resize(4);
        std::memcpy(b.data(), &familie, 4);
        break;
    }
    // The same family word as for DLT_NULL, but in network order on every machine and with another
    // number for IPv6.
    case DLT_LOOP: Gross32(b, ipv6 ? 24 : 2); break;
    case DLT_LINUX_SLL:
        Gross16(b, 0);  // packet type: to us
        Gross16(b, 772);
        Gross16(b, 6);
        for (int i = 0; i < 8; ++i) b.push_back(0);
        Gross16(b, ethertyp);
        break;
    // The protocol comes first in this 20-byte header, whereas the 16-byte DLT_LINUX_SLL header
    // ends with it.
    case DLT_LINUX_SLL2:
        Gross16(b, ethertyp);
        Gross16(b, 0);
        Gross32(b, 1);  // interface index
        Gross16(b, 772);
        b.push_back(0);
        b.push_back(6);
        for (int i = 0; i < 8; ++i) b.push_back(0);
        break;
    default: break;  // raw IP, IPv4: nothing before the IP header
    }
    // With a key packet on Ethernet this gives 14 + 20 + 8 + 8 = 50 bytes, so ten bytes of padding
    // follow.
    b.insert(b.end(), ip.begin(), ip.end());
    // Ethernet pads short frames to 60 bytes; the reader must go by the IP length.
    if (dlt == DLT_EN10MB && b.size() < 60) b.resize(60, 0);
    return b;
}

bool PcapSchreiben(const std::string& pfad, int dlt, const std::vector<Paket>& pakete, bool nano, int snaplen) {
    // A dead handle captures nothing; it carries the link type, snap length and time precision
    // into the file header.
    pcap_t* p = pcap_open_dead_with_tstamp_precision(dlt, snaplen,
                                                     nano ? PCAP_TSTAMP_PRECISION_NANO : PCAP_TSTAMP_PRECISION_MICRO);
    if (!p) return false;
    pcap_dumper_t* d = pcap_dump_open(p, pfad.c_str());
    if (!d) {
        pcap_close(p);
        return false;
    }
    for (const Paket& k : pakete) {
        pcap_pkthdr h{};
        h.ts.tv_sec = static_cast<time_t>(k.zeitUs / 1000000);
        // In a nanosecond file tv_usec holds nanoseconds: 1000005 us is stored as 1 s and 5000,
        // otherwise as 1 s and 5.
        h.ts.tv_usec = static_cast<suseconds_t>(nano ? (k.zeitUs % 1000000) * 1000 : k.zeitUs % 1000000);
        h.len = static_cast<bpf_u_int32>(k.daten.size());
        // A caplen below len marks a record cut short. It must not exceed the size of daten, since
        // pcap_dump reads that many bytes from it.
        h.caplen = k.caplen ? k.caplen : h.len;
        pcap_dump(reinterpret_cast<u_char*>(d), &h, k.daten.data());
    }
    pcap_dump_close(d);
    pcap_close(p);
    return true;
}

Bytes KeyBytes(std::uint8_t keys, std::uint8_t ping) { return {'z', 'e', 'v', 'r', 'a', 'k', keys, ping}; }

Bytes FrameBytes(std::uint8_t frameno, std::uint8_t ping, std::uint8_t fuellung) {
    // The fill value remains in bytes 2 to 1023 only; the marker, the frame number and the ping
    // overwrite the rest.
    Bytes b(1026, fuellung);
    b[0] = 0x00;
    b[1] = 0xE0;  // word 0 marks a frame
    b[1024] = frameno;
    b[1025] = ping;
    return b;
}

bool SpielAufnehmen(const std::string& pfad, long n, std::uint64_t seed, const replay::Endpunkt& client,
                    const replay::Endpunkt& server, std::string& stdoutText, long manuellAb,
                    const Strategie& strategie) {
    Mitschrift mit;
    durchlauf::Partie partie(seed, strategie, mit.Datei());
    Player2& spieler = partie.Spieler();
    std::vector<Paket> pakete;
    pakete.reserve(static_cast<std::size_t>(2 * n + 1));
    std::int64_t zeit = 1700000000LL * 1000000;
    const auto keysAufnehmen = [&](const KeysPacket& keys, std::int64_t wann) {
        Bytes k(8);
        std::memcpy(k.data(), &keys, 8);
        pakete.push_back({wann, MitLink(DLT_RAW, Ipv4Udp(client, server, k)), 0});
    };
    for (long i = 0; i < n; ++i) {
        // The server steps its game with the pass's keys and sends the frame.
        partie.Durchlauf(0, [&](const FramePacket& frame) {
            // Keys are stamped before their frame: the first pass gets start + 20 and start + 50
            // us, the second start + 70 and start + 100.
            keysAufnehmen(spieler.Zyklus.Keys, zeit += 20);
            Bytes f(reinterpret_cast<const std::uint8_t*>(&frame),
                    reinterpret_cast<const std::uint8_t*>(&frame) + sizeof(FramePacket));
            pakete.push_back({zeit += 30, MitLink(DLT_RAW, Ipv4Udp(server, client, f)), 0});
            // With manuellAb 5 the switch first happens at i = 4, after that pass's keys were
            // recorded. Values 0 and 1 act alike.
            if (manuellAb >= 0 && i + 1 >= manuellAb) {
                spieler.SteuerungAutomatik = false;
                spieler.SendeLinks = true;
            }
        });
    }
    // The key packet of the last pass; vandor then waits for a frame.
    FramePacket keiner{};
    durchlauf::Durchlauf(spieler, keiner, [&](const KeysPacket& keys, FramePacket&) {
        keysAufnehmen(keys, zeit + 20);
        return false;
    });
    // Taken before the file is written, so the caller has the text even when writing fails.
    stdoutText = mit.Text();
    return PcapSchreiben(pfad, DLT_RAW, pakete);
}

std::string TempDatei(const std::string& name) {
    return "/tmp/vandor-replay-test-" + std::to_string(::getpid()) + "-" + name;
}

std::string Datei::Ganz() const {
    std::string d = kopf;
    for (const std::string& r : saetze) d += r;
    return d;
}

// Offsets start after the file header: with a 24-byte header and a first record of 16 + 36 bytes,
// record 1 lies at 76. An i equal to the number of records gives the file's end.
std::size_t Datei::Ort(std::size_t i) const {
    std::size_t o = kopf.size();
    for (std::size_t k = 0; k < i; ++k) o += saetze[k].size();
    return o;
}

// Walks the records by the captured length at byte 8 of each 16-byte header, read in this
// machine's byte order. A last record with a cut body is kept short; fewer than 16 trailing bytes
// are dropped.
Datei Zerlegen(const std::string& d) {
    Datei z;
    z.kopf = d.substr(0, 24);
    for (std::size_t o = 24; o + 16 <= d.size();) {
        std::uint32_t caplen = 0;
        std::memcpy(&caplen, d.data() + o + 8, 4);
        z.saetze.push_back(d.substr(o, 16 + caplen));
        o += 16 + caplen;
    }
    return z;
}

// Bytes 4 and 5 of the IPv4 header, right behind the record header. This holds for raw IP records
// only; a link header would shift the place.
void Kennzeichnen(Datei& d, std::uint16_t kennung) {
    for (std::string& r : d.saetze) {
        r[16 + 4] = static_cast<char>(kennung >> 8);
        r[16 + 5] = static_cast<char>(kennung & 0xFF);
    }
}

// Reads the second field as microseconds, so it does not suit files written with nano set.
std::int64_t SatzZeit(const std::string& satz) {
    std::uint32_t sek = 0, mikro = 0;
    std::memcpy(&sek, satz.data(), 4);
    std::memcpy(&mikro, satz.data() + 4, 4);
    return static_cast<std::int64_t>(sek) * 1000000 + mikro;
}

void SatzZeitSetzen(std::string& satz, std::int64_t us) {
    const auto sek = static_cast<std::uint32_t>(us / 1000000), mikro = static_cast<std::uint32_t>(us % 1000000);
    std::memcpy(&satz[0], &sek, 4);
    std::memcpy(&satz[4], &mikro, 4);
}

// Expects key packets at even and frames at odd places: record 3, the frame of the second pass,
// gets 16667 + 5000 = 21667 us after the start.
void Echtzeit(Datei& d) {
    for (std::size_t i = 0; i < d.saetze.size(); ++i)
        SatzZeitSetzen(d.saetze[i], 1700000000LL * 1000000 + static_cast<std::int64_t>(i / 2) * 16667 + (i % 2) * 5000);
}

ReplayLauf Replay(const std::vector<std::string>& args, std::vector<std::string> umgebung) {
    ReplayLauf l;
    Kindprozess k;
    umgebung.emplace_back("QT_QPA_PLATFORM=offscreen");
    if (!k.Starten(BinaerPfad("vandor-replay"), args, umgebung)) return l;
    // On a timeout the output is not fetched either: status stays -1 and both texts stay empty.
    if (!k.Warten(std::chrono::milliseconds(120000))) return l;
    l.status = k.Exitcode();
    l.aus = k.Ausgabe();
    l.fehler = k.Fehler();
    return l;
}
