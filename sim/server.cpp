// vandor-sim's UDP server: the exchange with the client, real time and
// lockstep pacing, fault injection and the summary.
#include "sim/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

namespace sim {

namespace {

// Set from a signal handler or from another thread (a test that runs the
// server on a thread of its own): a lock-free atomic serves both.
std::atomic<bool> stopAngefordert{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr std::int64_t NS_PRO_SEKUNDE = 1000000000;
constexpr std::int64_t FRAMES_PRO_SEKUNDE = 60;
// Real time: a stall longer than this many frames (a suspended process, say)
// restarts the clock instead of sending the missed frames in one rush.
constexpr std::int64_t MAX_RUECKSTAND = 10;
constexpr std::int64_t WARTEN_OHNE_CLIENT_NS = 100000000;  // check for a stop every 100 ms
constexpr int MAX_ERSATZFRAMES = 64;  // lockstep: frames made for one key packet when faults eat them

// The network as the options give it.
NetzEinstellung Einstellung(const Optionen& o) {
    NetzEinstellung e;
    e.inZeit = o.netzInZeit;
    e.delay = o.netzInZeit ? o.delayMs * NS_PRO_MS : o.delay;
    e.jitter = o.netzInZeit ? o.jitterMs * NS_PRO_MS : o.jitter;
    e.loss = o.netzInZeit ? o.loss : 0.0;
    e.drop = o.drop;
    e.burst = o.burst;
    e.burstSize = o.burstSize;
    e.repeat = o.repeat;
    return e;
}

std::int64_t Jetzt() {
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * NS_PRO_SEKUNDE + t.tv_nsec;
}

int UdpSocket(std::uint32_t adresse, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = adresse;
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

}  // namespace

void Reaktionszeiten::Eintragen(std::int64_t ns) {
    const std::int64_t us = ns < 0 ? 0 : ns / 1000;
    ++faecher[us < REAKTION_FAECHER ? us : REAKTION_FAECHER];
    ++anzahl;
    if (ns > maxNs) maxNs = ns;
}

std::int64_t Reaktionszeiten::QuantilUs(double q) const {
    if (anzahl == 0) return 0;
    const double ziel = q * static_cast<double>(anzahl);
    std::int64_t summe = 0;
    for (int i = 0; i <= REAKTION_FAECHER; ++i) {
        summe += faecher[i];
        if (static_cast<double>(summe) >= ziel) return i;
    }
    return REAKTION_FAECHER;
}

void StopAnfordern() { stopAngefordert.store(true, std::memory_order_relaxed); }
bool StopAngefordert() { return stopAngefordert.load(std::memory_order_relaxed); }

Server::Server(const Optionen& optionen)
    : o_(optionen),
      spiel_(optionen.seed),
      netz_(optionen.seed, Einstellung(optionen)),
      spieler_(optionen.spieler ? optionen.spieler->neu(optionen.seed) : nullptr) {
    // As the network holds them (in range), for the summary.
    const NetzEinstellung& e = netz_.Einstellung();
    o_.burstSize = e.burstSize;
    o_.delay = e.inZeit ? 0 : static_cast<int>(e.delay);
    o_.jitter = e.inZeit ? 0 : static_cast<int>(e.jitter);
    o_.delayMs = e.inZeit ? static_cast<int>(e.delay / NS_PRO_MS) : 0;
    o_.jitterMs = e.inZeit ? static_cast<int>(e.jitter / NS_PRO_MS) : 0;
    spiel_.HyperspaceVerlustSetzen(o_.hyperspaceLoss);
}

Server::~Server() {
    if (fd_ >= 0) ::close(fd_);
    if (fremdFd_ >= 0) ::close(fremdFd_);
}

bool Server::Oeffnen() {
    char text[INET_ADDRSTRLEN] = "?";
    in_addr a;
    a.s_addr = o_.adresse;
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    fd_ = UdpSocket(o_.adresse, o_.port);
    if (fd_ < 0) {
        std::fprintf(stderr, "vandor-sim: cannot bind %s:%u (%s)\n", text, static_cast<unsigned>(o_.port),
                     std::strerror(errno));
        return false;
    }
    if (o_.foreign > 0.0) {
        fremdFd_ = UdpSocket(o_.adresse, 0);
        if (fremdFd_ < 0) {
            std::fprintf(stderr, "vandor-sim: cannot open the foreign sender on %s (%s)\n", text, std::strerror(errno));
            return false;
        }
    }
    // A file that cannot be written costs one line; the server runs without it.
    if (o_.record != nullptr && aufnahme_.Oeffnen(o_.record)) {
        aufnahme_.KennungSetzen(KENNUNG_GESENDET);  // frames as they are sent, key packets as they are read
        for (int i = 0; i < 2; ++i) {
            const int fd = i == 0 ? fd_ : fremdFd_;
            Endpunkt& e = i == 0 ? lokal_ : fremdLokal_;
            sockaddr_in gebunden;
            socklen_t n = sizeof gebunden;
            std::memset(&gebunden, 0, sizeof gebunden);
            if (fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&gebunden), &n) == 0)
                e = Endpunkt{gebunden.sin_addr.s_addr, gebunden.sin_port};
        }
    }
    return true;
}

// The socket's bound address and port. Bound to any address, the recording
// takes the address the system sends from towards the client, found when a
// new client appears (Empfangen), never per datagram.
Endpunkt Server::Lokal(int fd) const {
    Endpunkt e = fd == fd_ ? lokal_ : fremdLokal_;
    if (e.adresse == htonl(INADDR_ANY)) e.adresse = lokalFuerClient_;
    return e;
}

int Server::Laufen() {
    if (o_.spieler != nullptr)
        LaufenSelbst();
    else if (o_.lockstep)
        LaufenLockstep();
    else
        LaufenEchtzeit();
    // Frames held for a burst, and in time those still on their way, go out.
    netz_.Leeren();
    Zustellen(Jetzt());
    aufnahme_.Abschliessen();
    return 0;
}

bool Server::Fertig() const { return StopAngefordert() || (o_.frames > 0 && erzeugt_ >= o_.frames); }

// Real time: the game clock starts with the first key packet. Frame n is due
// at start + n/60 s on the monotonic clock, so no error accumulates; the keys
// of the newest key packet due in the frame go into it (without a delay: the
// newest since the previous frame), no packet means no keys. A network in
// time holds the frames too: each goes out when it comes out of the
// network, between the frames; after the last frame the server waits for
// the ones still on their way, unless asked to stop.
void Server::LaufenEchtzeit() {
    while (!hatClient_ && !StopAngefordert()) {
        Warten(WARTEN_OHNE_CLIENT_NS);
        Empfangen();
    }
    std::int64_t start = Jetzt();
    std::int64_t n = 0;
    while (!Fertig()) {
        const std::int64_t faellig = start + n * NS_PRO_SEKUNDE / FRAMES_PRO_SEKUNDE;
        for (;;) {
            const std::int64_t jetzt = Jetzt();
            Zustellen(jetzt);
            if (jetzt >= faellig || StopAngefordert()) break;
            const std::int64_t ankunft = netz_.NaechsteAnkunft();
            Warten((ankunft < faellig ? ankunft : faellig) - jetzt);
            Empfangen();
        }
        if (StopAngefordert()) break;
        const std::int64_t rueckstand = Jetzt() - faellig;
        if (rueckstand > MAX_RUECKSTAND * NS_PRO_SEKUNDE / FRAMES_PRO_SEKUNDE) {
            start += rueckstand;
            ++statistik_.nachgeholt;
        }
        Empfangen();
        if (wartetAufAntwort_) ++statistik_.zuSpaet;
        FrameErzeugen(FaelligeTasten());
        ++n;
    }
    // No more frames: the key packets that keep coming stay unread, so the
    // wait is a sleep (a signal cuts it short).
    for (std::int64_t jetzt = Jetzt(); netz_.FramesUnterwegs() > 0 && !StopAngefordert(); jetzt = Jetzt()) {
        Zustellen(jetzt);
        if (netz_.FramesUnterwegs() == 0) break;  // the last one is out: no arrival left to sleep until
        const std::int64_t rest = netz_.NaechsteAnkunft() - jetzt;
        if (rest <= 0) continue;
        timespec t{static_cast<std::time_t>(rest / NS_PRO_SEKUNDE), static_cast<long>(rest % NS_PRO_SEKUNDE)};
        ::nanosleep(&t, nullptr);
    }
}

// Lockstep: every key packet advances the game by one frame with its keys.
void Server::LaufenLockstep() {
    while (!Fertig()) {
        Warten(WARTEN_OHNE_CLIENT_NS);
        Empfangen();
    }
}

// A built-in player: one frame after the other at full speed, no socket.
// Only a stop or --frames ends it.
void Server::LaufenSelbst() {
    while (!Fertig()) {
        FrameErzeugen(spieler_->Tasten());
    }
}

bool Server::Warten(std::int64_t nanosekunden) {
    if (nanosekunden < 0) nanosekunden = 0;
    pollfd p{fd_, POLLIN, 0};
    timespec t{static_cast<std::time_t>(nanosekunden / NS_PRO_SEKUNDE),
               static_cast<long>(nanosekunden % NS_PRO_SEKUNDE)};
    return ::ppoll(&p, 1, &t, nullptr) > 0;
}

// Only an 8-byte datagram that starts with "zevrak" is a key packet; every
// other datagram, of any length, is counted and forgotten. MSG_TRUNC gives the
// real length of a datagram larger than the buffer.
void Server::Empfangen() {
    for (;;) {
        if (o_.lockstep && Fertig()) return;
        sockaddr_in von;
        socklen_t vonLaenge = sizeof von;
        std::memset(&von, 0, sizeof von);
        const ssize_t n = ::recvfrom(fd_, empfang_, sizeof empfang_, MSG_TRUNC | MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&von), &vonLaenge);
        if (n < 0) {
            if (errno == EINTR) continue;
            // A refused earlier send (the client went away) shows up here; it
            // is no datagram and nothing to count.
            if (errno == ECONNREFUSED) continue;
            return;  // EAGAIN: nothing more waiting
        }
        if (aufnahme_.Aktiv()) {
            const std::size_t da =
                static_cast<std::size_t>(n) < sizeof empfang_ ? static_cast<std::size_t>(n) : sizeof empfang_;
            aufnahme_.Datagramm(Endpunkt{von.sin_addr.s_addr, von.sin_port}, Lokal(fd_), empfang_,
                                static_cast<std::size_t>(n), da);
        }
        const bool istKeys = n == static_cast<ssize_t>(sizeof(KeysPacket)) && von.sin_family == AF_INET &&
                             std::memcmp(empfang_, "zevrak", 6) == 0;
        if (!istKeys) {
            ++statistik_.ignoriert;
            continue;
        }
        ++statistik_.keyPackets;
        if (wartetAufAntwort_) {
            reaktion_.Eintragen(Jetzt() - gesendetUm_);
            wartetAufAntwort_ = false;
        }
        if (aufnahme_.Aktiv() && (!hatClient_ || client_.sin_addr.s_addr != von.sin_addr.s_addr) &&
            o_.adresse == htonl(INADDR_ANY))
            lokalFuerClient_ = QuellAdresseZu(von.sin_addr.s_addr);
        client_ = von;
        hatClient_ = true;
        netz_.TastenSenden(empfang_[6], empfang_[7], erzeugt_, Jetzt());
        if (o_.lockstep) {
            // Faults may eat the frame (drop) or hold it (burst): the game then
            // goes on, with the keys due in each frame, until a frame goes out.
            for (int i = 0; i < MAX_ERSATZFRAMES && !Fertig(); ++i)
                if (FrameErzeugen(FaelligeTasten())) break;
        }
    }
}

