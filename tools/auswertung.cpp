// vandor-auswertung: how well Vandor plays, from the summaries vandor-sim
// writes, read with QJsonDocument.
//
//   vandor-auswertung seed OUT SEED FRAMES NAME=ROLE:SUMMARY[:LOG] ...
//       One seed's games, one per player, into one file OUT. ROLE is
//       "autopilot" (vandor played over UDP; LOG is its standard output, for
//       the heading calibrations) or "baseline" (a built-in player of the
//       simulator). Every summary must count FRAMES frames.
//   vandor-auswertung merge DIR [--realtime SUMMARY] SEEDFILE...
//       The seed files (from any number of machines) together: DIR/results.json,
//       DIR/report.md and the charts DIR/*.png; with --realtime also the
//       reaction times of a real-time game.
//   vandor-auswertung network DIR SEEDFILE...
//       The round-trip sweep: seed files of games across a network (each
//       player's summary names its delay) into DIR/network.json, the charts
//       DIR/network-score.png and DIR/network-points-per-life.png (one line
//       per autopilot against the round trip), and a section of its own at
//       the end of DIR/report.md (written again on every run).
//
// Figures of one game (all games of one run of FRAMES frames together):
// - score: the points of every game of the run added up (the scores list of
//   the summary, the game still running at the end included);
// - points per life: that score divided by the lives lost, at least 1 (a run
//   without a lost life counts as one life);
// - hit rate: shot hits / shots fired, none when no shot was fired.
// Spread: the first and third quartile (linear between neighbours).
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

namespace {

constexpr double FRAME_PERIODE_US = 1e6 / 60.0;  // 16.7 ms
constexpr int BILD_BREITE = 900, BILD_HOEHE = 520;

const char* const HILFE =
    "Usage: vandor-auswertung seed OUT SEED FRAMES NAME=ROLE:SUMMARY[:LOG] ...\n"
    "       vandor-auswertung merge DIR [--realtime SUMMARY] SEEDFILE...\n"
    "       vandor-auswertung network DIR SEEDFILE...\n"
    "       vandor-auswertung charts\n"
    "\n"
    "How well Vandor plays, from the summaries vandor-sim writes (make evaluate\n"
    "runs it through tools/evaluate.sh).\n"
    "\n"
    "  seed    one seed's games, one per player, into the file OUT; ROLE is\n"
    "          autopilot (LOG: vandor's standard output) or baseline (a built-in\n"
    "          player of vandor-sim); every summary must count FRAMES frames\n"
    "  merge   the seed files together: DIR/results.json, DIR/report.md and the\n"
    "          charts DIR/*.png; --realtime SUMMARY adds the reaction times of a\n"
    "          real-time game\n"
    "  network the round-trip sweep's seed files (games with vandor-sim --delay)\n"
    "          together: DIR/network.json, the section of DIR/report.md and the\n"
    "          charts DIR/network-*.png\n"
    "  charts  the names of the charts, one a line\n"
    "  -h, --help  show this text\n";

// A failure while working: the message and status 1.
[[noreturn]] void Fehler(const QString& text) {
    std::fprintf(stderr, "vandor-auswertung: %s\n", text.toLocal8Bit().constData());
    std::exit(1);
}

// A wrong command line: the message, the hint and status 2.
[[noreturn]] void FalscherAufruf(const QString& text) {
    std::fprintf(stderr, "vandor-auswertung: %s\nTry 'vandor-auswertung --help'.\n", text.toLocal8Bit().constData());
    std::exit(2);
}

QJsonObject JsonLesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) Fehler("cannot read " + pfad);
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll(), &e);
    if (d.isNull() || !d.isObject()) Fehler(pfad + ": not a JSON object (" + e.errorString() + ")");
    return d.object();
}

void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
        Fehler("cannot write " + pfad);
}

// Percentiles of the reaction times from the summary's histogram
// ([microseconds, count] pairs, ascending).
std::optional<double> HistogrammQuantil(const QJsonArray& h, double q) {
    long long n = 0;
    for (const auto& v : h) n += v.toArray()[1].toInteger();
    if (n == 0) return std::nullopt;
    const double ziel = q * static_cast<double>(n);
    long long summe = 0;
    for (const auto& v : h) {
        summe += v.toArray()[1].toInteger();
        if (static_cast<double>(summe) >= ziel) return v.toArray()[0].toDouble();
    }
    return h.last().toArray()[0].toDouble();
}

