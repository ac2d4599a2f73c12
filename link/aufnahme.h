// Aufnahme: a recording of the game link as a pcap file, written with
// libpcap, so that tcpdump, tshark and every other network tool read it.
// Each datagram is one record: an IPv4 header and a UDP header with the real
// addresses and ports, the payload, and a microsecond time stamp.
//
// Link type: DLT_RAW (LINKTYPE_RAW, 101 in the file), a record starts with
// its IPv4 header. It is the raw-IP link type that the most tools read;
// LINKTYPE_IPV4 (228) would say the same and is younger.
//
// Cost: no allocation and no system call per datagram. Records go into a
// buffer allocated when the file is opened (the stdio buffer of the dump
// file) and reach the file when the next record would not fit, whole
// records in one write().
//
// Marks: the first record of every recording is a start mark, and closing
// it (Abschliessen) writes an end mark as its last record: a file that
// begins with the one and lacks the other was cut before the session ended
// (see MARKE_ANFANG).
//
// SIGKILL (or a crash) loses what the buffer holds. Between two writes it
// leaves a file that ends with the last whole record written out, without
// the end mark, so that vandor-replay --check names it cut short. During a
// write it may leave less: the kernel copies a write to a file page by page
// and stops at a pending fatal signal, so the file then ends at a multiple
// of the page size, which as a rule lies inside a record. Every record
// before that one is whole. No way of calling write() avoids that (records
// do not keep to pages); readers take such a file up to its last whole
// record, and vandor-replay names the cut.
//
// Failure: when the file cannot be created or a write fails (a full disk),
// the recording writes one line to standard error and stops, without the
// end mark; the caller goes on as if nothing had happened. The game matters
// more than the file.
//
// One thread at a time: the owner records, and closes the recording only
// when nobody records any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct pcap;
struct pcap_dumper;

// The order of a recording, marked in the IPv4 identification of each of its
// records (a field that only fragments use): the order in which the program
// read the frames and sent its key packets (vandor), or the order in which
// it sent the frames and read the key packets (the server's own recording).
// A replay then knows which frames a pass read; a capture beside the link
// (tcpdump) has no mark.
constexpr std::uint16_t KENNUNG_GELESEN = 0x5652;   // "VR": vandor's own recording
constexpr std::uint16_t KENNUNG_GESENDET = 0x5653;  // "VS": the server's own recording

// The marks at the two ends of a recording of ours. Each is an IPv4 packet
// (20-byte header, DF, TTL 64, identification 0) of protocol 253, which is
// set aside for experiments and carried by no network, from 127.0.0.1 to
// itself, whose payload is one of the two texts (without their NUL): so a
// capture beside the link never holds one, and every tool reads the file as
// before, showing "ip-proto-253" and the text. The start mark is the first
// record, written when the file is opened; the end mark the last, written
// only when the recording is closed with the session (Abschliessen), never
// after a failed write. A reader that knows no mark passes over both, as
// over any packet that is not UDP.
//
// Why a start mark as well: it tells a recording of ours from a capture
// beside the link and from a recording made before the marks existed, which
// keep the rules they had (nothing in them says where the session ended).
constexpr std::uint8_t PROTOKOLL_MARKE = 253;
constexpr char MARKE_ANFANG[] = "vandor recording: begins";
constexpr char MARKE_ENDE[] = "vandor recording: the session ended";

// One side of a datagram: IPv4 address and UDP port, both in network byte
// order, as they lie in a sockaddr_in.
struct Endpunkt {
    std::uint32_t adresse = 0;
    std::uint16_t port = 0;
};

