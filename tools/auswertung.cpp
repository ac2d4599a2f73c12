// vandor-auswertung: the one reader of the games. It reads the summaries
// vandor-sim writes (JSON, with QJsonDocument) and Vandor's diagnostic lines,
// computes every figure, and writes what the scripts in tools/ print.
//
//   vandor-auswertung seed OUT SEED FRAMES NAME=ROLE:SUMMARY[:LOG] ...
//       One seed's games, one per player, into one file OUT. ROLE is
//       "autopilot" (vandor played over UDP; LOG is its output, for the
//       heading calibrations) or "baseline" (a built-in player of the
//       simulator). Every summary must count FRAMES frames.
//   vandor-auswertung merge DIR [--realtime SUMMARY] SEEDFILE...
//       The seed files (from any number of machines) together: DIR/results.json,
//       DIR/report.md and the charts DIR/*.png; with --realtime also the
//       reaction times of a real-time game, and with DIR/network.json (from
//       network) the round-trip sweep. Prints the short report.
//   vandor-auswertung network DIR SEEDFILE...
//       The round-trip sweep: seed files of games across a network (each
//       player's summary names its delay and jitter) into DIR/network.json
//       and the charts DIR/network-*.png. Prints the sweep's short table.
//   vandor-auswertung game SUMMARY [LOG]
//       The figures of one game, one "name: value" line each.
//   vandor-auswertung table SUMMARY[:LOG]...
//       A table of games, one row each, and a row of them all.
//   vandor-auswertung play SUMMARY LOG
//       make play's short summary.
//   vandor-auswertung docs DIR FILE...
//       The report's parts into the docs (make evaluation-docs).
//
// Figures of one game (all games of one run of FRAMES frames together):
// - score: the points of every game of the run added up (the scores list of
//   the summary, the game still running at the end included);
// - points per life: that score divided by the lives lost, at least 1 (a run
//   without a lost life counts as one life);
// - hit rate: shot hits / shots fired, none when no shot was fired;
// - share of the bound: score / the bound of the seed for its frames
//   (sim/schranke.h: the most the game's rules let a player earn);
// - where the frames went (the simulator's counts): waves begun and cleared,
//   frames per cleared wave, a hit shot's mean flight, turn frames per shot,
//   frames with fire ready but unused (no target, turning, other), saucers
//   that came and how each ended, lives lost by cause.
// Spread: the first and third quartile (linear between neighbours).
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QScatterSeries>
#include <QTextStream>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sim/schranke.h"

namespace {

// A sixtieth of a second in microseconds, about 16667. ReaktionsHistogramm draws it as the dashed
// line on its time axis, which is in microseconds too.
constexpr double FRAME_PERIODE_US = 1e6 / 60.0;  // 16.7 ms
// In pixels: BildSpeichern gives the view this size before it grabs it, so the charts come out
// equally large.
constexpr int BILD_BREITE = 900, BILD_HOEHE = 520;
// The seeds the strong decisions were tuned on. A report on any of them says
// so: its figures flatter the strong decisions.
constexpr long long ABSTIMMUNG_ERSTER = 1, ABSTIMMUNG_LETZTER = 20;
// The simulator's reaction histogram has a bucket per microsecond up to
// this; its last bucket holds every time from there on.
constexpr long long HISTOGRAMM_GRENZE_US = 20000;
// Vandor's diagnostic lines that the figures count.
constexpr const char* KALIBRIERUNG_ZEILE = "Kalibrierung Winkel:";
constexpr const char* LATENZ_ZEILE = "Latenz";
// Matched at the start of a line, with its trailing space. Its 11 characters are the offset at
// which ProtokollLesen cuts out the strategy's name, so a change here needs the same change there.
constexpr const char* STRATEGIE_ZEILE = "Strategie: ";

const char* const HILFE =
    "Usage: vandor-auswertung seed OUT SEED FRAMES NAME=ROLE:SUMMARY[:LOG] ...\n"
    "       vandor-auswertung merge DIR [--realtime SUMMARY] SEEDFILE...\n"
    "       vandor-auswertung network DIR SEEDFILE...\n"
    "       vandor-auswertung game SUMMARY [LOG]\n"
    "       vandor-auswertung table SUMMARY[:LOG]...\n"
    "       vandor-auswertung play SUMMARY LOG\n"
    "       vandor-auswertung docs DIR FILE...\n"
    "       vandor-auswertung charts\n"
    "\n"
    "How well Vandor plays, from the summaries vandor-sim writes and vandor's\n"
    "diagnostic lines (LOG: its output). The scripts in tools/ print what it gives.\n"
    "\n"
    "  seed    one seed's games, one per player, into the file OUT; ROLE is\n"
    "          autopilot (LOG: vandor's output) or baseline (a built-in player\n"
    "          of vandor-sim); every summary must count FRAMES frames\n"
    "  merge   the seed files together: DIR/results.json, DIR/report.md and the\n"
    "          charts DIR/*.png, with DIR/network.json's sweep if there;\n"
    "          --realtime SUMMARY adds the reaction times of a real-time game;\n"
    "          prints the short report\n"
    "  network the round-trip sweep's seed files (games with vandor-sim --delay\n"
    "          and --jitter) together: DIR/network.json and the charts\n"
    "          DIR/network-*.png; prints the sweep's short table\n"
    "  game    the figures of one game, one \"name: value\" line each\n"
    "  table   a Markdown table of games, one row each, and a row of them all\n"
    "  play    make play's short summary of a game\n"
    "  docs    puts the parts of DIR's report (merge writes them as\n"
    "          DIR/report-NAME.md) into the FILEs, between the lines\n"
    "          <!-- evaluation NAME --> and <!-- evaluation end -->\n"
    "  charts  the names of the charts, one a line\n"
    "  -h, --help  show this text\n";

// A failure while working: the message and status 1.
[[noreturn]] void Fehler(const QString& text) {
    // The process ends here, so callers need no way back and may use the value they checked right
    // after the call. std::exit does not destroy local objects: a QApplication in a caller's frame
    // is left as it is.
    std::fprintf(stderr, "vandor-auswertung: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
}

// A wrong command line: the message, the hint and status 2.
[[noreturn]] void FalscherAufruf(const QString& text) {
    // A script can tell a wrong call (2) from a failure while working (1) by the status alone.
    std::fprintf(stderr, "vandor-auswertung: %s\nTry 'vandor-auswertung --help'.\n", text.toLocal8Bit().constData());
    std::exit(2);
}

QJsonObject JsonLesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) Fehler("cannot read " + pfad);
    QJsonParseError e;
    // fromJson gives a null document on a syntax error. A document whose top level is an array is
    // not null, hence the second test for an object below.
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &e);
    if (d.isNull() || !d.isObject()) Fehler(pfad + ": not a JSON object (" + e.errorString() + ")");
    return d.object();
}

// Callers hand over the finished content, because opening with Truncate already empties an
// existing file.
void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    // A short write, for instance on a full disk, counts as a failure just like a file that cannot
    // be opened.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
        Fehler("cannot write " + pfad);
}

// UTF-8 whatever the locale, since the texts hold characters such as "–", "×" and "µ". The error
// messages on stderr use the local encoding instead.
void Drucken(const QString& text) { std::fputs(text.toUtf8().constData(), stdout); }

// ---- Vandor's diagnostic lines ----

struct Protokoll {
    // zeilen counts every line of the log, including those that match none of the prefixes; the
    // other two count lines by their prefix.
    int zeilen = 0, kalibrierungen = 0, latenz = 0;
    QString strategie;  // from its start-up line; empty when there is none
};

// Reads the log line by line as bytes and compares prefixes at the very start of a line, so a
// prefix further inside a line does not count. With several strategy lines the last one wins.
Protokoll ProtokollLesen(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) Fehler("cannot read " + log);
    Protokoll p;
    while (!f.atEnd()) {
        const QByteArray z = f.readLine();
        ++p.zeilen;
        if (z.startsWith(KALIBRIERUNG_ZEILE)) ++p.kalibrierungen;
        if (z.startsWith(LATENZ_ZEILE)) ++p.latenz;
        // readLine keeps the line end, which trimmed removes. "Strategie: strong\n" becomes
        // "strong".
        if (z.startsWith(STRATEGIE_ZEILE)) p.strategie = QString::fromUtf8(z.mid(11)).trimmed();
    }
    return p;
}

// ---- Numbers as text ----

QString Zahl(double v, bool prozent = false) {
    // The value is a fraction here: 0.256 becomes "25.6 %".
    if (prozent) return QString::number(100.0 * v, 'f', 1) + " %";
    // Whole numbers are written without decimals and with English thousands separators: 12345
    // becomes "12,345". The rest keep about three significant digits: 123.4 gives "123", 12.34
    // gives "12.3" and 1.234 gives "1.23".
    if (v == std::round(v)) return QLocale(QLocale::English).toString(std::llround(v));
    if (std::fabs(v) >= 100) return QLocale(QLocale::English).toString(std::lround(v));
    return QString::number(v, 'f', std::fabs(v) >= 10 ? 1 : 2);
}

// One decimal below ten, none from ten on: 2.34 becomes "2.3×" and 12.6 becomes "13×".
QString Mal(double v) { return QString::number(v, 'f', v >= 10 ? 0 : 1) + "×"; }

// "3 lives", "1 life": a count with its noun.
QString Anzahl(double n, const QString& eins, const QString& mehr) { return Zahl(n) + " " + (n == 1 ? eins : mehr); }

// A reaction time: µs below a millisecond, ms above; in the histogram's last
// bucket only that it is over the bucket's start.
QString Zeit(long long us, long long grenze) {
    // `grenze` is the start of the open last bucket, where the true time is unknown: with 20000 a
    // value of 20000 becomes "over 20 ms". For an exact maximum the callers pass 1LL << 62, which
    // no real time reaches, so this branch stays out of the way.
    if (us >= grenze) return "over " + Zahl(static_cast<double>(grenze) / 1000.0) + " ms";
    // 1500 becomes "1.5 ms" and 12345 becomes "12 ms"; below 1000 the microseconds are written as
    // they are.
    if (us >= 1000) return QString::number(static_cast<double>(us) / 1000.0, 'f', us >= 10000 ? 0 : 1) + " ms";
    return Zahl(static_cast<double>(us)) + " µs";
}

// Lines longer than `breite` broken at spaces for a terminal, never between
// a number and its " %"; what follows a break is indented by four spaces.
QString Umbrechen(const QString& text, int breite = 78) {
    QString aus;
    for (const QString& zeile : text.split('\n')) {
        QString rest = zeile;
        while (rest.size() > breite) {
            qsizetype bruch = rest.lastIndexOf(' ', breite);
            while (bruch > 4 && rest.mid(bruch + 1, 1) == "%") bruch = rest.lastIndexOf(' ', bruch - 1);
            if (bruch <= 4) bruch = rest.indexOf(' ', breite);
            if (bruch < 0) break;
            aus += rest.left(bruch) + "\n";
            rest = "    " + rest.mid(bruch + 1);
        }
        aus += rest + "\n";
    }
    aus.chop(1);
    return aus;
}

// 3600 frames are a minute at 60 frames per second: 36000 frames give "10", 5000 give "1.39"
// (three significant digits).
QString Minuten(long long frames) { return QString::number(static_cast<double>(frames) / 3600.0, 'g', 3); }

// ---- One game ----

// Percentiles of the reaction times from the summary's histogram
// ([microseconds, count] pairs, ascending).
std::optional<double> HistogrammQuantil(const QJsonArray& h, double q) {
    long long n = 0;
    for (const auto& v : h) n += v.toArray()[1].toInteger();
    // No answer was counted, so there is no percentile; this also keeps h.last() below away from
    // an empty array.
    if (n == 0) return std::nullopt;
    const double ziel = q * static_cast<double>(n);
    long long summe = 0;
    for (const auto& v : h) {
        summe += v.toArray()[1].toInteger();
        if (static_cast<double>(summe) >= ziel) return v.toArray()[0].toDouble();
    }
    // The running count ends at the total, which no q up to 1 exceeds; the last bucket is the
    // answer should the loop ever run through.
    return h.last().toArray()[0].toDouble();
}

// The reaction times: percentiles, maximum, and from where on the histogram
// holds no more than "over" (histogram_last_us).
QJsonObject Reaktion(const QJsonObject& summary) {
    const QJsonArray h = summary["reaction_histogram_us"].toArray();
    QJsonObject r;
    // An empty object stands for "no histogram in the summary". Kennzahlen writes it as null, and
    // the printing commands then leave the reaction times out.
    if (h.isEmpty()) return r;
    r["count"] = summary["reaction_us"].toObject()["count"];
    for (const auto& [name, q] : {std::pair{"p50", 0.5}, {"p90", 0.9}, {"p99", 0.99}, {"p999", 0.999}})
        r[name] = *HistogrammQuantil(h, q);
    r["max"] = summary["reaction_us"].toObject()["max"];
    // Stored next to the percentiles so that a reader of the JSON can recognise the open last
    // bucket; ReaktionText reads it back as the limit for Zeit.
    r["histogram_last_us"] = HISTOGRAMM_GRENZE_US;
    r["late_answers"] = summary["late_answers"];
    return r;
}