QJsonObject Reaktion(const QJsonObject& summary) {
    const QJsonArray h = summary["reaction_histogram_us"].toArray();
    QJsonObject r;
    if (h.isEmpty()) return r;
    r["count"] = summary["reaction_us"].toObject()["count"];
    for (const auto& [name, q] : {std::pair{"p50", 0.5}, {"p90", 0.9}, {"p99", 0.99}, {"p999", 0.999}})
        r[name] = *HistogrammQuantil(h, q);
    r["max"] = summary["reaction_us"].toObject()["max"];
    r["late_answers"] = summary["late_answers"];
    return r;
}

int KalibrierungenZaehlen(const QString& log) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) Fehler("cannot read " + log);
    int n = 0;
    while (!f.atEnd())
        if (f.readLine().startsWith("Kalibrierung Winkel:")) ++n;
    return n;
}

// The figures of one game from its summary.
QJsonObject Kennzahlen(const QJsonObject& s, const QString& name, const QString& rolle, std::optional<int> kalib) {
    QJsonObject k;
    k["player"] = name;
    k["role"] = rolle;
    long long punkte = 0;
    for (const auto& v : s["scores"].toArray()) punkte += v.toInteger();
    const long long leben = s["lives_lost"].toInteger();
    const long long schuesse = s["shots_fired"].toInteger(), treffer = s["shot_hits"].toInteger();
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
    k["delay"] = s["delay"].toInteger();  // frames of round trip the keys went through (0: none)
    k["calibrations"] = kalib ? QJsonValue(*kalib) : QJsonValue(QJsonValue::Null);
    const QJsonObject r = Reaktion(s);
    k["reaction_us"] = r.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r);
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
        std::optional<int> kalib;
        if (teile.size() >= 3) kalib = KalibrierungenZaehlen(teile[2]);
        spieler.append(Kennzahlen(s, name, teile[0], kalib));
    }
    QJsonObject o;
    o["seed"] = static_cast<double>(seed);
    o["frames"] = frames;
    o["players"] = spieler;
    Schreiben(a[0], QJsonDocument(o).toJson(QJsonDocument::Indented));
    return 0;
}

// ---- merge ----

struct Verteilung {
    double median = 0, q1 = 0, q3 = 0, min = 0, max = 0;
    int n = 0;
};

double Quantil(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double pos = q * static_cast<double>(v.size() - 1);
    const auto i = static_cast<std::size_t>(std::floor(pos));
    const double rest = pos - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] + rest * (v[i + 1] - v[i]) : v[i];
}

