// The capture file reader: pcap records and pcapng blocks, then link, IPv4
// and UDP headers. Every length read from the file is checked against what
// the file and the enclosing header hold before it is used.
#include "replay/pcap_leser.h"

#include "link/aufnahme.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace replay {

// ----- Sources ---------------------------------------------------------------

DateiQuelle::~DateiQuelle() {
    if (fd_ >= 0) ::close(fd_);
}

// A regular file stays on disk and is read by place later; a pipe or terminal cannot be, so it is
// drained into strom_ here. After a failure fehler_ holds the reason, and the destructor closes
// whatever descriptor was opened. Standard input is duplicated first, so closing fd_ leaves
// descriptor 0 open.
bool DateiQuelle::Oeffnen(const char* pfad) {
    const bool standard = std::strcmp(pfad, "-") == 0;
    fd_ = standard ? ::dup(0) : ::open(pfad, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        fehler_ = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0) {
        fehler_ = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        fehler_ = std::strerror(EISDIR);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        groesse_ = static_cast<std::uint64_t>(st.st_size);
        return true;
    }
    // A pipe, a terminal, a socket: read once, front to back, into memory.
    istStrom_ = true;
    char puffer[1 << 16];
    for (;;) {
        const ssize_t r = ::read(fd_, puffer, sizeof puffer);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            fehler_ = std::string("reading the stream: ") + std::strerror(errno);
            return false;
        }
        if (r == 0) break;
        // Tested before the append, so strom_ does not grow past the limit even by one buffer.
        if (strom_.size() + static_cast<std::size_t>(r) > HOECHSTENS_STROM) {
            fehler_ = "a stream of more than " + std::to_string(HOECHSTENS_STROM >> 30) +
                      " GiB is not read; save it to a file first";
            return false;
        }
        strom_.append(puffer, static_cast<std::size_t>(r));
    }
    groesse_ = strom_.size();
    return true;
}

bool DateiQuelle::Lesen(std::uint64_t offset, void* ziel, std::size_t n) const {
    // Written as a subtraction because offset + n could wrap around 64 bits for an offset computed
    // from a damaged file. With 100 bytes, offset 90 and n 20, 20 is more than the 10 left, so
    // nothing is read.
    if (offset > groesse_ || n > groesse_ - offset) return false;
    if (istStrom_) {
        if (n > 0) std::memcpy(ziel, strom_.data() + offset, n);
        return true;
    }
    auto* p = static_cast<char*>(ziel);
    // pread may deliver fewer bytes than asked for, hence the loop, and it does not move the
    // descriptor's position. A return of 0 here means the file has become shorter since Oeffnen
    // measured it; that is a failure, with ziel perhaps partly written.
    while (n > 0) {
        const ssize_t r = ::pread(fd_, p, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
        offset += static_cast<std::uint64_t>(r);
    }
    return true;
}

bool SpeicherQuelle::Lesen(std::uint64_t offset, void* ziel, std::size_t n) const {
    if (offset > groesse_ || n > groesse_ - offset) return false;
    if (n > 0) std::memcpy(ziel, daten_ + offset, n);
    return true;
}

// ----- Endpoints ---------------------------------------------------------------

std::string EndpunktText(const Endpunkt& e) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u:%u", (e.adresse >> 24) & 0xFF, (e.adresse >> 16) & 0xFF,
                  (e.adresse >> 8) & 0xFF, e.adresse & 0xFF, static_cast<unsigned>(e.port));
    return text;
}

// Takes a dotted IPv4 address and a decimal port. e is written after every test has passed, so a
// refused text leaves the caller's endpoint as it was.
bool EndpunktLesen(const char* text, Endpunkt& e) {
    const char* doppelpunkt = std::strrchr(text, ':');
    if (doppelpunkt == nullptr || doppelpunkt == text) return false;
    const std::string adresse(text, doppelpunkt);
    in_addr a;
    if (::inet_pton(AF_INET, adresse.c_str(), &a) != 1) return false;
    const char* p = doppelpunkt + 1;
    if (*p == '\0') return false;
    unsigned long port = 0;
    for (; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        // The limit is tested after each digit, which keeps the sum small however long the text
        // is: 70000 goes 7, 70, 700, 7000, 70000 and is refused at the last step. Port 0 passes.
        port = port * 10 + static_cast<unsigned long>(*p - '0');
        if (port > 65535) return false;
    }
    e.adresse = ntohl(a.s_addr);
    e.port = static_cast<std::uint16_t>(port);
    return true;
}

// The list has to agree with the switch in Paket. A type accepted here but absent there would let
// a pcap file open and then have each of its packets counted as foreign.
bool LinkTypBekannt(std::uint32_t typ) {
    switch (typ) {
    case LINK_NULL:
    case LINK_ETHERNET:
    case LINK_RAW:
    case LINK_LOOP:
    case LINK_SLL:
    case LINK_IPV4:
    case LINK_SLL2: return true;
    default: return false;
    }
}

// ----- Helpers -----------------------------------------------------------------

