// The live link to the game server: the socket, the descriptor that wakes a
// waiting receive, the receive buffer, the recording and the one-time notice
// about a foreign sender. A Player2 that plays over UDP owns one and forwards
// its SendPacket and ReceivePacket to it; a Player2 without one runs passes on
// frames handed to it (tests, tools, the replay).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "link/aufnahme.h"
#include "link/packets.h"
#include "link/stille.h"

struct sockaddr_in;

class Verbindung {
public:
    // `sd`: the bound, non-blocking UDP socket (not owned). `server_ip`: the
    // server's address, network byte order. `stop`: the flag that ends a
    // receive waiting without a wake-up descriptor.
    Verbindung(std::uint32_t sd, std::uint32_t server_ip, const std::atomic<bool>& stop);
    ~Verbindung();
    Verbindung(const Verbindung&) = delete;
    Verbindung& operator=(const Verbindung&) = delete;

    // The key packet to the server's port 1979. A full send buffer loses the
    // packet; any other failure ends the process with status 1.
    void SendPacket(KeysPacket& packet);
    // Returns with the newest frame in `packet`. Returns false, without a
    // frame, only when a stop woke it.
    bool ReceivePacket(FramePacket& packet);
    // Wakes a ReceivePacket that waits for a frame.
    void Aufwecken();
    // Waits until `zeit` (link/takt.h's UhrNs) without reading a datagram;
    // the time one arrives meanwhile is kept for the next ReceivePacket.
    // Returns false when a stop woke it.
    bool WartenBis(std::int64_t zeit);
    // Whether ReceivePacket notes when its frame arrived (off by default: the
    // cycle without the send clock reads no clock).
    void AnkunftMessen(bool an) { ankunftMessen_ = an; }
    // When the frame the last ReceivePacket returned arrived (UhrNs), and
    // whether that is its arrival (it arrived while this side waited, and
    // alone) rather than the time it was read. Only while AnkunftMessen is on.
    std::int64_t Ankunft() const { return ankunft_; }
    bool AnkunftGenau() const { return ankunftGenau_; }

    // The frames the last ReceivePacket read past on its way to the newest
    // (the newest excluded), oldest first: their numbers and ping echoes. At
    // most UEBERGANGEN_MAX, the newest of them.
    static constexpr int UEBERGANGEN_MAX = 32;
    int Uebergangene() const { return uebergangenZahl_ < UEBERGANGEN_MAX ? uebergangenZahl_ : UEBERGANGEN_MAX; }
    const FrameKopf& Uebergangen(int i) const {
        const int erster = uebergangenZahl_ - Uebergangene();
        return uebergangen_[(erster + i) % UEBERGANGEN_MAX];
    }

    // Records every datagram sent and received, foreign ones included, into
    // `aufnahme` (nullptr: no recording). Call before the frame cycle starts;
    // the recording is then the calculation thread's until the cycle ends.
    void AufnahmeSetzen(Aufnahme* aufnahme);

    std::uint64_t FremdeDatagramme = 0;  // datagrams from other senders, dropped unseen
    // Where the one-time notice about a foreign sender goes.
    std::FILE* Fehlerausgabe = stderr;

private:
    std::uint32_t sd;                                 // the UDP socket
    std::uint32_t server_ip;                          // the server's address, network byte order
    const std::atomic<bool>& stop_;                   // the autopilot's StopThread
    int weckFd_ = -1;                                 // eventfd that wakes a waiting receive
    std::uint8_t empfang_[sizeof(FramePacket)] = {};  // receive scratch buffer
    Aufnahme* aufnahme_ = nullptr;                    // the link's recording, or none
    Endpunkt lokal_;                                  // this side of the link, as the recording names it
    bool serverFrameGesehen_ = false;                 // a frame from the server has arrived
    bool fremdGemeldet_ = false;                      // the foreign-sender notice has been written
    Stille stille_;                                   // frames from the server, for the silence line
    bool ankunftMessen_ = false;                      // ReceivePacket notes arrivals
    std::int64_t gewartetAnkunft_ = -1;               // a datagram arrived during WartenBis, at this time
    std::int64_t ankunft_ = -1;                       // the last frame returned arrived (or was read) then
    bool ankunftGenau_ = false;
    FrameKopf uebergangen_[UEBERGANGEN_MAX] = {};  // ring of the frames read past
    int uebergangenZahl_ = 0;                      // read past in the last ReceivePacket, all told
    void FremdenMelden(const sockaddr_in& von);
};
