// vandor-sim in real time: a key packet that comes after the next frame was
// made counts as a late answer, and its reaction time runs from the frame it
// answers, so the histogram in the summary shows it as late.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "link/packets.h"
#include "support/gegenstelle.h"
#include "support/prozess.h"

namespace {
using std::chrono::milliseconds;
}  // namespace

TEST(SimReaktion, AnAnswerAfterTheNextFrameIsLateAndTimedFromItsFrame) {
    const std::string adresse = LoopbackAdresse(176);
    const std::string summary = "/tmp/vandor-reaktion-test-" + std::to_string(::getpid()) + ".json";
    ::unlink(summary.c_str());
    Kindprozess sim;
    ASSERT_TRUE(sim.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor-sim",
                            {"--bind", adresse, "--seed", "2", "--frames", "8", "--summary", summary}));
    for (int i = 0; i < 2000 && sim.Fehler().find("vandor-sim: " + adresse) == std::string::npos; ++i) {
        ASSERT_TRUE(sim.LaeuftNoch()) << sim.Fehler();
        ::usleep(5000);
    }
    Gegenstelle client;
    ASSERT_TRUE(client.Binden(adresse, 0));
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(1979);
    server.sin_addr.s_addr = ::inet_addr(adresse.c_str());
    KeysPacket k;
    unsigned char puffer[2048];
    // The first key packet starts the clock; frames 1 to 4 are answered at
    // once, frame 5 only after frames 6 and 7 have come (two late answers),
    // frame 8 is the last.
    ASSERT_TRUE(client.SendenAn(server, &k, sizeof k));
    // The simulator sends frame 5 before the test receives it and receives
    // the answer after the test sent it: the answer's reaction time is at
    // least what the test sees in between.
    std::chrono::steady_clock::time_point frame5;
    std::int64_t mindestensUs = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        ASSERT_EQ(client.Empfangen(puffer, sizeof puffer, milliseconds(5000)), 1026) << "frame " << frame;
        ASSERT_EQ(puffer[1024], frame);
        if (frame == 5) frame5 = std::chrono::steady_clock::now();
        if (frame == 7)
            mindestensUs =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - frame5)
                    .count();
        if (frame <= 4 || frame == 7) {
            ASSERT_TRUE(client.SendenAn(server, &k, sizeof k));
        }
    }
    ASSERT_TRUE(sim.Warten(milliseconds(10000)));
    const QJsonObject s = QJsonDocument::fromJson(QByteArray::fromStdString(DateiLesen(summary))).object();
    ::unlink(summary.c_str());
    ASSERT_FALSE(s.isEmpty());
    // Two at least: an answer the test itself sends "at once" may come late
    // on a busy machine too.
    EXPECT_GE(s["late_answers"].toInteger(), 2);
    // Five answers: four to frames 1 to 4, and the one to frame 5, sent after
    // frame 7 came and timed from frame 5 (timed from frame 7 it would be
    // shorter than what the test saw).
    const QJsonObject r = s["reaction_us"].toObject();
    EXPECT_EQ(r["count"].toInteger(), 5);
    EXPECT_GE(r["max"].toInteger(), mindestensUs);
    const QJsonArray h = s["reaction_histogram_us"].toArray();
    ASSERT_FALSE(h.isEmpty());
    long long summe = 0;
    for (const auto& fach : h) summe += fach.toArray()[1].toInteger();
    EXPECT_EQ(summe, 5);
    EXPECT_GE(h.last().toArray()[0].toInteger(), std::min<std::int64_t>(mindestensUs, 20000));
}