namespace {
constexpr std::uint32_t PCAP_US = 0xA1B2C3D4, PCAP_NS = 0xA1B23C4D;
constexpr std::uint32_t PCAPNG_SHB = 0x0A0D0D0A, PCAPNG_BOM = 0x1A2B3C4D;
constexpr std::uint32_t PCAPNG_IDB = 1, PCAPNG_PB = 2, PCAPNG_SPB = 3, PCAPNG_EPB = 6;

std::uint32_t Drehen32(std::uint32_t v) { return __builtin_bswap32(v); }
std::uint16_t Drehen16(std::uint16_t v) { return __builtin_bswap16(v); }
std::uint16_t Gross16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
// The casts come before the shifts because a byte is promoted to a signed int, and a first byte of
// 0x80 or more shifted by 24 would not fit in it.
std::uint32_t Gross32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
// Rounds up to the next multiple of 4: 5 gives 8, and 8 stays 8.
std::uint64_t Aufrunden4(std::uint64_t n) { return (n + 3) & ~static_cast<std::uint64_t>(3); }

// Link, IPv4 and UDP headers together never need more than this: the
// longest link header (Ethernet with HOECHSTENS_VLAN tags, 46 bytes), IPv4
// with options (60) and UDP (8).
constexpr std::uint32_t HOECHSTENS_VLAN = 8;
constexpr std::uint32_t KOPF_HOECHSTENS = 128;
static_assert(14 + 4 * HOECHSTENS_VLAN + 60 + 8 <= KOPF_HOECHSTENS);
}  // namespace

// Reads a number in the file's byte order. gedreht_ says that this order is the opposite of the
// host's, so it must be settled before the first call; magic numbers and the byte-order mark are
// therefore read raw through q_.Lesen.
bool PcapLeser::U16(std::uint64_t off, std::uint16_t& v) const {
    if (!q_.Lesen(off, &v, sizeof v)) return false;
    if (gedreht_) v = Drehen16(v);
    return true;
}

bool PcapLeser::U32(std::uint64_t off, std::uint32_t& v) const {
    if (!q_.Lesen(off, &v, sizeof v)) return false;
    if (gedreht_) v = Drehen32(v);
    return true;
}

// Ends the reading for good: with pos_ at the end of the source, the next call of Naechstes
// returns Ende instead of meeting the same bad record again.
PcapLeser::Ergebnis PcapLeser::Abbrechen(const std::string& warum) {
    meldung_ = warum;
    pos_ = q_.Groesse();  // nothing more is read
    return Ergebnis::Abbruch;
}

// ----- File header ---------------------------------------------------------------

bool PcapLeser::Oeffnen() {
    std::uint32_t magie = 0;
    if (!q_.Lesen(0, &magie, sizeof magie)) {
        meldung_ = q_.Groesse() == 0 ? "empty file" : "too short for a capture file";
        return false;
    }
    // This block type reads the same from both ends (0A 0D 0D 0A), so it is recognised before the
    // byte order is known.
    if (magie == PCAPNG_SHB) {
        pcapng_ = true;
        if (!SektionLesen(0)) return false;
        // The link type that names the file: the first interface's, if the
        // first section describes one before its first packet.
        for (std::uint64_t off = pos_; off < q_.Groesse();) {
            std::uint32_t typ = 0, laenge = 0;
            // A look ahead with its own offset; pos_ stays on the block after the section header,
            // so Naechstes still reads these blocks. Lengths below 12 end the walk, since a length
            // of 0 would keep off in place for ever. Damage found here is no error yet:
            // PcapngBlock reports it when it gets there.
            if (!U32(off, typ) || !U32(off + 4, laenge) || laenge < 12 || laenge % 4 != 0) break;
            if (typ == PCAPNG_IDB) {
                std::uint16_t lt = 0;
                if (U16(off + 8, lt)) linktyp_ = lt;
                break;
            }
            if (typ == PCAPNG_SHB || typ == PCAPNG_EPB || typ == PCAPNG_SPB || typ == PCAPNG_PB) break;
            off += laenge;
        }
        return true;
    }
    if (magie == PCAP_US || magie == PCAP_NS) {
        gedreht_ = false;
    } else if (magie == Drehen32(PCAP_US) || magie == Drehen32(PCAP_NS)) {
        gedreht_ = true;
        // Turned into host order, so the one comparison with PCAP_NS below serves files of both
        // byte orders.
        magie = Drehen32(magie);
    } else {
        std::uint8_t b[4];
        std::memcpy(b, &magie, 4);
        char text[96];
        std::snprintf(text, sizeof text, "not a pcap or pcapng file (it starts with %02x %02x %02x %02x)", b[0], b[1],
                      b[2], b[3]);
        meldung_ = text;
        return false;
    }
    nano_ = magie == PCAP_NS;
    std::uint16_t major = 0;
    std::uint32_t link = 0;
    if (!U16(4, major) || !U32(16, snaplen_) || !U32(20, link)) {
        meldung_ = "pcap file header cut off";
        return false;
    }
    if (major != 2) {
        meldung_ = "pcap version " + std::to_string(major) + " is not read here";
        return false;
    }
    linktyp_ = link & 0x0FFFFFFF;  // the upper bits tell about frame check sequences
    if (!LinkTypBekannt(linktyp_)) {
        meldung_ = "link type " + std::to_string(linktyp_) + " is not read here";
        return false;
    }
    // The link type at byte 20 is the last field of the file header, so the first record begins at
    // 24.
    pos_ = 24;
    return true;
}

