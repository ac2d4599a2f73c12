// SendPacket and ReceivePacket: the key packet out, the newest frame in.
#include "link/verbindung.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/beenden.h"
#include "link/stille.h"
#include "link/takt.h"

namespace {
constexpr std::uint16_t SERVER_PORT = 1979;
}

Verbindung::Verbindung(std::uint32_t sd_, std::uint32_t server_ip_, const std::atomic<bool>& stop)
    : sd(sd_), server_ip(server_ip_), stop_(stop) {
    // The wake-up descriptor a stop uses to end a receive that waits for a
    // frame. Without it (eventfd failed) the receive waits in steps of
    // 100 ms and looks at the stop flag between them.
    weckFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Verbindung::~Verbindung() {
    if (weckFd_ >= 0) ::close(weckFd_);
}

void Verbindung::Aufwecken() {
    if (weckFd_ < 0) return;
    const std::uint64_t eins = 1;
    // The counter stays readable: every later wait returns at once.
    [[maybe_unused]] const ssize_t n = ::write(weckFd_, &eins, sizeof eins);
}

bool Verbindung::WartenBis(std::int64_t zeit) {
    const int s = static_cast<int>(sd);
    for (;;) {
        if (stop_) return false;
        const std::int64_t jetzt = UhrNs();
        if (jetzt >= zeit) return true;
        // The socket is watched until a datagram is there, then only the
        // wake-up descriptor; without one, at most 100 ms at a time.
        fd_set lesen;
        FD_ZERO(&lesen);
        int hoechster = -1;
        if (gewartetAnkunft_ < 0) {
            FD_SET(s, &lesen);
            hoechster = s;
        }
        if (weckFd_ >= 0) {
            FD_SET(weckFd_, &lesen);
            if (weckFd_ > hoechster) hoechster = weckFd_;
        }
        std::int64_t rest = zeit - jetzt;
        if (weckFd_ < 0 && rest > 100'000'000) rest = 100'000'000;
        timeval t{static_cast<time_t>(rest / 1'000'000'000), static_cast<suseconds_t>((rest % 1'000'000'000) / 1000)};
        const int r = ::select(hoechster + 1, &lesen, nullptr, nullptr, &t);
        if (r < 0) {
            if (errno == EINTR) continue;
            return true;  // nothing to wait on: send now
        }
        if (r == 0) continue;
        if (weckFd_ >= 0 && FD_ISSET(weckFd_, &lesen)) return false;
        if (gewartetAnkunft_ < 0 && FD_ISSET(s, &lesen)) gewartetAnkunft_ = UhrNs();
    }
}

// The socket is bound to any address, so its own address is not the one the
// server sees. The recording names this side by the source address the
// system's route to the server gives, which is the address the key packets
// leave from and the frames are sent to; the port is the bound one. Both are
// found once, here, and never in a pass.
void Verbindung::AufnahmeSetzen(Aufnahme* aufnahme) {
    aufnahme_ = aufnahme;
    if (aufnahme_ == nullptr) return;
    // Datagrams are recorded as this side reads and sends them.
    aufnahme_->KennungSetzen(KENNUNG_GELESEN);
    sockaddr_in a;
    socklen_t n = sizeof a;
    std::memset(&a, 0, sizeof a);
    if (::getsockname(static_cast<int>(sd), reinterpret_cast<sockaddr*>(&a), &n) != 0) a.sin_addr.s_addr = 0;
    lokal_.port = a.sin_port;
    lokal_.adresse = a.sin_addr.s_addr != htonl(INADDR_ANY) ? a.sin_addr.s_addr : QuellAdresseZu(server_ip);
}