std::optional<Verteilung> Verteilen(const std::vector<double>& v) {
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

// The figures compared across players, in the order of the report's table.
struct Kennzahl {
    const char* schluessel;
    const char* titel;
    bool prozent;
};
const Kennzahl KENNZAHLEN[] = {
    {"score", "score", false},
    {"points_per_life", "points per life", false},
    {"hit_rate", "hit rate", true},
    {"lives_lost", "lives lost", false},
    {"asteroids_destroyed", "asteroids", false},
    {"saucers_destroyed", "saucers", false},
    {"shots", "shots", false},
    {"calibrations", "calibrations", false},
};

struct Spieler {
    QString name, rolle;
    std::map<QString, std::vector<double>> werte;         // figure -> one value per seed
    std::vector<std::pair<double, double>> punkteJeSeed;  // seed, score
};

QString Zahl(double v, bool prozent) {
    if (prozent) return QString::number(100.0 * v, 'f', 1) + " %";
    if (v == std::round(v)) return QLocale(QLocale::English).toString(std::llround(v));
    if (std::fabs(v) >= 100) return QLocale(QLocale::English).toString(std::lround(v));
    return QString::number(v, 'f', std::fabs(v) >= 10 ? 1 : 2);
}

QColor Farbe(int i) {
    static const QColor farben[] = {QColor("#1f77b4"), QColor("#d62728"), QColor("#7f7f7f"),
                                    QColor("#2ca02c"), QColor("#9467bd"), QColor("#ff7f0e")};
    return farben[i % 6];
}

void BildSpeichern(QChart* chart, const QString& pfad) {
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QChartView view(chart);  // takes the chart
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(BILD_BREITE, BILD_HOEHE);
    if (!view.grab().save(pfad, "PNG")) Fehler("cannot write " + pfad);
}

void PunkteJeSeed(const std::vector<Spieler>& spieler, const std::vector<double>& seeds, long long frames,
                  const QString& pfad) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Score per seed: the points of all games in %1 frames (%2 minutes of game time)")
                        .arg(frames)
                        .arg(static_cast<double>(frames) / 3600.0, 0, 'g', 3));
    auto* y = new QValueAxis;
    y->setTitleText("points");
    y->setLabelFormat("%d");
    if (seeds.size() <= 40) {
        auto* reihe = new QBarSeries;
        QStringList kategorien;
        for (const double s : seeds) kategorien << QString::number(static_cast<qulonglong>(s));
        for (std::size_t i = 0; i < spieler.size(); ++i) {
            auto* set = new QBarSet(spieler[i].name);
            set->setColor(Farbe(static_cast<int>(i)));
            set->setBorderColor(Farbe(static_cast<int>(i)));
            std::map<double, double> je;
            for (const auto& [s, p] : spieler[i].punkteJeSeed) je[s] = p;
            for (const double s : seeds) *set << (je.count(s) ? je[s] : 0.0);
            reihe->append(set);
        }
        chart->addSeries(reihe);
        auto* x = new QBarCategoryAxis;
        x->append(kategorien);
        x->setTitleText("seed");
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        reihe->attachAxis(x);
        reihe->attachAxis(y);
    } else {
        // Too many seeds for bars: one dot per seed and player.
        auto* x = new QValueAxis;
        x->setTitleText("seed");
        x->setLabelFormat("%d");
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        for (std::size_t i = 0; i < spieler.size(); ++i) {
            auto* reihe = new QScatterSeries;
            reihe->setName(spieler[i].name);
            reihe->setMarkerSize(5);
            reihe->setColor(Farbe(static_cast<int>(i)));
            reihe->setBorderColor(Farbe(static_cast<int>(i)));
            for (const auto& [s, p] : spieler[i].punkteJeSeed) reihe->append(s, p);
            chart->addSeries(reihe);
            reihe->attachAxis(x);
            reihe->attachAxis(y);
        }
    }
    y->setMin(0);
    y->applyNiceNumbers();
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
    reihe->setName(QStringLiteral("median, quartiles, min and max over the seeds"));
    double hoechst = 0, tiefst = 0;
    bool ersterWert = true, unterEins = false;
    QStringList namen;
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        const auto it = spieler[i].werte.find(schluessel);
        if (it == spieler[i].werte.end() || it->second.empty()) continue;
        const Verteilung d = *Verteilen(it->second);
        auto wert = [&](double v) {
            v *= faktor;
            if (logAchse && v < 1.0) {
                unterEins = true;
                v = 1.0;
            }
            return v;
        };
        auto* box = new QBoxSet(wert(d.min), wert(d.q1), wert(d.median), wert(d.q3), wert(d.max), spieler[i].name);
        box->setBrush(Farbe(static_cast<int>(i)).lighter(150));
        box->setPen(QPen(Farbe(static_cast<int>(i)), 2));
        reihe->append(box);
        namen << spieler[i].name;
        hoechst = std::max(hoechst, wert(d.max));
        tiefst = ersterWert ? wert(d.min) : std::min(tiefst, wert(d.min));
        ersterWert = false;
    }
    chart->setTitle(titel + "<br><small>" + erklaerung +
                    (unterEins ? QStringLiteral("<br>Values below 1 are drawn at 1.") : QString()) + "</small>");
    chart->addSeries(reihe);
    auto* x = new QBarCategoryAxis;
    x->append(namen);
    x->setTitleText("player");
    QAbstractAxis* y = nullptr;
    if (logAchse) {
        auto* l = new QLogValueAxis;
        l->setBase(10);
        const double unten = std::pow(10.0, std::floor(std::log10(std::max(1.0, tiefst))));
        const double oben = std::pow(10.0, std::ceil(std::log10(std::max(10.0, hoechst * 1.01))));
        l->setRange(unten, oben);
        l->setLabelFormat("%.0f");  // whole numbers: 1, 10, 100, ...
        l->setMinorTickCount(8);
        y = l;
    } else {
        auto* v = new QValueAxis;
        v->setRange(0, hoechst > 0 ? hoechst * 1.1 : 1);
        v->applyNiceNumbers();
        v->setLabelFormat("%d");
        y = v;
    }
    y->setTitleText(achse);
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
    const int faecher = 5 * JE_DEKADE;
    std::vector<double> anzahl(faecher, 0.0);
    for (const auto& v : h) {
        const double us = std::max(UNTEN, v.toArray()[0].toDouble());
        const int i = std::clamp(static_cast<int>(std::floor(std::log10(us / UNTEN) * JE_DEKADE)), 0, faecher - 1);
        anzahl[i] += v.toArray()[1].toDouble();
    }
    auto* treppe = new QLineSeries;
    treppe->setName("frames");
    double hoechst = 1;
    for (int i = 0; i < faecher; ++i) {
        const double a = UNTEN * std::pow(10.0, static_cast<double>(i) / JE_DEKADE);
        const double b = UNTEN * std::pow(10.0, static_cast<double>(i + 1) / JE_DEKADE);
        treppe->append(a, anzahl[i]);
        treppe->append(b, anzahl[i]);
        hoechst = std::max(hoechst, anzahl[i]);
    }
    auto* basis = new QLineSeries;
    basis->append(UNTEN, 0);
    basis->append(OBEN, 0);
    auto* flaeche = new QAreaSeries(treppe, basis);
    // The area series does not take its two lines; the chart deletes the
    // area series, and the area series its lines.
    treppe->setParent(flaeche);
    basis->setParent(flaeche);
    flaeche->setName("frames per bin (10 bins per decade)");
    flaeche->setColor(Farbe(0).lighter(140));
    flaeche->setBorderColor(Farbe(0));
    auto* periode = new QLineSeries;
    periode->setName("frame period 16.7 ms");
    periode->append(FRAME_PERIODE_US, 0);
    periode->append(FRAME_PERIODE_US, hoechst * 1.05);
    periode->setPen(QPen(QColor("#d62728"), 2, Qt::DashLine));

    auto* chart = new QChart;
    const QJsonObject r = s["reaction_us"].toObject();
    chart->setTitle(QStringLiteral("Reaction time in a real-time game of %1 frames: median %2 µs, 99th percentile "
                                   "%3 µs;<br>%4 frames went without their key packet (it came after the next frame)")
                        .arg(s["frames"].toInteger())
                        .arg(r["median"].toInteger())
                        .arg(r["p99"].toInteger())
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
    y->setRange(0, hoechst * 1.05);
    y->applyNiceNumbers();
    y->setLabelFormat("%d");
    y->setTitleText("frames");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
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
        it->second(ziel + "/" + d.name + ".png");
    }
}