// A section header block at off: byte order, length; the interfaces start anew.
bool PcapLeser::SektionLesen(std::uint64_t off) {
    // The mark is read raw and gedreht_ set from it before the length and version, which U32 and
    // U16 can decode only then. A later section may switch the order again.
    std::uint32_t bom = 0;
    if (!q_.Lesen(off + 8, &bom, sizeof bom)) {
        meldung_ = "pcapng section header cut off";
        return false;
    }
    if (bom == PCAPNG_BOM) {
        gedreht_ = false;
    } else if (bom == Drehen32(PCAPNG_BOM)) {
        gedreht_ = true;
    } else {
        meldung_ = "pcapng section header with a bad byte-order mark";
        return false;
    }
    std::uint32_t laenge = 0, ende = 0;
    std::uint16_t major = 0;
    if (!U32(off + 4, laenge) || !U16(off + 12, major)) {
        meldung_ = "pcapng section header cut off";
        return false;
    }
    // 28 bytes is the smallest section header: type, length, mark, two version halves, an 8-byte
    // section length and the closing length. Testing this first keeps laenge - 4 from wrapping.
    // The length is repeated at the end, and a mismatch shows that the block boundaries cannot be
    // relied on.
    if (laenge < 28 || laenge % 4 != 0 || laenge > GROESSTER_SATZ || !U32(off + laenge - 4, ende) || ende != laenge) {
        meldung_ = "pcapng section header with a bad length";
        return false;
    }
    if (major != 1) {
        meldung_ = "pcapng version " + std::to_string(major) + " is not read here";
        return false;
    }
    // Packets name their interface by its number within the section, counted from 0, so the
    // descriptions of the previous section must not be found any more.
    schnittstellenAnzahl_ = 0;
    pos_ = off + laenge;
    return true;
}

// ----- IP fragments ----------------------------------------------------------

bool StueckeLesen(const Quelle& q, const std::vector<Stueck>& stuecke, std::size_t i, std::uint64_t ab, void* ziel,
                  std::size_t n) {
    // Treats the list from index i up to a piece of length 0 as one run of bytes and copies n of
    // them from position ab. With pieces of 1480 and 520 bytes and ab 1500, the first is skipped,
    // ab becomes 20, and copying starts 20 bytes into the second. False means the run ended early
    // or a read failed; ziel may then be partly filled.
    auto* p = static_cast<std::uint8_t*>(ziel);
    while (n > 0) {
        if (i >= stuecke.size() || stuecke[i].laenge == 0) return false;
        const Stueck& s = stuecke[i++];
        if (ab >= s.laenge) {
            ab -= s.laenge;
            continue;
        }
        const std::size_t k = std::min<std::uint64_t>(n, s.laenge - ab);
        if (!q.Lesen(s.offset + ab, p, k)) return false;
        p += k;
        n -= k;
        ab = 0;
    }
    return true;
}

// Puts IPv4 fragments together again. The pieces of a datagram are joined by
// addresses and IP identification; once the last piece is known and the
// pieces cover the datagram without a hole or an overlap, its UDP payload is
// handed out as places in the file. A fixed number of datagrams is held
// open; the oldest gives way, and its pieces count as unusable, as do pieces
// cut by the snap length or of other protocols.
class Zusammensetzer {
public:
    enum class Ergebnis { Offen, Ganz, Unbrauchbar };
    Zusammensetzer(const Quelle& q, std::vector<Stueck>& stuecke) : q_(q), stuecke_(stuecke) {}
    std::uint64_t unbrauchbar = 0;  // pieces that made no whole datagram
    std::uint64_t ersterSatz = 0;   // the first of them: its record and time
    std::int64_t ersterUs = 0;

    Ergebnis Stueck(const Datagramm& d, Datagramm& ganz) {
        if (d.protokoll != 17 || d.vorhanden < d.laenge) return Verwerfen(d.satz, d.zeitUs, 1);
        auto it = std::find_if(offen_.begin(), offen_.end(), [&d](const Bau& b) {
            return b.von == d.von.adresse && b.an == d.an.adresse && b.kennung == d.ipKennung;
        });
        // A piece at the same place with the same bytes as one that a
        // datagram of the same identification holds, or held when it was put
        // together: a duplicate (the network or the capture doubled it),
        // which the kernel drops, as here. At a place already held with other
        // bytes: the identification is used again for a new datagram, and
        // the old one lost a piece.
        if (it != offen_.end()) {
            if (std::any_of(it->teile.begin(), it->teile.end(), [&](const Teil& t) { return Gleich(d, t); }))
                return Ergebnis::Offen;
            if (std::any_of(it->teile.begin(), it->teile.end(), [&d](const Teil& t) { return t.ab == d.fragmentAb; })) {
                Weg(it);
                it = offen_.end();
            }
        }
        if (it == offen_.end() && Nachzuegler(d)) return Ergebnis::Offen;
        if (it == offen_.end()) {
            if (offen_.size() >= HOECHSTENS_OFFEN) {
                Verwerfen(offen_.front());
                offen_.erase(offen_.begin());
            }
            offen_.push_back(Bau{d.von.adresse, d.an.adresse, d.ipKennung, {}, false, 0, d.satz, d.zeitUs});
            it = offen_.end() - 1;
        }
        Bau& b = *it;
        if (b.teile.size() >= HOECHSTENS_TEILE) return Verwerfen(d.satz, d.zeitUs, 1);
        b.teile.push_back({d.fragmentAb, d.laenge, d.nutzdaten});
        if (!d.weitere) {
            b.endeBekannt = true;
            b.gesamt = d.fragmentAb + d.laenge;
        }
        if (!b.endeBekannt) return Ergebnis::Offen;
        std::sort(b.teile.begin(), b.teile.end(), [](const Teil& x, const Teil& y) { return x.ab < y.ab; });
        std::uint32_t bis = 0;
        for (const Teil& t : b.teile) {
            if (t.ab != bis) {
                if (t.ab < bis) return Weg(it);  // overlapping pieces: not put together
                return Ergebnis::Offen;          // a hole: a piece is still to come
            }
            bis = t.ab + t.laenge;
        }
        if (bis != b.gesamt) return Weg(it);
        FertigMerken(b);
        return Ganz(it, d.zeitUs, ganz);
    }

