// The evaluation: vandor-auswertung's figures from small hand-made seed files
// (medians, quartiles, ratios, the edge cases of points per life and hit
// rate), its refusal of an incomplete game, the one reader of a game on a
// small recorded summary (game, table, play), and a short whole run of
// tools/evaluate.sh with its seed files, results, report and charts.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/gegenstelle.h"
#include "support/prozess.h"

namespace {
using std::chrono::milliseconds;

std::string Ordner(const std::string& name) {
    std::string o = "/tmp/vandor-auswertung-test-" + std::to_string(::getpid()) + "-" + name;
    std::string befehl = "rm -rf '" + o + "'";
    if (std::system(befehl.c_str()) != 0) return o;
    ::mkdir(o.c_str(), 0700);
    return o;
}

void Entfernen(const std::string& o) {
    const std::string befehl = "rm -rf '" + o + "'";
    EXPECT_EQ(std::system(befehl.c_str()), 0);
}

void Datei(const std::string& pfad, const std::string& inhalt) { std::ofstream(pfad) << inhalt; }

QJsonObject JsonDatei(const std::string& pfad) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(DateiLesen(pfad))).object();
}

// A seed file as vandor-auswertung seed writes it, with one autopilot and one
// baseline, and a bound of 10,000 points. The autopilot's counts of where
// the frames went grow with the seed (waves begun: seed + 1, and so on); the
// baseline has none, like a summary from before the simulator counted them.
std::string SeedDatei(int seed, int punkte, int leben, int schuesse, int treffer, int zufallPunkte) {
    auto spieler = [seed](const char* name, const char* rolle, int p, int l, int s, int t, bool wohin) {
        const std::string rate = s > 0 ? std::to_string(static_cast<double>(t) / s) : "null";
        auto n = [](double v) { return std::to_string(v); };
        std::string z = std::string("{\"player\": \"") + name + "\", \"role\": \"" + rolle +
                        "\", \"score\": " + std::to_string(p) + ", \"lives_lost\": " + std::to_string(l) +
                        ", \"points_per_life\": " + std::to_string(static_cast<double>(p) / (l > 0 ? l : 1)) +
                        ", \"shots\": " + std::to_string(s) + ", \"hits\": " + std::to_string(t) +
                        ", \"hit_rate\": " + rate + ", \"bound_share\": " + n(p / 10000.0) +
                        ", \"asteroids_destroyed\": 1, \"saucers_destroyed\": " + std::to_string(wohin ? seed : 0) +
                        ", \"calibrations\": null";
        if (wohin)
            z += ", \"waves_begun\": " + n(seed + 1) + ", \"waves_cleared\": " + n(seed) +
                 ", \"frames_per_wave\": " + n(100 * seed) + ", \"shot_flight\": " + n(10 * seed) +
                 ", \"turn_frames_per_shot\": " + n(seed) + ", \"fire_unused\": " + n(100 * seed) +
                 ", \"fire_unused_turning\": " + n(60 * seed) + ", \"fire_unused_no_target\": " + n(10 * seed) +
                 ", \"fire_unused_other\": " + n(30 * seed) + ", \"saucers_spawned\": " + n(2 * seed) +
                 ", \"saucers_lost_to_asteroids\": 1, \"saucers_left\": 0, \"saucer_frames_to_destroy\": 50"
                 ", \"lives_lost_asteroid\": " +
                 n(l) + ", \"lives_lost_saucer\": 0, \"lives_lost_saucer_shot\": 0, \"lives_lost_hyperspace\": 0";
        return z + "}";
    };
    return "{\"seed\": " + std::to_string(seed) +
           ", \"frames\": 600, \"bound\": {\"points\": 10000, \"waves_begun\": 5, \"waves_cleared\": 4, "
           "\"frames_per_wave\": 90, \"saucers\": 1}, \"players\": [" +
           spieler("standard", "autopilot", punkte, leben, schuesse, treffer, true) + ", " +
           spieler("random", "baseline", zufallPunkte, 2, 0, 0, false) + "]}";
}

}  // namespace

