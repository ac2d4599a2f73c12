// The radar overlays: status panel, movement table, object memory table,
// predicted shot path as dots and as a list, and the help box. Each is one
// display flag; they are drawn last, in this order, so the help box hides
// whatever lies under it.
#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <string>

#include "aim/heading_table.h"
#include "autopilot/player2.h"
#include "radar/tasten.h"
#include "radar/radarbild_maler.h"

// ----- Value forms ---------------------------------------------------------------

QString ZahlText(std::int32_t wert) { return QString::number(wert); }

QString WahrheitText(bool wert) { return wert ? QStringLiteral("True") : QStringLiteral("False"); }

QString GleitText(double wert, const QLocale& ort) {
    QLocale l = ort;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(wert, 'g', 15);
}

QString GleitText(double wert) { return GleitText(wert, QLocale::system()); }

namespace {

QString Paar(std::int64_t a, std::int64_t b) {
    return QStringLiteral("(") + QString::number(a) + QStringLiteral("|") + QString::number(b) + QStringLiteral(")");
}

// The heading table's degree value at an index. The index is always 0..255;
// should a copy ever carry another, it is taken modulo 256 like the turning
// index itself, so the table is never read outside.
double GradBeiIndex(std::int32_t index) {
    std::int32_t i = index % SCHIFF_RICHTUNGEN;
    if (i < 0) i += SCHIFF_RICHTUNGEN;
    return SchiffRichtungWinkelListe[i];
}

}  // namespace

// ----- Overlay texts ----------------------------------------------------------------

std::int32_t MinDistUfoSchussAufKopie(const RadarKopie& k) {
    // Generation 01 of the shot memory.
    return MinDistUfoSchuss(k.SchussX[1], k.SchussY[1], k.SchussVonSchiff[1], k.SchiffPositionX, k.SchiffPositionY);
}

std::vector<TextStelle> StatusTexte(const RadarKopie& k, const RadarSchalter& schalter, std::int32_t minDist) {
    const QString strich = QStringLiteral(" | ");
    std::vector<TextStelle> t;
    t.reserve(10);
    t.push_back({QStringLiteral("Schiffsposition: ") + ZahlText(k.SchiffPositionX) + QStringLiteral("x") +
                     ZahlText(k.SchiffPositionY),
                 20, 58});
    t.push_back({QStringLiteral("Schiffrichtung/Winkel: ") + ZahlText(k.SchiffRichtungIndex) + QStringLiteral(" / ") +
                     GleitText(GradBeiIndex(k.SchiffRichtungIndex)),
                 20, 70});
    t.push_back(
        {QStringLiteral("Schiffrichtung: ") + ZahlText(k.SchiffRichtungX) + strich + ZahlText(k.SchiffRichtungY), 20,
         82});
    // A pair that nothing ever computed: the line always reads zero and zero,
    // and stays so that the panel keeps its lines.
    t.push_back({QStringLiteral("dx | dy: 0 | 0"), 20, 94});
    t.push_back(
        {QStringLiteral("v1x | v1y: ") + ZahlText(k.SchiffRichtungWeitX) + strich + ZahlText(k.SchiffRichtungWeitY), 20,
         106});
    t.push_back({QStringLiteral("Kalibrierfeuer: ") + ZahlText(k.SchiffRichtungKalibrierfeuerX) + strich +
                     ZahlText(k.SchiffRichtungKalibrierfeuerY),
                 20, 118});
    t.push_back({QStringLiteral("Kalibrieren:    ") + WahrheitText(schalter.SchiffRichtungKalibrieren), 20, 130});
    t.push_back(
        {QStringLiteral("BraucheFeuer:   ") + WahrheitText(schalter.SchiffRichtungBraucheKalibrierfeuer), 20, 142});
    t.push_back({QStringLiteral("ZielObjektID:   ") + ZahlText(k.ZielObjektID), 20, 154});
    t.push_back({QStringLiteral("UfoSchussMinDist: ") + ZahlText(minDist), 20, 178});
    return t;
}

std::vector<TextStelle> BewegungTexte(const RadarKopie& k) {
    std::vector<TextStelle> t;
    t.reserve(2 + 3 * MAX_OBJEKTE);
    t.push_back({QStringLiteral("Koordinaten 01 & 10:"), 650, 58});
    t.push_back({QStringLiteral("Delta(10-01):"), 770, 58});
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        const int y = 70 + 12 * i;
        const std::int32_t x01 = k.ObjektX[1][i], y01 = k.ObjektY[1][i];
        const std::int32_t x10 = k.ObjektX[10][i], y10 = k.ObjektY[10][i];
        t.push_back({Paar(x01, y01), 665, y});
        t.push_back({Paar(x10, y10), 715, y});
        // Older minus newer, without wrap correction; wide, so it cannot overflow.
        t.push_back({Paar(static_cast<std::int64_t>(x10) - x01, static_cast<std::int64_t>(y10) - y01), 785, y});
    }
    return t;
}

