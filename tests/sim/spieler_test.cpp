// The simulator's built-in players: the random player's key mix and its
// repeatability, and whole games of vandor-sim --player without a client.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim/spiel.h"
#include "sim/spieler.h"
#include "support/prozess.h"

namespace {

using std::chrono::milliseconds;

// Result of one vandor-sim run. The exit code stays -1 when the process fails to start or is still
// running after 60 seconds, so a check for 0 or 2 fails in those cases too.
struct Lauf {
    int exitcode = -1;
    std::string ausgabe, fehler;
    QJsonObject json;
};

// Blocks until the child process ends. Both early returns hand back the untouched default, with
// empty output and error text.
Lauf SimLaufen(const std::vector<std::string>& args) {
    Lauf l;
    Kindprozess k;
    if (!k.Starten(std::string(VANDOR_BINARY_DIR) + "/vandor-sim", args)) return l;
    if (!k.Warten(milliseconds(60000))) return l;
    l.exitcode = k.Exitcode();
    l.ausgabe = k.Ausgabe();
    l.fehler = k.Fehler();
    // Output that is not JSON, such as the --help text, gives an empty object here instead of an
    // error; Zahl then reports -1 for its counters.
    l.json = QJsonDocument::fromJson(QByteArray::fromStdString(l.ausgabe)).object();
    return l;
}

// Reads a counter, or with b a counter one level down, as in Zahl(s, "key_frames", "left"). A
// missing or non-numeric value gives -1, so the checks for 0 cannot pass just because a field is
// absent.
long long Zahl(const QJsonObject& o, const char* a, const char* b = nullptr) {
    const QJsonValue v = b ? o[a].toObject()[b] : o[a];
    return v.isDouble() ? v.toInteger() : -1;
}

}  // namespace

// Over five minutes of game time the mix is the documented one: turning in
// about 80 % of the frames, left and right alike; thrust in about 30 %; fire
// pressed about every 8 frames; hyperspace about once in 900 frames.
TEST(Zufallsspieler, KeyMixOfSomeoneMashingTheButtons) {
    // The fixed seed makes the counts repeat from run to run, so the tolerances below do not fail
    // by chance.
    sim::Zufallsspieler spieler(11);
    int links = 0, rechts = 0, beide = 0, schub = 0, feuerDruecke = 0, hyperspace = 0;
    std::uint8_t vorher = 0;
    const int frames = 18000;
    for (int i = 0; i < frames; ++i) {
        const std::uint8_t t = spieler.Tasten();
        links += (t & sim::TASTE_LINKS) != 0;
        rechts += (t & sim::TASTE_RECHTS) != 0;
        beide += (t & sim::TASTE_LINKS) && (t & sim::TASTE_RECHTS);
        schub += (t & sim::TASTE_SCHUB) != 0;
        // Counts presses, not frames held: fire must be down now and up in the frame before. Down,
        // down, up, down counts as two. This needs vorher to be updated last in the loop.
        feuerDruecke += (t & sim::TASTE_FEUER) && !(vorher & sim::TASTE_FEUER);
        hyperspace += (t & sim::TASTE_HYPERSPACE) != 0;
        vorher = t;
    }
    EXPECT_EQ(beide, 0) << "one turn direction at a time";
    // Expects 14400 turning frames, give or take 1440. The sum counts each turning frame once only
    // because beide is 0.
    EXPECT_NEAR(links + rechts, 0.8 * frames, 0.08 * frames);
    EXPECT_NEAR(links, rechts, 0.1 * frames);
    EXPECT_NEAR(schub, 0.3 * frames, 0.08 * frames);
    // About 2118 presses, give or take 450.
    EXPECT_NEAR(feuerDruecke, frames / 8.5, frames / 40.0);
    // At one in 900 frames some 20 are expected; so few events scatter widely, hence the broad
    // range of 5 to 50.
    EXPECT_GE(hyperspace, 5);
    EXPECT_LE(hyperspace, 50);
}

TEST(Zufallsspieler, TheSeedDecidesTheKeys) {
    sim::Zufallsspieler a(5), b(5), c(6);
    int gleichAB = 0, gleichAC = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::uint8_t ta = a.Tasten(), tb = b.Tasten(), tc = c.Tasten();
        gleichAB += ta == tb;
        gleichAC += ta == tc;
    }
    EXPECT_EQ(gleichAB, 5000);
    // Two seeds still agree in many frames by chance, because both players draw from the same mix.
    // The bound therefore asks for a difference in more than a fifth of the frames, not in nearly
    // all.
    EXPECT_LT(gleichAC, 4000);
}

TEST(SimSpieler, RandomGivesTheSameSummaryForTheSameSeed) {
    const std::vector<std::string> args = {"--player", "random", "--seed", "7", "--frames", "6000"};
    // Two separate processes, so a value that varies between runs, such as a wall-clock time in
    // the summary, would break the comparison.
    const Lauf a = SimLaufen(args), b = SimLaufen(args);
    ASSERT_EQ(a.exitcode, 0) << a.fehler;
    ASSERT_EQ(b.exitcode, 0) << b.fehler;
    EXPECT_EQ(a.ausgabe, b.ausgabe);
    // Compares the whole error output, so one additional warning line fails the test.
    EXPECT_EQ(a.fehler, "vandor-sim: random player, lockstep, seed 7\n");
    const Lauf c = SimLaufen({"--player", "random", "--seed", "8", "--frames", "6000"});
    ASSERT_EQ(c.exitcode, 0) << c.fehler;
    // Compares the nested object as a whole; one differing key count is enough.
    EXPECT_NE(a.json["key_frames"], c.json["key_frames"]) << "another seed, other keys";
}

