// SendPacket and ReceivePacket over real loopback sockets. Each test uses its
// own address 127.0.0.1x, so tests may run side by side.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "autopilot/player2.h"
#include "support/gegenstelle.h"

namespace {

struct Verbindung {
    Gegenstelle server;
    int sd = -1;
    std::unique_ptr<Player2> p;
    explicit Verbindung(int n) {
        const std::string adresse = LoopbackAdresse(n);
        if (!server.Binden(adresse, 1979)) return;
        sd = VandorSocket();
        p = std::make_unique<Player2>(static_cast<std::uint32_t>(sd), ::inet_addr(adresse.c_str()));
        // The first key packet tells the server where to answer.
        KeysPacket k;
        p->SendPacket(k);
        KeysPacket erhalten;
        server.EmpfangeKeys(erhalten, std::chrono::milliseconds(2000));
    }
    ~Verbindung() {
        p.reset();
        if (sd >= 0) ::close(sd);
    }
    void Frame(std::uint8_t nummer, int laenge = 1026) {
        std::vector<unsigned char> d(static_cast<size_t>(laenge), 0);
        if (laenge > 1024) d[1024] = nummer;
        if (laenge > 1) d[1] = 0xE0;
        server.Antworten(d.data(), laenge);
    }
};

}  // namespace

TEST(Exchange, SendPacketSendsEightBytesToPort1979) {
    Verbindung v(11);
    ASSERT_TRUE(v.p);
    KeysPacket k;
    k.ping = 5;
    k.fire(true);
    v.p->SendPacket(k);
    unsigned char puffer[64];
    ASSERT_EQ(8, v.server.Empfangen(puffer, sizeof puffer, std::chrono::milliseconds(2000)));
    EXPECT_EQ(0, std::memcmp(puffer, &k, 8));
}

TEST(Exchange, TwoWaitingFramesYieldTheNewer) {
    Verbindung v(12);
    ASSERT_TRUE(v.server.hatAbsender);
    v.Frame(7);
    v.Frame(8);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    FramePacket f{};
    ASSERT_TRUE(v.p->ReceivePacket(f));
    EXPECT_EQ(8, f.frameno);
}

TEST(Exchange, ForeignSendersAreDroppedWhateverTheirLength) {
    Verbindung v(13);
    ASSERT_TRUE(v.server.hatAbsender);
    // A second socket on the server's address but another port, and one on
    // another address: neither is the server.
    Gegenstelle fremd1, fremd2;
    ASSERT_TRUE(fremd1.Binden(LoopbackAdresse(13), 0));
    ASSERT_TRUE(fremd2.Binden(LoopbackAdresse(113), 1979));
    std::vector<unsigned char> d(1027, 0);
    for (int laenge : {0, 1, 1025, 1026, 1027}) {
        d[1024] = 99;
        fremd1.SendenAn(v.server.letzterAbsender, d.data(), laenge);
        fremd2.SendenAn(v.server.letzterAbsender, d.data(), laenge);
    }
    v.Frame(3);
    // Foreign datagrams after the server's frame must not replace it either.
    fremd1.SendenAn(v.server.letzterAbsender, d.data(), 1026);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    FramePacket f{};
    ASSERT_TRUE(v.p->ReceivePacket(f));
    EXPECT_EQ(3, f.frameno);
    EXPECT_EQ(11u, v.p->FremdeDatagramme);
}

TEST(Exchange, StopWakesAWaitingReceive) {
    Verbindung v(14);
    ASSERT_TRUE(v.p);
    bool ergebnis = true;
    std::thread t([&] {
        FramePacket f{};
        ergebnis = v.p->ReceivePacket(f);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    v.p->StopThread = true;
    v.p->Aufwecken();
    t.join();
    EXPECT_FALSE(ergebnis);
}

class WrongLength : public ::testing::TestWithParam<int> {};

TEST_P(WrongLength, FromTheServerEndsTheProcessWithStatus1) {
    const int laenge = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Verbindung v(laenge == 0 ? 20 : laenge == 1 ? 21 : laenge == 1025 ? 22 : laenge == 1027 ? 23 : 24);
            v.Frame(1, laenge);
            FramePacket f{};
            v.p->ReceivePacket(f);
            std::_Exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "^Fehler -?[0-9]+ bei recvfrom\\(\\)\\.\n$");
}
INSTANTIATE_TEST_SUITE_P(Exchange, WrongLength, ::testing::Values(0, 1, 1025, 1027, 2000));