std::uint8_t Server::FaelligeTasten() { return netz_.FaelligeTasten(erzeugt_ + 1, Jetzt()); }

bool Server::FrameErzeugen(std::uint8_t tasten) {
    spiel_.Schritt(tasten);
    ++erzeugt_;
    for (int i = 0; i < 5; ++i)
        if (tasten & GEZAEHLTE_TASTEN[i]) ++statistik_.tastenFrames[i];
    if (o_.progress > 0 && erzeugt_ % o_.progress == 0)
        std::fprintf(stderr, "vandor-sim: %lld frames\n", static_cast<long long>(erzeugt_));
    if (o_.lockstep && erzeugt_ == o_.pauseAt) {
        // The client waits for this frame meanwhile: a quiet moment in the
        // middle of a game, for measurements. A stop cuts it short.
        std::fprintf(stderr, "vandor-sim: pause of %lld ms before frame %lld\n", static_cast<long long>(o_.pauseMs),
                     static_cast<long long>(erzeugt_));
        const std::int64_t ende = Jetzt() + o_.pauseMs * 1000000;
        for (std::int64_t jetzt = Jetzt(); jetzt < ende && !StopAngefordert(); jetzt = Jetzt()) {
            timespec t{static_cast<std::time_t>((ende - jetzt) / NS_PRO_SEKUNDE),
                       static_cast<long>((ende - jetzt) % NS_PRO_SEKUNDE)};
            ::nanosleep(&t, nullptr);
        }
    }
    FramePacket& f = frame_;
    spiel_.Zeichnen(f);
    f.frameno = static_cast<std::uint8_t>(erzeugt_);
    f.ping = netz_.Echo();
    if (zuschauer_ != nullptr) zuschauer_->FrameGemacht(f);
    return Ausliefern(f);
}