void Verbindung::SendPacket(KeysPacket& packet) {
    sockaddr_in ziel;
    std::memset(&ziel, 0, sizeof ziel);
    ziel.sin_family = AF_INET;
    ziel.sin_port = htons(SERVER_PORT);
    ziel.sin_addr.s_addr = server_ip;
    const ssize_t n = ::sendto(static_cast<int>(sd), &packet, sizeof packet, 0,
                               reinterpret_cast<const sockaddr*>(&ziel), sizeof ziel);
    if (n == static_cast<ssize_t>(sizeof packet)) {
        if (aufnahme_ != nullptr)
            aufnahme_->Datagramm(lokal_, Endpunkt{server_ip, ziel.sin_port}, &packet, sizeof packet);
        return;
    }
    const int fehler = errno;
    if (fehler == EAGAIN || fehler == EWOULDBLOCK) return;  // this packet is lost; the next pass sends the next one
    std::fprintf(stderr, "Fehler %d bei sendto().\n", fehler);
    ProzessBeenden(1);
}

// Reads every waiting datagram and keeps only the newest frame. A datagram
// from anyone but the server (its address, port 1979) is dropped unseen and
// never ends the process. From the server, anything but exactly 1026 bytes
// ends it, with MSG_TRUNC so that a longer datagram shows its real length.
bool Verbindung::ReceivePacket(FramePacket& packet) {
    const int s = static_cast<int>(sd);
    bool habeFrame = false;
    int frames = 0;                           // frames read in this call
    std::int64_t ankunft = gewartetAnkunft_;  // a datagram that arrived while the send waited
    gewartetAnkunft_ = -1;
    uebergangenZahl_ = 0;
    // The arrival is known when this side waited for the frame and it came
    // alone; otherwise it is taken as the time it was read.
    const auto fertig = [&] {
        if (ankunftMessen_) {
            ankunftGenau_ = ankunft >= 0 && frames == 1;
            ankunft_ = ankunft >= 0 ? ankunft : UhrNs();
        }
        return true;
    };
    for (;;) {
        if (!habeFrame) {
            const std::int64_t vorher = ankunftMessen_ ? UhrNs() : 0;
            // Wait without a time limit for a datagram, or for a stop.
            fd_set lesen, ausnahme;
            FD_ZERO(&lesen);
            FD_ZERO(&ausnahme);
            FD_SET(s, &lesen);
            FD_SET(s, &ausnahme);
            int hoechster = s;
            if (weckFd_ >= 0) {
                FD_SET(weckFd_, &lesen);
                if (weckFd_ > hoechster) hoechster = weckFd_;
            }
            // Without a wake-up descriptor (it could not be created) nothing
            // would end this wait while the server is silent: it then wakes
            // every 100 ms to look at the stop flag, so that a stop never blocks.
            // The wait also ends when the silence line is due.
            long grenzeMs = weckFd_ >= 0 ? -1 : 100;
            const long rest = stille_.Rest(Stille::Uhr::now()).count();
            if (rest >= 0 && (grenzeMs < 0 || rest < grenzeMs)) grenzeMs = rest;
            timeval nachsehen{grenzeMs / 1000, (grenzeMs % 1000) * 1000};
            const int r = ::select(hoechster + 1, &lesen, nullptr, &ausnahme, grenzeMs >= 0 ? &nachsehen : nullptr);
            if (r < 0 && errno == EINTR) continue;  // a signal, not a socket failure
            if (weckFd_ >= 0 && r > 0 && FD_ISSET(weckFd_, &lesen)) return false;
            // A wait of more than 50 us means the datagram arrived during it.
            if (ankunftMessen_ && r > 0 && ankunft < 0) {
                const std::int64_t nachher = UhrNs();
                if (nachher - vorher > 50'000) ankunft = nachher;
            }
            if (r == 0) {
                if (stop_) return false;
                if (stille_.Faellig(Stille::Uhr::now())) StilleMelden(Fehlerausgabe, server_ip);
                continue;
            }
        }

        // Receive into a scratch buffer, so that a dropped datagram never
        // overwrites the newest frame.
        sockaddr_in von;
        socklen_t vonLaenge = sizeof von;
        std::memset(&von, 0, sizeof von);
        const ssize_t n =
            ::recvfrom(s, empfang_, sizeof empfang_, MSG_TRUNC, reinterpret_cast<sockaddr*>(&von), &vonLaenge);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // Nothing there after all (a datagram the kernel dropped on
            // reading, for instance a bad checksum): keep what we have.
            if (habeFrame) return fertig();
            continue;
        }
        if (n >= 0 && aufnahme_ != nullptr) {
            const std::size_t da =
                static_cast<std::size_t>(n) < sizeof empfang_ ? static_cast<std::size_t>(n) : sizeof empfang_;
            aufnahme_->Datagramm(Endpunkt{von.sin_addr.s_addr, von.sin_port}, lokal_, empfang_,
                                 static_cast<std::size_t>(n), da);
        }
        const bool vomServer = n >= 0 && von.sin_family == AF_INET && von.sin_addr.s_addr == server_ip &&
                               von.sin_port == htons(SERVER_PORT);
        if (n >= 0 && !vomServer) {
            ++FremdeDatagramme;
            if (!serverFrameGesehen_ && !fremdGemeldet_) FremdenMelden(von);
        } else {
            // Only exactly 1026 bytes from the server is a frame.
            if (n != static_cast<ssize_t>(sizeof(FramePacket))) {
                std::fprintf(stderr, "Fehler %d bei recvfrom().\n", errno);
                ProzessBeenden(1);
            }
            if (habeFrame) {
                uebergangen_[uebergangenZahl_ % UEBERGANGEN_MAX] = FrameKopf{packet.frameno, packet.ping};
                ++uebergangenZahl_;
            }
            std::memcpy(&packet, empfang_, sizeof(FramePacket));
            habeFrame = true;
            ++frames;
            serverFrameGesehen_ = true;
            stille_.Frame(Stille::Uhr::now());
        }

        // Poll: another datagram waiting? Then read it too.
        fd_set lesen;
        FD_ZERO(&lesen);
        FD_SET(s, &lesen);
        timeval null{0, 0};
        const int r = ::select(s + 1, &lesen, nullptr, nullptr, &null);
        if (r > 0 && FD_ISSET(s, &lesen)) continue;
        if (habeFrame) return fertig();
        // Only foreign datagrams so far: wait again.
    }
}