// The bound of a seed's run as the seed file keeps it.
QJsonObject SchrankeJson(std::uint64_t seed, long long frames) {
    const sim::Schranke b = sim::SchrankeDesSeeds(seed, frames);
    QJsonObject o;
    o["points"] = static_cast<double>(b.punkte);
    o["asteroid_points"] = static_cast<double>(b.asteroidenPunkte);
    o["saucer_points"] = static_cast<double>(b.ufoPunkte);
    o["waves_begun"] = b.wellenBegonnen;
    o["waves_cleared"] = b.wellenGeraeumt;
    o["frames_per_wave"] =
        b.wellenGeraeumt > 0 ? static_cast<double>(b.wellenFrames) / b.wellenGeraeumt : QJsonValue(QJsonValue::Null);
    o["saucers"] = b.ufos;
    o["first_saucer_pause"] = sim::ErsteUfoPause(seed);
    o["points_shortest_timer"] = static_cast<double>(sim::HoechsteSchranke(seed, frames).punkte);
    return o;
}

// A quotient, or null where the divisor is 0.
QJsonValue Quotient(double zaehler, double nenner) {
    return nenner > 0 ? QJsonValue(zaehler / nenner) : QJsonValue(QJsonValue::Null);
}

// Where the frames went, from the simulator's counts; nothing from a summary
// written before the simulator counted them.
void WohinDieFrames(const QJsonObject& s, QJsonObject& k) {
    if (!s.contains("waves")) return;
    const QJsonObject w = s["waves"].toObject(), f = s["fire_ready_unused"].toObject(), u = s["saucers"].toObject(),
                      l = s["lives_lost_by"].toObject();
    k["waves_begun"] = w["begun"];
    k["waves_cleared"] = w["cleared"];
    k["frames_per_wave"] = Quotient(w["frames_to_clear"].toDouble(), w["cleared"].toDouble());
    k["shot_flight"] = Quotient(s["shot_flight_frames"].toDouble(), s["shot_hits"].toDouble());
    k["turn_frames_per_shot"] = Quotient(s["turn_frames"].toDouble(), s["shots_fired"].toDouble());
    k["fire_unused"] = f["total"];
    k["fire_unused_turning"] = f["turning"];
    k["fire_unused_no_target"] = f["no_target"];
    k["fire_unused_other"] = f["other"];
    k["saucers_spawned"] = u["spawned"];
    k["saucers_lost_to_asteroids"] = u["lost_to_asteroids"];
    k["saucers_left"] = u["left"];
    k["saucer_frames_to_destroy"] = Quotient(u["frames_to_destroy"].toDouble(), u["destroyed_by_ship"].toDouble());
    k["lives_lost_asteroid"] = l["asteroid"];
    k["lives_lost_saucer"] = l["saucer"];
    k["lives_lost_saucer_shot"] = l["saucer_shot"];
    k["lives_lost_hyperspace"] = l["hyperspace"];
}

// The figures of one game from its summary (and vandor's lines, for an
// autopilot); with the points of the seed's bound, its share of them.
QJsonObject Kennzahlen(const QJsonObject& s, const QString& name, const QString& rolle,
                       const std::optional<Protokoll>& log, std::optional<double> schranke = std::nullopt) {
    QJsonObject k;
    k["player"] = name;
    k["role"] = rolle;
    long long punkte = 0;
    for (const auto& v : s["scores"].toArray()) punkte += v.toInteger();
    const long long leben = s["lives_lost"].toInteger();
    const long long schuesse = s["shots_fired"].toInteger(), treffer = s["shot_hits"].toInteger();
    k["seed"] = s["seed"];
    k["frames"] = s["frames"];
    k["scores"] = s["scores"];
    k["games"] = s["games"];
    k["score"] = punkte;
    k["lives_lost"] = leben;
    k["points_per_life"] = static_cast<double>(punkte) / static_cast<double>(std::max(1LL, leben));
    k["shots"] = schuesse;
    k["hits"] = treffer;
    k["hit_rate"] = schuesse > 0 ? QJsonValue(static_cast<double>(treffer) / static_cast<double>(schuesse))
                                 : QJsonValue(QJsonValue::Null);
    k["asteroids_destroyed"] = s["asteroids_destroyed"].toObject()["total"];
    k["saucers_destroyed"] = s["saucers_destroyed"].toObject()["total"];
    k["hyperspace_jumps"] = s["hyperspace_jumps"];
    k["thrust_frames"] = s["key_frames"].toObject()["thrust"].toInteger();
    k["delay"] = s["delay"].toInteger();    // frames of round trip the keys went through (0: none)
    k["jitter"] = s["jitter"].toInteger();  // and the frames it varied by
    k["calibrations"] = log ? QJsonValue(log->kalibrierungen) : QJsonValue(QJsonValue::Null);
    const QJsonObject r = Reaktion(s);
    k["reaction_us"] = r.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r);
    if (schranke) k["bound_share"] = Quotient(static_cast<double>(punkte), *schranke);
    WohinDieFrames(s, k);
    return k;
}

int SeedBefehl(const QStringList& a) {
    if (a.size() < 4) FalscherAufruf("seed needs OUT SEED FRAMES and at least one NAME=ROLE:SUMMARY[:LOG]");
    // Digits only: a sign or a space is no part of a count.
    auto ziffern = [](const QString& t) {
        return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    };
    bool ok1 = false, ok2 = false;
    const qulonglong seed = a[1].toULongLong(&ok1);
    const long long frames = a[2].toLongLong(&ok2);
    if (!ok1 || !ziffern(a[1]))
        FalscherAufruf("invalid value for SEED: '" + a[1] + "' (allowed: 0 to 18446744073709551615)");
    if (!ok2 || !ziffern(a[2]) || frames < 1)
        FalscherAufruf("invalid value for FRAMES: '" + a[2] + "' (allowed: 1 to 9223372036854775807)");
    const QJsonObject schranke = SchrankeJson(seed, frames);
    QJsonArray spieler;
    for (int i = 3; i < a.size(); ++i) {
        const QString name = a[i].section('=', 0, 0);
        const QStringList teile = a[i].section('=', 1).split(':');
        if (name.isEmpty() || teile.size() < 2 || (teile[0] != "autopilot" && teile[0] != "baseline"))
            FalscherAufruf("invalid player: '" + a[i] +
                           "' (allowed: NAME=autopilot:SUMMARY:LOG or NAME=baseline:SUMMARY)");
        const QJsonObject s = JsonLesen(teile[1]);
        if (s["frames"].toInteger() != frames || s["seed"].toInteger() != static_cast<long long>(seed))
            Fehler(QStringLiteral("%1: the game of seed %2 did not run its %3 frames (%4 frames, seed %5)")
                       .arg(name)
                       .arg(seed)
                       .arg(frames)
                       .arg(s["frames"].toInteger())
                       .arg(s["seed"].toInteger()));
        std::optional<Protokoll> log;
        if (teile.size() >= 3) log = ProtokollLesen(teile[2]);
        spieler.append(Kennzahlen(s, name, teile[0], log, schranke["points"].toDouble()));
    }
    QJsonObject o;
    o["seed"] = static_cast<double>(seed);
    o["frames"] = frames;
    o["bound"] = schranke;
    o["players"] = spieler;
    Schreiben(a[0], QJsonDocument(o).toJson(QJsonDocument::Indented));
    return 0;
}

// ---- Distributions ----

struct Verteilung {
    // Exists only for at least one value: Verteilen returns an empty optional otherwise, so a
    // Verteilung with n = 0 is never handed out. n can differ between figures of one player, as
    // null figures are not collected.
    double median = 0, q1 = 0, q3 = 0, min = 0, max = 0;
    int n = 0;
};

// Takes a copy because it sorts; callers' lists keep their order by seed. The list must not be
// empty: size() - 1 is unsigned and would wrap around.
double Quantil(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    // The position counts from 0 to n - 1. For 10, 20, 40, 80 and q = 0.25 it is 0.75, so the
    // result is 10 + 0.75 * 10 = 17.5; the median lies at 1.5, which gives 20 + 0.5 * 20 = 30.
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto i = static_cast<std::size_t>(std::floor(pos));
    const double rest = pos - static_cast<double>(i);
    // Without a right neighbour, as with q = 1 or a single value, the value itself is the result.
    return i + 1 < v.size() ? v[i] + rest * (v[i + 1] - v[i]) : v[i];
}

std::optional<Verteilung> Verteilen(const std::vector<double>& v) {
    // Keeps Quantil's precondition and lets callers tell "no value" from a median of 0.
    if (v.empty()) return std::nullopt;
    Verteilung d;
    d.n = static_cast<int>(v.size());
    d.median = Quantil(v, 0.5);
    d.q1 = Quantil(v, 0.25);
    d.q3 = Quantil(v, 0.75);
    d.min = *std::min_element(v.begin(), v.end());
    d.max = *std::max_element(v.begin(), v.end());
    return d;
}

QJsonValue Json(const std::optional<Verteilung>& d) {
    // A figure without values is written as null, so the key is still there in results.json.
    if (!d) return QJsonValue(QJsonValue::Null);
    QJsonObject o;
    o["median"] = d->median;
    o["q1"] = d->q1;
    o["q3"] = d->q3;
    o["min"] = d->min;
    o["max"] = d->max;
    o["n"] = d->n;
    return o;
}

// The figures compared across players, in the order of the report's table,
// each with its definition under the table.
struct Kennzahl {
    // The same key in three places: the player's object from Kennzahlen, Spieler::werte and the
    // summary in results.json.
    const char* schluessel;
    // titel heads the column and starts the line of the definition below the table; prozent makes
    // Zahl write the fraction as a percentage.
    const char* titel;
    bool prozent;
    const char* definition;
};
const Kennzahl KENNZAHLEN[] = {
    {"score", "score", false,
     "the points of every game in the seed's run added up (a game that ended and the one still running)"},
    {"bound_share", "share of the bound", true,
     "score / the seed's bound, the most the game's rules let a player earn in the seed's frames (below the "
     "table)"},
    {"points_per_life", "points per life", false,
     "score divided by the lives lost; a seed without a lost life counts as one life lost, so its points per "
     "life are its score"},
    {"hit_rate", "hit rate", true, "shots that hit something / shots fired (– for a player that never fires)"},
    {"lives_lost", "lives lost", false,
     "ships lost: to an asteroid, a saucer or its shot, or on the return from hyperspace"},
    {"asteroids_destroyed", "asteroids", false, "asteroids destroyed, large, medium and small together"},
    {"saucers_destroyed", "saucers", false, "saucers (the flying enemies that shoot back) destroyed"},
    {"shots", "shots", false, "shots fired by the ship"},
    {"calibrations", "calibrations", false,
     "Vandor's heading calibrations (its lines \"Kalibrierung Winkel:\"): it fires a few shots to measure which "
     "way the ship points, at the start and whenever it may have lost count; – for the simulator's players"},
};

// Where the frames went: the simulator's counts, a row each in the report's
// table of them; `schranke` names the bound's figure beside it, if it has one.
struct Wohin {
    const char* schluessel;
    const char* titel;
    const char* schranke;
};
const Wohin WOHIN[] = {
    {"waves_begun", "waves begun", "waves_begun"},
    {"waves_cleared", "waves cleared (none of its asteroids left, whoever broke them)", "waves_cleared"},
    {"frames_per_wave", "frames to clear a wave (from its start to its last asteroid, cleared waves)",
     "frames_per_wave"},
    {"shot_flight", "frames a shot flew to its hit (1: a hit in the frame it was fired)", nullptr},
    {"turn_frames_per_shot", "turn frames per shot fired", nullptr},
    {"fire_unused",
     "frames with fire ready and unused: the ship there, a shot slot free, fire not held the frame "
     "before, and no shot went out",
     nullptr},
    {"fire_unused_turning", "… of them turning", nullptr},
    {"fire_unused_no_target", "… of them with nothing to shoot at (no asteroid, no saucer on the field)", nullptr},
    {"fire_unused_other", "… of them otherwise", nullptr},
    {"saucers_spawned", "saucers that came", "saucers"},
    {"saucers_destroyed", "… destroyed by the ship", "saucers"},
    {"saucers_lost_to_asteroids", "… broken on an asteroid", nullptr},
    {"saucers_left", "… that crossed the screen and left", nullptr},
    {"saucer_frames_to_destroy", "frames from a saucer's arrival to the ship's kill", nullptr},
    {"lives_lost_asteroid", "lives lost to an asteroid", nullptr},
    {"lives_lost_saucer", "lives lost to a saucer", nullptr},
    {"lives_lost_saucer_shot", "lives lost to a saucer's shot", nullptr},
    {"lives_lost_hyperspace", "lives lost on the return from hyperspace", nullptr},
};