// The server's own faults (a wrong length, a bad frame, a foreign copy) and
// the network's (drop, burst, repeat, and in time the delay and the loss)
// draw from one stream, in this order per frame, so that a seed's lockstep
// game stays the same.
bool Server::Ausliefern(FramePacket& f) {
    if (!hatClient_) return false;
    if (o_.wrongLengthAt > 0 && erzeugt_ == o_.wrongLengthAt) {
        Senden(fd_, &f, sizeof(FramePacket) - 1);
        ++statistik_.wrongLength;
    }
    Zufall& zufall = netz_.FehlerZufall();
    if (o_.badFrame > 0.0 && zufall.Chance(o_.badFrame)) {
        f.vectorram[1] = 0xE1;
        ++statistik_.badFrames;
    }
    const FrameWeg weg = netz_.FrameSenden(f, Jetzt());
    Zustellen(Jetzt());
    if (weg == FrameWeg::Verworfen || weg == FrameWeg::Gehalten) return false;
    if (weg == FrameWeg::Buendel) return true;
    if (fremdFd_ >= 0 && zufall.Chance(o_.foreign)) {
        if (o_.foreignLengths) {
            // Lengths 0, 1, ..., MAX_FREMD_LAENGE, then 0 again: the frame's
            // bytes as far as they go, zeros beyond.
            std::memcpy(fremd_, &f, sizeof(FramePacket));
            Senden(fremdFd_, fremd_, static_cast<std::size_t>(fremdLaenge_));
            fremdLaenge_ = fremdLaenge_ == MAX_FREMD_LAENGE ? 0 : fremdLaenge_ + 1;
        } else {
            Senden(fremdFd_, &f, sizeof(FramePacket));
        }
        ++statistik_.foreign;
    }
    return true;
}