    // The end of the file: what is still open makes no datagram.
    void Aufgeben() {
        for (const Bau& b : offen_) Verwerfen(b);
        offen_.clear();
    }

private:
    static constexpr std::size_t HOECHSTENS_OFFEN = 64, HOECHSTENS_TEILE = 64;
    struct Teil {
        std::uint32_t ab, laenge;
        std::uint64_t offset;
    };
    // The datagrams put together last, with their pieces (of those in no
    // more than HOECHSTENS_FERTIG_TEILE): a duplicate of one of their
    // pieces comes after it, and makes no datagram of its own.
    static constexpr std::size_t HOECHSTENS_FERTIG = 16, HOECHSTENS_FERTIG_TEILE = 8;
    struct Fertig {
        std::uint32_t von = 0, an = 0;
        std::uint16_t kennung = 0;
        std::size_t anzahl = 0;  // pieces noted
        Teil teile[HOECHSTENS_FERTIG_TEILE] = {};
    };
    Fertig fertig_[HOECHSTENS_FERTIG];
    std::size_t fertigNaechster_ = 0;
    bool Nachzuegler(const Datagramm& d) const {
        return std::any_of(std::begin(fertig_), std::end(fertig_), [&](const Fertig& f) {
            return f.anzahl > 0 && f.von == d.von.adresse && f.an == d.an.adresse && f.kennung == d.ipKennung &&
                   std::any_of(f.teile, f.teile + f.anzahl, [&](const Teil& t) { return Gleich(d, t); });
        });
    }
    // Piece d (whole in the file) at the place of t, with the same bytes.
    bool Gleich(const Datagramm& d, const Teil& t) const {
        if (d.fragmentAb != t.ab || d.laenge != t.laenge) return false;
        std::uint8_t x[256], y[256];
        for (std::uint32_t i = 0; i < t.laenge; i += sizeof x) {
            const std::size_t n = std::min<std::size_t>(sizeof x, t.laenge - i);
            if (!q_.Lesen(d.nutzdaten + i, x, n) || !q_.Lesen(t.offset + i, y, n) || std::memcmp(x, y, n) != 0)
                return false;
        }
        return true;
    }
    struct Bau {
        std::uint32_t von, an;
        std::uint16_t kennung;
        std::vector<Teil> teile;
        bool endeBekannt;
        std::uint32_t gesamt;
        std::uint64_t satz;  // of its first piece
        std::int64_t zeitUs;
    };
    void FertigMerken(const Bau& b) {
        Fertig& f = fertig_[fertigNaechster_++ % HOECHSTENS_FERTIG];
        f = Fertig{b.von, b.an, b.kennung, 0, {}};
        if (b.teile.size() > HOECHSTENS_FERTIG_TEILE) return;
        for (const Teil& t : b.teile) f.teile[f.anzahl++] = t;
    }

    // The pieces of b cover its datagram: the UDP header from their first
    // bytes, the payload after it.
    Ergebnis Ganz(std::vector<Bau>::iterator it, std::int64_t zeitUs, Datagramm& ganz) {
        const Bau& b = *it;
        // The pieces are first appended as a temporary list, closed by an empty one, so that
        // StueckeLesen can fetch the UDP header even if it is spread over several pieces. The
        // resize takes that list away again, so a refused datagram leaves nothing behind in
        // stuecke_.
        const std::size_t anfang = stuecke_.size();
        for (const Teil& t : b.teile) stuecke_.push_back({t.offset, t.laenge});
        stuecke_.push_back({0, 0});
        std::uint8_t udp[8];
        const bool gelesen = StueckeLesen(q_, stuecke_, anfang, 0, udp, sizeof udp);
        stuecke_.resize(anfang);
        const std::uint32_t udpLaenge = static_cast<std::uint32_t>((udp[4] << 8) | udp[5]);
        // A UDP length counts its own 8 header bytes; a smaller one would wrap in the subtraction
        // below, and one above gesamt would promise bytes that no piece holds.
        if (!gelesen || udpLaenge < 8 || udpLaenge > b.gesamt) return Weg(it);
        // The payload: the same pieces, 8 bytes in.
        std::uint32_t ueber = 8;
        for (const Teil& t : b.teile) {
            // Drops the header bytes: a first piece of exactly 8 bytes vanishes and the next is
            // taken whole. Pieces of length 0 are dropped here too, as one in the list would be
            // read as its end.
            if (ueber >= t.laenge) {
                ueber -= t.laenge;
                continue;
            }
            stuecke_.push_back({t.offset + ueber, t.laenge - ueber});
            ueber = 0;
        }
        stuecke_.push_back({0, 0});
        ganz = Datagramm{};
        ganz.zeitUs = zeitUs;  // complete when its last piece came
        ganz.satz = b.satz;
        ganz.von = {b.von, static_cast<std::uint16_t>((udp[0] << 8) | udp[1])};
        ganz.an = {b.an, static_cast<std::uint16_t>((udp[2] << 8) | udp[3])};
        ganz.laenge = udpLaenge - 8;
        ganz.vorhanden = ganz.laenge;
        // For a joined datagram this is no place in the file: the flag ZUSAMMENGESETZT marks it,
        // and the rest is the index of its first entry in stuecke_.
        ganz.nutzdaten = ZUSAMMENGESETZT | anfang;
        ganz.ipKennung = b.kennung;
        // Must come last, because b refers to the entry being erased.
        offen_.erase(it);
        return Ergebnis::Ganz;
    }
    Ergebnis Verwerfen(std::uint64_t satz, std::int64_t zeitUs, std::uint64_t n) {
        // satz is a byte offset, so the smaller one is the earlier record. The comparison is
        // needed because datagrams are given up out of file order: one begun early may be dropped
        // long after a later piece was refused.
        if (unbrauchbar == 0 || satz < ersterSatz) {
            ersterSatz = satz;
            ersterUs = zeitUs;
        }
        unbrauchbar += n;
        return Ergebnis::Unbrauchbar;
    }
    void Verwerfen(const Bau& b) {
        if (!b.teile.empty()) Verwerfen(b.satz, b.zeitUs, b.teile.size());
    }
    // Counts the pieces of a datagram and forgets it. The iterator is invalid afterwards, so
    // callers return at once or set it anew.
    Ergebnis Weg(std::vector<Bau>::iterator it) {
        Verwerfen(*it);
        offen_.erase(it);
        return Ergebnis::Unbrauchbar;
    }
    const Quelle& q_;
    std::vector<replay::Stueck>& stuecke_;
    std::vector<Bau> offen_;
};

