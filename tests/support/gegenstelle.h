// Test support: a UDP peer on a loopback address that stands in for the game
// server (or for a foreign sender) in link tests.
#pragma once

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "link/packets.h"

struct Gegenstelle {
    int fd = -1;
    sockaddr_in letzterAbsender{};  // source of the newest datagram received
    bool hatAbsender = false;

    // Binds to address:port (port 0: any). False when the bind fails.
    bool Binden(const std::string& adresse, std::uint16_t port);
    // Receives one datagram within the limit; returns its length, or -1.
    int Empfangen(void* puffer, int laenge, std::chrono::milliseconds grenze);
    // Receives one key packet within the limit.
    bool EmpfangeKeys(KeysPacket& keys, std::chrono::milliseconds grenze);
    // Sends raw bytes to the newest sender (or to the given address).
    bool SendenAn(const sockaddr_in& ziel, const void* daten, int laenge);
    bool Antworten(const void* daten, int laenge) { return hatAbsender && SendenAn(letzterAbsender, daten, laenge); }
    std::uint16_t Port() const;
    ~Gegenstelle();
};

// A non-blocking UDP socket bound to any address and a port the system
// chooses, as vandor's start-up opens it.
int VandorSocket();

// An address for a test of its own: 127.0.0.N (127.0.NETZ.N with
// VANDOR_TEST_NETZ set).
std::string LoopbackAdresse(int n);