void Server::Zustellen(std::int64_t jetzt) {
    for (const FramePacket* f = netz_.FrameAbholen(jetzt); f != nullptr; f = netz_.FrameAbholen(jetzt))
        Senden(fd_, f, sizeof(FramePacket));
}

// A send that fails (a full buffer, a client gone) loses the datagram, as UDP
// would anyway.
void Server::Senden(int fd, const void* daten, std::size_t laenge) {
    // A frame's clock starts before its send: the client may hold the frame
    // before sendto has returned here.
    const std::int64_t vorDemSenden = Jetzt();
    const ssize_t n = ::sendto(fd, daten, laenge, 0, reinterpret_cast<const sockaddr*>(&client_), sizeof client_);
    if (n == static_cast<ssize_t>(laenge) && aufnahme_.Aktiv())
        aufnahme_.Datagramm(Lokal(fd), Endpunkt{client_.sin_addr.s_addr, client_.sin_port}, daten, laenge);
    if (fd == fd_ && n == static_cast<ssize_t>(sizeof(FramePacket))) {
        ++statistik_.framesGesendet;
        // A late answer is timed from the first frame it left waiting.
        if (!wartetAufAntwort_) gesendetUm_ = vorDemSenden;
        wartetAufAntwort_ = true;
    }
}

