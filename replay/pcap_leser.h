// Reads capture files (pcap and pcapng) as untrusted input and hands out the
// UDP datagrams over IPv4 that they contain, one at a time, without holding
// the file in memory: a datagram is its addresses, ports, time and the place
// of its payload in the file, which the caller reads when it needs it.
//
// Link types: Ethernet (with up to two VLAN tags), BSD loopback (null and
// loop), Linux cooked capture (SLL and SLL2), raw IP and IPv4. IP fragments,
// IPv6, other network protocols and non-UDP packets are skipped and counted;
// IPv4 fragments between two addresses the caller names are put together
// again (or handed out as such when the caller asks for them).
//
// Bad input never crashes and never allocates more than a fixed amount: a
// wrong magic number or an unknown link type is an error before the first
// record; a record that runs past the end of the file, or a record header
// that cannot be right (a length beyond any capture's limit), ends the
// reading cleanly after the last whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace replay {

// Random access to the bytes of a recording.
class Quelle {
public:
    virtual ~Quelle() = default;
    virtual std::uint64_t Groesse() const = 0;
    // Copies n bytes from offset; false when they are not all there.
    virtual bool Lesen(std::uint64_t offset, void* ziel, std::size_t n) const = 0;
};

// A file read with pread: nothing of it is kept in memory here. A stream
// that cannot be read at will (a pipe, standard input as "-", a terminal) is
// read whole into memory first, up to HOECHSTENS_STROM bytes.
class DateiQuelle : public Quelle {
public:
    DateiQuelle() = default;
    ~DateiQuelle() override;
    DateiQuelle(const DateiQuelle&) = delete;
    DateiQuelle& operator=(const DateiQuelle&) = delete;
    // False when the file cannot be opened or read; Fehler() says why.
    bool Oeffnen(const char* pfad);
    std::uint64_t Groesse() const override { return groesse_; }
    bool Lesen(std::uint64_t offset, void* ziel, std::size_t n) const override;
    const std::string& Fehler() const { return fehler_; }

    static constexpr std::uint64_t HOECHSTENS_STROM = std::uint64_t{4} << 30;

private:
    int fd_ = -1;
    std::uint64_t groesse_ = 0;
    std::string strom_;  // a stream's bytes
    bool istStrom_ = false;
    std::string fehler_;
};

// Bytes already in memory (the fuzz target, tests).
class SpeicherQuelle : public Quelle {
public:
    SpeicherQuelle(const void* daten, std::size_t groesse)
        : daten_(static_cast<const std::uint8_t*>(daten)), groesse_(groesse) {}
    std::uint64_t Groesse() const override { return groesse_; }
    bool Lesen(std::uint64_t offset, void* ziel, std::size_t n) const override;

private:
    const std::uint8_t* daten_;
    std::size_t groesse_;
};

// An IPv4 address and a UDP port, both in host byte order.
struct Endpunkt {
    std::uint32_t adresse = 0;
    std::uint16_t port = 0;
    bool operator==(const Endpunkt&) const = default;
};
std::string EndpunktText(const Endpunkt& e);  // "127.0.0.1:1979"
// Parses "ADDR:PORT" (dotted IPv4, port 0..65535); false when malformed.
bool EndpunktLesen(const char* text, Endpunkt& e);

// A datagram put together from IP fragments lies in the file in pieces: its
// payload's place is then this bit with the index of its first piece in a
// list of pieces (they follow in order, ended by an empty one).
constexpr std::uint64_t ZUSAMMENGESETZT = std::uint64_t{1} << 63;
struct Stueck {
    std::uint64_t offset = 0;  // in the file
    std::uint32_t laenge = 0;  // 0: the end of a datagram's pieces
};
// Reads n bytes from ab bytes into the pieces that begin at index i.
bool StueckeLesen(const Quelle& q, const std::vector<Stueck>& stuecke, std::size_t i, std::uint64_t ab, void* ziel,
                  std::size_t n);

struct Datagramm {
    std::int64_t zeitUs = 0;      // capture time, microseconds since 1970
    Endpunkt von, an;             // source and destination
    std::uint64_t nutzdaten = 0;  // file offset of the UDP payload
    std::uint32_t laenge = 0;     // UDP payload length (from the UDP header)
    std::uint32_t vorhanden = 0;  // payload bytes actually in the file (snap length)
    std::uint64_t satz = 0;       // file offset of the record the datagram came in
    // The payload was cut by the capture's snap length (the record holds as
    // many bytes as the file or its interface allows, or, cut below its
    // packet's length, no fewer than any record before it: see
    // VonDerSchnapplaenge in the .cpp), not by a cut record.
    bool schnapplaenge = false;
    // A piece of a fragmented IPv4 datagram (only with fragmenteMelden):
    // addresses, time and record are set, ports are not; nutzdaten, laenge
    // and vorhanden describe the piece of the IP payload this packet holds,
    // at fragmentAb bytes into the datagram's IP payload.
    bool fragment = false;
    bool weitere = false;          // more pieces follow (the MF flag)
    std::uint32_t fragmentAb = 0;  // offset of this piece in bytes
    std::uint16_t ipKennung = 0;   // the IP identification (of every datagram; joins the pieces)
    std::uint8_t protokoll = 0;    // the IP protocol (17: UDP)
};

