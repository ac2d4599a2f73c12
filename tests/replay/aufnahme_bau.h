// Test recordings: IPv4/UDP datagrams wrapped in every link type that the
// reader knows, written with libpcap (pcap_open_dead, pcap_dump), and a
// lockstep game of the simulator's model played by Player2 in this process,
// recorded as vandor would record it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/packets.h"
#include "replay/pcap_leser.h"
#include "strategy/wahl.h"

using Bytes = std::vector<std::uint8_t>;

// The client and server of the test recordings.
inline const replay::Endpunkt CLIENT{0x7F000102, 40000}, SERVER{0x7F000101, 1979};

// The IPv4 and UDP headers before a payload. fragment: the IPv4 flags and
// offset word (0x2000: more fragments follow; 0x0010: a later piece).
Bytes Ipv4Udp(const replay::Endpunkt& von, const replay::Endpunkt& an, const Bytes& nutz, std::uint16_t fragment = 0,
              std::uint8_t protokoll = 17);
// An IPv6/UDP datagram (the reader skips it).
Bytes Ipv6Udp(const Bytes& nutz);
// The link header of a type (DLT value as libpcap takes it) before an IP
// packet; ethertype 0x86DD marks IPv6 where the link says so.
Bytes MitLink(int dlt, const Bytes& ip, bool ipv6 = false);

struct Paket {
    std::int64_t zeitUs = 0;
    Bytes daten;               // link header and all
    std::uint32_t caplen = 0;  // 0: all of daten
};
// Writes a pcap file with libpcap, with the snap length given in its
// header; false when it cannot.
bool PcapSchreiben(const std::string& pfad, int dlt, const std::vector<Paket>& pakete, bool nano = false,
                   int snaplen = 262144);

Bytes KeyBytes(std::uint8_t keys, std::uint8_t ping);
Bytes FrameBytes(std::uint8_t frameno, std::uint8_t ping, std::uint8_t fuellung = 0);

// A lockstep game of n frames: the simulator's model with seed s, each pass
// of a fresh Player2 stepping it, recorded as raw IPv4 between client and
// server (key packet, then the frame it brought). stdoutText receives what
// the autopilot printed.
// manuellAb >= 0: from that pass on the user has switched to manual control
// (M) and holds turn left (Q), as the radar window would pass it on.
// strategie: the decisions the autopilot plays with.
bool SpielAufnehmen(const std::string& pfad, long n, std::uint64_t seed, const replay::Endpunkt& client,
                    const replay::Endpunkt& server, std::string& stdoutText, long manuellAb = -1,
                    const Strategie& strategie = Strategie::Standard());

std::string TempDatei(const std::string& name);  // a path under /tmp for this test process

// The records of a pcap file as written by PcapSchreiben: header and body each.
struct Datei {
    std::string kopf;
    std::vector<std::string> saetze;
    std::string Ganz() const;
    // The file offset of record i.
    std::size_t Ort(std::size_t i) const;
};
Datei Zerlegen(const std::string& d);
// The IPv4 identification of every record: the mark of the recording's
// order (0x5652 vandor's own, 0x5653 the server's own, see link/aufnahme.h).
void Kennzeichnen(Datei& d, std::uint16_t kennung);
// The records' times as in a real-time game: a pass every 1/60 s, its frame
// 5 ms after its key packet.
void Echtzeit(Datei& d);
// A record's time stamp (microseconds since 1970), read and set.
std::int64_t SatzZeit(const std::string& satz);
void SatzZeitSetzen(std::string& satz, std::int64_t us);

// vandor-replay run as a program with these arguments (and variables, beside
// QT_QPA_PLATFORM=offscreen), waited for up to two minutes: its status (-1:
// it did not start or end), standard output and standard error.
struct ReplayLauf {
    int status = -1;
    std::string aus, fehler;
};
ReplayLauf Replay(const std::vector<std::string>& args, std::vector<std::string> umgebung = {});