// One player over all seed files of a merge. Its place in the vector of players matters: it
// decides the colour in the charts, the row in the tables and which autopilot is compared with
// which.
struct Spieler {
    QString name, rolle;
    // Holds numbers only; a seed with a null figure adds nothing. The lists can therefore differ
    // in length, and an index in one is not an index in another or in the list of seeds.
    std::map<QString, std::vector<double>> werte;         // figure -> one value per seed
    std::vector<std::pair<double, double>> punkteJeSeed;  // seed, score
};

std::optional<Verteilung> VerteilungVon(const Spieler& s, const char* schluessel) {
    const auto it = s.werte.find(schluessel);
    // A figure that was null in each seed has no entry at all, for instance the hit rate of a
    // player that never fires.
    return it == s.werte.end() ? std::nullopt : Verteilen(it->second);
}

double Summe(const Spieler& s, const char* schluessel) {
    const auto it = s.werte.find(schluessel);
    double summe = 0;
    if (it != s.werte.end())
        for (const double v : it->second) summe += v;
    return summe;
}

// ---- Charts ----

QColor Farbe(int i) {
    static const QColor farben[] = {QColor("#1f77b4"), QColor("#d62728"), QColor("#7f7f7f"),
                                    QColor("#2ca02c"), QColor("#9467bd"), QColor("#ff7f0e")};
    // Chosen by the player's index and repeated after six players. The callers pass the index in
    // their full list, so a player left out of one chart does not shift the colours of the others.
    return farben[i % 6];
}

void BildSpeichern(QChart* chart, const QString& pfad) {
    // The picture is grabbed right after the view is set up; an animation would be caught at its
    // beginning.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The view owns the chart and deletes it with everything added to it when this function
    // returns, so callers must not touch the chart afterwards. It is a widget and needs the
    // QApplication that MergeBefehl and NetzBefehl create first.
    QChartView view(chart);  // takes the chart
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(BILD_BREITE, BILD_HOEHE);
    if (!view.grab().save(pfad, "PNG")) Fehler("cannot write " + pfad);
}

// A value axis for values from `tiefst` to `hoechst` (all above 0 when
// `log`), with room above the highest: logarithmic (powers of ten, one
// at least within) where the values span an order of magnitude or more,
// otherwise from 0.
QAbstractAxis* Wertachse(double tiefst, double hoechst, bool log, const QString& titel) {
    // The axis has no owner yet; the caller hands it to its chart with addAxis.
    QAbstractAxis* achse = nullptr;
    if (log) {
        auto* l = new QLogValueAxis;
        l->setBase(10);
        // Below the lowest value the largest of 1, 2 and 5 times a power of
        // ten that leaves some room; above the highest, room for the marks.
        const double zehner = std::pow(10.0, std::floor(std::log10(tiefst / 1.3)));
        double unten = zehner;
        for (const double f : {2.0, 5.0})
            if (f * zehner <= tiefst / 1.3) unten = f * zehner;
        l->setRange(unten, hoechst * 2.5);
        l->setLabelFormat("%.0f");  // whole numbers: 1, 10, 100, ...
        l->setMinorTickCount(8);
        achse = l;
    } else {
        auto* v = new QValueAxis;
        // When no value is above 0 the range is 0 to 1, as a range from 0 to 0 would have no
        // extent.
        v->setRange(0, hoechst > 0 ? hoechst * 1.15 : 1);
        // Rounds the range and the tick distance to even steps; it works on the range just set, so
        // it has to follow setRange.
        v->applyNiceNumbers();
        v->setLabelFormat("%d");
        achse = v;
    }
    achse->setTitleText(titel);
    return achse;
}

// Whether values from tiefst to hoechst need a logarithmic axis.
bool LogNoetig(double tiefst, double hoechst) { return tiefst > 0 && hoechst / tiefst >= 10; }

// The score of each seed, a dot per player and seed, on a logarithmic axis
// when the players lie orders of magnitude apart; with `schranken` (seed,
// points) also each seed's bound, as a line through the seeds.
void PunkteJeSeed(const std::vector<Spieler>& spieler, const std::vector<double>& seeds, long long frames,
                  const QString& pfad, const std::vector<std::pair<double, double>>* schranken) {
    auto* chart = new QChart;
    double tiefst = 0, hoechst = 0;
    bool erster = true;
    auto nehmen = [&](double p) {
        tiefst = erster ? p : std::min(tiefst, p);
        hoechst = erster ? p : std::max(hoechst, p);
        erster = false;
    };
    for (const Spieler& s : spieler)
        for (const auto& [seed, p] : s.punkteJeSeed) nehmen(p);
    if (schranken)
        for (const auto& [seed, p] : *schranken) nehmen(p);
    const bool log = LogNoetig(tiefst, hoechst);
    const QString was = schranken ? QStringLiteral(
                                        "Score and bound per seed: the points of all games in %1 frames "
                                        "(%2 minutes of game time) beside the most the rules allow")
                                  : QStringLiteral(
                                        "Score per seed: the points of all games in %1 frames (%2 minutes "
                                        "of game time)");
    chart->setTitle(was.arg(frames).arg(Minuten(frames)) +
                    (log ? QStringLiteral("<br><small>logarithmic scale: each step up is ten times as "
                                          "many points; a seed with 0 points is left out</small>")
                         : QString()));
    QAbstractAxis* x = nullptr;
    if (seeds.size() <= 40) {
        // A label at every seed played, and nowhere else.
        auto* k = new QCategoryAxis;
        k->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (const double s : seeds) k->append(QString::number(static_cast<qulonglong>(s)), s);
        k->setRange(seeds.front() - 0.5, seeds.back() + 0.5);
        x = k;
    } else {
        auto* v = new QValueAxis;
        v->setLabelFormat("%d");
        v->setRange(seeds.front() - 1, seeds.back() + 1);
        x = v;
    }
    x->setTitleText("seed");
    QAbstractAxis* y = Wertachse(std::max(1.0, tiefst), hoechst, log, "points");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        auto* reihe = new QScatterSeries;
        reihe->setName(spieler[i].name);
        reihe->setMarkerSize(seeds.size() <= 40 ? 9 : 5);
        reihe->setColor(Farbe(static_cast<int>(i)));
        reihe->setBorderColor(Farbe(static_cast<int>(i)));
        for (const auto& [s, p] : spieler[i].punkteJeSeed)
            if (!log || p > 0) reihe->append(s, p);
        chart->addSeries(reihe);
        reihe->attachAxis(x);
        reihe->attachAxis(y);
    }
    if (schranken && !schranken->empty()) {
        auto* linie = new QLineSeries;
        linie->setName("bound");
        linie->setPen(QPen(QColor("#000000"), 2, Qt::DashLine));
        linie->setPointsVisible(true);
        for (const auto& [s, p] : *schranken) linie->append(s, p);
        chart->addSeries(linie);
        linie->attachAxis(x);
        linie->attachAxis(y);
    }
    BildSpeichern(chart, pfad);
}

// A box per player over the seeds. The title's second line explains the
// box; `logAchse` puts the values on a logarithmic axis (powers of ten), so
// that players a hundred times apart can all be read. A value below 1 has no
// place on it and is drawn at 1 (the caption then says so).
void Kasten(const std::vector<Spieler>& spieler, const char* schluessel, const QString& titel, const QString& achse,
            double faktor, const QString& erklaerung, bool logAchse, const QString& pfad) {
    auto* chart = new QChart;
    auto* reihe = new QBoxPlotSeries;
    // The legend is switched off further down, so the explanation a reader sees is the one in the
    // title.
    reihe->setName(QStringLiteral("median, quartiles, min and max over the seeds"));
    double hoechst = 0, tiefst = 0;
    bool ersterWert = true, unterEins = false;
    QStringList namen;
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        const std::optional<Verteilung> v = VerteilungVon(spieler[i], schluessel);
        // A player without this figure gets neither box nor name. `i` still counts it, so the
        // players after it keep their colours.
        if (!v) continue;
        const Verteilung& d = *v;
        // Brings a value onto the axis: scaled by `faktor` (100 turns a fraction into per cent),
        // then raised to 1 on a logarithmic axis. As a side effect it notes in unterEins that it
        // did so, for the caption.
        auto wert = [&](double w) {
            w *= faktor;
            if (logAchse && w < 1.0) {
                unterEins = true;
                w = 1.0;
            }
            return w;
        };
        // QBoxSet wants its five values in exactly this order: lowest, first quartile, median,
        // third quartile, highest.
        auto* box = new QBoxSet(wert(d.min), wert(d.q1), wert(d.median), wert(d.q3), wert(d.max), spieler[i].name);
        box->setBrush(Farbe(static_cast<int>(i)).lighter(150));
        box->setPen(QPen(Farbe(static_cast<int>(i)), 2));
        reihe->append(box);
        // Collected in step with the boxes, because the category axis assigns names to boxes by
        // position.
        namen << spieler[i].name;
        // The bounds are taken from the scaled values, the same ones that are drawn, so the axis
        // fits them.
        hoechst = std::max(hoechst, wert(d.max));
        tiefst = ersterWert ? wert(d.min) : std::min(tiefst, wert(d.min));
        ersterWert = false;
    }
    // Can be set only after the loop: unterEins is known once each value has gone through wert.
    chart->setTitle(titel + "<br><small>" + erklaerung +
                    (unterEins ? QStringLiteral("<br>Values below 1 are drawn at 1.") : QString()) + "</small>");
    chart->addSeries(reihe);
    auto* x = new QBarCategoryAxis;
    x->append(namen);
    x->setTitleText("player");
    QAbstractAxis* y = Wertachse(std::max(1.0, tiefst), std::max(hoechst, 1.0), logAchse, achse);
    // Without logAchse, Wertachse has made a QValueAxis, so the cast holds. `faktor` is the value
    // of a full 1.0, which caps the axis: a highest hit rate of 95 % would reach 109 with its
    // margin and stops at 100. The lower limit of 1 keeps a range when all values are 0.
    if (!logAchse) static_cast<QValueAxis*>(y)->setRange(0, std::max(1.0, std::min(faktor, hoechst * 1.15)));
    // The range was set anew, so the ticks have to be rounded again.
    if (!logAchse) static_cast<QValueAxis*>(y)->applyNiceNumbers();
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    reihe->attachAxis(x);
    reihe->attachAxis(y);
    chart->legend()->setVisible(false);
    BildSpeichern(chart, pfad);
}

// Histogram of the reaction times of the real-time game on a logarithmic
// time axis (ten bins per decade), the frame period marked.
void ReaktionsHistogramm(const QJsonObject& s, const QString& pfad) {
    const QJsonArray h = s["reaction_histogram_us"].toArray();
    constexpr double UNTEN = 1.0, OBEN = 1e5;  // microseconds
    constexpr int JE_DEKADE = 10;
    // Five decades from 1 µs to 100000 µs with ten bins each: 50 bins.
    const int faecher = 5 * JE_DEKADE;
    std::vector<double> anzahl(faecher, 0.0);
    for (const auto& v : h) {
        // A time of 0 has no logarithm and goes into the first bin.
        const double us = std::max(UNTEN, v.toArray()[0].toDouble());
        // 150 µs: log10 is 2.176, times ten 21.76, so bin 21, which spans about 126 to 158 µs. The
        // histogram's open last bucket at 20000 µs falls into bin 43, about 19950 to 25120 µs. The
        // clamp puts anything beyond the axis into the outermost bin.
        const int i = std::clamp(static_cast<int>(std::floor(std::log10(us / UNTEN) * JE_DEKADE)), 0, faecher - 1);
        anzahl[i] += v.toArray()[1].toDouble();
    }
    auto* treppe = new QLineSeries;
    treppe->setName("frames");
    // Starts at 1 so that the vertical axis has an extent even when each bin is empty.
    double hoechst = 1;
    for (int i = 0; i < faecher; ++i) {
        const double a = UNTEN * std::pow(10.0, static_cast<double>(i) / JE_DEKADE);
        const double b = UNTEN * std::pow(10.0, static_cast<double>(i + 1) / JE_DEKADE);
        // Two points at the same height per bin, at its left and right edge, make the line a
        // staircase instead of a slope from bin to bin.
        treppe->append(a, anzahl[i]);
        treppe->append(b, anzahl[i]);
        hoechst = std::max(hoechst, anzahl[i]);
    }
    // The lower edge of the filled area, at 0 along the whole axis.
    auto* basis = new QLineSeries;
    basis->append(UNTEN, 0);
    basis->append(OBEN, 0);
    auto* flaeche = new QAreaSeries(treppe, basis);
    // The area series does not take its two lines; the chart deletes the
    // area series, and the area series its lines.
    treppe->setParent(flaeche);
    basis->setParent(flaeche);
    flaeche->setName("frames per bin (10 bins per decade; the bin at 20 ms holds every time from 20 ms on)");
    flaeche->setColor(Farbe(0).lighter(140));
    flaeche->setBorderColor(Farbe(0));
    auto* periode = new QLineSeries;
    periode->setName("frame period 16.7 ms");
    // Two points above each other make a vertical line; it rises slightly above the tallest bin
    // and stays within the axis, which has 15 % of room.
    periode->append(FRAME_PERIODE_US, 0);
    periode->append(FRAME_PERIODE_US, hoechst * 1.05);
    periode->setPen(QPen(QColor("#d62728"), 2, Qt::DashLine));

    auto* chart = new QChart;
    // Computed from the same summary as the bins, so title and curve cannot come from different
    // games.
    const QJsonObject r = Reaktion(s);
    chart->setTitle(QStringLiteral("Reaction time in a real-time game of %1 frames: median %2, 99th percentile "
                                   "%3;<br>%4 late frames (sent before the key packet answering the frame before "
                                   "had come)")
                        .arg(s["frames"].toInteger())
                        .arg(Zeit(r["p50"].toInteger(), HISTOGRAMM_GRENZE_US))
                        .arg(Zeit(r["p99"].toInteger(), HISTOGRAMM_GRENZE_US))
                        .arg(s["late_answers"].toInteger()));
    chart->addSeries(flaeche);
    chart->addSeries(periode);
    auto* x = new QLogValueAxis;
    x->setBase(10);
    x->setRange(UNTEN, OBEN);
    x->setLabelFormat("%g");
    x->setTitleText("µs from sending a frame to the key packet that answers it");
    x->setMinorTickCount(8);
    auto* y = new QValueAxis;
    y->setRange(0, hoechst * 1.15);
    y->applyNiceNumbers();
    y->setLabelFormat("%d");
    y->setTitleText("frames");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The two have different types, and the list in the loop needs one common type, hence the
    // casts to the base class.
    for (QAbstractSeries* r2 : {static_cast<QAbstractSeries*>(flaeche), static_cast<QAbstractSeries*>(periode)}) {
        r2->attachAxis(x);
        r2->attachAxis(y);
    }
    BildSpeichern(chart, pfad);
}