// Link types as written in capture files.
enum LinkTyp : std::uint32_t {
    LINK_NULL = 0,
    LINK_ETHERNET = 1,
    LINK_RAW = 101,
    LINK_LOOP = 108,
    LINK_SLL = 113,
    LINK_IPV4 = 228,
    LINK_SLL2 = 276,
};
bool LinkTypBekannt(std::uint32_t typ);

class Zusammensetzer;

class PcapLeser {
public:
    explicit PcapLeser(const Quelle& quelle);
    ~PcapLeser();
    PcapLeser(const PcapLeser&) = delete;
    PcapLeser& operator=(const PcapLeser&) = delete;

    // Reads the file header (pcap) or the first section header (pcapng).
    // False when the file is neither, or uses a link type not read here;
    // Meldung() then says why.
    bool Oeffnen();

    enum class Ergebnis {
        Datagramm,  // d holds the next UDP datagram over IPv4
        Ende,       // the file ended after a whole record
        Abbruch,    // a record is cut off or broken: the file is read up to the record before it
    };
    Ergebnis Naechstes(Datagramm& d);

    // The marks of vandor's and the simulator's own recordings (see
    // link/aufnahme.h): the first record is the start mark; the record read
    // last is the end mark.
    bool Anfangsmarke() const { return anfangsmarke_; }
    bool Endmarke() const { return endmarke_; }
    // The record or block read last: its file offset and time.
    std::uint64_t LetzterSatz() const { return satz_; }
    std::int64_t LetzteUs() const { return satzUs_; }

    // Why Oeffnen failed or why the reading stopped (Abbruch).
    const std::string& Meldung() const { return meldung_; }
    bool Pcapng() const { return pcapng_; }
    std::uint32_t Linktyp() const { return linktyp_; }  // pcap: the file's; pcapng: of the first interface
    std::uint32_t Snaplaenge() const { return snaplen_; }

    // Packets passed over, by reason.
    std::uint64_t nichtIPv4 = 0;    // IPv6, ARP, other link-layer protocols
    std::uint64_t fragmente = 0;    // IPv4 fragments
    std::uint64_t nichtUdp = 0;     // IPv4 but not UDP
    std::uint64_t kaputt = 0;       // headers cut short or inconsistent
    std::uint64_t fremdeLinks = 0;  // pcapng: packets of interfaces with a link type not read here
    std::uint64_t saetze = 0;       // records read
    // Where the first packet of the kinds that may hide a datagram lies
    // (record offset and capture time), for naming them.
    std::uint64_t ersterKaputtSatz = 0, ersterFremderSatz = 0;
    std::int64_t ersterKaputtUs = 0, ersterFremderUs = 0;

    // Hand out IPv4 fragments as Datagramm with fragment set (see there);
    // otherwise they are only counted.
    bool fragmenteMelden = false;

    // Puts the IPv4 fragments between the addresses a and b (either way)
    // together again: Naechstes hands out each whole datagram like any
    // other, with the time of its last piece, the record of its first, and
    // as its payload's place ZUSAMMENGESETZT with the index of its first
    // piece in stuecke (which must outlive the reading). The pieces of a
    // datagram are joined by addresses and IP identification, in any order;
    // a fixed number of datagrams is held open, the oldest giving way.
    // Pieces that make no whole datagram (one lost, cut by the snap length,
    // overlapping, of another protocol, or open at the end) are counted.
    void Zusammensetzen(std::uint32_t a, std::uint32_t b, std::vector<Stueck>& stuecke);
    // The end of the reading, where the caller stops before the file's end:
    // the pieces still open make no datagram. (Naechstes does it at the end.)
    void Aufgeben();
    std::uint64_t unbrauchbareStuecke = 0;    // pieces that made no whole datagram
    std::uint64_t ersterUnbrauchbarSatz = 0;  // the first of them: its record and time
    std::int64_t ersterUnbrauchbarUs = 0;