// The report's links to the charts of `grundlage`.
void DiagrammeVerweisen(Grundlage grundlage, QTextStream& t) {
    for (const Diagramm& d : DIAGRAMME)
        if (d.grundlage == grundlage) t << "\n![" << d.titel << "](" << d.name << ".png)\n";
}

int MergeBefehl(const QStringList& a, char* programm) {
    if (a.isEmpty()) FalscherAufruf("merge needs DIR and at least one SEEDFILE");
    const QString& ziel = a[0];
    QString echtzeit;
    QStringList dateien;
    for (int i = 1; i < a.size(); ++i) {
        if (a[i] == "--realtime") {
            if (i + 1 >= a.size()) FalscherAufruf("missing value for --realtime");
            echtzeit = a[++i];
        } else if (a[i].startsWith("-")) {
            FalscherAufruf("unknown option: " + a[i]);
        } else {
            dateien << a[i];
        }
    }
    if (dateien.isEmpty()) FalscherAufruf("merge needs at least one SEEDFILE");
    // The charts are drawn off-screen with the widgets' toolkit; only merge
    // needs it, and only once its command line is right.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char* qargv[] = {programm, nullptr};
    const QApplication app(qargc, qargv);
    if (!QDir().mkpath(ziel)) Fehler("cannot create " + ziel);

    std::vector<QJsonObject> seedDaten;
    for (const QString& d : dateien) seedDaten.push_back(JsonLesen(d));
    std::sort(seedDaten.begin(), seedDaten.end(),
              [](const QJsonObject& x, const QJsonObject& y) { return x["seed"].toDouble() < y["seed"].toDouble(); });
    const long long frames = seedDaten.front()["frames"].toInteger();
    std::vector<Spieler> spieler;
    std::vector<double> seeds;
    QJsonArray seedListe;
    for (const QJsonObject& sd : seedDaten) {
        if (sd["frames"].toInteger() != frames) Fehler("the seed files have games of different lengths");
        const double seed = sd["seed"].toDouble();
        if (!seeds.empty() && seeds.back() == seed)
            Fehler(QStringLiteral("seed %1 is there twice").arg(static_cast<qulonglong>(seed)));
        seeds.push_back(seed);
        seedListe.append(sd);
        for (const auto& pv : sd["players"].toArray()) {
            const QJsonObject p = pv.toObject();
            auto it = std::find_if(spieler.begin(), spieler.end(),
                                   [&](const Spieler& s) { return s.name == p["player"].toString(); });
            if (it == spieler.end()) {
                spieler.push_back({p["player"].toString(), p["role"].toString(), {}, {}});
                it = spieler.end() - 1;
            }
            for (const Kennzahl& k : KENNZAHLEN)
                if (p[k.schluessel].isDouble()) it->werte[k.schluessel].push_back(p[k.schluessel].toDouble());
            it->punkteJeSeed.emplace_back(seed, p["score"].toDouble());
        }
    }

    // results.json
    QJsonObject ergebnis;
    ergebnis["frames_per_game"] = frames;
    ergebnis["seeds"] = seedListe;
    QJsonArray zusammen;
    for (const Spieler& s : spieler) {
        QJsonObject o;
        o["player"] = s.name;
        o["role"] = s.rolle;
        for (const Kennzahl& k : KENNZAHLEN) {
            const auto it = s.werte.find(k.schluessel);
            o[k.schluessel] = Json(it == s.werte.end() ? std::nullopt : Verteilen(it->second));
        }
        zusammen.append(o);
    }
    ergebnis["summary"] = zusammen;
    QJsonObject echt;
    if (!echtzeit.isEmpty()) {
        const QJsonObject s = JsonLesen(echtzeit);
        echt = Kennzahlen(s, "vandor", "autopilot", std::nullopt);
        echt["frames"] = s["frames"];
        echt["late_answers"] = s["late_answers"];
        ergebnis["realtime"] = echt;
    }

    // Ratios of the medians: every autopilot against every autopilot listed
    // before it (the second strategy against the first), then against every
    // baseline.
    QJsonArray verhaeltnisse;
    QString verhaeltnisTabelle;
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
            verhaeltnisTabelle += "| " + p.name + " / " + b.name + " |";
            for (const char* k : {"score", "points_per_life", "hit_rate"}) {
                const auto pi = p.werte.find(k), bi = b.werte.find(k);
                QString text = "–";
                if (pi != p.werte.end() && bi != b.werte.end() && !pi->second.empty() && !bi->second.empty()) {
                    const double mp = Verteilen(pi->second)->median, mb = Verteilen(bi->second)->median;
                    if (mb > 0) {
                        v[k] = mp / mb;
                        text = QString::number(mp / mb, 'f', mp / mb >= 10 ? 0 : 1) + "x";
                    } else {
                        v[k] = QJsonValue(QJsonValue::Null);
                        text = "– (baseline 0)";
                    }
                }
                verhaeltnisTabelle += " " + text + " |";
            }
            verhaeltnisTabelle += "\n";
            verhaeltnisse.append(v);
        }
    }
    ergebnis["ratios"] = verhaeltnisse;
    Schreiben(ziel + "/results.json", QJsonDocument(ergebnis).toJson(QJsonDocument::Indented));

    // report.md
    QString md;
    QTextStream t(&md);
    t << "# How well Vandor plays\n\n";
    t << seeds.size() << " seeds (" << static_cast<qulonglong>(seeds.front()) << " to "
      << static_cast<qulonglong>(seeds.back()) << "), one lockstep run of " << frames << " frames ("
      << QString::number(static_cast<double>(frames) / 3600.0, 'g', 3)
      << " minutes of game time) per seed and player. Each cell: the median over the seeds, in brackets the "
         "first to third quartile.\n\n";
    t << "| player |";
    for (const Kennzahl& k : KENNZAHLEN) t << " " << k.titel << " |";
    t << "\n|---|";
    for (std::size_t i = 0; i < std::size(KENNZAHLEN); ++i) t << "---|";
    t << "\n";
    for (const Spieler& s : spieler) {
        t << "| " << s.name << (s.rolle == "baseline" ? " (baseline)" : "") << " |";
        for (const Kennzahl& k : KENNZAHLEN) {
            const auto it = s.werte.find(k.schluessel);
            if (it == s.werte.end() || it->second.empty()) {
                t << " – |";
                continue;
            }
            const Verteilung d = *Verteilen(it->second);
            t << " " << Zahl(d.median, k.prozent) << " (" << Zahl(d.q1, k.prozent) << " – " << Zahl(d.q3, k.prozent)
              << ") |";
        }
        t << "\n";
    }
    t << "\nScore: the points of every game in the run added up. Points per life: that score divided by the "
         "lives lost (at least 1). Hit rate: shot hits / shots fired (none for a player that never fires).\n\n";
    if (!verhaeltnisTabelle.isEmpty()) {
        t << "Ratio of the medians:\n\n| | score | points per life | hit rate |\n|---|---|---|---|\n"
          << verhaeltnisTabelle << "\n";
    }
    if (!echt.isEmpty()) {
        const QJsonObject r = echt["reaction_us"].toObject();
        t << "## Reaction time in real time\n\n"
          << "One real-time game of " << echt["frames"].toInteger()
          << " frames against vandor with its radar drawing (offscreen): from sending a frame to the key "
             "packet that answers it, median "
          << r["p50"].toInteger() << " µs, 90th percentile " << r["p90"].toInteger() << " µs, 99th percentile "
          << r["p99"].toInteger() << " µs, 99.9th percentile " << r["p999"].toInteger() << " µs, maximum "
          << r["max"].toInteger() << " µs. " << echt["late_answers"].toInteger() << " of " << echt["frames"].toInteger()
          << " frames were made before the key packet answering the previous frame had come (the frame period "
             "is 16.7 ms). Score "
          << echt["score"].toInteger() << ".\n\n";
    }
    const QString kastenErklaerung = QStringLiteral(
        "Box: first to third quartile over the seeds, the line in it the median; whiskers: the lowest and the "
        "highest seed.");
    const std::map<QString, std::function<void(const QString&)>> zeichnen = {
        {"score-per-seed", [&](const QString& p) { PunkteJeSeed(spieler, seeds, frames, p); }},
        {"points-per-life",
         [&](const QString& p) {
             Kasten(spieler, "points_per_life", "Points per life over the seeds (logarithmic scale)",
                    "points per life lost", 1.0,
                    kastenErklaerung +
                        "<br>Points per life: a seed's score divided by the lives lost, or by 1 when none was "
                        "lost.",
                    true, p);
         }},
        {"hit-rate",
         [&](const QString& p) {
             Kasten(spieler, "hit_rate",
                    "Hit rate over the seeds (shot hits / shots fired; a player that never fires is left out)",
                    "hit rate, %", 100.0, kastenErklaerung, false, p);
         }},
        {"reaction-times", [&](const QString& p) { ReaktionsHistogramm(JsonLesen(echtzeit), p); }},
    };
    t << "## Charts\n";
    DiagrammeVerweisen(Grundlage::Seeds, t);
    if (!echt.isEmpty()) DiagrammeVerweisen(Grundlage::Echtzeit, t);
    t.flush();
    Schreiben(ziel + "/report.md", md.toUtf8());

    DiagrammeZeichnen(Grundlage::Seeds, zeichnen, ziel);
    if (!echtzeit.isEmpty()) DiagrammeZeichnen(Grundlage::Echtzeit, zeichnen, ziel);
    std::fputs(md.toUtf8().constData(), stdout);
    return 0;
}