// The charts of the evaluation, one line each: the file (NAME.png in the
// output folder; `make evaluation-docs` copies it to
// docs/evaluation-NAME.png), its name in the report, and what it is drawn
// from: the seed files (merge), the real-time game (merge --realtime) or the
// round-trip sweep (network). The report, the drawing and the copy follow
// this list; `vandor-auswertung charts` prints its names.
enum class Grundlage { Seeds, Echtzeit, Netz };
struct Diagramm {
    const char* name;
    const char* titel;
    Grundlage grundlage;
};
constexpr Diagramm DIAGRAMME[] = {
    {"score-per-seed", "Score per seed", Grundlage::Seeds},
    {"score-and-bound", "Score and bound per seed", Grundlage::Seeds},
    {"points-per-life", "Points per life", Grundlage::Seeds},
    {"hit-rate", "Hit rate", Grundlage::Seeds},
    {"reaction-times", "Reaction times", Grundlage::Echtzeit},
    {"network-score", "Score against the round trip", Grundlage::Netz},
    {"network-points-per-life", "Points per life against the round trip", Grundlage::Netz},
};

// Draws every chart of `grundlage` into ziel/NAME.png with its drawing in
// `zeichnen`; a chart of the list without one is a fault of this program.
void DiagrammeZeichnen(Grundlage grundlage, const std::map<QString, std::function<void(const QString&)>>& zeichnen,
                       const QString& ziel) {
    for (const Diagramm& d : DIAGRAMME) {
        if (d.grundlage != grundlage) continue;
        const auto it = zeichnen.find(QString(d.name));
        if (it == zeichnen.end()) Fehler(QStringLiteral("no drawing for the chart ") + d.name);
        // The drawing gets the full path and saves the file itself; a failure there ends the
        // program, with the charts before it already written.
        it->second(ziel + "/" + d.name + ".png");
    }
}

// The report's links to the charts of `grundlage`.
void DiagrammeVerweisen(Grundlage grundlage, QTextStream& t) {
    // These links are relative, so the pictures have to lie beside report.md. The order is that of
    // the list.
    for (const Diagramm& d : DIAGRAMME)
        if (d.grundlage == grundlage) t << "\n![" << d.titel << "](" << d.name << ".png)\n";
}

// ---- The round-trip sweep: its figures, table and charts ----

// A round trip of the sweep: D frames, varied by up to J more per packet.
using Umlauf = std::pair<int, int>;  // delay, jitter

QString UmlaufText(const Umlauf& u) {
    // {3, 0} gives "3" and {3, 1} gives "3 to 4 (jitter 1)".
    if (u.second == 0) return QString::number(u.first);
    return QStringLiteral("%1 to %2 (jitter %3)").arg(u.first).arg(u.first + u.second).arg(u.second);
}

// One autopilot's games at one round trip.
struct NetzPunkt {
    // One entry per game in each list, added together in NetzBefehl; an object is created only
    // when a game is about to be added, so the lists are never empty and Quantil may take them.
    std::vector<double> punkte, jeLeben, leben, sprunge;
    // Sums over all games, not one value per game: the hit rate of the sweep is total hits over
    // total shots, so a game with many shots weighs more.
    long long schuesse = 0, treffer = 0;
};

using NetzSpieler = std::vector<std::pair<QString, std::map<Umlauf, NetzPunkt>>>;

// A chart of one figure's median against the round trip, one line per
// autopilot through its steady round trips, the jittery ones as marks of
// their own at their mean round trip; x labels only where games were played.
void NetzBild(const NetzSpieler& spieler, std::vector<double> NetzPunkt::*werte, const QString& titel,
              const QString& achse, const QString& pfad) {
    auto* chart = new QChart;
    // Used as a sorted set of delays; the category axis needs its labels in ascending order.
    std::map<int, bool> gemessen;
    double tiefst = 0, hoechst = 0, rechts = 0;
    bool erster = true;
    for (const auto& s : spieler)
        for (const auto& [u, punkt] : s.second) {
            // `werte` points to a member of NetzPunkt and so chooses the figure: the same code
            // draws points and points per life.
            const double wert = Quantil(punkt.*werte, 0.5);
            tiefst = erster ? wert : std::min(tiefst, wert);
            hoechst = erster ? wert : std::max(hoechst, wert);
            erster = false;
            gemessen[u.first] = true;
            // A jittery point is drawn at its mean, delay plus half the jitter: 3 frames with a
            // jitter of 1 lie at 3.5. The right end of the axis has to include that.
            rechts = std::max(rechts, u.first + u.second / 2.0);
        }
    const bool log = LogNoetig(tiefst, hoechst);
    chart->setTitle(titel + (log ? QStringLiteral("<br><small>logarithmic scale: each step up is ten times as much; "
                                                  "marks off the lines: a jittery round trip, at its mean</small>")
                                 : QStringLiteral("<br><small>marks off the lines: a jittery round trip, at its "
                                                  "mean</small>")));
    auto* x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const auto& [d, _] : gemessen) x->append(QString::number(d), d);
    x->setRange(-0.5, rechts + 0.5);
    x->setTitleText("round trip, frames (16.7 ms each): a key packet acts this many frames after the frame it answers");
    QAbstractAxis* y = Wertachse(std::max(1.0, tiefst), hoechst, log, achse);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const QScatterSeries::MarkerShape formen[] = {
        QScatterSeries::MarkerShapeTriangle, QScatterSeries::MarkerShapeRectangle, QScatterSeries::MarkerShapeStar};
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        auto* linie = new QLineSeries;
        linie->setName(spieler[i].first);
        linie->setColor(Farbe(static_cast<int>(i)));
        linie->setPointsVisible(true);
        QPen stift(Farbe(static_cast<int>(i)));
        stift.setWidth(2);
        linie->setPen(stift);
        // One series of marks per jitter, so that each jitter gets a single entry in the legend
        // however many delays it was played at.
        std::map<int, QScatterSeries*> zitter;
        for (const auto& [u, punkt] : spieler[i].second) {
            const double wert = Quantil(punkt.*werte, 0.5);
            if (log && wert <= 0) continue;
            if (u.second == 0) {
                linie->append(u.first, wert);
                continue;
            }
            // The entry is created as a null pointer when this jitter is new; the reference lets
            // the assignment below fill the map itself.
            QScatterSeries*& z = zitter[u.second];
            if (z == nullptr) {
                z = new QScatterSeries;
                z->setName(spieler[i].first + QStringLiteral(", jitter %1").arg(u.second));
                // The new entry is already counted, so size() - 1 is 0 for the first jitter and
                // picks the triangle. The shapes repeat after three.
                z->setMarkerShape(formen[(zitter.size() - 1) % 3]);
                z->setMarkerSize(12);
                z->setColor(Farbe(static_cast<int>(i)).lighter(130));
                z->setBorderColor(Farbe(static_cast<int>(i)));
            }
            z->append(u.first + u.second / 2.0, wert);
        }
        chart->addSeries(linie);
        linie->attachAxis(x);
        linie->attachAxis(y);
        for (const auto& [_, z] : zitter) {
            chart->addSeries(z);
            z->attachAxis(x);
            z->attachAxis(y);
        }
    }
    // The legend shows the shape of each mark; without this, marks of different jitter could be
    // told apart there only by their names.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    BildSpeichern(chart, pfad);
}

// The sweep's figures (network.json) as tables: in Markdown for report.md,
// every column defined; or short, in fixed columns for a terminal.
QString NetzTabelle(const QJsonObject& netz, bool kurz) {
    const QJsonArray spieler = netz["players"].toArray();
    QStringList seeds;
    // The seeds stand in network.json as strings; toString on a number would give an empty text.
    for (const auto& s : netz["seeds"].toArray()) seeds << s.toString();
    // Collects the round trips of all players, so a round trip that just one of them played still
    // gets a row, with "–" for the others.
    std::map<Umlauf, bool> umlaeufe;
    for (const auto& s : spieler)
        for (const auto& p : s.toObject()["by_delay"].toArray())
            umlaeufe[{p.toObject()["delay"].toInt(), p.toObject()["jitter"].toInt()}] = true;
    // Empty when this player has no games at this round trip.
    auto finden = [&](const QJsonObject& s, const Umlauf& u) -> std::optional<QJsonObject> {
        for (const auto& p : s["by_delay"].toArray())
            if (p.toObject()["delay"].toInt() == u.first && p.toObject()["jitter"].toInt() == u.second)
                return p.toObject();
        return std::nullopt;
    };
    QString text;
    QTextStream t(&text);
    // A ratio column needs two players. It sets the second against the first in the order of the
    // file; a third would get its own columns but no ratio.
    const bool verhaeltnis = spieler.size() >= 2;
    const QString erster = spieler.isEmpty() ? QString() : spieler[0].toObject()["player"].toString();
    const QString zweiter = verhaeltnis ? spieler[1].toObject()["player"].toString() : QString();
    // To be called only with two players or more. Medians of 12000 for the second and 4000 for the
    // first give "3.0×"; where one of them lacks the round trip, or the first has 0 points, a text
    // stands in place of the number.
    auto quotient = [&](const Umlauf& u) -> QString {
        const auto a = finden(spieler[0].toObject(), u), b = finden(spieler[1].toObject(), u);
        if (!a || !b) return "–";
        if ((*a)["score"].toDouble() <= 0) return "– (" + erster + " 0 points)";
        return Mal((*b)["score"].toDouble() / (*a)["score"].toDouble());
    };
    if (kurz) {
        t << Umbrechen("Across a network, medians over the seeds " + seeds.join(", ") +
                       " (round trip: a key packet acts that many frames of 16.7 ms after the frame it answers; "
                       "jitter J: each packet up to J frames more):")
          << "\n";
        // Fixed widths for the terminal: a negative one aligns left, a positive one right. The
        // rows below use the same 18, 15 and 6; "3 to 4 (jitter 1)" with its 17 characters still
        // fits.
        t << QStringLiteral("%1").arg("round trip", -18);
        for (const auto& s : spieler)
            t << QStringLiteral("%1%2").arg(s.toObject()["player"].toString() + " score", 15).arg("lives", 6);
        if (verhaeltnis) t << "  " << zweiter << "/" << erster;
        t << "\n";
        for (const auto& [u, _] : umlaeufe) {
            t << QStringLiteral("%1").arg(UmlaufText(u), -18);
            for (const auto& s : spieler) {
                const auto p = finden(s.toObject(), u);
                t << QStringLiteral("%1%2")
                         .arg(p ? Zahl((*p)["score"].toDouble()) : "–", 15)
                         .arg(p ? Zahl((*p)["lives_lost"].toDouble()) : "–", 6);
            }
            if (verhaeltnis) t << "  " << quotient(u);
            t << "\n";
        }
        t.flush();
        return text;
    }
    t << "The autopilots with a network between them and the game server (`vandor-sim --delay D --jitter J`: a "
         "key packet acts D frames after the frame it answers, or with a jitter of J each packet D to D+J frames "
         "after it), on the seeds "
      << seeds.join(", ") << ", one lockstep game each. Medians over the seeds.\n\n";
    t << "| round trip (frames) |";
    for (const auto& s : spieler)
        t << " " << s.toObject()["player"].toString() << ": score | lives lost | points per life | hit rate |";
    if (verhaeltnis) t << " " << zweiter << " / " << erster << " (score) |";
    t << "\n|---|";
    for (qsizetype i = 0; i < spieler.size(); ++i) t << "---|---|---|---|";
    if (verhaeltnis) t << "---|";
    t << "\n";
    for (const auto& [u, _] : umlaeufe) {
        t << "| " << UmlaufText(u) << " |";
        for (const auto& s : spieler) {
            const auto p = finden(s.toObject(), u);
            // Four empty cells, as many as a player's columns in the heading, keep the row
            // aligned.
            if (!p) {
                t << " – | – | – | – |";
                continue;
            }
            // hit_rate is null when none of the games at this round trip had a shot, so it is
            // tested before it is formatted.
            t << " " << Zahl((*p)["score"].toDouble()) << " | " << Zahl((*p)["lives_lost"].toDouble()) << " | "
              << Zahl((*p)["points_per_life"].toDouble()) << " | "
              << ((*p)["hit_rate"].isDouble() ? Zahl((*p)["hit_rate"].toDouble(), true) : QString("–")) << " |";
        }
        if (verhaeltnis) t << " " << quotient(u) << " |";
        t << "\n";
    }
    t << "\nRound trip: frames of 16.7 ms from the frame a key packet answers to the frame in which it acts; \"3 to 4 "
         "(jitter 1)\" draws each packet's round trip from 3 to 4 frames, and of two packets due in one frame only "
         "the newer acts. Score, lives lost and points per life as in the figures of the seeds (a seed without a lost "
         "life "
         "counts as one life lost); hit rate: all hits over all shots of the seeds.";
    if (verhaeltnis) t << " " << zweiter << " / " << erster << ": the ratio of the two medians of the score.";
    t << "\n";
    t.flush();
    return text;
}