TEST(Auswertung, MergeGivesMediansQuartilesAndRatios) {
    const std::string o = Ordner("merge");
    // Scores 1000, 3000, 2000, 10000 (median 2500, quartiles 1750 and 4750);
    // seed 4 loses no life, so its points per life are its score.
    Datei(o + "/s1.json", SeedDatei(1, 1000, 2, 100, 20, 500));
    Datei(o + "/s2.json", SeedDatei(2, 3000, 3, 100, 30, 500));
    Datei(o + "/s3.json", SeedDatei(3, 2000, 4, 100, 10, 1000));
    Datei(o + "/s4.json", SeedDatei(4, 10000, 0, 200, 100, 1000));
    Kindprozess k;
    ASSERT_TRUE(k.Starten(BinaerPfad("vandor-auswertung"),
                          {"merge", o + "/aus", o + "/s3.json", o + "/s1.json", o + "/s4.json", o + "/s2.json"},
                          {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(k.Warten(milliseconds(60000)));
    ASSERT_EQ(k.Exitcode(), 0) << k.Fehler();

    const QJsonObject r = JsonDatei(o + "/aus/results.json");
    ASSERT_EQ(r["seeds"].toArray().size(), 4);
    EXPECT_EQ(r["seeds"].toArray()[0].toObject()["seed"].toInteger(), 1) << "sorted by seed";
    const QJsonArray z = r["summary"].toArray();
    ASSERT_EQ(z.size(), 2);
    const QJsonObject v = z[0].toObject();
    EXPECT_EQ(v["player"].toString(), "standard");
    const QJsonObject punkte = v["score"].toObject();
    EXPECT_DOUBLE_EQ(punkte["median"].toDouble(), 2500);
    EXPECT_DOUBLE_EQ(punkte["q1"].toDouble(), 1750);
    EXPECT_DOUBLE_EQ(punkte["q3"].toDouble(), 4750);
    EXPECT_DOUBLE_EQ(punkte["min"].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(punkte["max"].toDouble(), 10000);
    // Points per life 500, 1000, 500, 10000: median 750.
    EXPECT_DOUBLE_EQ(v["points_per_life"].toObject()["median"].toDouble(), 750);
    // Hit rates 0.2, 0.3, 0.1, 0.5: median 0.25.
    EXPECT_NEAR(v["hit_rate"].toObject()["median"].toDouble(), 0.25, 1e-9);
    // The baseline never fired: no hit rate at all.
    EXPECT_TRUE(z[1].toObject()["hit_rate"].isNull());
    // Shares of the bound 0.1, 0.3, 0.2, 1.0: median 0.25; the bound's own
    // distribution over the seeds; a count of where the frames went.
    EXPECT_NEAR(v["bound_share"].toObject()["median"].toDouble(), 0.25, 1e-9);
    EXPECT_DOUBLE_EQ(r["bound"].toObject()["median"].toDouble(), 10000);
    EXPECT_DOUBLE_EQ(v["waves_begun"].toObject()["median"].toDouble(), 3.5);
    EXPECT_TRUE(z[1].toObject()["waves_begun"].isNull());

    const QJsonArray verh = r["ratios"].toArray();
    ASSERT_EQ(verh.size(), 1);
    const QJsonObject q = verh[0].toObject();
    EXPECT_EQ(q["baseline"].toString(), "random");
    EXPECT_DOUBLE_EQ(q["score"].toDouble(), 2500.0 / 750.0);
    EXPECT_DOUBLE_EQ(q["points_per_life"].toDouble(), 750.0 / 375.0);

    const std::string bericht = DateiLesen(o + "/aus/report.md");
    EXPECT_NE(bericht.find("| standard | 2,500 (1,750 – 4,750) | 25.0 % (17.5 % – 47.5 %) | 750 (500 – 3,250) | "
                           "25.0 % (17.5 % – 35.0 %) |"),
              std::string::npos)
        << bericht;
    // Where the frames went: a row per count, the bound's figure beside it,
    // none for the baseline, the lives by cause added up over the seeds.
    for (const char* zeile : {"| waves begun | 3.50 | – | 5 |", "| frames a shot flew to its hit (1: a hit in the",
                              "| … of them turning | 150 | – | – |", "| saucers that came | 5 | – | 1 |",
                              "| lives lost to an asteroid (all seeds) | 9 | – | 0 |"})
        EXPECT_NE(bericht.find(zeile), std::string::npos) << zeile << "\n" << bericht;
    EXPECT_NE(bericht.find("here 10,000 points in the median (10,000 to 10,000)"), std::string::npos) << bericht;
    EXPECT_NE(bericht.find("| standard / random | 3.3× | 2.0× | – (random never fires) |"), std::string::npos)
        << bericht;
    // The verdict comes first, and the seeds 1 to 4 are named as tuning seeds.
    EXPECT_LT(bericht.find("## Verdict"), bericht.find("| player |")) << bericht;
    EXPECT_NE(
        bericht.find("- **standard**: 2,500 points, 25.0 % of the bound, 2.50 lives lost (9 in 4 seeds), 750 "
                     "points per life, 25.0 % of its shots hit; score 3.3× random's; points per life 2.0× "
                     "random's\n  - 3.50 waves begun, 2.50 cleared, 250 frames to clear one; a hit after 25 "
                     "frames of flight, 2.50 turn frames per shot; fire ready and unused in 250 frames "
                     "(turning 150, nothing to shoot at 25, other 75); 5 saucers came, 2.50 destroyed by "
                     "the ship (50 frames after coming), 1 broken on asteroids, 0 left; lives lost in all seeds: 9 "
                     "to asteroids, 0 to saucers, 0 to saucer shots, 0 in hyperspace\n"),
        std::string::npos)
        << bericht;
    EXPECT_NE(bericht.find("- **random**: 750 points, 7.5 % of the bound,"), std::string::npos) << bericht;
    EXPECT_NE(bericht.find("All of them are tuning seeds (1 to 20)"), std::string::npos) << bericht;
    EXPECT_NE(k.Ausgabe().find("All of them are tuning"), std::string::npos) << k.Ausgabe();
    // Every column of the table is defined under it.
    for (const char* spalte : {"score", "share of the bound", "points per life", "hit rate", "lives lost", "asteroids",
                               "saucers", "shots", "calibrations"})
        EXPECT_NE(bericht.find(std::string("\n- ") + spalte + ": "), std::string::npos) << spalte;
    // The list of charts drives the report and the drawing: every chart of
    // the seed files is linked and drawn; the real-time one (no real-time
    // game here) and the round-trip sweep's (merge draws none) are not.
    Kindprozess liste;
    ASSERT_TRUE(liste.Starten(BinaerPfad("vandor-auswertung"), {"charts"}));
    ASSERT_TRUE(liste.Warten(milliseconds(60000)));
    ASSERT_EQ(liste.Exitcode(), 0) << liste.Fehler();
    EXPECT_EQ(liste.Ausgabe(),
              "score-per-seed\nscore-and-bound\npoints-per-life\nhit-rate\nreaction-times\nnetwork-score\n"
              "network-points-per-life\n");
    std::istringstream namen(liste.Ausgabe());
    for (std::string bild; std::getline(namen, bild);) {
        QImage i;
        const bool ohneMerge = bild == "reaction-times" || bild.rfind("network-", 0) == 0;
        std::string pfad = o + "/aus/";
        pfad += bild;
        pfad += ".png";
        EXPECT_EQ(i.load(QString::fromStdString(pfad)), !ohneMerge) << bild;
        EXPECT_EQ(bericht.find("](" + bild + ".png)") != std::string::npos, !ohneMerge) << bild;
        if (!ohneMerge) {
            EXPECT_EQ(i.size(), QSize(900, 520)) << bild;
        }
    }
    Entfernen(o);
}

TEST(Auswertung, SeedRefusesAGameThatDidNotRunItsFramesAndCountsCalibrations) {
    const std::string o = Ordner("seed");
    const std::string summary = R"({"seed": 9, "frames": FRAMES, "scores": [120, 30], "games": 2, "lives_lost": 3,
        "shots_fired": 10, "shot_hits": 4, "asteroids_destroyed": {"total": 5}, "saucers_destroyed": {"total": 1},
        "hyperspace_jumps": 0, "late_answers": 0, "reaction_us": {"count": 0}, "reaction_histogram_us": []})";
    auto mit = [&](const char* frames) {
        std::string s = summary;
        s.replace(s.find("FRAMES"), 6, frames);
        return s;
    };
    Datei(o + "/ganz.json", mit("600"));
    Datei(o + "/halb.json", mit("300"));
    Datei(o + "/vandor.log", "Kalibrierung Winkel: 1.0 ( 57.3 Grad)\nFehler\nKalibrierung Winkel: 2.0 ( 114.6 Grad)\n");
    Kindprozess gut;
    ASSERT_TRUE(gut.Starten(
        BinaerPfad("vandor-auswertung"),
        {"seed", o + "/seed-9.json", "9", "600", "vandor=autopilot:" + o + "/ganz.json:" + o + "/vandor.log"},
        {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(gut.Warten(milliseconds(30000)));
    ASSERT_EQ(gut.Exitcode(), 0) << gut.Fehler();
    const QJsonObject p = JsonDatei(o + "/seed-9.json")["players"].toArray()[0].toObject();
    EXPECT_EQ(p["score"].toInteger(), 150);
    EXPECT_DOUBLE_EQ(p["points_per_life"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(p["hit_rate"].toDouble(), 0.4);
    EXPECT_EQ(p["calibrations"].toInteger(), 2);
    EXPECT_TRUE(p["reaction_us"].isNull());
    // Seed 9's bound in 600 frames, by hand: waves 1 to 3 (18 large
    // asteroids, 9,360 points) end in frame 459; the seed's first saucer
    // pause is 467, so a saucer comes in frame 468, in the gap, at 9,360
    // points (small with 25 + 37 = 62 %: 696 expected); wave 4 begins in
    // frame 565 and takes 18 hits to frame 599 (two large asteroids and
    // four hits of a third: 1,310).
    const QJsonObject schranke = JsonDatei(o + "/seed-9.json")["bound"].toObject();
    EXPECT_EQ(schranke["first_saucer_pause"].toInt(), 467);
    EXPECT_DOUBLE_EQ(schranke["points"].toDouble(), 9360 + 696 + 1310);
    EXPECT_EQ(schranke["waves_begun"].toInt(), 4);
    EXPECT_EQ(schranke["saucers"].toInt(), 1);
    EXPECT_DOUBLE_EQ(p["bound_share"].toDouble(), 150.0 / 11366.0);
    EXPECT_FALSE(p.contains("waves_begun")) << "a summary without the simulator's counts has none";

    Kindprozess halb;
    ASSERT_TRUE(halb.Starten(BinaerPfad("vandor-auswertung"),
                             {"seed", o + "/seed-9b.json", "9", "600", "vandor=autopilot:" + o + "/halb.json"},
                             {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(halb.Warten(milliseconds(30000)));
    EXPECT_EQ(halb.Exitcode(), 1);
    EXPECT_NE(halb.Fehler().find("vandor: the game of seed 9 did not run its 600 frames (300 frames"),
              std::string::npos)
        << halb.Fehler();
    EXPECT_NE(::access((o + "/seed-9b.json").c_str(), F_OK), 0);
    Entfernen(o);
}

// Ratios with nothing to divide by are no numbers: points per life of a
// player that lost no life in most seeds (its figure is then its score), and
// anything over a baseline's 0. Seeds 101 to 103 are no tuning seeds.
TEST(Auswertung, NoRatioAgainstAFloorOrAZero) {
    const std::string o = Ordner("null");
    Datei(o + "/s1.json", SeedDatei(101, 5000, 0, 100, 50, 0));
    Datei(o + "/s2.json", SeedDatei(102, 6000, 0, 100, 60, 0));
    Datei(o + "/s3.json", SeedDatei(103, 4000, 1, 100, 40, 0));
    Kindprozess k;
    ASSERT_TRUE(k.Starten(BinaerPfad("vandor-auswertung"),
                          {"merge", o + "/aus", o + "/s1.json", o + "/s2.json", o + "/s3.json"},
                          {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(k.Warten(milliseconds(60000)));
    ASSERT_EQ(k.Exitcode(), 0) << k.Fehler();
    const std::string bericht = DateiLesen(o + "/aus/report.md");
    EXPECT_NE(bericht.find("| standard / random | – (random scored 0) | – (standard lost no life in most seeds) | – "
                           "(random never fires) |"),
              std::string::npos)
        << bericht;
    EXPECT_NE(bericht.find("- **standard**: 5,000 points, 50.0 % of the bound, 0 lives lost (1 in 3 seeds), 50.0 % of "
                           "its shots hit; score – (random scored 0) random's\n  - 103 waves begun"),
              std::string::npos)
        << bericht;
    EXPECT_NE(bericht.find("No tuning used these seeds"), std::string::npos) << bericht;
    const QJsonObject q = JsonDatei(o + "/aus/results.json")["ratios"].toArray()[0].toObject();
    EXPECT_TRUE(q["score"].isNull());
    EXPECT_TRUE(q["points_per_life"].isNull());
    EXPECT_TRUE(q["hit_rate"].isNull());
    // On the terminal: the verdict, lines of a terminal's width (but for
    // the report's path).
    std::istringstream zeilen(k.Ausgabe());
    for (std::string z; std::getline(zeilen, z);) {
        if (z.find("report.md") == std::string::npos) {
            EXPECT_LE(QString::fromStdString(z).size(), 80) << z;
        }
        EXPECT_NE(z.rfind("    %", 0), 0u) << "a share torn from its number: " << z;
    }

    // The report's parts into a page of the docs between their markers (make
    // evaluation-docs): the text around them stays, a second run changes
    // nothing, and a part the run did not write (no sweep here) is refused.
    const std::string seite = o + "/seite.md";
    const std::string vorher =
        "# Page\n\ntext before\n<!-- evaluation verdict -->\nan old verdict\n"
        "<!-- evaluation end -->\ntext after\n";
    Datei(seite, vorher);
    auto docs = [&](const std::string& datei) {
        Kindprozess d;
        EXPECT_TRUE(d.Starten(BinaerPfad("vandor-auswertung"), {"docs", o + "/aus", datei}));
        EXPECT_TRUE(d.Warten(milliseconds(30000)));
        return d.Exitcode();
    };
    ASSERT_EQ(docs(seite), 0);
    const std::string nachher = DateiLesen(seite);
    EXPECT_EQ(nachher, "# Page\n\ntext before\n<!-- evaluation verdict -->\n" +
                           DateiLesen(o + "/aus/report-verdict.md") + "<!-- evaluation end -->\ntext after\n");
    EXPECT_NE(nachher.find("Seeds 101 to 103 (3 seeds)"), std::string::npos) << nachher;
    ASSERT_EQ(docs(seite), 0);
    EXPECT_EQ(DateiLesen(seite), nachher);
    Datei(seite, "<!-- evaluation network -->\n<!-- evaluation end -->\n");
    EXPECT_EQ(docs(seite), 1);
    EXPECT_EQ(DateiLesen(seite), "<!-- evaluation network -->\n<!-- evaluation end -->\n") << "left as it was";
    Entfernen(o);
}

// The one reader of a game: a summary that vandor-sim recorded (seed 3, 600
// lockstep frames across a round trip of 3 to 4 frames, the strong
// decisions; its reaction histogram cut down to five buckets, two of the
// answers moved into the last, which holds every time from 20 ms on) and a
// few of vandor's lines, read by game, play and table.
TEST(Auswertung, TheOneReaderOfAGame) {
    const std::string o = Ordner("leser");
    const std::string summary = std::string(VANDOR_SOURCE_DIR) + "/tests/e2e/daten/spiel-seed-3.json";
    Datei(o + "/vandor.log",
          "Strategie: strong\nLatenz 1. 0 Frames verloren. KEY:1 FRAME:0\nLatenz 2. 0 Frames verloren. KEY:2 "
          "FRAME:0\nLatenz 3. 0 Frames verloren. KEY:3 FRAME:0\nKalibrierung Winkel: 0.000000 ( 0.000000 Grad)\n"
          "Kalibrierung Winkel: 0.098175 ( 5.625000 Grad)\n");
    auto lauf = [](const std::vector<std::string>& args) {
        Kindprozess k;
        EXPECT_TRUE(k.Starten(BinaerPfad("vandor-auswertung"), args, {"QT_QPA_PLATFORM=offscreen"}));
        EXPECT_TRUE(k.Warten(milliseconds(30000)));
        EXPECT_EQ(k.Exitcode(), 0) << k.Fehler();
        return k.Ausgabe();
    };

    const std::string spiel = lauf({"game", summary, o + "/vandor.log"});
    const struct {
        const char* name;
        const char* wert;
    } figuren[] = {
        {"frames", "600"},
        {"seed", "3"},
        {"round trip", "3 to 4 (jitter 1) frames"},
        {"scores", "640"},
        {"lives lost", "0"},
        {"points per life", "640"},
        {"shots / hits", "28 / 10"},
        {"hit rate", "35.7 %"},
        {"asteroids", "10"},
        {"thrust frames", "2"},
        // Seed 3's bound in 600 frames: as seed 9's (the Seed test), its
        // first saucer pause of 484 also ending in the gap after wave 3.
        {"bound", "11,366 (5.6 % of it scored; 4 waves, 1 saucer)"},
        {"late frames", "0"},
        {"reaction time",
         "median 74 µs, 90th percentile 202 µs, 99th 3.2 ms, 99.9th over 20 ms, maximum 48 ms (599 "
         "answers)"},
        {"strategy", "strong"},
        {"calibrations", "2"},
        {"latency lines", "3"},
        {"diagnostic lines", "6"},
    };
    for (const auto& f : figuren) {
        std::string zeile = std::string(f.name) + ":";
        zeile.resize(21, ' ');
        EXPECT_NE(("\n" + spiel).find("\n" + zeile + f.wert + "\n"), std::string::npos) << f.name << "\n" << spiel;
    }
    EXPECT_EQ(spiel.rfind("frames:              600\n", 0), 0u) << spiel;

    const std::string play = lauf({"play", summary, o + "/vandor.log"});
    const std::string verspaetet =
        "play: 0 late frames (a frame the simulator sent before the key packet answering the frame before had "
        "come); reaction median 74 µs, 99th percentile 3.2 ms\n";
    for (const std::string& zeile :
         {std::string("play: the strong decisions (VANDOR_STRATEGY=strong), seed 3\n"),
          std::string("play: 600 frames (10.0 s of game time), 1 game, score 640\n"),
          std::string("play: 0 lives lost, 10 hits of 28 shots (35.7 %)\n"), verspaetet,
          std::string("play: vandor: 2 heading calibrations (a few shots to measure which way the ship points")})
        EXPECT_NE(play.find(zeile), std::string::npos) << zeile << "\n" << play;

    // The same game again with two lives lost and a second game, without
    // vandor's lines: one row each, then the row of both.
    std::string zweite = DateiLesen(summary);
    zweite.replace(zweite.find("\"lives_lost\": 0"), 15, "\"lives_lost\": 2");
    zweite.replace(zweite.find("\"scores\": [640]"), 15, "\"scores\": [640, 100]");
    Datei(o + "/zweite.json", zweite);
    const std::string tabelle = lauf({"table", summary + ":" + o + "/vandor.log", o + "/zweite.json"});
    EXPECT_NE(
        tabelle.find("| 3 | 3 to 4 (jitter 1) | 1 | 640 | 640 | 0 | 640 | 0 | 35.7 % | 50.0 % | 10 | 0 | 2 | 2 |"),
        std::string::npos)
        << tabelle;
    EXPECT_NE(
        tabelle.find("| 3 | 3 to 4 (jitter 1) | 1 | 640, 100 | 740 | 2 | 370 | 0 | 35.7 % | – | 10 | 0 | – | 2 |"),
        std::string::npos)
        << tabelle;
    EXPECT_NE(tabelle.find("| all 2 | | 2 | | 1,380 | 2 | median 505; total 690 | 0 | 35.7 % | – | 20 | 0 | – | 4 (2 "
                           "seeds) |"),
              std::string::npos)
        << tabelle;
    Entfernen(o);
}

// Two seeds of 600 frames, the round-trip sweep on one seed at 0 frames and
// at 4 to 5 frames (a jitter of 1), and a real-time game of 120 frames (two seconds), on
// 127.0.NETZ.243 to .245.
TEST(Auswertung, AShortWholeRun) {
    const std::string o = Ordner("lauf");
    const std::string a = LoopbackAdresse(1);
    const std::string netz = a.substr(6, a.rfind('.') - 6);
    Kindprozess lauf;
    ASSERT_TRUE(lauf.Starten(
        std::string(VANDOR_SOURCE_DIR) + "/tools/evaluate.sh", {"all", VANDOR_BINARY_DIR, o},
        {"EVAL_SEEDS=3 4", "EVAL_FRAMES=600", "EVAL_REALTIME_FRAMES=120", "EVAL_JOBS=2", "EVAL_NET=" + netz,
         "EVAL_HOST=244", "EVAL_NETWORK_SEEDS=3", "EVAL_NETWORK_DELAYS=0 4:1", "QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(lauf.Warten(milliseconds(180000))) << lauf.Fehler();
    ASSERT_EQ(lauf.Exitcode(), 0) << lauf.Fehler();
    // Its progress into a file (no terminal here): a few plain lines, no
    // bar that rewrites itself.
    const std::string fortschritt = lauf.Fehler();
    EXPECT_NE(fortschritt.find("evaluate: 8/8 games ("), std::string::npos) << fortschritt;
    EXPECT_EQ(fortschritt.find('\r'), std::string::npos) << fortschritt;
    EXPECT_LE(std::count(fortschritt.begin(), fortschritt.end(), '\n'), 25) << fortschritt;

    for (const char* seed : {"3", "4"}) {
        const QJsonObject s = JsonDatei(o + "/seeds/seed-" + seed + ".json");
        EXPECT_EQ(s["frames"].toInteger(), 600);
        const QJsonArray p = s["players"].toArray();
        ASSERT_EQ(p.size(), 4) << seed;
        EXPECT_EQ(p[0].toObject()["player"].toString(), "standard");
        EXPECT_TRUE(p[0].toObject()["calibrations"].isDouble());
        EXPECT_GT(p[0].toObject()["shots"].toInteger(), 0);
        EXPECT_EQ(p[1].toObject()["player"].toString(), "strong");
        EXPECT_GT(p[1].toObject()["shots"].toInteger(), 0);
        EXPECT_EQ(p[3].toObject()["player"].toString(), "idle");
        EXPECT_EQ(p[3].toObject()["shots"].toInteger(), 0);
        // The seed's bound, each player's share of it, and where its frames
        // went, which add up: every life lost has its cause, every saucer
        // that came ended at most once.
        EXPECT_GT(s["bound"].toObject()["points"].toDouble(), 0) << seed;
        for (const auto& v : p) {
            const QJsonObject k = v.toObject();
            const std::string name = k["player"].toString().toStdString();
            EXPECT_NEAR(k["bound_share"].toDouble(), k["score"].toDouble() / s["bound"].toObject()["points"].toDouble(),
                        1e-12)
                << name;
            EXPECT_GE(k["waves_begun"].toInt(), 1) << name;
            EXPECT_EQ(k["lives_lost_asteroid"].toInt() + k["lives_lost_saucer"].toInt() +
                          k["lives_lost_saucer_shot"].toInt() + k["lives_lost_hyperspace"].toInt(),
                      k["lives_lost"].toInt())
                << name;
            EXPECT_LE(
                k["saucers_destroyed"].toInt() + k["saucers_lost_to_asteroids"].toInt() + k["saucers_left"].toInt(),
                k["saucers_spawned"].toInt())
                << name;
            EXPECT_EQ(k["fire_unused"].toInt(), k["fire_unused_turning"].toInt() + k["fire_unused_no_target"].toInt() +
                                                    k["fire_unused_other"].toInt())
                << name;
        }
    }
    EXPECT_TRUE(QImage().load(QString::fromStdString(o + "/score-and-bound.png")));
    const QJsonObject r = JsonDatei(o + "/results.json");
    EXPECT_EQ(r["summary"].toArray().size(), 4);
    // standard against random and idle; strong against standard, random and idle.
    const QJsonArray verh = r["ratios"].toArray();
    ASSERT_EQ(verh.size(), 5);
    EXPECT_EQ(verh[2].toObject()["player"].toString(), "strong");
    EXPECT_EQ(verh[2].toObject()["baseline"].toString(), "standard");
    const QJsonObject e = r["realtime"].toObject();
    EXPECT_EQ(e["frames"].toInteger(), 120);
    EXPECT_GT(e["reaction_us"].toObject()["count"].toInteger(), 60);
    QImage bild;
    EXPECT_TRUE(bild.load(QString::fromStdString(o + "/reaction-times.png")));
    EXPECT_NE(DateiLesen(o + "/report.md").find("## Reaction time in real time"), std::string::npos);

    // The sweep: both autopilots at both round trips, their games across the
    // network (the delay and jitter the simulator names), the table and the
    // charts, in the report and on the terminal.
    const struct { int delay, jitter; } umlaeufe[] = {{0, 0}, {4, 1}};
    for (const auto& u : umlaeufe) {
        std::string name = "delay-" + std::to_string(u.delay);
        name += "-jitter-" + std::to_string(u.jitter);
        std::string pfad = o + "/network/";
        pfad += name;
        pfad += "-seed-3.json";
        const QJsonObject s = JsonDatei(pfad);
        const QJsonArray p = s["players"].toArray();
        ASSERT_EQ(p.size(), 2) << name;
        for (const auto& v : p) {
            EXPECT_EQ(v.toObject()["delay"].toInteger(), u.delay) << name;
            EXPECT_EQ(v.toObject()["jitter"].toInteger(), u.jitter) << name;
        }
    }
    const QJsonArray netz2 = JsonDatei(o + "/network.json")["players"].toArray();
    ASSERT_EQ(netz2.size(), 2);
    EXPECT_EQ(netz2[1].toObject()["player"].toString(), "strong");
    EXPECT_EQ(netz2[1].toObject()["by_delay"].toArray().size(), 2);
    const std::string bericht = DateiLesen(o + "/report.md");
    EXPECT_NE(bericht.find("## Across a network"), std::string::npos);
    EXPECT_NE(bericht.find("| 4 to 5 (jitter 1) |"), std::string::npos) << bericht;
    EXPECT_NE(lauf.Ausgabe().find("Across a network"), std::string::npos) << lauf.Ausgabe();
    EXPECT_NE(lauf.Ausgabe().find("\n4 to 5 (jitter 1)  "), std::string::npos) << lauf.Ausgabe();
    for (const char* bild2 : {"network-score.png", "network-points-per-life.png"}) {
        EXPECT_TRUE(bild.load(QString::fromStdString(o + "/" + bild2))) << bild2;
        EXPECT_NE(bericht.find(std::string("](") + bild2 + ")"), std::string::npos) << bild2;
    }

    // The merge alone gives the same results again.
    Kindprozess merge;
    ASSERT_TRUE(merge.Starten(std::string(VANDOR_SOURCE_DIR) + "/tools/evaluate.sh", {"merge", VANDOR_BINARY_DIR, o},
                              {"QT_QPA_PLATFORM=offscreen"}));
    ASSERT_TRUE(merge.Warten(milliseconds(60000)));
    ASSERT_EQ(merge.Exitcode(), 0) << merge.Fehler();
    EXPECT_EQ(JsonDatei(o + "/results.json"), r);
    EXPECT_EQ(DateiLesen(o + "/report.md"), bericht) << "the sweep's section once, as before";
    Entfernen(o);
}

namespace {
// Processes whose command line mentions the text.
int ProzesseMit(const std::string& text) {
    int n = 0;
    DIR* d = ::opendir("/proc");
    if (!d) return -1;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        std::string zeile = DateiLesen(std::string("/proc/") + e->d_name + "/cmdline");
        for (char& c : zeile)
            if (c == '\0') c = ' ';
        if (zeile.find(text) != std::string::npos) ++n;
    }
    ::closedir(d);
    return n;
}
}  // namespace

// A stop (TERM, as Ctrl-C gives SIGINT) in the middle of the games ends the
// script and every game under way: no simulator, no vandor is left. On
// 127.0.NETZ.248 and .249.
TEST(Auswertung, AStopEndsEveryGameUnderWay) {
    const std::string o = Ordner("stopp");
    const std::string a = LoopbackAdresse(1);
    const std::string netz = a.substr(6, a.rfind('.') - 6);
    const std::string praefix = "127.0." + netz + ".";
    Kindprozess lauf;
    ASSERT_TRUE(lauf.Starten(std::string(VANDOR_SOURCE_DIR) + "/tools/evaluate.sh", {"all", VANDOR_BINARY_DIR, o},
                             {"EVAL_SEEDS=4", "EVAL_FRAMES=1000000", "EVAL_JOBS=2", "EVAL_NET=" + netz, "EVAL_HOST=248",
                              "QT_QPA_PLATFORM=offscreen"}));
    // Both slots play: a vandor on each of the two addresses.
    const auto ende = std::chrono::steady_clock::now() + milliseconds(30000);
    while (std::chrono::steady_clock::now() < ende &&
           (ProzesseMit("vandor " + praefix + "248") == 0 || ProzesseMit("vandor " + praefix + "249") == 0))
        std::this_thread::sleep_for(milliseconds(20));
    ASSERT_EQ(ProzesseMit("vandor " + praefix + "248"), 1) << lauf.Fehler();
    ::kill(lauf.pid, SIGTERM);
    ASSERT_TRUE(lauf.Warten(milliseconds(20000)));
    EXPECT_EQ(lauf.Exitcode(), 1) << lauf.Fehler();
    EXPECT_NE(lauf.Fehler().find("evaluate: stopped"), std::string::npos) << lauf.Fehler();
    for (const char* ende2 : {"248", "249"}) {
        EXPECT_EQ(ProzesseMit("vandor " + praefix + ende2), 0) << ende2;
        EXPECT_EQ(ProzesseMit("--bind " + praefix + ende2), 0) << ende2;
    }
    Entfernen(o);
}