PcapLeser::PcapLeser(const Quelle& quelle) : q_(quelle) {}
// Defined here and not in the header because destroying bau_ needs the complete class
// Zusammensetzer, which exists in this file alone.
PcapLeser::~PcapLeser() = default;

// Turns on the joining of fragments between the addresses a and b, in both directions. The places
// of joined payloads go into the caller's stuecke, which must outlive the reader's use of it. A
// second call starts with an empty set of open datagrams.
void PcapLeser::Zusammensetzen(std::uint32_t a, std::uint32_t b, std::vector<Stueck>& stuecke) {
    bau_ = std::make_unique<Zusammensetzer>(q_, stuecke);
    bauA_ = a;
    bauB_ = b;
}

// Runs at the end of the file and at an abort, and may run again if Naechstes is called once more:
// the open datagrams are gone after the first time, so the totals copied here do not grow.
void PcapLeser::Aufgeben() {
    if (!bau_) return;
    bau_->Aufgeben();
    unbrauchbareStuecke = bau_->unbrauchbar;
    ersterUnbrauchbarSatz = bau_->ersterSatz;
    ersterUnbrauchbarUs = bau_->ersterUs;
}

// ----- Records ---------------------------------------------------------------------

PcapLeser::Ergebnis PcapLeser::Naechstes(Datagramm& d) {
    for (;;) {
        if (pos_ >= q_.Groesse()) {
            Aufgeben();
            return Ergebnis::Ende;
        }
        // The two record readers return Datagramm for any record they got past, wanted or not;
        // gefunden tells whether d was filled. Otherwise the loop goes on to the next record.
        bool gefunden = false;
        const Ergebnis e = pcapng_ ? PcapngBlock(d, gefunden) : PcapSatz(d, gefunden);
        if (e != Ergebnis::Datagramm) {
            Aufgeben();
            return e;
        }
        if (!gefunden) continue;
        // Without bau_, Paket lets a fragment through on request of fragmenteMelden, and it is
        // handed out as it is. With bau_, pieces between the two addresses are consumed here and
        // the caller sees the joined datagram instead.
        if (!d.fragment || !bau_) return Ergebnis::Datagramm;
        // A piece between the two addresses: its ports are in the first
        // piece only, so the addresses decide.
        const bool dabei =
            (d.von.adresse == bauA_ && d.an.adresse == bauB_) || (d.von.adresse == bauB_ && d.an.adresse == bauA_);
        if (!dabei) {
            if (fragmenteMelden) return Ergebnis::Datagramm;
            continue;
        }
        Datagramm ganz;
        if (bau_->Stueck(d, ganz) == Zusammensetzer::Ergebnis::Ganz) {
            d = ganz;
            return Ergebnis::Datagramm;
        }
    }
}

PcapLeser::Ergebnis PcapLeser::PcapSatz(Datagramm& d, bool& gefunden) {
    const std::uint64_t satz = pos_;
    // The record header in one read: seconds, fraction, captured and original length.
    std::uint32_t kopf[4];
    if (q_.Groesse() - satz < 16 || !q_.Lesen(satz, kopf, sizeof kopf))
        return Abbrechen("the last record header is cut off at byte " + std::to_string(satz));
    if (gedreht_)
        for (std::uint32_t& v : kopf) v = Drehen32(v);
    const std::uint32_t sek = kopf[0], bruch = kopf[1], caplen = kopf[2], origlen = kopf[3];
    if (caplen > GROESSTER_SATZ)
        return Abbrechen("record at byte " + std::to_string(satz) + " claims " + std::to_string(caplen) +
                         " captured bytes");
    if (q_.Groesse() - (satz + 16) < caplen)
        return Abbrechen("the last record is cut off at byte " + std::to_string(satz));
    pos_ = satz + 16 + caplen;
    const std::int64_t zeit = static_cast<std::int64_t>(sek) * 1000000 + (nano_ ? bruch / 1000 : bruch);
    SatzBeginnen(satz, zeit);
    const bool geschnitten = VonDerSchnapplaenge(caplen, origlen, snaplen_);
    if (Paket(linktyp_, satz + 16, caplen, d)) {
        d.zeitUs = zeit;
        d.satz = satz;
        d.schnapplaenge = geschnitten;
        gefunden = true;
    }
    return Ergebnis::Datagramm;
}

PcapLeser::Ergebnis PcapLeser::PcapngBlock(Datagramm& d, bool& gefunden) {
    const std::uint64_t block = pos_;
    std::uint32_t typ = 0, laenge = 0;
    if (q_.Groesse() - block < 12 || !q_.Lesen(block, &typ, 4))
        return Abbrechen("the last block is cut off at byte " + std::to_string(block));
    if (typ == PCAPNG_SHB) {
        // A new section: it may change the byte order.
        if (!SektionLesen(block)) return Abbrechen(meldung_ + " at byte " + std::to_string(block));
        return Ergebnis::Datagramm;
    }
    if (gedreht_) typ = Drehen32(typ);
    const Ergebnis rahmen = BlockRahmen(block, laenge);
    if (rahmen != Ergebnis::Datagramm) return rahmen;
    pos_ = block + laenge;
    if (typ == PCAPNG_IDB) return SchnittstelleLesen(block, laenge);
    PaketBlock p;
    const Ergebnis kopf = PaketBlockKopf(typ, block, laenge, p);
    if (kopf != Ergebnis::Datagramm || !p.paket) return kopf;
    PaketBlockNehmen(block, p, d, gefunden);
    return Ergebnis::Datagramm;
}