// ---- merge: the report ----

// Whether a seed is one of the strong decisions' tuning seeds.
bool AbstimmungsSeed(double seed) { return seed >= ABSTIMMUNG_ERSTER && seed <= ABSTIMMUNG_LETZTER; }

// "Seeds 101 to 120" or "Seeds 3, 8, 21".
QString SeedsText(const std::vector<double>& seeds) {
    bool zusammenhaengend = true;
    // Expects the seeds in ascending order; a single gap is enough to have them listed one by one.
    for (std::size_t i = 1; i < seeds.size(); ++i) zusammenhaengend &= seeds[i] == seeds[i - 1] + 1;
    // Has to come before the range: one seed alone has no gap and would read "Seeds 5 to 5".
    if (seeds.size() == 1) return "Seed " + QString::number(static_cast<qulonglong>(seeds[0]));
    if (zusammenhaengend)
        return QStringLiteral("Seeds %1 to %2")
            .arg(static_cast<qulonglong>(seeds.front()))
            .arg(static_cast<qulonglong>(seeds.back()));
    QStringList l;
    for (const double s : seeds) l << QString::number(static_cast<qulonglong>(s));
    return "Seeds " + l.join(", ");
}

// The ratio of two players' medians of a figure as text, or why there is no
// number: a denominator of 0, or points per life where either player lost no
// life in most seeds (its figure is then its score, not points per life).
QString Verhaeltnis(const Spieler& p, const Spieler& b, const char* schluessel, std::optional<double>& wert) {
    // Callers reuse one variable for several figures; clearing it first keeps the number of the
    // previous figure from standing where this one has none.
    wert.reset();
    const auto vp = VerteilungVon(p, schluessel), vb = VerteilungVon(b, schluessel);
    // hit_rate is null for a seed without a shot, so no distribution means that none of b's seeds
    // had one.
    if (!vb && QString(schluessel) == "hit_rate") return "– (" + b.name + " never fires)";
    if (!vp || !vb) return "–";
    if (QString(schluessel) == "points_per_life") {
        for (const Spieler* s : {&p, &b}) {
            const auto l = VerteilungVon(*s, "lives_lost");
            // Taken from the median of the lives lost, for numerator and denominator alike, so one
            // seed without a lost life does not suppress the ratio.
            if (l && l->median == 0) return "– (" + s->name + " lost no life in most seeds)";
        }
    }
    // A median of 0 cannot be the divisor; the text names the player it belongs to.
    if (vb->median <= 0) return "– (" + b.name + " " + (QString(schluessel) == "score" ? "scored 0" : "0") + ")";
    // A ratio of medians, not a median of ratios per seed: 24000 against 2000 gives 12 and reads
    // "12×".
    wert = vp->median / vb->median;
    return Mal(*wert);
}

// Where one player's frames went, in one sentence: the medians of the
// simulator's counts, the lives by cause in all seeds; empty for seed files
// without them.
QString WohinText(const Spieler& s) {
    const auto median = [&](const char* k) -> std::optional<double> {
        const auto v = VerteilungVon(s, k);
        return v ? std::optional<double>(v->median) : std::nullopt;
    };
    const auto begonnen = median("waves_begun");
    if (!begonnen) return {};
    const auto zahl = [&](const char* k) {
        const auto v = median(k);
        return v ? Zahl(*v) : QStringLiteral("–");
    };
    // A figure of the cleared waves or the destroyed saucers only where the
    // median seed has one.
    const bool geraeumt = median("waves_cleared").value_or(0) > 0 && median("frames_per_wave");
    const bool zerstoert = median("saucers_destroyed").value_or(0) > 0 && median("saucer_frames_to_destroy");
    QString z = Anzahl(*begonnen, "wave", "waves") + " begun, " + zahl("waves_cleared") + " cleared" +
                (geraeumt ? ", " + zahl("frames_per_wave") + " frames to clear one; " : QStringLiteral("; "));
    z += median("shot_flight") ? "a hit after " + zahl("shot_flight") + " frames of flight, " : QString();
    z += median("turn_frames_per_shot") ? zahl("turn_frames_per_shot") + " turn frames per shot; " : QString();
    z += "fire ready and unused in " + zahl("fire_unused") + " frames (turning " + zahl("fire_unused_turning") +
         ", nothing to shoot at " + zahl("fire_unused_no_target") + ", other " + zahl("fire_unused_other") + "); ";
    z += zahl("saucers_spawned") + " saucers came, " + zahl("saucers_destroyed") + " destroyed by the ship" +
         (zerstoert ? " (" + zahl("saucer_frames_to_destroy") + " frames after coming)" : QString()) + ", " +
         zahl("saucers_lost_to_asteroids") + " broken on asteroids, " + zahl("saucers_left") + " left; ";
    z += "lives lost in all seeds: " + Zahl(Summe(s, "lives_lost_asteroid")) + " to asteroids, " +
         Zahl(Summe(s, "lives_lost_saucer")) + " to saucers, " + Zahl(Summe(s, "lives_lost_saucer_shot")) +
         " to saucer shots, " + Zahl(Summe(s, "lives_lost_hyperspace")) + " in hyperspace";
    return z;
}

// The verdict on one player: its medians, its share of the bound, then for
// an autopilot how it compares with the players before it and the
// baselines; then where its frames went.
QString Urteil(const Spieler& s, const std::vector<Spieler>& spieler, bool markdown) {
    const auto punkte = VerteilungVon(s, "score"), leben = VerteilungVon(s, "lives_lost"),
               jeLeben = VerteilungVon(s, "points_per_life"), treffer = VerteilungVon(s, "hit_rate"),
               anteil = VerteilungVon(s, "bound_share");
    QString z = (markdown ? "- **" + s.name + "**" : s.name) + ": ";
    z += Zahl(punkte ? punkte->median : 0) + " points, ";
    if (anteil) z += Zahl(anteil->median, true) + " of the bound, ";
    const double lebenMedian = leben ? leben->median : 0;
    z += Anzahl(lebenMedian, "life", "lives") + " lost (" + Zahl(Summe(s, "lives_lost")) + " in " +
         Anzahl(punkte ? punkte->n : 0, "seed", "seeds") + "), ";
    if (lebenMedian > 0) z += Zahl(jeLeben ? jeLeben->median : 0) + " points per life, ";
    z += treffer ? Zahl(treffer->median, true) + " of its shots hit" : QStringLiteral("never fires");
    const QString wohin = WohinText(s);
    const QString wohinZeile = wohin.isEmpty() ? QString() : (markdown ? "\n  - " : "\n    ") + wohin;
    if (s.rolle != "autopilot") return z + wohinZeile + "\n";
    // Against the autopilots listed before it, then the baselines.
    std::vector<const Spieler*> vergleiche;
    for (const Spieler& b : spieler) {
        if (&b == &s) break;
        if (b.rolle == "autopilot") vergleiche.push_back(&b);
    }
    for (const Spieler& b : spieler)
        if (b.rolle == "baseline") vergleiche.push_back(&b);
    QStringList punkteTeil, lebenTeil;
    for (const Spieler* b : vergleiche) {
        std::optional<double> w;
        punkteTeil << Verhaeltnis(s, *b, "score", w) + " " + b->name + "'s";
        const QString l = Verhaeltnis(s, *b, "points_per_life", w);
        if (w) lebenTeil << l + " " + b->name + "'s";
    }
    if (!punkteTeil.isEmpty()) {
        z += markdown ? "; " : "\n    ";
        z += "score " + punkteTeil.join(", ");
        if (!lebenTeil.isEmpty()) z += "; points per life " + lebenTeil.join(", ");
    }
    return z + wohinZeile + "\n";
}

// The reaction times of the real-time game in one sentence.
QString ReaktionText(const QJsonObject& echt) {
    const QJsonObject r = echt["reaction_us"].toObject();
    // Falls back to the program's own limit when the object does not carry one.
    const long long g = r["histogram_last_us"].toInteger(HISTOGRAMM_GRENZE_US);
    return QStringLiteral(
               "Reaction time in a real-time game of %1 frames (from sending a frame to the key packet "
               "that answers it): median %2, 90th percentile %3, 99th %4, 99.9th %5, maximum %6; %7 "
               "late (sent before the key packet answering the frame before had come; "
               "the frame period is 16.7 ms).\n")
        .arg(Zahl(echt["frames"].toDouble()), Zeit(r["p50"].toInteger(), g), Zeit(r["p90"].toInteger(), g),
             Zeit(r["p99"].toInteger(), g), Zeit(r["p999"].toInteger(), g), Zeit(r["max"].toInteger(), 1LL << 62),
             Anzahl(echt["late_answers"].toDouble(), "frame was", "frames were"));
}

// ---- merge, in its parts ----

// merge's command line: the folder, the real-time summary (or none), the
// seed files.
struct MergeAufruf {
    QString ziel, echtzeit;
    QStringList dateien;
};

MergeAufruf MergeArgumente(const QStringList& a) {
    if (a.isEmpty()) FalscherAufruf("merge needs DIR and at least one SEEDFILE");
    MergeAufruf m;
    m.ziel = a[0];
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == "--realtime") {
            if (i + 1 >= a.size()) FalscherAufruf("missing value for --realtime");
            m.echtzeit = a[++i];
        } else if (a[i].startsWith("-")) {
            FalscherAufruf("unknown option: " + a[i]);
        } else {
            m.dateien << a[i];
        }
    }
    if (m.dateien.isEmpty()) FalscherAufruf("merge needs at least one SEEDFILE");
    return m;
}

// The seed files read: the players with their figures per seed, the seeds
// in order, each seed's bound.
struct Sammlung {
    long long frames = 0;
    std::vector<Spieler> spieler;
    std::vector<double> seeds;
    QJsonArray seedListe;
    std::vector<std::pair<double, double>> schranken;  // seed, the points of its bound
    std::vector<double> schrankenPunkte;
};

Sammlung SeedsSammeln(const QStringList& dateien) {
    std::vector<QJsonObject> seedDaten;
    for (const QString& d : dateien) seedDaten.push_back(JsonLesen(d));
    std::sort(seedDaten.begin(), seedDaten.end(),
              [](const QJsonObject& x, const QJsonObject& y) { return x["seed"].toDouble() < y["seed"].toDouble(); });
    Sammlung m;
    m.frames = seedDaten.front()["frames"].toInteger();
    for (const QJsonObject& sd : seedDaten) {
        if (sd["frames"].toInteger() != m.frames) Fehler("the seed files have games of different lengths");
        const double seed = sd["seed"].toDouble();
        if (!m.seeds.empty() && m.seeds.back() == seed)
            Fehler(QStringLiteral("seed %1 is there twice").arg(static_cast<qulonglong>(seed)));
        m.seeds.push_back(seed);
        m.seedListe.append(sd);
        if (sd["bound"].isObject()) {
            m.schranken.emplace_back(seed, sd["bound"].toObject()["points"].toDouble());
            m.schrankenPunkte.push_back(sd["bound"].toObject()["points"].toDouble());
        }
        for (const auto& pv : sd["players"].toArray()) {
            const QJsonObject p = pv.toObject();
            auto it = std::find_if(m.spieler.begin(), m.spieler.end(),
                                   [&](const Spieler& s) { return s.name == p["player"].toString(); });
            if (it == m.spieler.end()) {
                m.spieler.push_back({p["player"].toString(), p["role"].toString(), {}, {}});
                it = m.spieler.end() - 1;
            }
            for (const Kennzahl& k : KENNZAHLEN)
                if (p[k.schluessel].isDouble()) it->werte[k.schluessel].push_back(p[k.schluessel].toDouble());
            for (const Wohin& w : WOHIN) {
                const bool schonDa = std::any_of(std::begin(KENNZAHLEN), std::end(KENNZAHLEN), [&](const Kennzahl& k) {
                    return QString(k.schluessel) == w.schluessel;
                });
                if (!schonDa && p[w.schluessel].isDouble())
                    it->werte[w.schluessel].push_back(p[w.schluessel].toDouble());
            }
            it->punkteJeSeed.emplace_back(seed, p["score"].toDouble());
        }
    }
    return m;
}