void Server::Zusammenfassung(std::FILE* f) const {
    const sim::Statistik& b = spiel_.Bilanz();
    const ServerStatistik& s = statistik_;
    std::fprintf(f, "{\n");
    std::fprintf(f, "  \"seed\": %llu,\n", static_cast<unsigned long long>(o_.seed));
    std::fprintf(f, "  \"mode\": \"%s\",\n", o_.lockstep || o_.spieler != nullptr ? "lockstep" : "realtime");
    std::fprintf(f, "  \"player\": \"%s\",\n", o_.spieler == nullptr ? "client" : o_.spieler->name);
    // The network the key packets went through: frames of delay and of jitter
    // (both 0 when the network is in time), then the network in full, with
    // what it did: key packets lost on the way, key packets that never acted
    // (a newer one was due in the same frame), frames made without keys, and
    // frame datagrams lost on the way.
    std::fprintf(f, "  \"delay\": %d,\n", o_.delay);
    std::fprintf(f, "  \"jitter\": %d,\n", o_.jitter);
    const NetzStatistik& n = netz_.Statistik();
    std::fprintf(f,
                 "  \"network\": {\"unit\": \"%s\", \"delay_ms\": %d, \"jitter_ms\": %d, \"loss\": %g, "
                 "\"keys_lost\": %lld, \"keys_superseded\": %lld, \"frames_without_keys\": %lld, "
                 "\"frames_lost\": %lld},\n",
                 o_.netzInZeit ? "ms" : "frames", o_.delayMs, o_.jitterMs, o_.netzInZeit ? o_.loss : 0.0,
                 static_cast<long long>(n.tastenVerloren), static_cast<long long>(n.tastenVerdraengt),
                 static_cast<long long>(n.framesOhneTasten), static_cast<long long>(n.framesVerloren));
    std::fprintf(f, "  \"frames\": %lld,\n", static_cast<long long>(b.frames));
    std::fprintf(f, "  \"frames_sent\": %lld,\n", static_cast<long long>(s.framesGesendet));
    std::fprintf(f, "  \"games\": %d,\n", b.spiele);
    // One score per game: the finished ones, then the one still running.
    std::fprintf(f, "  \"scores\": [");
    for (int i = 0; i < b.spielstaendeAnzahl; ++i) std::fprintf(f, "%s%d", i ? ", " : "", b.spielstaende[i]);
    if (!spiel_.SpielVorbei() && b.spielstaendeAnzahl < MAX_SPIELSTAENDE)
        std::fprintf(f, "%s%d", b.spielstaendeAnzahl ? ", " : "", spiel_.Punkte());
    std::fprintf(f, "],\n");
    std::fprintf(f, "  \"high_score\": %d,\n", b.hoechstPunkte);
    std::fprintf(f, "  \"lives_lost\": %d,\n", b.lebenVerloren);
    std::fprintf(f, "  \"asteroids_destroyed\": {\"large\": %d, \"medium\": %d, \"small\": %d, \"total\": %d},\n",
                 b.asteroiden[0], b.asteroiden[1], b.asteroiden[2],
                 b.asteroiden[0] + b.asteroiden[1] + b.asteroiden[2]);
    std::fprintf(f, "  \"saucers_destroyed\": {\"large\": %d, \"small\": %d, \"total\": %d},\n", b.ufos[0], b.ufos[1],
                 b.ufos[0] + b.ufos[1]);
    std::fprintf(f, "  \"shots_fired\": %d,\n", b.schuesse);
    std::fprintf(f, "  \"shot_hits\": %d,\n", b.treffer);
    std::fprintf(f, "  \"hyperspace_jumps\": %d,\n", b.hyperspace);
    std::fprintf(f, "  \"hyperspace_loss\": %d,\n", spiel_.HyperspaceVerlust());
    // Where the frames went, as only the game knows it; sums, so that runs add
    // up (the means are the evaluation's). A wave is cleared when none of its
    // asteroids is left; a shot's flight counts the frames it moved, 1 for a
    // hit in the frame it was fired. A frame with fire ready but unused: the
    // ship on screen, a shot slot free, fire not held the frame before, and no
    // shot went out; with nothing on the field to shoot at (no asteroid, no
    // saucer), else with the ship turning, else for any other reason.
    std::fprintf(f, "  \"waves\": {\"begun\": %d, \"cleared\": %d, \"frames_to_clear\": %lld},\n", b.wellenBegonnen,
                 b.wellenGeraeumt, static_cast<long long>(b.wellenFrames));
    std::fprintf(f, "  \"shot_flight_frames\": %lld,\n", static_cast<long long>(b.flugFrames));
    std::fprintf(f, "  \"turn_frames\": %lld,\n", static_cast<long long>(b.drehFrames));
    std::fprintf(
        f, "  \"fire_ready_unused\": {\"no_target\": %lld, \"turning\": %lld, \"other\": %lld, \"total\": %lld},\n",
        static_cast<long long>(b.ohneSchussKeinZiel), static_cast<long long>(b.ohneSchussDrehen),
        static_cast<long long>(b.ohneSchussSonst),
        static_cast<long long>(b.ohneSchussKeinZiel) + b.ohneSchussDrehen + b.ohneSchussSonst);
    std::fprintf(f,
                 "  \"saucers\": {\"spawned\": %d, \"destroyed_by_ship\": %d, \"lost_to_asteroids\": %d, \"left\": %d, "
                 "\"frames_to_destroy\": %lld},\n",
                 b.ufosErschienen, b.ufos[0] + b.ufos[1], b.ufosAsteroid, b.ufosWeg,
                 static_cast<long long>(b.ufoFrames));
    std::fprintf(f,
                 "  \"lives_lost_by\": {\"asteroid\": %d, \"saucer\": %d, \"saucer_shot\": %d, \"hyperspace\": %d},\n",
                 b.lebenDurch[DURCH_ASTEROID], b.lebenDurch[DURCH_UFO], b.lebenDurch[DURCH_UFOSCHUSS],
                 b.lebenDurch[DURCH_HYPERSPACE]);
    const std::int64_t* t = s.tastenFrames;
    std::fprintf(f,
                 "  \"key_frames\": {\"left\": %lld, \"right\": %lld, \"thrust\": %lld, \"fire\": %lld, "
                 "\"hyperspace\": %lld},\n",
                 static_cast<long long>(t[0]), static_cast<long long>(t[1]), static_cast<long long>(t[2]),
                 static_cast<long long>(t[3]), static_cast<long long>(t[4]));
    std::fprintf(f, "  \"key_packets\": %lld,\n", static_cast<long long>(s.keyPackets));
    std::fprintf(f, "  \"datagrams_ignored\": %lld,\n", static_cast<long long>(s.ignoriert));
    const long long summe = n.dropped + n.bursts + n.repeated + s.badFrames + s.wrongLength + s.foreign;
    std::fprintf(f,
                 "  \"faults\": {\"dropped\": %lld, \"bursts\": %lld, \"repeated\": %lld, \"bad_frames\": %lld, "
                 "\"wrong_length\": %lld, \"foreign\": %lld, \"total\": %lld},\n",
                 static_cast<long long>(n.dropped), static_cast<long long>(n.bursts),
                 static_cast<long long>(n.repeated), static_cast<long long>(s.badFrames),
                 static_cast<long long>(s.wrongLength), static_cast<long long>(s.foreign), summe);
    std::fprintf(f, "  \"clock_resyncs\": %lld,\n", static_cast<long long>(s.nachgeholt));
    std::fprintf(f, "  \"late_answers\": %lld,\n", static_cast<long long>(s.zuSpaet));
    // Time from sending a frame to the key packet that answers it.
    const Reaktionszeiten& r = reaktion_;
    std::fprintf(f, "  \"reaction_us\": {\"count\": %lld, \"median\": %lld, \"p99\": %lld, \"max\": %lld}",
                 static_cast<long long>(r.anzahl), static_cast<long long>(r.QuantilUs(0.5)),
                 static_cast<long long>(r.QuantilUs(0.99)), static_cast<long long>(r.maxNs / 1000));
    // Every reaction time as [microseconds, count], the buckets with counts
    // only; the last bucket holds everything from REAKTION_FAECHER us on.
    std::fprintf(f, ",\n  \"reaction_histogram_us\": [");
    bool erster = true;
    for (int i = 0; i <= REAKTION_FAECHER; ++i) {
        if (r.faecher[i] == 0) continue;
        std::fprintf(f, "%s[%d, %u]", erster ? "" : ", ", i, r.faecher[i]);
        erster = false;
    }
    std::fprintf(f, "]\n}\n");
}

}  // namespace sim