// Datagrams arrive, but none from the server: most likely the server answers
// from another address or port than the one Vandor was given. Said once, on
// the first foreign datagram before any frame; the datagrams are still dropped.
void Verbindung::FremdenMelden(const sockaddr_in& von) {
    fremdGemeldet_ = true;
    char fremd[INET_ADDRSTRLEN] = "?", server[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &von.sin_addr, fremd, sizeof fremd);
    in_addr s;
    s.s_addr = server_ip;
    ::inet_ntop(AF_INET, &s, server, sizeof server);
    std::fprintf(Fehlerausgabe, "Datagramme von %s:%u werden verworfen: Vandor nimmt Frames nur vom Server %s:%u an.\n",
                 fremd, static_cast<unsigned>(ntohs(von.sin_port)), server, static_cast<unsigned>(SERVER_PORT));
    std::fflush(Fehlerausgabe);
}

// No frame from the server for a while. Said once per silence; the receive
// goes on waiting. Written here and not in the frame cycle, so that standard
// output, the key packets and the picture stay as they are.
void StilleMelden(std::FILE* ziel, std::uint32_t server_ip) {
    if (ziel == nullptr) return;
    in_addr s;
    s.s_addr = server_ip;
    char server[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &s, server, sizeof server);
    std::fprintf(ziel,
                 "Seit %lld Sekunden kein Frame vom Server %s:%u: laeuft der Server, stimmt die Adresse, und "
                 "kommen UDP-Pakete von Port %u an?\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(Stille::GRENZE).count()),
                 server, static_cast<unsigned>(SERVER_PORT), static_cast<unsigned>(SERVER_PORT));
    std::fflush(ziel);
}