// The ratios of the medians: every autopilot against every autopilot listed
// before it (the second strategy against the first), then against every
// baseline. No number where it would divide by 0, or points per life where a
// player lost no life in most seeds. Into results.json, and the report's
// table rows.
QJsonArray Verhaeltnisse(const std::vector<Spieler>& spieler, QString& tabelle) {
    QJsonArray verhaeltnisse;
    for (std::size_t nr = 0; nr < spieler.size(); ++nr) {
        const Spieler& p = spieler[nr];
        if (p.rolle != "autopilot") continue;
        std::vector<const Spieler*> vergleiche;
        for (std::size_t vorher = 0; vorher < nr; ++vorher)
            if (spieler[vorher].rolle == "autopilot") vergleiche.push_back(&spieler[vorher]);
        for (const Spieler& b : spieler)
            if (b.rolle == "baseline") vergleiche.push_back(&b);
        for (const Spieler* bz : vergleiche) {
            const Spieler& b = *bz;
            QJsonObject v;
            v["player"] = p.name;
            v["baseline"] = b.name;
            tabelle += "| " + p.name + " / " + b.name + " |";
            for (const char* k : {"score", "points_per_life", "hit_rate"}) {
                std::optional<double> w;
                const QString text = Verhaeltnis(p, b, k, w);
                v[k] = w ? QJsonValue(*w) : QJsonValue(QJsonValue::Null);
                tabelle += " " + text + " |";
            }
            tabelle += "\n";
            verhaeltnisse.append(v);
        }
    }
    return verhaeltnisse;
}

// results.json: the seed files, per player each figure's distribution, the
// bound's, the ratios, the real-time game.
void ErgebnisSchreiben(const QString& ziel, const Sammlung& m, int abgestimmt, const QJsonObject& echt,
                       const QJsonArray& verhaeltnisse) {
    QJsonObject ergebnis;
    ergebnis["frames_per_game"] = m.frames;
    ergebnis["tuning_seeds_played"] = abgestimmt;
    ergebnis["seeds"] = m.seedListe;
    ergebnis["bound"] = Json(Verteilen(m.schrankenPunkte));
    QJsonArray zusammen;
    for (const Spieler& s : m.spieler) {
        QJsonObject o;
        o["player"] = s.name;
        o["role"] = s.rolle;
        for (const Kennzahl& k : KENNZAHLEN) o[k.schluessel] = Json(VerteilungVon(s, k.schluessel));
        for (const Wohin& w : WOHIN) o[w.schluessel] = Json(VerteilungVon(s, w.schluessel));
        o["lives_lost_sum"] = Summe(s, "lives_lost");
        zusammen.append(o);
    }
    ergebnis["summary"] = zusammen;
    if (!echt.isEmpty()) ergebnis["realtime"] = echt;
    ergebnis["ratios"] = verhaeltnisse;
    Schreiben(ziel + "/results.json", QJsonDocument(ergebnis).toJson(QJsonDocument::Indented));
}

// What the seeds are: the same words in the report and on the terminal.
QString SeedSatz(const Sammlung& m, int abgestimmt) {
    const std::vector<double>& seeds = m.seeds;
    QString satz = QStringLiteral(
                       "%1 (%2), one lockstep game of %3 frames (%4 minutes of game time) per "
                       "seed and player. ")
                       .arg(SeedsText(seeds), Anzahl(static_cast<double>(seeds.size()), "seed", "seeds"),
                            Zahl(static_cast<double>(m.frames)), Minuten(m.frames));
    const QString abstimmung = QStringLiteral("(%1 to %2)").arg(ABSTIMMUNG_ERSTER).arg(ABSTIMMUNG_LETZTER);
    if (abgestimmt == 0)
        satz += "No tuning used these seeds: the strong decisions were tuned on seeds " + abstimmung.mid(1).chopped(1) +
                ".";
    else if (abgestimmt == static_cast<int>(seeds.size()))
        satz += QString(seeds.size() == 1 ? "It is a tuning seed " : "All of them are tuning seeds ") + abstimmung +
                ": the strong decisions were tuned on " + (seeds.size() == 1 ? "it" : "them") +
                ", so their figures there flatter them.";
    else
        satz += QStringLiteral(
                    "%1 of them %2 tuning seeds %3: the strong decisions were tuned on them, so "
                    "their figures there flatter them.")
                    .arg(abgestimmt)
                    .arg(abgestimmt == 1 ? "is one of the" : "are")
                    .arg(abstimmung);
    return satz;
}

// What the bound is, with its median over the seeds; empty without one.
QString SchrankeSatz(const Sammlung& m) {
    const auto d = Verteilen(m.schrankenPunkte);
    if (!d) return {};
    return QStringLiteral(
               "The bound of a seed is the most the game's rules let a player earn in its frames: every wave "
               "cleared at the fire cadence (a hit every 2 frames, none missed, the 106 frames to the next wave), "
               "every saucer destroyed as it comes (the seed's own first pause, then the timer's mean), no life "
               "lost; here %1 points in the median (%2 to %3).")
        .arg(Zahl(d->median), Zahl(d->min), Zahl(d->max));
}

// The table of medians with their spread, every column defined, the ratios.
QString ZahlenTeil(const Sammlung& m, const QString& verhaeltnisTabelle) {
    QString f;
    QTextStream t(&f);
    t << "Each cell: the median over the seeds, in brackets the first to third quartile.\n\n";
    t << "| player |";
    for (const Kennzahl& k : KENNZAHLEN) t << " " << k.titel << " |";
    t << "\n|---|";
    for (std::size_t i = 0; i < std::size(KENNZAHLEN); ++i) t << "---|";
    t << "\n";
    for (const Spieler& s : m.spieler) {
        t << "| " << s.name << (s.rolle == "baseline" ? " (baseline)" : "") << " |";
        for (const Kennzahl& k : KENNZAHLEN) {
            const auto d = VerteilungVon(s, k.schluessel);
            if (!d) {
                t << " – |";
                continue;
            }
            t << " " << Zahl(d->median, k.prozent) << " (" << Zahl(d->q1, k.prozent) << " – " << Zahl(d->q3, k.prozent)
              << ") |";
        }
        t << "\n";
    }
    t << "\n";
    for (const Kennzahl& k : KENNZAHLEN) t << "- " << k.titel << ": " << k.definition << ".\n";
    t << "- player: `standard` and `strong` are Vandor with its two decision modules (`VANDOR_STRATEGY`); "
         "`random` (baseline) is the simulator's player that presses keys at random, `idle` (baseline) the one "
         "that presses none.\n";
    const QString schranke = SchrankeSatz(m);
    if (!schranke.isEmpty()) t << "\n" << schranke << "\n";
    if (!verhaeltnisTabelle.isEmpty()) {
        t << "\nRatio of the medians (– where there is no number: a player with 0 as the divisor, or points per "
             "life of a player that lost no life in most seeds, whose figure is then its score):\n\n"
             "| | score | points per life | hit rate |\n|---|---|---|---|\n"
          << verhaeltnisTabelle;
    }
    t.flush();
    return f;
}

// Where the frames went: a row per count of the simulator, a column per
// player, and the bound's own figure beside it.
QString WohinTeil(const Sammlung& m) {
    QString f;
    QTextStream t(&f);
    t << "Where the frames went, from the simulator's counts of each game: the median over the seeds (the lives "
         "by cause: all seeds added up), and the same figure of the bound's play where it has one.\n\n| |";
    for (const Spieler& s : m.spieler) t << " " << s.name << " |";
    t << " bound |\n|---|";
    for (std::size_t i = 0; i <= m.spieler.size(); ++i) t << "---|";
    t << "\n";
    QJsonArray schranken;
    for (const auto& sd : m.seedListe)
        if (sd.toObject()["bound"].isObject()) schranken.append(sd.toObject()["bound"]);
    for (const Wohin& w : WOHIN) {
        const bool summe = QString(w.schluessel).startsWith("lives_lost_");
        t << "| " << w.titel << (summe ? " (all seeds)" : "") << " |";
        for (const Spieler& s : m.spieler) {
            const auto d = VerteilungVon(s, w.schluessel);
            t << " " << (!d ? QStringLiteral("–") : Zahl(summe ? Summe(s, w.schluessel) : d->median)) << " |";
        }
        std::vector<double> b;
        if (w.schranke)
            for (const auto& o : schranken)
                if (o.toObject()[w.schranke].isDouble()) b.push_back(o.toObject()[w.schranke].toDouble());
        const auto d = Verteilen(b);
        t << " " << (d ? Zahl(d->median) : (summe ? QStringLiteral("0") : QStringLiteral("–"))) << " |\n";
    }
    t.flush();
    return f;
}

// The report's parts, each also a file of its own (report-NAME.md), which
// `docs` puts into the docs: the verdict, the figures with their columns
// defined, where the frames went, the reaction times, the sweep.
std::map<QString, QString> BerichtsTeile(const Sammlung& m, const QString& seedSatz, const QString& verhaeltnisTabelle,
                                         const QJsonObject& echt, const QJsonObject& netz) {
    std::map<QString, QString> teile;
    QString& u = teile["verdict"];
    u = seedSatz + " Medians over the seeds; the lives lost in all seeds in brackets.";
    const QString schranke = SchrankeSatz(m);
    if (!schranke.isEmpty()) u += " " + schranke;
    u += "\n\n";
    for (const Spieler& s : m.spieler) u += Urteil(s, m.spieler, true);
    teile["figures"] = ZahlenTeil(m, verhaeltnisTabelle);
    teile["frames"] = WohinTeil(m);
    if (!echt.isEmpty()) teile["reaction"] = ReaktionText(echt);
    if (!netz.isEmpty()) teile["network"] = NetzTabelle(netz, false);
    return teile;
}

// report.md: the verdict, the tables, the charts, the sweep.
void BerichtSchreiben(const QString& ziel, std::map<QString, QString>& teile, bool mitEchtzeit, bool mitNetz) {
    QString md;
    QTextStream t(&md);
    t << "# How well Vandor plays\n\n## Verdict\n\n"
      << teile["verdict"] << "\n## Figures\n\n"
      << teile["figures"] << "\n## Where the frames went\n\n"
      << teile["frames"] << "\n";
    if (mitEchtzeit) t << "## Reaction time in real time\n\n" << teile["reaction"] << "\n";
    t << "## Charts\n";
    DiagrammeVerweisen(Grundlage::Seeds, t);
    if (mitEchtzeit) DiagrammeVerweisen(Grundlage::Echtzeit, t);
    if (mitNetz) {
        t << "\n## Across a network\n\n" << teile["network"];
        DiagrammeVerweisen(Grundlage::Netz, t);
    }
    t.flush();
    Schreiben(ziel + "/report.md", md.toUtf8());
}

// The charts of the seeds and of the real-time game.
void MergeDiagramme(const MergeAufruf& a, const Sammlung& m) {
    const QString kastenErklaerung = QStringLiteral(
        "Box: first to third quartile over the seeds, the line in it the median; whiskers: the lowest and the "
        "highest seed.");
    const std::map<QString, std::function<void(const QString&)>> zeichnen = {
        {"score-per-seed", [&](const QString& p) { PunkteJeSeed(m.spieler, m.seeds, m.frames, p, nullptr); }},
        {"score-and-bound", [&](const QString& p) { PunkteJeSeed(m.spieler, m.seeds, m.frames, p, &m.schranken); }},
        {"points-per-life",
         [&](const QString& p) {
             Kasten(m.spieler, "points_per_life", "Points per life over the seeds (logarithmic scale)",
                    "points per life lost", 1.0,
                    kastenErklaerung +
                        "<br>Points per life: a seed's score divided by the lives lost, or by 1 when none was "
                        "lost.",
                    true, p);
         }},
        {"hit-rate",
         [&](const QString& p) {
             Kasten(m.spieler, "hit_rate",
                    "Hit rate over the seeds (shot hits / shots fired; a player that never fires is left out)",
                    "hit rate, %", 100.0, kastenErklaerung, false, p);
         }},
        {"reaction-times", [&](const QString& p) { ReaktionsHistogramm(JsonLesen(a.echtzeit), p); }},
    };
    DiagrammeZeichnen(Grundlage::Seeds, zeichnen, a.ziel);
    if (!a.echtzeit.isEmpty()) DiagrammeZeichnen(Grundlage::Echtzeit, zeichnen, a.ziel);
}