// ---- network: the round-trip sweep ----

// One autopilot's games at one round trip.
struct NetzPunkt {
    std::vector<double> punkte, jeLeben, leben, sprunge;
    long long schuesse = 0, treffer = 0;
};

// A chart of one figure's median against the round trip, one line per
// autopilot, each measured round trip marked.
void NetzBild(const std::vector<std::pair<QString, std::map<int, NetzPunkt>>>& spieler,
              std::vector<double> NetzPunkt::*werte, const QString& titel, const QString& achse, const QString& pfad) {
    auto* chart = new QChart;
    chart->setTitle(titel);
    auto* x = new QValueAxis;
    x->setTitleText("round trip, frames (16.7 ms each): a key packet acts this many frames after the frame it answers");
    x->setLabelFormat("%d");
    auto* y = new QValueAxis;
    y->setTitleText(achse);
    y->setLabelFormat("%d");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    int groessteVerzoegerung = 0;
    double hoechster = 0;
    for (std::size_t i = 0; i < spieler.size(); ++i) {
        auto* linie = new QLineSeries;
        linie->setName(spieler[i].first);
        linie->setColor(Farbe(static_cast<int>(i)));
        linie->setPointsVisible(true);
        QPen stift(Farbe(static_cast<int>(i)));
        stift.setWidth(2);
        linie->setPen(stift);
        for (const auto& [verzoegerung, punkt] : spieler[i].second) {
            const double wert = Quantil(punkt.*werte, 0.5);
            linie->append(verzoegerung, wert);
            hoechster = std::max(hoechster, wert);
            groessteVerzoegerung = std::max(groessteVerzoegerung, verzoegerung);
        }
        chart->addSeries(linie);
        linie->attachAxis(x);
        linie->attachAxis(y);
    }
    x->setRange(0, std::max(1, groessteVerzoegerung));
    x->setTickCount(std::min(groessteVerzoegerung, 12) + 1);
    y->setRange(0, hoechster > 0 ? hoechster * 1.05 : 1.0);
    y->applyNiceNumbers();
    BildSpeichern(chart, pfad);
}