TEST(SimSpieler, RandomFiresTurnsThrustsAndJumpsIdlePressesNothing) {
    const Lauf r = SimLaufen({"--player", "random", "--seed", "7", "--frames", "6000"});
    ASSERT_EQ(r.exitcode, 0) << r.fehler;
    const QJsonObject& s = r.json;
    EXPECT_EQ(s["player"].toString(), "random");
    EXPECT_EQ(s["mode"].toString(), "lockstep");
    EXPECT_EQ(Zahl(s, "frames"), 6000);
    EXPECT_EQ(Zahl(s, "frames_sent"), 0) << "no client, no socket";
    EXPECT_EQ(Zahl(s, "key_packets"), 0);
    for (const char* taste : {"left", "right", "thrust", "fire", "hyperspace"})
        EXPECT_GT(Zahl(s, "key_frames", taste), 0) << taste;
    // A loose lower bound: a press every 8.5 frames would give about 700 in 6000 frames.
    EXPECT_GT(Zahl(s, "shots_fired"), 100);
    EXPECT_GT(Zahl(s, "shot_hits"), 0);
    EXPECT_GT(Zahl(s, "hyperspace_jumps"), 0);

    // Same seed and length as the random run, so only the player differs.
    const Lauf i = SimLaufen({"--player", "idle", "--seed", "7", "--frames", "6000"});
    ASSERT_EQ(i.exitcode, 0) << i.fehler;
    EXPECT_EQ(i.json["player"].toString(), "idle");
    EXPECT_EQ(Zahl(i.json, "frames"), 6000);
    EXPECT_EQ(Zahl(i.json, "shots_fired"), 0);
    EXPECT_EQ(Zahl(i.json, "hyperspace_jumps"), 0);
    for (const char* taste : {"left", "right", "thrust", "fire", "hyperspace"})
        EXPECT_EQ(Zahl(i.json, "key_frames", taste), 0) << taste;
}

TEST(SimSpieler, DefaultLengthAndUnknownPlayer) {
    const Lauf d = SimLaufen({"--player", "idle", "--seed", "1"});
    ASSERT_EQ(d.exitcode, 0) << d.fehler;
    EXPECT_EQ(Zahl(d.json, "frames"), 18000) << "five minutes of game time";
    // A rejected argument ends with exit code 2. The message is searched for, not compared whole,
    // so other text may surround it, but the list of allowed names must match in wording and
    // order.
    const Lauf u = SimLaufen({"--player", "clever"});
    EXPECT_EQ(u.exitcode, 2);
    EXPECT_NE(u.fehler.find("vandor-sim: invalid value for --player: 'clever' (allowed: random, idle)"),
              std::string::npos)
        << u.fehler;
    const Lauf r = SimLaufen({"--player", "random", "--record", "/tmp/vandor-spieler-test-nie.pcap"});
    EXPECT_EQ(r.exitcode, 2);
    EXPECT_NE(r.fehler.find("vandor-sim: --record needs a client; --player has no link"), std::string::npos)
        << r.fehler;
}

// The list of built-in players is the one place they are named: every entry
// plays under its name (the summary says so), --help describes it, and the
// names are unique.
TEST(SimSpieler, EveryListedPlayerPlaysAndIsDescribed) {
    const Lauf hilfe = SimLaufen({"--help"});
    ASSERT_EQ(hilfe.exitcode, 0);
    // Keeps the loop below from passing on an empty list.
    ASSERT_GE(sim::SPIELER_ANZAHL, 2u);
    for (std::size_t i = 0; i < sim::SPIELER_ANZAHL; ++i) {
        const char* name = sim::SPIELER[i].name;
        // Comparing addresses is what proves the names unique: if two entries shared a name, the
        // lookup could return only one of them and the other would fail here.
        EXPECT_EQ(sim::SpielerAusName(name), &sim::SPIELER[i]) << name;
        // The two spaces on either side match the name as a column of its own, not as part of a
        // longer word.
        EXPECT_NE(hilfe.ausgabe.find(std::string("  ") + name + "  "), std::string::npos) << name << " not in --help";
        const Lauf l = SimLaufen({"--player", name, "--seed", "3", "--frames", "300"});
        ASSERT_EQ(l.exitcode, 0) << name << ": " << l.fehler;
        EXPECT_EQ(l.json["player"].toString().toStdString(), name);
        EXPECT_EQ(Zahl(l.json, "frames"), 300) << name;
    }
    // The lookup is case-sensitive.
    EXPECT_EQ(sim::SpielerAusName("Random"), nullptr);
    EXPECT_EQ(sim::SpielerAusName(""), nullptr);
}