std::vector<TextStelle> ObjektspeicherTexte(const RadarKopie& k) {
    // Generation 00 as the list left it (its kept marks), then generations 01 to 05.
    const std::int32_t* spalten[6] = {k.Objektspeicher00Info, k.ObjektMarke[1], k.ObjektMarke[2],
                                      k.ObjektMarke[3],       k.ObjektMarke[4], k.ObjektMarke[5]};
    const std::int32_t* anzahl = k.ObjektAnzahl;  // generations 00 to 05
    std::vector<TextStelle> t;
    t.reserve(1 + 7 * MAX_OBJEKTE + 2 + 6);
    t.push_back({QStringLiteral("Objektspeicher00 bis 05:"), 850, 58});
    for (int i = 0; i < MAX_OBJEKTE; ++i) {
        const int y = 70 + 12 * i;
        t.push_back({QStringLiteral("Pos ") + ZahlText(i) + QStringLiteral(": "), 865, y});
        for (int j = 0; j < 6; ++j) t.push_back({ZahlText(spalten[j][i]), 905 + 18 * j, y});
    }
    t.push_back({QString(37, u'-'), 865, 730});
    t.push_back({QStringLiteral("Anzahl:"), 865, 742});
    for (int j = 0; j < 6; ++j) t.push_back({ZahlText(anzahl[j]), 905 + 18 * j, 742});
    return t;
}

std::vector<TextStelle> FlugbahnTexte(const RadarKopie& k) {
    std::vector<TextStelle> t;
    t.reserve(1 + LEBENSDAUER_SCHUSS);
    t.push_back({QStringLiteral("Schussflugbahn:"), 200, 58});
    for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i)
        t.push_back({QStringLiteral("Pos ") + ZahlText(i) + QStringLiteral(": ") + ZahlText(k.SchussZukunftX[i]) +
                         QStringLiteral(" | ") + ZahlText(k.SchussZukunftY[i]),
                     215, 70 + 12 * i});
    return t;
}

const QString& HilfeText() {
    // The key lines come from the key table, in its order.
    static const QString text = [] {
        std::string t = "TASTATURBELEGUNG:\n\n";
        for (const RadarTaste& taste : RADAR_TASTEN)
            if (taste.hilfe != nullptr) t += taste.hilfe;
        t += "\n\n"
             "MAUSBELEGUNG:\n\n"
             "Linksklick: bewegtes Radarbild\n"
             "Rechtsklick: stehendes Radarbild zum Klickzeitpunkt";
        return QString::fromStdString(t);
    }();
    return text;
}

// ----- Drawing -------------------------------------------------------------------------

void RadarbildMaler::OverlaysZeichnen(QPainter& g, const RadarKopie& k, const RadarSchalter& schalter) {
    const QFont arial(QStringLiteral("Arial"), 8);
    auto texte = [&](const std::vector<TextStelle>& liste) {
        for (const TextStelle& t : liste) ZeichneText(g, t.text, arial, RadarFarbe::Azur, t.x, t.y);
    };

    // Status panel; the saucer shot distance is computed now, on the copy.
    if (ZeigeRadarStatus) texte(StatusTexte(k, schalter, MinDistUfoSchussAufKopie(k)));
    // Movement table.
    if (ZeigeObjektbewegung) texte(BewegungTexte(k));
    // Object memory table.
    if (ZeigeObjektspeicher) texte(ObjektspeicherTexte(k));
    // Trajectory dots and the range circle. The path's offsets count y
    // downward like the window.
    if (ZeigeSchussZukunft) {
        QPen dunkelgruen(RadarFarbe::Dunkelgruen, 0);
        dunkelgruen.setCosmetic(true);
        const int sx = BegrenztePixel(SchiffPositionX), sy = BegrenztePixel(SchiffPositionY);
        for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i)
            ZeichneEllipse(g, dunkelgruen, sx + BegrenztePixel(k.SchussZukunftX[i]),
                           sy + BegrenztePixel(k.SchussZukunftY[i]), 2, 2);
        ZeichneEllipse(g, dunkelgruen, sx - 558, sy - 558, 1116, 1116);
    }
    // Trajectory list.
    if (ZeigeSchussZukunftListe) texte(FlugbahnTexte(k));
    // Help box, last so that it hides what lies under it: red outline, the inside cleared, the text in white.
    if (ZeigeHilfe) {
        QPen rot(RadarFarbe::Rot, 0);
        rot.setCosmetic(true);
        ZeichneRechteck(g, rot, 390, 130, 300, 300);
        g.fillRect(QRect(391, 131, 299, 299), RadarFarbe::Schwarz);
        ZeichneText(g, HilfeText(), arial, RadarFarbe::Weiss, 410, 150);
    }
}