int NetzBefehl(const QStringList& a, char* programm) {
    if (a.size() < 2) FalscherAufruf("network needs DIR and at least one SEEDFILE");
    const QString& ziel = a[0];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qargc = 1;
    char* qargv[] = {programm, nullptr};
    const QApplication app(qargc, qargv);
    if (!QDir().mkpath(ziel)) Fehler("cannot create " + ziel);
    // Autopilots in the order they first appear; their figures by round trip.
    std::vector<std::pair<QString, std::map<int, NetzPunkt>>> spieler;
    std::vector<double> seeds;
    for (int i = 1; i < a.size(); ++i) {
        const QJsonObject sd = JsonLesen(a[i]);
        if (std::find(seeds.begin(), seeds.end(), sd["seed"].toDouble()) == seeds.end())
            seeds.push_back(sd["seed"].toDouble());
        for (const auto& pv : sd["players"].toArray()) {
            const QJsonObject p = pv.toObject();
            if (p["role"].toString() != "autopilot") continue;
            auto it = std::find_if(spieler.begin(), spieler.end(),
                                   [&](const auto& s) { return s.first == p["player"].toString(); });
            if (it == spieler.end()) {
                spieler.push_back({p["player"].toString(), {}});
                it = spieler.end() - 1;
            }
            NetzPunkt& n = it->second[static_cast<int>(p["delay"].toInteger())];
            n.punkte.push_back(p["score"].toDouble());
            n.jeLeben.push_back(p["points_per_life"].toDouble());
            n.leben.push_back(p["lives_lost"].toDouble());
            n.sprunge.push_back(p["hyperspace_jumps"].toDouble());
            n.schuesse += p["shots"].toInteger();
            n.treffer += p["hits"].toInteger();
        }
    }
    if (spieler.empty()) Fehler("no autopilot in the seed files");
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
        for (const auto& [verzoegerung, n] : punkte) {
            QJsonObject q;
            q["delay"] = verzoegerung;
            q["games"] = static_cast<int>(n.punkte.size());
            q["score"] = Quantil(n.punkte, 0.5);
            q["points_per_life"] = Quantil(n.jeLeben, 0.5);
            q["lives_lost"] = Quantil(n.leben, 0.5);
            q["hyperspace_jumps"] = Quantil(n.sprunge, 0.5);
            q["hit_rate"] = n.schuesse > 0
                                ? QJsonValue(static_cast<double>(n.treffer) / static_cast<double>(n.schuesse))
                                : QJsonValue(QJsonValue::Null);
            je.append(q);
        }
        o["by_delay"] = je;
        liste.append(o);
    }
    QJsonObject ergebnis;
    ergebnis["seeds"] = QJsonArray::fromStringList(seedText);
    ergebnis["players"] = liste;
    Schreiben(ziel + "/network.json", QJsonDocument(ergebnis).toJson(QJsonDocument::Indented));

    // The report's section, in place of the one an earlier run wrote.
    QString md;
    QTextStream t(&md);
    t << "## Across a network\n\n"
      << "The autopilots with a round trip between them and the game server (`vandor-sim --delay N`: a key "
         "packet acts N frames after the frame it answers), seeds "
      << seedText.join(", ") << ". Medians over the seeds; hit rate: all hits over all shots.\n\n";
    t << "| round trip (frames) |";
    for (const auto& s : spieler) t << " " << s.first << ": score | points per life | lives lost | hit rate |";
    if (spieler.size() >= 2) t << " " << spieler[1].first << " / " << spieler[0].first << " (score) |";
    t << "\n|---|";
    for (std::size_t i = 0; i < spieler.size(); ++i) t << "---|---|---|---|";
    if (spieler.size() >= 2) t << "---|";
    t << "\n";
    std::map<int, bool> verzoegerungen;
    for (const auto& s : spieler)
        for (const auto& [v, n] : s.second) verzoegerungen[v] = true;
    for (const auto& [v, _] : verzoegerungen) {
        t << "| " << v << " |";
        for (const auto& s : spieler) {
            const auto it = s.second.find(v);
            if (it == s.second.end()) {
                t << " – | – | – | – |";
                continue;
            }
            const NetzPunkt& n = it->second;
            t << " " << Zahl(Quantil(n.punkte, 0.5), false) << " | " << Zahl(Quantil(n.jeLeben, 0.5), false) << " | "
              << Zahl(Quantil(n.leben, 0.5), false) << " | "
              << (n.schuesse > 0 ? Zahl(static_cast<double>(n.treffer) / static_cast<double>(n.schuesse), true)
                                 : QString("–"))
              << " |";
        }
        if (spieler.size() >= 2) {
            const auto a0 = spieler[0].second.find(v), a1 = spieler[1].second.find(v);
            const double nenner = a0 == spieler[0].second.end() ? 0.0 : Quantil(a0->second.punkte, 0.5);
            if (a1 != spieler[1].second.end() && nenner > 0)
                t << " " << QString::number(Quantil(a1->second.punkte, 0.5) / nenner, 'f', 2) << "x |";
            else
                t << " – |";
        }
        t << "\n";
    }
    DiagrammeVerweisen(Grundlage::Netz, t);
    t.flush();
    QFile alt(ziel + "/report.md");
    QString bericht;
    if (alt.open(QIODevice::ReadOnly)) bericht = QString::fromUtf8(alt.readAll());
    const qsizetype anfang =
        bericht.startsWith("## Across a network\n") ? 0 : bericht.indexOf("\n## Across a network\n");
    if (anfang >= 0) bericht.truncate(anfang);
    if (!bericht.isEmpty() && !bericht.endsWith('\n')) bericht += '\n';
    Schreiben(ziel + "/report.md", (bericht + (bericht.isEmpty() ? "" : "\n") + md).toUtf8());

    const std::map<QString, std::function<void(const QString&)>> zeichnen = {
        {"network-score",
         [&](const QString& p) {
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
    std::fputs(md.toUtf8().constData(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QStringList a;
    for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
    if (a.isEmpty()) FalscherAufruf("missing the command (seed, merge, network or charts)");
    if (a.contains("-h") || a.contains("--help")) {
        std::fputs(HILFE, stdout);
        return 0;
    }
    const QString befehl = a.takeFirst();
    if (befehl == "charts") {
        if (!a.isEmpty()) FalscherAufruf("unexpected argument: '" + a[0] + "'");
        for (const Diagramm& d : DIAGRAMME) std::printf("%s\n", d.name);
        return 0;
    }
    if (befehl == "seed") return SeedBefehl(a);
    if (befehl == "merge") return MergeBefehl(a, argv[0]);
    if (befehl == "network") return NetzBefehl(a, argv[0]);
    if (befehl.startsWith("-")) FalscherAufruf("unknown option: " + befehl);
    FalscherAufruf("unknown command: '" + befehl + "' (allowed: seed, merge, network, charts)");
}
