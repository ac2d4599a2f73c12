// Test support: a pcap file read back with libpcap, each record taken apart
// into its IPv4 and UDP headers and its payload, with both checksums checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PcapSatz {
    std::int64_t mikrosekunden = 0;  // time stamp, microseconds since 1970
    std::uint32_t erfasst = 0;       // bytes in the file (caplen)
    std::uint32_t laenge = 0;        // bytes on the wire (len)
    // IPv4 header.
    int version = 0, kopfLaenge = 0;  // kopfLaenge in bytes
    int ipLaenge = 0, protokoll = 0, ttl = 0;
    int flagsUndVersatz = 0;  // flags (3 bits) and fragment offset
    bool ipPruefsummeGut = false;
    std::string von, an;  // "a.b.c.d:port"; a packet other than UDP: "a.b.c.d"
    // UDP header.
    int udpLaenge = 0;
    std::uint16_t udpPruefsumme = 0;     // as in the header; 0: none
    bool udpPruefsummeGut = false;       // true also when there is none
    std::vector<std::uint8_t> nutzlast;  // after the UDP header (other protocols: after the IPv4 header)
};

struct PcapDatei {
    bool geoeffnet = false;
    std::string fehler;  // pcap's message when opening or reading failed
    int linkTyp = -1;    // pcap_datalink()
    int snaplen = 0;
    bool bisZumEnde = false;  // reading stopped at the end of the file (not at an error)
    std::vector<PcapSatz> saetze;
};

// Reads every record up to the end of the file or the first error.
PcapDatei PcapLesen(const std::string& pfad);

// The marks of a recording (link/aufnahme.h) taken off its records, which
// then hold the datagrams alone: whether the first record was the start
// mark and the last the end mark, each checked whole (IPv4 header, its
// checksum, addresses and text).
struct Marken {
    bool anfang = false, ende = false;
};
Marken MarkenAbnehmen(PcapDatei& d);
// A record that is one of the two marks.
bool IstMarke(const PcapSatz& s, const char* text);

// Size of a file in bytes, -1 when it does not exist.
long long DateiGroesse(const std::string& pfad);
