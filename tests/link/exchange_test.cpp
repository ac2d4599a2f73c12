// SendPacket and ReceivePacket over real loopback sockets. Each test uses its
// own address 127.0.0.1x, so tests may run side by side.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <linux/sock_diag.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include "autopilot/player2.h"
#include "link/verbindung.h"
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
        p = std::make_unique<Player2>();
        p->Verbinden(static_cast<std::uint32_t>(sd), ::inet_addr(adresse.c_str()));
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
    void Frame(std::uint8_t nummer, int laenge = 1026, std::uint8_t echo = 0) {
        std::vector<unsigned char> d(static_cast<size_t>(laenge), 0);
        if (laenge > 1024) d[1024] = nummer;
        if (laenge > 1025) d[1025] = echo;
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

// The frames a receive reads past are not evaluated, but the link's history
// takes in their echoes: it knows in which frame each packet acted.
TEST(Exchange, FramesReadPastStillTellTheHistoryWhichPacketActedWhen) {
    Strecke v(18);
    ASSERT_TRUE(v.server.hatAbsender);
    LinkVerlauf& h = v.p->Verlauf;
    for (std::uint8_t ping = 1; ping <= 3; ++ping) h.Gesendet(ping, 0);
    FramePacket f{};
    v.Ankommen([&] { v.Frame(10, 1026, 0); });
    ASSERT_TRUE(v.p->ReceivePacket(f));
    EXPECT_EQ(0, v.p->Leitung()->Uebergangene());
    h.Empfangen(f.frameno, f.ping);  // as the pass does with the frame it evaluates
    for (std::uint8_t n = 11; n <= 13; ++n) v.Ankommen([&] { v.Frame(n, 1026, static_cast<std::uint8_t>(n - 10)); });
    ASSERT_TRUE(v.p->ReceivePacket(f));
    ASSERT_EQ(13, f.frameno);
    ASSERT_EQ(2, v.p->Leitung()->Uebergangene());
    EXPECT_EQ(11, v.p->Leitung()->Uebergangen(0).frameno);
    EXPECT_EQ(2, v.p->Leitung()->Uebergangen(1).ping);
    h.Empfangen(f.frameno, f.ping);
    for (std::uint8_t ping = 1; ping <= 3; ++ping) {
        const LinkVerlauf::Paket* q = h.PaketNr(h.NummerVon(ping));
        ASSERT_NE(nullptr, q);
        EXPECT_EQ(LinkVerlauf::Stand::Gewirkt, q->stand) << "ping " << int(ping);
        EXPECT_TRUE(q->genau) << "ping " << int(ping);
        EXPECT_EQ(h.Frame() - 3 + ping, q->wirkFrame) << "ping " << int(ping);
    }
    EXPECT_EQ(0, h.VerloreneFrames());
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

// The silence line. Lines written to Fehlerausgabe arrive through a pipe;
// the test waits for them with a limit and never sleeps for them.
namespace {
struct Zeilen {
    int fd[2] = {-1, -1};
    std::FILE* schreiben = nullptr;
    std::string gelesen;
    Zeilen() {
        if (::pipe2(fd, O_CLOEXEC) != 0) return;
        schreiben = ::fdopen(fd[1], "w");
    }
    ~Zeilen() {
        if (schreiben != nullptr) std::fclose(schreiben);
        if (fd[0] >= 0) ::close(fd[0]);
    }
    Zeilen(const Zeilen&) = delete;
    Zeilen& operator=(const Zeilen&) = delete;
    // Reads what has come within the limit; true once a whole line more
    // than `schon` lines is there.
    bool Warten(std::size_t schon, std::chrono::milliseconds grenze) {
        const auto ende = std::chrono::steady_clock::now() + grenze;
        while (Anzahl() <= schon) {
            const auto rest =
                std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
            if (rest.count() <= 0) return false;
            pollfd p{fd[0], POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(rest.count())) <= 0) continue;
            char puffer[512];
            const ssize_t n = ::read(fd[0], puffer, sizeof puffer);
            if (n > 0) gelesen.append(puffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    std::size_t Anzahl() const { return static_cast<std::size_t>(std::count(gelesen.begin(), gelesen.end(), '\n')); }
};

// The receive of one connection in a thread of its own, pass after pass,
// until a stop wakes it; counts the frames.
struct Empfang {
    Player2& p;
    std::atomic<int> frames{0};
    std::thread t;
    explicit Empfang(Player2& spieler) : p(spieler) {
        t = std::thread([this] {
            FramePacket f{};
            while (p.ReceivePacket(f)) ++frames;
        });
    }
    ~Empfang() {
        p.StopThread = true;
        p.Aufwecken();
        const Wachhund w(std::chrono::milliseconds(30000), "a stop of the silence test's receive");
        t.join();
    }
    Empfang(const Empfang&) = delete;
    Empfang& operator=(const Empfang&) = delete;
};

constexpr std::chrono::milliseconds STILLE_GRENZE = Stille::GRENZE;
}  // namespace

TEST(Silence, ASilentServerGetsExactlyOneLine) {
    Strecke v(15);
    ASSERT_TRUE(v.p);
    Zeilen z;
    ASSERT_NE(z.schreiben, nullptr);
    v.p->Leitung()->Fehlerausgabe = z.schreiben;
    const auto start = std::chrono::steady_clock::now();
    Empfang e(*v.p);
    ASSERT_TRUE(z.Warten(0, std::chrono::milliseconds(20000))) << "no line about the silent server";
    // Not before the limit ...
    EXPECT_GE(std::chrono::steady_clock::now() - start, STILLE_GRENZE - std::chrono::milliseconds(50));
    EXPECT_EQ(z.gelesen, "Seit 2 Sekunden kein Frame vom Server " + LoopbackAdresse(15) +
                             ":1979: laeuft der Server, stimmt die Adresse, und kommen UDP-Pakete von Port 1979 an?\n");
    // ... and only once per silence: twice the limit more brings no second line.
    EXPECT_FALSE(z.Warten(1, 2 * STILLE_GRENZE)) << z.gelesen;
    EXPECT_EQ(e.frames, 0);
}

TEST(Silence, AnAnsweringServerGetsNoLine) {
    Strecke v(16);
    ASSERT_TRUE(v.p);
    Zeilen z;
    ASSERT_NE(z.schreiben, nullptr);
    v.p->Leitung()->Fehlerausgabe = z.schreiben;
    Empfang e(*v.p);
    // A frame every 100 ms (a slow server, six frame periods apart) for
    // longer than the limit: each one restarts the watch.
    const auto ende = std::chrono::steady_clock::now() + STILLE_GRENZE + std::chrono::milliseconds(1500);
    int gesendet = 0;
    while (std::chrono::steady_clock::now() < ende) {
        v.Frame(static_cast<std::uint8_t>(++gesendet));
        const int vorher = gesendet;
        ASSERT_TRUE(WartenBis([&] { return e.frames >= vorher; }, std::chrono::milliseconds(20000)));
        // The pace of the stand-in server, not a wait for a result.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(z.Warten(0, std::chrono::milliseconds(0))) << z.gelesen;
    EXPECT_EQ(z.gelesen, "");
}

TEST(Silence, ASilenceAfterFramesGetsALineAndAFrameEndsIt) {
    Strecke v(17);
    ASSERT_TRUE(v.p);
    Zeilen z;
    ASSERT_NE(z.schreiben, nullptr);
    v.p->Leitung()->Fehlerausgabe = z.schreiben;
    Empfang e(*v.p);
    for (int runde = 1; runde <= 2; ++runde) {
        SCOPED_TRACE(runde);
        // Frames, then silence: one line.
        v.Frame(static_cast<std::uint8_t>(runde));
        ASSERT_TRUE(WartenBis([&] { return e.frames >= runde; }, std::chrono::milliseconds(20000)));
        const auto letzter = std::chrono::steady_clock::now();
        ASSERT_TRUE(z.Warten(static_cast<std::size_t>(runde - 1), std::chrono::milliseconds(20000)));
        EXPECT_GE(std::chrono::steady_clock::now() - letzter, STILLE_GRENZE - std::chrono::milliseconds(50));
        EXPECT_EQ(z.Anzahl(), static_cast<std::size_t>(runde));
    }
    // The frame of the second round ended the first silence: that is why
    // the second silence got a line of its own.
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