    // Largest record or block accepted; beyond it the file is taken as broken.
    static constexpr std::uint32_t GROESSTER_SATZ = 16u << 20;
    // pcapng interfaces remembered per section; packets of later ones are skipped.
    static constexpr std::uint32_t HOECHSTENS_SCHNITTSTELLEN = 64;

private:
    bool U16(std::uint64_t off, std::uint16_t& v) const;
    bool U32(std::uint64_t off, std::uint32_t& v) const;
    bool SektionLesen(std::uint64_t off);
    Ergebnis PcapSatz(Datagramm& d, bool& gefunden);
    Ergebnis PcapngBlock(Datagramm& d, bool& gefunden);
    // The steps of a pcapng block (see the .cpp): the fixed part of a
    // packet block, as far as its data.
    struct PaketBlock {
        bool paket = false;  // an enhanced, simple or obsolete packet block
        bool mitZeit = true;
        std::uint32_t schnittstelle = 0, caplen = 0, origlen = 0, hoch = 0, tief = 0;
        std::uint64_t daten = 0;  // file offset of the packet's bytes
    };
    struct Schnittstelle;
    Ergebnis BlockRahmen(std::uint64_t block, std::uint32_t& laenge);
    Ergebnis SchnittstelleLesen(std::uint64_t block, std::uint32_t laenge);
    Ergebnis PaketBlockKopf(std::uint32_t typ, std::uint64_t block, std::uint32_t laenge, PaketBlock& p);
    void PaketBlockNehmen(std::uint64_t block, const PaketBlock& p, Datagramm& d, bool& gefunden);
    static std::int64_t BlockZeit(const Schnittstelle& s, std::uint32_t hoch, std::uint32_t tief);
    // Parses link, IPv4 and UDP headers of one packet whose captured bytes
    // start at off. True when it is a UDP datagram over IPv4 (or a piece of
    // a fragmented one, see fragmenteMelden).
    bool Paket(std::uint32_t link, std::uint64_t off, std::uint32_t caplen, Datagramm& d);
    // Its steps, on the first bytes of the packet (kopf, n of them).
    bool LinkKopf(std::uint32_t link, const std::uint8_t* kopf, std::uint32_t n, std::uint32_t& ip);
    bool EthernetKopf(const std::uint8_t* kopf, std::uint32_t n, std::uint32_t& ip);
    bool Ipv4Kopf(const std::uint8_t* kopf, std::uint32_t n, std::uint32_t ip, std::uint32_t& ihl,
                  std::uint32_t& gesamt);
    static void FragmentNehmen(const std::uint8_t* kopf, std::uint32_t ip, std::uint32_t ihl, std::uint32_t gesamt,
                               std::uint64_t off, std::uint32_t caplen, Datagramm& d);
    bool UdpNehmen(const std::uint8_t* kopf, std::uint32_t n, std::uint32_t ip, std::uint32_t ihl, std::uint32_t gesamt,
                   std::uint64_t off, std::uint32_t caplen, Datagramm& d);
    Ergebnis Abbrechen(const std::string& warum);
    void SatzBeginnen(std::uint64_t satz, std::int64_t zeitUs);  // counts a record and notes where it is
    bool VonDerSchnapplaenge(std::uint32_t caplen, std::uint32_t origlen, std::uint32_t snaplen);
    void MarkeLesen(std::uint64_t off, std::uint32_t laenge, std::uint32_t vorhanden);
    void Kaputt();  // counts a broken packet, and notes the first
    void Fremd();   // counts a packet of an unknown link type, and notes the first

    const Quelle& q_;
    std::string meldung_;
    bool pcapng_ = false;
    bool gedreht_ = false;  // the file's byte order is not this machine's
    bool nano_ = false;     // pcap: nanosecond time stamps
    std::uint32_t linktyp_ = 0;
    std::uint32_t snaplen_ = 0;
    std::uint64_t pos_ = 0;   // next record or block
    std::uint64_t satz_ = 0;  // the record or block being read, and its time
    std::int64_t satzUs_ = 0;
    std::uint32_t groesstesErfasst_ = 0;  // the most bytes a record so far kept of its packet
    bool anfangsmarke_ = false, endmarke_ = false;

    // pcapng: the interfaces of the current section.
    struct Schnittstelle {
        std::uint32_t linktyp = 0;
        std::uint32_t snaplen = 0;
        bool zweierPotenz = false;  // time resolution 2^-exponent, else 10^-exponent
        std::uint8_t exponent = 6;  // default: microseconds
    };
    Schnittstelle schnittstellen_[HOECHSTENS_SCHNITTSTELLEN];
    std::uint32_t schnittstellenAnzahl_ = 0;  // interfaces described in this section, counted beyond the array too

    std::unique_ptr<Zusammensetzer> bau_;  // with Zusammensetzen
    std::uint32_t bauA_ = 0, bauB_ = 0;
};

// The marks that vandor's and the simulator's own recordings carry, as a
// reader that went through the whole file saw them (its last result
// `letztes`): anfang, the first record is the start mark; ende, the file
// ends, after a whole record, with the end mark. A capture beside
// the link has neither; a recording of ours begun but cut short (a kill, a
// full disk, a file size limit) has the first only. The last record read:
// where the file stops.
struct Marken {
    bool anfang = false, ende = false;
    std::uint64_t letzterSatz = 0;
    std::int64_t letzteUs = 0;
};
Marken MarkenGelesen(const PcapLeser& l, PcapLeser::Ergebnis letztes);

}  // namespace replay