// The frame of every block: its length, a multiple of 4 within the limit
// and the file, repeated at its end.
PcapLeser::Ergebnis PcapLeser::BlockRahmen(std::uint64_t block, std::uint32_t& laenge) {
    if (!U32(block + 4, laenge)) return Abbrechen("the last block is cut off at byte " + std::to_string(block));
    if (laenge < 12 || laenge % 4 != 0 || laenge > GROESSTER_SATZ)
        return Abbrechen("block at byte " + std::to_string(block) + " has a bad length " + std::to_string(laenge));
    if (q_.Groesse() - block < laenge) return Abbrechen("the last block is cut off at byte " + std::to_string(block));
    std::uint32_t ende = 0;
    if (!U32(block + laenge - 4, ende) || ende != laenge)
        return Abbrechen("block at byte " + std::to_string(block) + " ends with a different length");
    return Ergebnis::Datagramm;
}

// An interface description: link type, snap length and, among its options,
// if_tsresol (9), the resolution of its packets' time stamps.
PcapLeser::Ergebnis PcapLeser::SchnittstelleLesen(std::uint64_t block, std::uint32_t laenge) {
    const std::uint32_t inhalt = laenge - 12;  // body between the two length fields
    const std::uint64_t k = block + 8;         // start of the body
    if (inhalt < 8) return Abbrechen("interface block at byte " + std::to_string(block) + " too short");
    Schnittstelle s;
    std::uint16_t lt = 0;
    if (!U16(k, lt) || !U32(k + 4, s.snaplen)) return Abbrechen("interface block cut off");
    s.linktyp = lt;
    // Options: code, length, value padded to 4.
    std::uint64_t o = k + 8;
    const std::uint64_t oEnde = k + inhalt;
    while (oEnde - o >= 4) {
        std::uint16_t code = 0, olen = 0;
        if (!U16(o, code) || !U16(o + 2, olen)) break;
        if (code == 0) break;
        if (Aufrunden4(olen) > oEnde - o - 4) break;
        if (code == 9 && olen >= 1) {
            std::uint8_t r = 0;
            if (q_.Lesen(o + 4, &r, 1)) {
                s.zweierPotenz = (r & 0x80) != 0;
                s.exponent = static_cast<std::uint8_t>(r & 0x7F);
            }
        }
        o += 4 + Aufrunden4(olen);
    }
    if (schnittstellenAnzahl_ < HOECHSTENS_SCHNITTSTELLEN) schnittstellen_[schnittstellenAnzahl_] = s;
    if (schnittstellenAnzahl_ < UINT32_MAX) ++schnittstellenAnzahl_;
    return Ergebnis::Datagramm;
}

// The fixed part of a packet block (enhanced, simple, or the obsolete
// packet block); p.paket stays false for every other block (name
// resolution, statistics, custom blocks: nothing for us).
PcapLeser::Ergebnis PcapLeser::PaketBlockKopf(std::uint32_t typ, std::uint64_t block, std::uint32_t laenge,
                                              PaketBlock& p) {
    const std::uint32_t inhalt = laenge - 12;  // body between the two length fields
    const std::uint64_t k = block + 8;         // start of the body
    const std::string zuKurz = "packet block at byte " + std::to_string(block) + " too short";
    if (typ == PCAPNG_EPB || typ == PCAPNG_PB) {
        std::uint16_t sn = 0;
        const bool schnittstelleDa = typ == PCAPNG_EPB ? U32(k, p.schnittstelle) : U16(k, sn);
        if (inhalt < 20 || !schnittstelleDa || !U32(k + 4, p.hoch) || !U32(k + 8, p.tief) || !U32(k + 12, p.caplen) ||
            !U32(k + 16, p.origlen))
            return Abbrechen(zuKurz);
        if (typ == PCAPNG_PB) p.schnittstelle = sn;
        p.daten = k + 20;
        if (p.caplen > inhalt - 20)
            return Abbrechen("packet block at byte " + std::to_string(block) + " claims more data than it holds");
        p.paket = true;
        return Ergebnis::Datagramm;
    }
    if (typ == PCAPNG_SPB) {
        std::uint32_t origlen = 0;
        if (inhalt < 4 || !U32(k, origlen)) return Abbrechen(zuKurz);
        p.origlen = origlen;
        p.daten = k + 4;
        p.caplen = origlen < inhalt - 4 ? origlen : inhalt - 4;
        if (schnittstellenAnzahl_ > 0 && schnittstellen_[0].snaplen != 0 && p.caplen > schnittstellen_[0].snaplen)
            p.caplen = schnittstellen_[0].snaplen;
        p.mitZeit = false;
        p.paket = true;
    }
    return Ergebnis::Datagramm;
}

// A packet block's time in microseconds, in its interface's resolution.
std::int64_t PcapLeser::BlockZeit(const Schnittstelle& s, std::uint32_t hoch, std::uint32_t tief) {
    const long double einheiten = static_cast<long double>((static_cast<std::uint64_t>(hoch) << 32) | tief);
    const long double proSekunde =
        s.zweierPotenz ? std::ldexp(1.0L, s.exponent) : std::pow(10.0L, static_cast<long double>(s.exponent));
    const long double us = einheiten * 1e6L / proSekunde;
    return us < 9.2e18L ? static_cast<std::int64_t>(us) : INT64_MAX;
}

