// SendPacket and ReceivePacket over real loopback sockets. Each test uses its
// own address 127.0.0.1x, so tests may run side by side.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <linux/sock_diag.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "autopilot/player2.h"
#include "support/gegenstelle.h"
#include "support/warten.h"

namespace {

struct Strecke {
    Gegenstelle server;
    int sd = -1;
    std::unique_ptr<Player2> p;
    explicit Strecke(int n) {
        const std::string adresse = LoopbackAdresse(n);
        if (!server.Binden(adresse, 1979)) return;
        sd = VandorSocket();
        p = std::make_unique<Player2>(::inet_addr(adresse.c_str()));
        p->Verbinden(static_cast<std::uint32_t>(sd));
        // The first key packet tells the server where to answer.
        KeysPacket k;
        p->SendPacket(k);
        KeysPacket erhalten;
        server.EmpfangeKeys(erhalten, std::chrono::milliseconds(20000));
    }
    ~Strecke() {
        p.reset();
        if (sd >= 0) ::close(sd);
    }
    void Frame(std::uint8_t nummer, int laenge = 1026) {
        std::vector<unsigned char> d(static_cast<size_t>(laenge), 0);
        if (laenge > 1024) d[1024] = nummer;
        if (laenge > 1) d[1] = 0xE0;
        server.Antworten(d.data(), laenge);
    }
    // Sends and waits until the datagram lies in vandor's receive queue, so
    // that a receive after this finds it there, on a busy machine too.
    void Ankommen(const std::function<void()>& senden) const {
        const std::uint32_t vorher = Belegt();
        senden();
        ASSERT_TRUE(WartenBis([&] { return Belegt() > vorher; }, std::chrono::milliseconds(20000)));
    }
    // Bytes the kernel holds for the socket's receive queue.
    std::uint32_t Belegt() const {
        std::uint32_t info[SK_MEMINFO_VARS] = {};
        socklen_t laenge = sizeof info;
        if (::getsockopt(sd, SOL_SOCKET, SO_MEMINFO, info, &laenge) != 0) return 0;
        return info[SK_MEMINFO_RMEM_ALLOC];
    }
};

}  // namespace

TEST(Exchange, SendPacketSendsEightBytesToPort1979) {
    Strecke v(11);
    ASSERT_TRUE(v.p);
    KeysPacket k;
    k.ping = 5;
    k.fire(true);
    v.p->SendPacket(k);
    unsigned char puffer[64];
    ASSERT_EQ(8, v.server.Empfangen(puffer, sizeof puffer, std::chrono::milliseconds(20000)));
    EXPECT_EQ(0, std::memcmp(puffer, &k, 8));
}

TEST(Exchange, TwoWaitingFramesYieldTheNewer) {
    Strecke v(12);
    ASSERT_TRUE(v.server.hatAbsender);
    v.Ankommen([&] { v.Frame(7); });
    v.Ankommen([&] { v.Frame(8); });
    FramePacket f{};
    ASSERT_TRUE(v.p->ReceivePacket(f));
    EXPECT_EQ(8, f.frameno);
}

TEST(Exchange, ForeignSendersAreDroppedWhateverTheirLength) {
    Strecke v(13);
    ASSERT_TRUE(v.server.hatAbsender);
    // A second socket on the server's address but another port, and one on
    // another address: neither is the server.
    Gegenstelle fremd1, fremd2;
    ASSERT_TRUE(fremd1.Binden(LoopbackAdresse(13), 0));
    ASSERT_TRUE(fremd2.Binden(LoopbackAdresse(113), 1979));
    std::vector<unsigned char> d(1027, 0);
    for (int laenge : {0, 1, 1025, 1026, 1027}) {
        d[1024] = 99;
        v.Ankommen([&] { fremd1.SendenAn(v.server.letzterAbsender, d.data(), laenge); });
        v.Ankommen([&] { fremd2.SendenAn(v.server.letzterAbsender, d.data(), laenge); });
    }
    v.Ankommen([&] { v.Frame(3); });
    // Foreign datagrams after the server's frame must not replace it either.
    v.Ankommen([&] { fremd1.SendenAn(v.server.letzterAbsender, d.data(), 1026); });
    FramePacket f{};
    ASSERT_TRUE(v.p->ReceivePacket(f));
    EXPECT_EQ(3, f.frameno);
    EXPECT_EQ(11u, v.p->Leitung()->FremdeDatagramme);
}

TEST(Exchange, StopWakesAWaitingReceive) {
    Strecke v(14);
    ASSERT_TRUE(v.p);
    bool ergebnis = true;
    std::atomic<pid_t> tid{0};
    std::thread t([&] {
        tid = ::gettid();
        FramePacket f{};
        ergebnis = v.p->ReceivePacket(f);
    });
    // The stop comes while the receive waits for a frame.
    EXPECT_TRUE(WartenBis([&] { return tid != 0 && ThreadWartetInSelect(tid); }, std::chrono::milliseconds(20000)));
    v.p->StopThread = true;
    v.p->Aufwecken();
    {
        const Wachhund w(std::chrono::milliseconds(30000), "a stop while the receive waits");
        t.join();
    }
    EXPECT_FALSE(ergebnis);
}

class WrongLength : public ::testing::TestWithParam<int> {};

TEST_P(WrongLength, FromTheServerEndsTheProcessWithStatus1) {
    const int laenge = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Strecke v(laenge == 0 ? 20 : laenge == 1 ? 21 : laenge == 1025 ? 22 : laenge == 1027 ? 23 : 24);
            v.Frame(1, laenge);
            FramePacket f{};
            v.p->ReceivePacket(f);
            std::_Exit(0);  // not reached
        },
        ::testing::ExitedWithCode(1), "^Fehler -?[0-9]+ bei recvfrom\\(\\)\\.\n$");
}
INSTANTIATE_TEST_SUITE_P(Exchange, WrongLength, ::testing::Values(0, 1, 1025, 1027, 2000));