class Aufnahme {
public:
    // Bytes collected before they are written out. At about 1.1 kB a pass
    // (key packet and frame) that is roughly one second of a real-time game,
    // the most a SIGKILL can cost (a record it cuts included).
    static constexpr std::size_t PUFFER_BYTES = 64 * 1024;
    static constexpr std::size_t IP_UDP_KOPF = 28;  // IPv4 header (20) and UDP header (8)
    static constexpr std::size_t SATZ_KOPF = 16;    // the pcap record header in the file
    // Payload bytes a record keeps at most; a longer datagram is recorded
    // with its full length in the headers and this many bytes captured.
    static constexpr std::size_t MAX_NUTZLAST = 4096;
    static_assert(SATZ_KOPF + IP_UDP_KOPF + MAX_NUTZLAST < PUFFER_BYTES);

    // How a failure is reported: the file's name and errno. The default
    // writes an English line with the program's name; vandor speaks German.
    using Melder = void (*)(const char* programm, const char* pfad, int fehler);

    explicit Aufnahme(const char* programm, Melder melder = nullptr);
    ~Aufnahme();
    Aufnahme(const Aufnahme&) = delete;
    Aufnahme& operator=(const Aufnahme&) = delete;

    // Creates the file and writes its header out at once, so that a file that
    // cannot be written is known before the first pass. False (after the one
    // line) when that fails.
    bool Oeffnen(const char* pfad);
    // Records one datagram of `laenge` bytes, of which `vorhanden` are in
    // `daten` (a receive buffer may have held less than the datagram), with
    // the current time.
    void Datagramm(Endpunkt von, Endpunkt an, const void* daten, std::size_t laenge, std::size_t vorhanden);
    void Datagramm(Endpunkt von, Endpunkt an, const void* daten, std::size_t laenge) {
        Datagramm(von, an, daten, laenge, laenge);
    }
    // The same with a time stamp given in microseconds since 1970.
    void DatagrammZu(std::int64_t mikrosekunden, Endpunkt von, Endpunkt an, const void* daten, std::size_t laenge,
                     std::size_t vorhanden);
    // Writes the end mark and what is buffered out, and closes the file: the
    // end of the session. Idempotent.
    void Abschliessen();

    // The mark of the recording's order that every record carries from now
    // on (KENNUNG_GELESEN, KENNUNG_GESENDET; 0: none).
    void KennungSetzen(std::uint16_t kennung) { kennung_ = kennung; }

    bool Aktiv() const { return dumper_ != nullptr; }
    std::uint64_t Datagramme() const { return datagramme_; }  // records written so far

private:
    bool Ausschreiben();  // the buffer to the file; false after a failure
    // Records a mark (MARKE_ANFANG, MARKE_ENDE) with the current time.
    void MarkeSchreiben(const char* text, std::size_t laenge);
    // The pcap record of the IPv4 packet in satz_ (erfasst bytes of it) into
    // the buffer, after writing out what is there when it would not fit.
    // False after a failure.
    bool SatzAblegen(std::int64_t mikrosekunden, std::size_t erfasst, std::size_t ipLaenge);
    void Aufgeben(int fehler);
    // Closes the file and the capture handle and frees the buffer.
    void Schliessen();

    const char* programm_;
    Melder melder_;
    const char* pfad_ = nullptr;
    pcap* pcap_ = nullptr;
    pcap_dumper* dumper_ = nullptr;
    std::unique_ptr<char[]> puffer_;  // the stdio buffer of the dump file
    std::size_t gefuellt_ = 0;        // bytes in the buffer not yet written out
    std::uint64_t datagramme_ = 0;
    std::uint16_t kennung_ = 0;
    std::uint8_t satz_[IP_UDP_KOPF + MAX_NUTZLAST] = {};  // one record being built
};

// The address the system sends from towards `ziel`, in network byte order
// (0 when there is no route). Used where a socket is bound to any address
// and the recording wants the real local one.
std::uint32_t QuellAdresseZu(std::uint32_t ziel);

// The recording that an ending process writes out before it goes
// (ProzessBeenden); nullptr: none.
void ProzessAufnahmeSetzen(Aufnahme* aufnahme);
void ProzessAufnahmeAbschliessen();