// A packet block's packet, on the interface it names.
void PcapLeser::PaketBlockNehmen(std::uint64_t block, const PaketBlock& p, Datagramm& d, bool& gefunden) {
    SatzBeginnen(block, 0);
    if (p.schnittstelle >= schnittstellenAnzahl_ || p.schnittstelle >= HOECHSTENS_SCHNITTSTELLEN) {
        Fremd();
        return;
    }
    const Schnittstelle& s = schnittstellen_[p.schnittstelle];
    if (p.mitZeit) satzUs_ = BlockZeit(s, p.hoch, p.tief);
    if (!LinkTypBekannt(s.linktyp)) {
        Fremd();
        return;
    }
    const bool geschnitten = VonDerSchnapplaenge(p.caplen, p.origlen, s.snaplen);
    if (Paket(s.linktyp, p.daten, p.caplen, d)) {
        d.zeitUs = satzUs_;
        d.satz = block;
        d.schnapplaenge = geschnitten;
        gefunden = true;
    }
}

void PcapLeser::Kaputt() {
    // Counts the packet and remembers the place of the first one. satz_ and satzUs_ must therefore
    // be set before Paket is called.
    if (kaputt++ == 0) {
        ersterKaputtSatz = satz_;
        ersterKaputtUs = satzUs_;
    }
}

void PcapLeser::Fremd() {
    if (fremdeLinks++ == 0) {
        ersterFremderSatz = satz_;
        ersterFremderUs = satzUs_;
    }
}

void PcapLeser::SatzBeginnen(std::uint64_t satz, std::int64_t zeitUs) {
    ++saetze;
    satz_ = satz;
    satzUs_ = zeitUs;
    endmarke_ = false;
}

// Whether the capture's own limit cut a packet, rather than damage or a
// hand: the record keeps as many bytes as the snap length that its file or
// interface names, or, kept shorter than its packet, no fewer bytes than
// any record before it. A capture keeps the same number of bytes of every
// packet longer than its limit, and that limit may fall a few bytes short
// of the snap length in its header (a tcpdump capture with -s 1068 kept
// 1,066 bytes of each 1,068-byte frame); a record cut shorter than one
// before it was kept is no capture's limit.
bool PcapLeser::VonDerSchnapplaenge(std::uint32_t caplen, std::uint32_t origlen, std::uint32_t snaplen) {
    const bool geschnitten = (snaplen != 0 && caplen >= snaplen) || (caplen < origlen && caplen >= groesstesErfasst_);
    groesstesErfasst_ = std::max(groesstesErfasst_, caplen);
    return geschnitten;
}

// A packet of the marks' protocol: a start mark as the file's first record,
// an end mark as the record read last (see link/aufnahme.h).
void PcapLeser::MarkeLesen(std::uint64_t off, std::uint32_t laenge, std::uint32_t vorhanden) {
    constexpr std::size_t ANFANG = sizeof MARKE_ANFANG - 1, ENDE = sizeof MARKE_ENDE - 1;
    char text[ANFANG > ENDE ? ANFANG : ENDE];
    if (vorhanden < laenge || laenge > sizeof text || !q_.Lesen(off, text, laenge)) return;
    if (saetze == 1 && laenge == ANFANG && std::memcmp(text, MARKE_ANFANG, ANFANG) == 0) anfangsmarke_ = true;
    if (laenge == ENDE && std::memcmp(text, MARKE_ENDE, ENDE) == 0) endmarke_ = true;
}

Marken MarkenGelesen(const PcapLeser& l, PcapLeser::Ergebnis letztes) {
    Marken m;
    m.anfang = l.Anfangsmarke();
    m.ende = letztes == PcapLeser::Ergebnis::Ende && l.Endmarke();
    m.letzterSatz = l.LetzterSatz();
    m.letzteUs = l.LetzteUs();
    return m;
}

// ----- Link, IPv4, UDP -------------------------------------------------------------

bool PcapLeser::Paket(std::uint32_t link, std::uint64_t off, std::uint32_t caplen, Datagramm& d) {
    std::uint8_t kopf[KOPF_HOECHSTENS];
    const std::uint32_t n = caplen < KOPF_HOECHSTENS ? caplen : KOPF_HOECHSTENS;
    if (!q_.Lesen(off, kopf, n)) {
        Kaputt();
        return false;
    }
    std::uint32_t ip = 0, ihl = 0, gesamt = 0;
    if (!LinkKopf(link, kopf, n, ip) || !Ipv4Kopf(kopf, n, ip, ihl, gesamt)) return false;
    const std::uint16_t fragment = Gross16(kopf + ip + 6);
    if ((fragment & 0x3FFF) != 0) {  // more fragments, or an offset: a piece of a datagram
        ++fragmente;
        if (!fragmenteMelden && !bau_) return false;
        FragmentNehmen(kopf, ip, ihl, gesamt, off, caplen, d);
        return true;
    }
    if (kopf[ip + 9] != 17) {
        if (kopf[ip + 9] == PROTOKOLL_MARKE && caplen > ip + ihl)
            MarkeLesen(off + ip + ihl, gesamt - ihl, caplen - (ip + ihl));
        ++nichtUdp;
        return false;
    }
    return UdpNehmen(kopf, n, ip, ihl, gesamt, off, caplen, d);
}

