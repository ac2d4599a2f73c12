/*
 * Turns a capture file into records whose addresses, lengths, payload and checksum results can be
 * compared. PcapLesen steps through libpcap and decodes each packet with the helpers in the
 * unnamed namespace. It takes the data to begin directly with an IPv4 header, and the link type is
 * stored but not used for decoding. MarkenAbnehmen then works on that result and shortens its list
 * in place.
 */
#include "support/pcap_datei.h"

#include "link/aufnahme.h"

#include <pcap/pcap.h>
#include <sys/stat.h>

#include <cstdio>

namespace {

// The sum stays unfolded, so sums of separate ranges can be added first. An odd last byte counts
// as the high half of a word: 01 02 03 gives 0x0102 + 0x0300 = 0x0402.
std::uint64_t Summe(const std::uint8_t* p, std::size_t n) {
    std::uint64_t s = 0;
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) s += static_cast<std::uint64_t>(p[i]) << 8 | p[i + 1];
    if (i < n) s += static_cast<std::uint64_t>(p[i]) << 8;
    return s;
}

// Adds the carries back in until 16 bits remain: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF. Data summed
// together with its own correct checksum folds to 0xFFFF.
std::uint16_t Gefaltet(std::uint64_t s) {
    while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
    return static_cast<std::uint16_t>(s);
}

int Wort(const std::uint8_t* p) { return p[0] << 8 | p[1]; }

std::string Seite(const std::uint8_t* adresse, const std::uint8_t* port) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%d", adresse[0], adresse[1], adresse[2], adresse[3], Wort(port));
    return text;
}

// The fields of a record's IPv4 header (20 bytes, no options).
void Ipv4Kopf(const std::uint8_t* ip, PcapSatz& s) {
    // A first byte of 0x45 gives version 4 and 5 * 4 = 20 header bytes.
    s.version = ip[0] >> 4;
    s.kopfLaenge = (ip[0] & 0x0F) * 4;
    s.ipLaenge = Wort(ip + 2);
    s.flagsUndVersatz = Wort(ip + 6);
    s.ttl = ip[8];
    s.protokoll = ip[9];
    s.ipPruefsummeGut = Gefaltet(Summe(ip, 20)) == 0xFFFF;
}

}  // namespace

PcapDatei PcapLesen(const std::string& pfad) {
    PcapDatei d;
    char fehler[PCAP_ERRBUF_SIZE] = "";
    pcap_t* p = ::pcap_open_offline(pfad.c_str(), fehler);
    if (p == nullptr) {
        d.fehler = fehler;
        return d;
    }
    d.geoeffnet = true;
    d.linkTyp = ::pcap_datalink(p);
    d.snaplen = ::pcap_snapshot(p);
    for (;;) {
        pcap_pkthdr* kopf = nullptr;
        const u_char* daten = nullptr;
        const int r = ::pcap_next_ex(p, &kopf, &daten);
        if (r == PCAP_ERROR_BREAK) {
            d.bisZumEnde = true;
            break;
        }
        if (r != 1) {
            // The message belongs to the handle, so it is copied before pcap_close.
            d.fehler = ::pcap_geterr(p);
            break;
        }
        PcapSatz s;
        s.mikrosekunden = static_cast<std::int64_t>(kopf->ts.tv_sec) * 1000000 + kopf->ts.tv_usec;
        s.erfasst = kopf->caplen;
        s.laenge = kopf->len;
        // The length is tested first because byte 9 is read from the record. A record too short
        // for both branches is still stored, with its time and lengths alone.
        if (kopf->caplen >= 20 && daten[9] != 17) {
            // Another protocol (the marks): the IPv4 header and what follows it.
            const std::uint8_t* ip = daten;
            Ipv4Kopf(ip, s);
            char text[32];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[12], ip[13], ip[14], ip[15]);
            s.von = text;
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[16], ip[17], ip[18], ip[19]);
            s.an = text;
            s.nutzlast.assign(daten + 20, daten + kopf->caplen);
        } else if (kopf->caplen >= 28) {
            const std::uint8_t* ip = daten;
            Ipv4Kopf(ip, s);
            const std::uint8_t* udp = ip + 20;
            s.von = Seite(ip + 12, udp);
            s.an = Seite(ip + 16, udp + 2);
            s.udpLaenge = Wort(udp + 4);
            s.udpPruefsumme = static_cast<std::uint16_t>(Wort(udp + 6));
            s.nutzlast.assign(daten + 28, daten + kopf->caplen);
            if (s.udpPruefsumme == 0) {
                s.udpPruefsummeGut = true;
            } else {
                // The pseudo header: both addresses, protocol 17 and the UDP length. The range
                // added next includes the checksum field itself.
                std::uint64_t summe = Summe(ip + 12, 8) + 17 + static_cast<std::uint64_t>(s.udpLaenge);
                summe += Summe(udp, kopf->caplen - 20);
                s.udpPruefsummeGut = Gefaltet(summe) == 0xFFFF;
            }
        }
        d.saetze.push_back(std::move(s));
    }
    ::pcap_close(p);
    return d;
}

bool IstMarke(const PcapSatz& s, const char* text) {
    const std::string t(text);
    return s.protokoll == PROTOKOLL_MARKE && s.kopfLaenge == 20 && s.ipPruefsummeGut && s.ttl == 64 &&
           s.flagsUndVersatz == 0x4000 && s.von == "127.0.0.1" && s.an == "127.0.0.1" &&
           s.ipLaenge == static_cast<int>(20 + t.size()) && s.erfasst == s.laenge &&
           std::string(s.nutzlast.begin(), s.nutzlast.end()) == t;
}

Marken MarkenAbnehmen(PcapDatei& d) {
    Marken m;
    if (!d.saetze.empty() && IstMarke(d.saetze.front(), MARKE_ANFANG)) {
        m.anfang = true;
        d.saetze.erase(d.saetze.begin());
    }
    // Tested again, because a lone start mark has just left the list empty.
    if (!d.saetze.empty() && IstMarke(d.saetze.back(), MARKE_ENDE)) {
        m.ende = true;
        d.saetze.pop_back();
    }
    return m;
}

long long DateiGroesse(const std::string& pfad) {
    struct stat st;
    if (::stat(pfad.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}
