/*
 * Lets link tests exchange real datagrams through UDP sockets. Binden has to come first, since it
 * opens the descriptor that receiving, sending and Port share. Empfangen records where a datagram
 * came from, and Antworten sends to that address, so a reply is possible only after something has
 * arrived.
 */
#include "support/gegenstelle.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int VandorSocket() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL, 0) | O_NONBLOCK);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// VANDOR_TEST_NETZ (0..255, default 0) moves every test address to
// 127.0.NETZ.n, so that test runs of several work trees on one machine never
// bind the same address.
std::string LoopbackAdresse(int n) {
    int netz = 0;
    if (const char* t = std::getenv("VANDOR_TEST_NETZ")) {
        char* ende = nullptr;
        const long v = std::strtol(t, &ende, 10);
        // Only a complete number in range counts: "7" gives 127.0.7.n, while "7x", an empty string
        // or 256 leave 0.
        if (ende != t && *ende == '\0' && v >= 0 && v <= 255) netz = static_cast<int>(v);
    }
    return "127.0." + std::to_string(netz) + "." + std::to_string(n);
}

bool Gegenstelle::Binden(const std::string& adresse, std::uint16_t port) {
    fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = ::inet_addr(adresse.c_str());
    return ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
}

int Gegenstelle::Empfangen(void* puffer, int laenge, std::chrono::milliseconds grenze) {
    pollfd p{fd, POLLIN, 0};
    // Zero from poll means the limit has passed, a negative value an error; both give -1 and leave
    // the sender noted before unchanged.
    if (::poll(&p, 1, static_cast<int>(grenze.count())) <= 0) return -1;
    socklen_t l = sizeof letzterAbsender;
    const ssize_t n =
        ::recvfrom(fd, puffer, static_cast<size_t>(laenge), 0, reinterpret_cast<sockaddr*>(&letzterAbsender), &l);
    // An empty datagram has length 0 and still sets a sender.
    if (n >= 0) hatAbsender = true;
    return static_cast<int>(n);
}

bool Gegenstelle::EmpfangeKeys(KeysPacket& keys, std::chrono::milliseconds grenze) {
    return Empfangen(&keys, sizeof keys, grenze) == static_cast<int>(sizeof keys);
}

bool Gegenstelle::SendenAn(const sockaddr_in& ziel, const void* daten, int laenge) {
    return ::sendto(fd, daten, static_cast<size_t>(laenge), 0, reinterpret_cast<const sockaddr*>(&ziel), sizeof ziel) ==
           laenge;
}

// Asks the socket for its bound port, the way to learn the number after Binden was given port 0.
std::uint16_t Gegenstelle::Port() const {
    sockaddr_in a{};
    socklen_t l = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
    return ntohs(a.sin_port);
}

Gegenstelle::~Gegenstelle() {
    if (fd >= 0) ::close(fd);
}