// The link layer: where the IP header starts in kopf (n bytes of the
// packet). False, counted, when the link header is cut, the packet carries
// no IPv4 or the link type is not read here.
bool PcapLeser::LinkKopf(std::uint32_t link, const std::uint8_t* kopf, std::uint32_t n, std::uint32_t& ip) {
    // The header's length and where it names the network protocol (an
    // ethertype, big-endian), for the links that name it so.
    std::uint32_t laenge = 0, typAn = 0;
    switch (link) {
    case LINK_ETHERNET: return EthernetKopf(kopf, n, ip);
    case LINK_NULL:
    case LINK_LOOP: {
        if (n < 4) {
            Kaputt();
            return false;
        }
        // The address family, in the writer's byte order (null) or big-endian (loop).
        std::uint32_t familie = 0;
        std::memcpy(&familie, kopf, 4);
        const bool ipv4 = link == LINK_LOOP ? Gross32(kopf) == 2 : (familie == 2 || Drehen32(familie) == 2);
        if (!ipv4) {
            ++nichtIPv4;
            return false;
        }
        ip = 4;
        return true;
    }
    case LINK_SLL:
        laenge = 16;
        typAn = 14;
        break;
    case LINK_SLL2:
        laenge = 20;
        typAn = 0;
        break;
    case LINK_RAW:
    case LINK_IPV4: ip = 0; return true;
    default: Fremd(); return false;
    }
    if (n < laenge) {
        Kaputt();
        return false;
    }
    if (Gross16(kopf + typAn) != 0x0800) {
        ++nichtIPv4;
        return false;
    }
    ip = laenge;
    return true;
}

// Ethernet, with VLAN tags (802.1Q, 802.1ad, and the older QinQ ethertype)
// before the ethertype of the payload: stacked as deep as the header bytes
// read here leave room for the IPv4 and UDP headers after them (8 tags).
bool PcapLeser::EthernetKopf(const std::uint8_t* kopf, std::uint32_t n, std::uint32_t& ip) {
    if (n < 14) {
        Kaputt();
        return false;
    }
    std::uint16_t typ = Gross16(kopf + 12);
    ip = 14;
    for (std::uint32_t tags = 0; tags < HOECHSTENS_VLAN && (typ == 0x8100 || typ == 0x88A8 || typ == 0x9100); ++tags) {
        if (n < ip + 4) {
            Kaputt();
            return false;
        }
        typ = Gross16(kopf + ip + 2);
        ip += 4;
    }
    if (typ != 0x0800) {
        ++nichtIPv4;
        return false;
    }
    return true;
}

// The IPv4 header at ip: its length (ihl) and the datagram's (gesamt).
// False, counted, when it is no IPv4 header or a broken one.
bool PcapLeser::Ipv4Kopf(const std::uint8_t* kopf, std::uint32_t n, std::uint32_t ip, std::uint32_t& ihl,
                         std::uint32_t& gesamt) {
    if (n < ip + 1 || (kopf[ip] >> 4) != 4) {
        if (n < ip + 1)
            Kaputt();
        else
            ++nichtIPv4;
        return false;
    }
    ihl = (kopf[ip] & 0x0Fu) * 4u;
    if (ihl < 20 || n < ip + ihl) {
        Kaputt();
        return false;
    }
    gesamt = Gross16(kopf + ip + 2);
    if (gesamt < ihl) {
        Kaputt();
        return false;
    }
    return true;
}

// A piece of a fragmented datagram into d (see Datagramm::fragment).
void PcapLeser::FragmentNehmen(const std::uint8_t* kopf, std::uint32_t ip, std::uint32_t ihl, std::uint32_t gesamt,
                               std::uint64_t off, std::uint32_t caplen, Datagramm& d) {
    const std::uint16_t fragment = Gross16(kopf + ip + 6);
    d = Datagramm{};
    d.fragment = true;
    d.von.adresse = Gross32(kopf + ip + 12);
    d.an.adresse = Gross32(kopf + ip + 16);
    d.weitere = (fragment & 0x2000) != 0;
    d.fragmentAb = (fragment & 0x1FFFu) * 8u;
    d.ipKennung = Gross16(kopf + ip + 4);
    d.protokoll = kopf[ip + 9];
    d.nutzdaten = off + ip + ihl;
    d.laenge = gesamt - ihl;
    // What the capture holds of the piece (snap length; padding beyond is ignored).
    const std::uint32_t da = caplen > ip + ihl ? caplen - (ip + ihl) : 0;
    d.vorhanden = da < d.laenge ? da : d.laenge;
}

// The UDP header after the IPv4 header, and the datagram into d. False,
// counted, when it is cut or its length does not fit the IPv4 datagram.
bool PcapLeser::UdpNehmen(const std::uint8_t* kopf, std::uint32_t n, std::uint32_t ip, std::uint32_t ihl,
                          std::uint32_t gesamt, std::uint64_t off, std::uint32_t caplen, Datagramm& d) {
    const std::uint32_t udp = ip + ihl;
    if (n < udp + 8) {
        Kaputt();
        return false;
    }
    const std::uint32_t udpLaenge = Gross16(kopf + udp + 4);
    if (udpLaenge < 8 || udpLaenge > gesamt - ihl) {
        Kaputt();
        return false;
    }
    d.fragment = false;
    d.ipKennung = Gross16(kopf + ip + 4);
    d.von.adresse = Gross32(kopf + ip + 12);
    d.an.adresse = Gross32(kopf + ip + 16);
    d.von.port = Gross16(kopf + udp);
    d.an.port = Gross16(kopf + udp + 2);
    d.laenge = udpLaenge - 8;
    d.nutzdaten = off + udp + 8;
    // What the capture holds of the payload; less than laenge when the
    // snap length cut the packet (Ethernet padding makes it more: ignored).
    const std::uint32_t da = caplen - (udp + 8);
    d.vorhanden = da < d.laenge ? da : d.laenge;
    return true;
}

}  // namespace replay
