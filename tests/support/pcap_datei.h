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
    std::string von, an;  // "a.b.c.d:port"
    // UDP header.
    int udpLaenge = 0;
    std::uint16_t udpPruefsumme = 0;  // as in the header; 0: none
    bool udpPruefsummeGut = false;    // true also when there is none
    std::vector<std::uint8_t> nutzlast;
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

// Size of a file in bytes, -1 when it does not exist.
long long DateiGroesse(const std::string& pfad);
