// The pcap recording of the game link: IPv4/UDP records through libpcap's
// dump functions into a buffer that is written out when it fills.
#include "link/aufnahme.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pcap/pcap.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdio_ext.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int SNAPLEN = 65535;  // in the file header; every record keeps far less
constexpr std::uint8_t TTL = 64;
constexpr std::uint8_t PROTOKOLL_UDP = 17;

void EnglischMelden(const char* programm, const char* pfad, int fehler) {
    std::fprintf(stderr, "%s: recording to %s stopped: %s; playing on without it\n", programm, pfad,
                 std::strerror(fehler));
}

void Schreiben16(std::uint8_t* p, std::uint16_t wert) {
    p[0] = static_cast<std::uint8_t>(wert >> 8);
    p[1] = static_cast<std::uint8_t>(wert);
}

// The Internet checksum's running sum, taken over the bytes as they lie in
// memory, four at a time: the one's complement sum does not depend on the
// byte order as long as the folded result is stored the same way. An odd
// last byte is padded with a zero byte after it.
std::uint64_t Summe(const std::uint8_t* p, std::size_t n) {
    std::uint64_t s = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t w;
        std::memcpy(&w, p + i, 4);
        s += w;
    }
    std::uint8_t rest[4] = {0, 0, 0, 0};
    if (i < n) {
        std::memcpy(rest, p + i, n - i);
        std::uint32_t w;
        std::memcpy(&w, rest, 4);
        s += w;
    }
    return s;
}

// Folds the sum to 16 bits and complements it; the result goes into the
// header with memcpy, in memory order like the sum.
void PruefsummeSchreiben(std::uint8_t* ziel, std::uint64_t s, bool nullWirdEins) {
    while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
    std::uint16_t pruef = static_cast<std::uint16_t>(~s & 0xFFFF);
    if (nullWirdEins && pruef == 0) pruef = 0xFFFF;  // UDP: 0 would mean "none"
    std::memcpy(ziel, &pruef, 2);
}

// The IPv4 header of a record: no options, no fragments (DF, the way the
// system sends a UDP datagram that fits the path), TTL 64, its checksum.
// Addresses in network byte order.
void Ipv4KopfSchreiben(std::uint8_t* ip, std::uint16_t laenge, std::uint16_t kennung, std::uint8_t protokoll,
                       std::uint32_t von, std::uint32_t an) {
    ip[0] = 0x45;
    ip[1] = 0;
    Schreiben16(ip + 2, laenge);
    Schreiben16(ip + 4, kennung);
    Schreiben16(ip + 6, 0x4000);  // DF, offset 0
    ip[8] = TTL;
    ip[9] = protokoll;
    Schreiben16(ip + 10, 0);
    std::memcpy(ip + 12, &von, 4);
    std::memcpy(ip + 16, &an, 4);
    PruefsummeSchreiben(ip + 10, Summe(ip, 20), false);
}

std::int64_t JetztUs() {
    timespec t;
    ::clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

std::atomic<Aufnahme*> prozessAufnahme{nullptr};

}  // namespace

Aufnahme::Aufnahme(const char* programm, Melder melder)
    : programm_(programm), melder_(melder ? melder : EnglischMelden) {}

Aufnahme::~Aufnahme() {
    if (prozessAufnahme.load() == this) prozessAufnahme.store(nullptr);
    Abschliessen();
}

bool Aufnahme::Oeffnen(const char* pfad) {
    Abschliessen();
    pfad_ = pfad;
    std::FILE* f = std::fopen(pfad, "wb");
    if (f == nullptr) {
        Aufgeben(errno);
        return false;
    }
    puffer_.reset(new char[PUFFER_BYTES]);
    // One thread at a time writes: stdio's per-call locking is not needed.
    ::__fsetlocking(f, FSETLOCKING_BYCALLER);
    if (std::setvbuf(f, puffer_.get(), _IOFBF, PUFFER_BYTES) != 0) {
        std::fclose(f);
        Aufgeben(ENOMEM);
        return false;
    }
    pcap_ = ::pcap_open_dead_with_tstamp_precision(DLT_RAW, SNAPLEN, PCAP_TSTAMP_PRECISION_MICRO);
    if (pcap_ != nullptr) dumper_ = ::pcap_dump_fopen(pcap_, f);
    if (dumper_ == nullptr) {
        std::fclose(f);
        Aufgeben(ENOMEM);
        return false;
    }
    gefuellt_ = 24;  // the file header, in the buffer now
    MarkeSchreiben(MARKE_ANFANG, sizeof MARKE_ANFANG - 1);
    return Ausschreiben();
}

void Aufnahme::Datagramm(Endpunkt von, Endpunkt an, const void* daten, std::size_t laenge, std::size_t vorhanden) {
    if (dumper_ == nullptr) return;
    DatagrammZu(JetztUs(), von, an, daten, laenge, vorhanden);
}