int MergeBefehl(const QStringList& argumente, char* programm) {
    const MergeAufruf a = MergeArgumente(argumente);
    // The charts are drawn off-screen with the widgets' toolkit; only merge
    // needs it, and only once its command line is right.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char* qargv[] = {programm, nullptr};
    const QApplication app(qargc, qargv);
    if (!QDir().mkpath(a.ziel)) Fehler("cannot create " + a.ziel);

    const Sammlung m = SeedsSammeln(a.dateien);
    const auto abgestimmt = static_cast<int>(std::count_if(m.seeds.begin(), m.seeds.end(), AbstimmungsSeed));
    QJsonObject echt;
    if (!a.echtzeit.isEmpty()) {
        const QJsonObject s = JsonLesen(a.echtzeit);
        echt = Kennzahlen(s, "standard", "autopilot", std::nullopt);
        echt["late_answers"] = s["late_answers"];
    }
    QString verhaeltnisTabelle;
    const QJsonArray verhaeltnisse = Verhaeltnisse(m.spieler, verhaeltnisTabelle);
    ErgebnisSchreiben(a.ziel, m, abgestimmt, echt, verhaeltnisse);

    const QString seedSatz = SeedSatz(m, abgestimmt);
    const QJsonObject netz =
        QFile::exists(a.ziel + "/network.json") ? JsonLesen(a.ziel + "/network.json") : QJsonObject();
    std::map<QString, QString> teile = BerichtsTeile(m, seedSatz, verhaeltnisTabelle, echt, netz);
    for (const char* name : {"verdict", "figures", "frames", "reaction", "network"}) {
        const QString pfad = a.ziel + "/report-" + name + ".md";
        if (teile.count(name))
            Schreiben(pfad, teile[name].toUtf8());
        else
            QFile::remove(pfad);
    }
    BerichtSchreiben(a.ziel, teile, !echt.isEmpty(), !netz.isEmpty());
    MergeDiagramme(a, m);

    // The short report for the terminal: the verdict, the sweep, the
    // reaction times; the tables stay in report.md.
    QString kurz = Umbrechen("How well Vandor plays. " + seedSatz);
    const QString schranke = SchrankeSatz(m);
    if (!schranke.isEmpty()) kurz += "\n" + Umbrechen(schranke);
    kurz += "\n\nMedians over the seeds (lives lost in all seeds in brackets):\n";
    for (const Spieler& s : m.spieler) kurz += Umbrechen(Urteil(s, m.spieler, false));
    if (!netz.isEmpty()) kurz += "\n" + NetzTabelle(netz, true);
    if (!echt.isEmpty()) kurz += "\n" + Umbrechen(ReaktionText(echt));
    kurz += "\nEvery figure defined, with its spread, and the charts:\n    " + a.ziel + "/report.md\n";
    Drucken(kurz);
    return 0;
}

// ---- network: the round-trip sweep ----

int NetzBefehl(const QStringList& a, char* programm) {
    if (a.size() < 2) FalscherAufruf("network needs DIR and at least one SEEDFILE");
    // The same folder as for `merge`, which picks up network.json from there; so `network` has to
    // run first for the sweep to be in the report.
    const QString& ziel = a[0];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char* qargv[] = {programm, nullptr};
    const QApplication app(qargc, qargv);
    if (!QDir().mkpath(ziel)) Fehler("cannot create " + ziel);
    // Autopilots in the order they first appear; their figures by round trip.
    NetzSpieler spieler;
    std::vector<double> seeds;
    for (int i = 1; i < a.size(); ++i) {
        const QJsonObject sd = JsonLesen(a[i]);
        // A seed may come several times here, once for each round trip it was played at, so
        // duplicates are no error as they are in MergeBefehl; the list names each seed once.
        if (std::find(seeds.begin(), seeds.end(), sd["seed"].toDouble()) == seeds.end())
            seeds.push_back(sd["seed"].toDouble());
        for (const auto& pv : sd["players"].toArray()) {
            const QJsonObject p = pv.toObject();
            // The sweep is about players on the far side of the network; baselines in the seed
            // files are passed over.
            if (p["role"].toString() != "autopilot") continue;
            auto it = std::find_if(spieler.begin(), spieler.end(),
                                   [&](const auto& s) { return s.first == p["player"].toString(); });
            if (it == spieler.end()) {
                spieler.push_back({p["player"].toString(), {}});
                it = spieler.end() - 1;
            }
            // Creates the entry on the first game at this round trip. Files with the same delay
            // and jitter come together here, whatever their order on the command line.
            NetzPunkt& n =
                it->second[{static_cast<int>(p["delay"].toInteger()), static_cast<int>(p["jitter"].toInteger())}];
            // The four lists grow together, one value per game, which keeps them equally long and
            // never empty.
            n.punkte.push_back(p["score"].toDouble());
            n.jeLeben.push_back(p["points_per_life"].toDouble());
            n.leben.push_back(p["lives_lost"].toDouble());
            n.sprunge.push_back(p["hyperspace_jumps"].toDouble());
            n.schuesse += p["shots"].toInteger();
            n.treffer += p["hits"].toInteger();
        }
    }
    if (spieler.empty()) Fehler("no autopilot in the seed files");
    // Files come in any order, often sorted by round trip; the texts name the seeds in ascending
    // order.
    std::sort(seeds.begin(), seeds.end());
    QStringList seedText;
    for (const double s : seeds) seedText << QString::number(static_cast<qulonglong>(s));

    // network.json: per autopilot and round trip the medians, and the hit
    // rate over all shots.
    QJsonArray liste;
    for (const auto& [name, punkte] : spieler) {
        QJsonObject o;
        o["player"] = name;
        QJsonArray je;
        for (const auto& [u, n] : punkte) {
            QJsonObject q;
            q["delay"] = u.first;
            q["jitter"] = u.second;
            q["games"] = static_cast<int>(n.punkte.size());
            // A median per figure, each taken by itself, so the three need not come from the same
            // game.
            q["score"] = Quantil(n.punkte, 0.5);
            q["points_per_life"] = Quantil(n.jeLeben, 0.5);
            q["lives_lost"] = Quantil(n.leben, 0.5);
            q["hyperspace_jumps"] = Quantil(n.sprunge, 0.5);
            // Two games with 10 hits of 20 shots and 10 of 80 give 20 / 100 = 0.2, where the mean
            // of the two rates would be 0.3125.
            q["hit_rate"] = n.schuesse > 0
                                ? QJsonValue(static_cast<double>(n.treffer) / static_cast<double>(n.schuesse))
                                : QJsonValue(QJsonValue::Null);
            je.append(q);
        }
        o["by_delay"] = je;
        liste.append(o);
    }
    QJsonObject ergebnis;
    // Written as strings, which is how NetzTabelle reads them.
    ergebnis["seeds"] = QJsonArray::fromStringList(seedText);
    ergebnis["players"] = liste;
    Schreiben(ziel + "/network.json", QJsonDocument(ergebnis).toJson(QJsonDocument::Indented));

    const std::map<QString, std::function<void(const QString&)>> zeichnen = {
        {"network-score",
         [&](const QString& p) {
             // The pointer to member tells NetzBild which list of each point to take the median
             // of.
             NetzBild(spieler, &NetzPunkt::punkte,
                      "Score against the round trip: median over the seeds " + seedText.join(", "), "points", p);
         }},
        {"network-points-per-life",
         [&](const QString& p) {
             NetzBild(spieler, &NetzPunkt::jeLeben,
                      "Points per life against the round trip: median over the seeds " + seedText.join(", "),
                      "points per life lost", p);
         }},
    };
    DiagrammeZeichnen(Grundlage::Netz, zeichnen, ziel);
    // Printed from the object just written, so the terminal shows the same figures as
    // network.json.
    Drucken(NetzTabelle(ergebnis, true));
    return 0;
}

// ---- One game for the scripts: game, table, play ----

int SpielBefehl(const QStringList& a) {
    if (a.isEmpty() || a.size() > 2) FalscherAufruf("game needs SUMMARY and at most a LOG");
    const QJsonObject s = JsonLesen(a[0]);
    std::optional<Protokoll> log;
    if (a.size() == 2) log = ProtokollLesen(a[1]);
    const QJsonObject schranke =
        SchrankeJson(static_cast<std::uint64_t>(s["seed"].toInteger()), std::max(1LL, s["frames"].toInteger()));
    const QJsonObject k = Kennzahlen(s, "", "", log, schranke["points"].toDouble());
    QString text;
    auto zeile = [&](const char* name, const QString& wert) {
        text += QStringLiteral("%1%2\n").arg(QString(name) + ":", -21).arg(wert);
    };
    QStringList punkte;
    for (const auto& p : s["scores"].toArray()) punkte << QString::number(p.toInteger());
    zeile("frames", QString::number(s["frames"].toInteger()));
    zeile("seed", QString::number(s["seed"].toInteger()));
    zeile("mode", s["mode"].toString());
    zeile("round trip", UmlaufText({s["delay"].toInt(), s["jitter"].toInt()}) + " frames");
    zeile("games", QString::number(s["games"].toInt()));
    zeile("scores", punkte.join(", "));
    zeile("score", QString::number(k["score"].toInteger()));
    zeile("high score", QString::number(s["high_score"].toInt()));
    zeile("bound", Zahl(schranke["points"].toDouble()) + " (" + Zahl(k["bound_share"].toDouble(), true) +
                       " of it scored; " + Anzahl(schranke["waves_begun"].toDouble(), "wave", "waves") + ", " +
                       Anzahl(schranke["saucers"].toDouble(), "saucer", "saucers") + ")");
    const auto spiele = static_cast<double>(punkte.size());
    zeile("mean score", punkte.isEmpty() ? QStringLiteral("–")
                                         : QString::number(std::llround(k["score"].toDouble() / spiele)) + " over " +
                                               Anzahl(spiele, "game", "games"));
    zeile("lives lost", QString::number(k["lives_lost"].toInteger()));
    zeile("points per life", Zahl(k["points_per_life"].toDouble()));
    zeile("shots / hits", QStringLiteral("%1 / %2").arg(k["shots"].toInteger()).arg(k["hits"].toInteger()));
    zeile("hit rate", k["hit_rate"].isDouble() ? Zahl(k["hit_rate"].toDouble(), true) : QStringLiteral("–"));
    zeile("asteroids", QString::number(k["asteroids_destroyed"].toInt()));
    zeile("saucers", QString::number(k["saucers_destroyed"].toInt()));
    zeile("hyperspace jumps", QString::number(k["hyperspace_jumps"].toInt()));
    zeile("thrust frames", QString::number(k["thrust_frames"].toInteger()));
    auto wert = [&](const char* schluessel) {
        return k[schluessel].isDouble() ? Zahl(k[schluessel].toDouble()) : QStringLiteral("–");
    };
    if (k.contains("waves_begun")) {
        zeile("waves", wert("waves_begun") + " begun, " + wert("waves_cleared") + " cleared, " +
                           wert("frames_per_wave") + " frames to clear one");
        zeile("shot flight", wert("shot_flight") + " frames to a hit");
        zeile("turn per shot", wert("turn_frames_per_shot") + " turn frames");
        zeile("fire unused", wert("fire_unused") + " frames (turning " + wert("fire_unused_turning") +
                                 ", nothing to shoot at " + wert("fire_unused_no_target") + ", other " +
                                 wert("fire_unused_other") + ")");
        zeile("saucers came", wert("saucers_spawned") + " (destroyed by the ship " + wert("saucers_destroyed") +
                                  ", broken on asteroids " + wert("saucers_lost_to_asteroids") + ", left " +
                                  wert("saucers_left") + "; " + wert("saucer_frames_to_destroy") +
                                  " frames to a kill)");
        zeile("lives lost by", "asteroid " + wert("lives_lost_asteroid") + ", saucer " + wert("lives_lost_saucer") +
                                   ", saucer shot " + wert("lives_lost_saucer_shot") + ", hyperspace " +
                                   wert("lives_lost_hyperspace"));
    }
    zeile("frames sent", QString::number(s["frames_sent"].toInteger()));
    zeile("key packets", QString::number(s["key_packets"].toInteger()));
    zeile("late frames", QString::number(s["late_answers"].toInteger()));
    const QJsonObject r = k["reaction_us"].toObject();
    if (!r.isEmpty() && r["count"].toInteger() > 0) {
        const long long g = HISTOGRAMM_GRENZE_US;
        zeile("reaction time",
              QStringLiteral("median %1, 90th percentile %2, 99th %3, 99.9th %4, maximum %5 (%6 answers)")
                  .arg(Zeit(r["p50"].toInteger(), g), Zeit(r["p90"].toInteger(), g), Zeit(r["p99"].toInteger(), g),
                       Zeit(r["p999"].toInteger(), g), Zeit(r["max"].toInteger(), 1LL << 62),
                       Zahl(r["count"].toDouble())));
    }
    if (log) {
        zeile("strategy", log->strategie.isEmpty() ? QStringLiteral("–") : log->strategie);
        zeile("calibrations", QString::number(log->kalibrierungen));
        zeile("latency lines", QString::number(log->latenz));
        zeile("diagnostic lines", QString::number(log->zeilen));
    }
    Drucken(text);
    return 0;
}