void Aufnahme::DatagrammZu(std::int64_t mikrosekunden, Endpunkt von, Endpunkt an, const void* daten, std::size_t laenge,
                           std::size_t vorhanden) {
    if (dumper_ == nullptr) return;
    // An IPv4 datagram holds at most 65535 bytes with its headers.
    if (laenge > 65535 - IP_UDP_KOPF) laenge = 65535 - IP_UDP_KOPF;
    if (vorhanden > laenge) vorhanden = laenge;
    const std::size_t erfasst = vorhanden < MAX_NUTZLAST ? vorhanden : MAX_NUTZLAST;

    std::uint8_t* ip = satz_;
    std::uint8_t* udp = satz_ + 20;
    const std::uint16_t ipLaenge = static_cast<std::uint16_t>(IP_UDP_KOPF + laenge);
    const std::uint16_t udpLaenge = static_cast<std::uint16_t>(8 + laenge);
    // The identification, unused without fragments, carries the order's mark.
    Ipv4KopfSchreiben(ip, ipLaenge, kennung_, PROTOKOLL_UDP, von.adresse, an.adresse);
    // UDP.
    std::memcpy(udp + 0, &von.port, 2);
    std::memcpy(udp + 2, &an.port, 2);
    Schreiben16(udp + 4, udpLaenge);
    Schreiben16(udp + 6, 0);
    if (erfasst > 0) std::memcpy(satz_ + IP_UDP_KOPF, daten, erfasst);
    // The UDP checksum covers a pseudo header and the whole payload; where
    // only part of the payload is at hand it stays 0, IPv4's "no checksum".
    if (erfasst == laenge) {
        std::uint8_t pseudo[4] = {0, PROTOKOLL_UDP, 0, 0};  // zero, protocol, UDP length
        Schreiben16(pseudo + 2, udpLaenge);
        PruefsummeSchreiben(udp + 6, Summe(ip + 12, 8) + Summe(pseudo, 4) + Summe(udp, 8 + erfasst), true);
    }
    if (SatzAblegen(mikrosekunden, IP_UDP_KOPF + erfasst, ipLaenge)) ++datagramme_;
}

void Aufnahme::MarkeSchreiben(const char* text, std::size_t laenge) {
    if (dumper_ == nullptr) return;
    const std::uint32_t lokal = htonl(INADDR_LOOPBACK);
    Ipv4KopfSchreiben(satz_, static_cast<std::uint16_t>(20 + laenge), 0, PROTOKOLL_MARKE, lokal, lokal);
    std::memcpy(satz_ + 20, text, laenge);
    SatzAblegen(JetztUs(), 20 + laenge, 20 + laenge);
}

bool Aufnahme::SatzAblegen(std::int64_t mikrosekunden, std::size_t erfasst, std::size_t ipLaenge) {
    // Whole records only: write out first when this one would not fit, and
    // never fill the buffer to the last byte, so stdio never writes on its own.
    const std::size_t satzLaenge = SATZ_KOPF + erfasst;
    if (gefuellt_ + satzLaenge >= PUFFER_BYTES && !Ausschreiben()) return false;
    pcap_pkthdr kopf;
    kopf.ts.tv_sec = static_cast<time_t>(mikrosekunden / 1000000);
    kopf.ts.tv_usec = static_cast<suseconds_t>(mikrosekunden % 1000000);
    kopf.caplen = static_cast<bpf_u_int32>(erfasst);
    kopf.len = static_cast<bpf_u_int32>(ipLaenge);
    ::pcap_dump(reinterpret_cast<u_char*>(dumper_), &kopf, satz_);
    gefuellt_ += satzLaenge;
    return true;
}

bool Aufnahme::Ausschreiben() {
    if (dumper_ == nullptr) return false;
    errno = 0;
    if (::pcap_dump_flush(dumper_) != 0) {
        Aufgeben(errno != 0 ? errno : EIO);
        return false;
    }
    gefuellt_ = 0;
    return true;
}

void Aufnahme::Abschliessen() {
    if (dumper_ != nullptr) {
        MarkeSchreiben(MARKE_ENDE, sizeof MARKE_ENDE - 1);
        Ausschreiben();  // reports a failure and closes
    }
    Schliessen();
}

// Reports once and stops recording. Closing tries the failed write once
// more and its result is ignored: whatever reaches the file then ends it.
void Aufnahme::Aufgeben(int fehler) {
    melder_(programm_, pfad_ ? pfad_ : "?", fehler);
    Schliessen();
}

void Aufnahme::Schliessen() {
    if (dumper_ != nullptr) {
        ::pcap_dump_close(dumper_);
        dumper_ = nullptr;
    }
    if (pcap_ != nullptr) {
        ::pcap_close(pcap_);
        pcap_ = nullptr;
    }
    puffer_.reset();
    gefuellt_ = 0;
}

std::uint32_t QuellAdresseZu(std::uint32_t ziel) {
    // A connected UDP socket sends nothing; the system only picks its route
    // and with it the source address.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) return 0;
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = ziel;
    a.sin_port = htons(9);
    std::uint32_t quelle = 0;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
        sockaddr_in l;
        socklen_t n = sizeof l;
        if (::getsockname(s, reinterpret_cast<sockaddr*>(&l), &n) == 0) quelle = l.sin_addr.s_addr;
    }
    ::close(s);
    return quelle;
}

void ProzessAufnahmeSetzen(Aufnahme* aufnahme) { prozessAufnahme.store(aufnahme); }

void ProzessAufnahmeAbschliessen() {
    if (Aufnahme* a = prozessAufnahme.exchange(nullptr)) a->Abschliessen();
}