int TabelleBefehl(const QStringList& a) {
    if (a.isEmpty()) FalscherAufruf("table needs at least one SUMMARY[:LOG]");
    QString t =
        "| seed | round trip | games | scores | score | lives lost | points per life | jumps | hit rate | hit rate "
        "(aimed) | asteroids | saucers | calibrations | thrust frames |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    long long punkte = 0, leben = 0, spruenge = 0, schuesse = 0, treffer = 0, asteroiden = 0, ufos = 0, schub = 0,
              schubSeeds = 0, spiele = 0;
    int kalib = 0;
    // Turns false with the first run without a log: the calibrations of that run are unknown, so a
    // total over all runs would be too low and its aimed hit rate wrong.
    bool alleMitLog = true;
    std::vector<double> jeLeben;
    // Aimed shots: the shots less four for each heading calibration (its
    // shots measure, they do not aim; an estimate).
    auto gezielt = [](long long s, long long h, int k) {
        return s - 4LL * k > 0 ? Zahl(static_cast<double>(h) / static_cast<double>(s - 4LL * k), true)
                               : QStringLiteral("–");
    };
    for (const QString& arg : a) {
        const qsizetype trenner = arg.lastIndexOf(':');
        // The last colon separates the log, unless the argument ends in ".json": then the whole of
        // it is the summary, even with a colon in its path. A colon in first place does not
        // separate either.
        const bool mitLog = trenner > 0 && !arg.endsWith(".json");
        const QJsonObject s = JsonLesen(mitLog ? arg.left(trenner) : arg);
        std::optional<Protokoll> log;
        if (mitLog) log = ProtokollLesen(arg.mid(trenner + 1));
        alleMitLog &= mitLog;
        const QJsonObject k = Kennzahlen(s, "", "", log);
        QStringList liste;
        for (const auto& p : s["scores"].toArray()) liste << Zahl(p.toDouble());
        // The 0 without a log is only for the sum; the cells test `log` and show "–".
        const int kal = log ? log->kalibrierungen : 0;
        // The markers are filled in two calls, as each call replaces the lowest numbers still
        // present: first %1 to %9, then %10 to %14. A new column has to keep to this order.
        t +=
            QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10 | %11 | %12 | %13 | %14 |\n")
                .arg(QString::number(s["seed"].toInteger()), UmlaufText({s["delay"].toInt(), s["jitter"].toInt()}),
                     QString::number(s["games"].toInt()), liste.join(", "), Zahl(k["score"].toDouble()),
                     QString::number(k["lives_lost"].toInteger()), Zahl(k["points_per_life"].toDouble()),
                     QString::number(k["hyperspace_jumps"].toInt()),
                     k["hit_rate"].isDouble() ? Zahl(k["hit_rate"].toDouble(), true) : QStringLiteral("–"))
                .arg(log ? gezielt(k["shots"].toInteger(), k["hits"].toInteger(), kal) : QStringLiteral("–"),
                     QString::number(k["asteroids_destroyed"].toInt()), QString::number(k["saucers_destroyed"].toInt()),
                     log ? QString::number(kal) : QStringLiteral("–"), Zahl(k["thrust_frames"].toDouble()));
        punkte += k["score"].toInteger();
        leben += k["lives_lost"].toInteger();
        spruenge += k["hyperspace_jumps"].toInteger();
        schuesse += k["shots"].toInteger();
        treffer += k["hits"].toInteger();
        asteroiden += k["asteroids_destroyed"].toInteger();
        ufos += k["saucers_destroyed"].toInteger();
        schub += k["thrust_frames"].toInteger();
        // Counts the runs in which thrust was used at all; it stands in brackets after the sum.
        schubSeeds += k["thrust_frames"].toInteger() > 0 ? 1 : 0;
        spiele += s["games"].toInteger();
        kalib += kal;
        jeLeben.push_back(k["points_per_life"].toDouble());
    }
    // The two values for points per life differ in kind. Runs with 4000 points and no lost life
    // and 6000 points and 3 lost give 4000 and 2000, median 3000; the total is 10000 / 3, shown as
    // 3,333.
    t += QStringLiteral(
             "| all %1 | | %2 | | %3 | %4 | median %5; total %6 | %7 | %8 | %9 | %10 | %11 | %12 | %13 (%14 "
             "seeds) |\n")
             .arg(QString::number(a.size()), Zahl(static_cast<double>(spiele)), Zahl(static_cast<double>(punkte)),
                  Zahl(static_cast<double>(leben)), Zahl(Quantil(jeLeben, 0.5)),
                  leben > 0 ? Zahl(static_cast<double>(punkte) / static_cast<double>(leben))
                            : QStringLiteral("– (no life lost)"),
                  Zahl(static_cast<double>(spruenge)),
                  schuesse > 0 ? Zahl(static_cast<double>(treffer) / static_cast<double>(schuesse), true)
                               : QStringLiteral("–"),
                  alleMitLog ? gezielt(schuesse, treffer, kalib) : QStringLiteral("–"))
             .arg(Zahl(static_cast<double>(asteroiden)), Zahl(static_cast<double>(ufos)),
                  alleMitLog ? QString::number(kalib) : QStringLiteral("–"), Zahl(static_cast<double>(schub)),
                  QString::number(schubSeeds));
    t += "\nScore: the points of every game of the run added up. Points per life: score / lives lost, a run "
         "without a lost life counted as one; in the last row the median over the runs and the total points over "
         "the total lives lost. Jumps: hyperspace jumps. Hit rate: hits / shots; aimed: less four shots per "
         "heading calibration (its shots measure the heading; an estimate). Calibrations: vandor's heading "
         "calibrations. Thrust frames: frames with thrust held.\n";
    Drucken(t);
    return 0;
}

int PlayBefehl(const QStringList& a) {
    if (a.size() != 2) FalscherAufruf("play needs SUMMARY and LOG");
    const QJsonObject s = JsonLesen(a[0]);
    const Protokoll log = ProtokollLesen(a[1]);
    const QJsonObject k = Kennzahlen(s, "", "", log);
    QStringList punkte;
    for (const auto& p : s["scores"].toArray()) punkte << Zahl(p.toDouble());
    // A log without a strategy line is taken as the standard decisions.
    const QString strategie = log.strategie.isEmpty() ? QStringLiteral("standard") : log.strategie;
    QString t;
    t += QStringLiteral("play: the %1 decisions (%2), seed %3\n")
             .arg(strategie,
                  strategie != "standard" ? QStringLiteral("VANDOR_STRATEGY=") + strategie
                                          : QStringLiteral("make play STRATEGY=strong shows the strong ones"),
                  QString::number(s["seed"].toInteger()));
    const long long frames = s["frames"].toInteger();
    t += QStringLiteral("play: %1 (%2 s of game time), %3, %4 %5\n")
             .arg(Anzahl(static_cast<double>(frames), "frame", "frames"))
             .arg(static_cast<double>(frames) / 60.0, 0, 'f', 1)
             .arg(Anzahl(s["games"].toDouble(), "game", "games"), punkte.size() == 1 ? "score" : "scores",
                  punkte.isEmpty() ? QStringLiteral("0") : punkte.join(", "));
    // Without a shot the bracket with the rate is left out, as there is none to show.
    t += "play: " + Anzahl(k["lives_lost"].toDouble(), "life", "lives") + " lost, " +
         Anzahl(k["hits"].toDouble(), "hit", "hits") + " of " + Anzahl(k["shots"].toDouble(), "shot", "shots") +
         (k["hit_rate"].isDouble() ? " (" + Zahl(k["hit_rate"].toDouble(), true) + ")" : QString()) + "\n";
    // Stays empty when the summary has no reaction times, so the line then ends after the late
    // frames.
    QString reaktion;
    const QJsonObject r = k["reaction_us"].toObject();
    if (!r.isEmpty() && r["count"].toInteger() > 0)
        reaktion = "; reaction median " + Zeit(r["p50"].toInteger(), HISTOGRAMM_GRENZE_US) + ", 99th percentile " +
                   Zeit(r["p99"].toInteger(), HISTOGRAMM_GRENZE_US);
    t += "play: " + Anzahl(s["late_answers"].toDouble(), "late frame", "late frames") +
         " (a frame the simulator sent before the key packet answering the frame before had come)" + reaktion + "\n";
    t += "play: vandor: " + Anzahl(log.kalibrierungen, "heading calibration", "heading calibrations") +
         " (a few shots to measure which way the ship points, at the start and whenever it may have lost count), " +
         Anzahl(log.zeilen, "diagnostic line", "diagnostic lines") + " in " + a[1] + "\n";
    t += "play: the full summary (JSON): " + a[0] + "\n";
    Drucken(t);
    return 0;
}

// Puts the report's parts into the docs: in each FILE, what stands between
// a line "<!-- evaluation NAME -->" and the next line "<!-- evaluation end -->"
// becomes DIR/report-NAME.md, so that the docs quote the run's figures as
// it gave them.
int DocsBefehl(const QStringList& a) {
    if (a.size() < 2) FalscherAufruf("docs needs DIR and at least one FILE");
    const QString anfang = "<!-- evaluation ", ende = "<!-- evaluation end -->";
    for (int i = 1; i < a.size(); ++i) {
        QFile f(a[i]);
        if (!f.open(QIODevice::ReadOnly)) Fehler("cannot read " + a[i]);
        // Splitting and joining at the same character restores the text exactly, including a line
        // break at its end, which shows as a last empty piece.
        const QStringList zeilen = QString::fromUtf8(f.readAll()).split('\n');
        f.close();
        QStringList neu;
        int ersetzt = 0;
        for (qsizetype z = 0; z < zeilen.size(); ++z) {
            neu << zeilen[z];
            // The closing line begins with the same words as an opening one and must not be taken
            // for a part named "end". The opening line itself is already copied, so the markers
            // survive and the command can be run again on its own result.
            if (!zeilen[z].startsWith(anfang) || zeilen[z] == ende) continue;
            // Cuts off the " -->" with its four characters: "<!-- evaluation figures -->" gives
            // "figures", which leads to report-figures.md.
            const QString name = zeilen[z].mid(anfang.size()).chopped(4).trimmed();
            // The closing line has to match exactly, so trailing spaces would hide it. An opening
            // line without one is an error, as the rest of the document would otherwise be
            // swallowed.
            qsizetype schluss = z + 1;
            while (schluss < zeilen.size() && zeilen[schluss] != ende) ++schluss;
            if (schluss == zeilen.size()) Fehler(a[i] + ": no \"" + ende + "\" after \"" + zeilen[z] + "\"");
            QFile teil(a[0] + "/report-" + name + ".md");
            if (!teil.open(QIODevice::ReadOnly))
                Fehler(a[i] + " quotes the part '" + name + "', which the evaluation in " + a[0] + " has not written");
            QString inhalt = QString::fromUtf8(teil.readAll());
            // The parts end in a line break; left in, it would add an empty line before the
            // closing marker.
            if (inhalt.endsWith('\n')) inhalt.chop(1);
            neu << inhalt.split('\n') << ende;
            // Goes on behind the closing line, which has just been added; the old lines between
            // the markers are thereby dropped.
            z = schluss;
            ++ersetzt;
        }
        // Written only when the whole file has been worked through, so an error leaves this FILE
        // as it was. FILEs before it in the list have been rewritten by then.
        Schreiben(a[i], neu.join('\n').toUtf8());
        std::printf("%s: %d parts of the evaluation\n", a[i].toLocal8Bit().constData(), ersetzt);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList a;
    for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
    if (a.isEmpty()) FalscherAufruf("missing the command (seed, merge, network, game, table, play, docs or charts)");
    // Looked for among all arguments and before the command is read, so "merge --help" shows the
    // help too, and nothing is run.
    if (a.contains("-h") || a.contains("--help")) {
        std::fputs(HILFE, stdout);
        return 0;
    }
    // From here on `a` holds only the command's own arguments; the functions count and index from
    // there.
    const QString befehl = a.takeFirst();
    if (befehl == "charts") {
        if (!a.isEmpty()) FalscherAufruf("unexpected argument: '" + a[0] + "'");
        // Needs no input and no QApplication, so a script can ask for the names before anything
        // has been evaluated.
        for (const Diagramm& d : DIAGRAMME) std::printf("%s\n", d.name);
        return 0;
    }
    if (befehl == "seed") return SeedBefehl(a);
    // Merge and network also get the program's name, as they create the QApplication; the others
    // work without one.
    if (befehl == "merge") return MergeBefehl(a, argv[0]);
    if (befehl == "network") return NetzBefehl(a, argv[0]);
    if (befehl == "game") return SpielBefehl(a);
    if (befehl == "table") return TabelleBefehl(a);
    if (befehl == "play") return PlayBefehl(a);
    if (befehl == "docs") return DocsBefehl(a);
    // Neither call comes back, so main needs no return statement after them.
    if (befehl.startsWith("-")) FalscherAufruf("unknown option: " + befehl);
    FalscherAufruf("unknown command: '" + befehl +
                   "' (allowed: seed, merge, network, game, table, play, docs, charts)");
}
