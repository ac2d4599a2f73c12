// The radar picture: background, frame, the entries of the radar list by
// code, the game screen's texts, the two fixed notes; the overlays follow in
// overlays.cpp.
#include "radar/radarbild_maler.h"

#include "radar/tasten.h"
#include "screen/radar_liste.h"
#include "tracking/speicher.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A layout box large enough for every text of the picture; nothing is cut.
constexpr qreal TEXTBOX = 8192.0;

}  // namespace

// ----- Picture helpers -------------------------------------------------------

std::int32_t DurchmesserNachSkalierung(std::int32_t skalierung) {
    switch (skalierung) {
    case SKALA_GROSS: return 75;
    case 11: return 7;
    case 12: return 11;
    case 13: return 15;
    case SKALA_KLEIN: return 19;
    case SKALA_MITTEL: return 37;
    default: return 1;
    }
}

std::int32_t KuerzeZuInt(double wert) {
    if (std::isnan(wert)) return std::numeric_limits<std::int32_t>::min();
    if (wert <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (wert >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(wert);  // truncates toward zero
}

std::int32_t VektorLaenge(float ppf) {
    // Motion estimates are a few pixels per frame; anything beyond the
    // picture is clamped so that 3 x v stays a sound integer.
    const double v = std::isnan(ppf) ? 0.0 : std::clamp(static_cast<double>(ppf), -10000.0, 10000.0);
    return 3 * static_cast<std::int32_t>(v);
}

void UfoUmriss(std::int32_t x, std::int32_t y, std::int32_t skalierung, Punkt punkte[8]) {
    // 2 for scale 15, 1 for scale 14. The game's scales are 0 to 15; a scale
    // beyond +-1000 is taken as +-1000, so the points stay sound integers.
    const std::int32_t k = std::clamp(skalierung, -1000, 1000) - 13;
    punkte[0] = {x - 2 * k, y - 6 * k};
    punkte[1] = {x + 2 * k, y - 6 * k};
    punkte[2] = {x + 4 * k, y - 3 * k};
    punkte[3] = {x + 9 * k, y - k};
    punkte[4] = {x + 3 * k, y + 4 * k};
    punkte[5] = {x - 3 * k, y + 4 * k};
    punkte[6] = {x - 9 * k, y - k};
    punkte[7] = {x - 4 * k, y - 3 * k};
}

QString ObjektLabel(std::int32_t labelNummer) { return ZahlText(labelNummer); }

QString SchussLabel(bool vonSchiff, std::int32_t schussSlot) {
    return (vonSchiff ? QStringLiteral("S") : QStringLiteral("U")) + ZahlText(schussSlot);
}

// ----- Slot search -------------------------------------------------------------

std::int32_t SlotSuche::ObjektSuchen(const RadarKopie& k, bool mitVektorSlot) {
    for (std::int32_t s = std::max(objektCursor, 0); s < MAX_OBJEKTE; ++s) {
        if (k.ObjektMarke[1][s] != MARKE_LEER) {  // generation 01
            objektCursor = s + 1;
            if (mitVektorSlot) vektorSlot = s;
            break;
        }
    }
    return objektCursor - 1;
}

std::int32_t SlotSuche::SchussSuchen(const RadarKopie& k) {
    for (std::int32_t t = std::max(schussCursor, 0); t < MAX_SCHUESSE; ++t) {
        if (k.SchussMarke[1][t] != MARKE_LEER) {  // generation 01
            schussCursor = t + 1;
            break;
        }
    }
    return schussCursor - 1;
}

// ----- Texts of the game screen -----------------------------------------------

QString RadarbildMaler::Schriftzeichen(std::int32_t ZeichenNr) {
    if (ZeichenNr == 9) return QStringLiteral("^");
    if (ZeichenNr >= 10 && ZeichenNr <= 23) return QString(QChar(u'A' + (ZeichenNr - 10)));
    if (ZeichenNr == 24) return QStringLiteral("0");  // the game's letter O and digit zero share a picture
    if (ZeichenNr >= 25 && ZeichenNr <= 35) return QString(QChar(u'P' + (ZeichenNr - 25)));
    if (ZeichenNr == 36) return QStringLiteral(" ");
    if (ZeichenNr >= 37 && ZeichenNr <= 45) return QString(QChar(u'1' + (ZeichenNr - 37)));
    return QStringLiteral("?");
}

bool SpieltextSammler::Zeichen(std::int32_t code, std::int32_t x, std::int32_t y, TextStelle& fertig) {
    bool zeichnen = false;
    if (x == x_ && y == y_) {
        text_ += RadarbildMaler::Schriftzeichen(code);
    } else {
        fertig.text = text_;
        fertig.x = x_;
        fertig.y = y_;
        zeichnen = true;
        text_ = RadarbildMaler::Schriftzeichen(code);
    }
    x_ = x;
    y_ = y;
    return zeichnen;
}

namespace {
bool IstTextEintrag(std::int32_t code, std::int32_t typ) {
    // Ship, asteroids, saucer, shots and placeholders are drawn as figures.
    const bool gezeichnet = (code >= CODE_SCHIFF && code <= CODE_SCHUSS) || IstPlatzhalterCode(code);
    return !gezeichnet && typ == KLASSE_TEXT;
}
std::int32_t RadarAnzahl(const RadarKopie& k) {
    // Never a cell beyond the 200 of the radar list.
    return std::clamp(k.ObjektRadarElement, 0, MAX_RADAROBJEKTE);
}
}  // namespace

std::vector<TextStelle> Spieltexte(const RadarKopie& k) {
    std::vector<TextStelle> texte;
    SpieltextSammler sammler;
    TextStelle fertig;
    const std::int32_t n = RadarAnzahl(k);
    for (std::int32_t i = 0; i < n; ++i) {
        if (!IstTextEintrag(k.ObjektRadar[i], k.ObjektRadarTyp[i])) continue;
        if (sammler.Zeichen(k.ObjektRadar[i], BegrenztePixel(k.ObjektRadarX[i]), BegrenztePixel(k.ObjektRadarY[i]),
                            fertig))
            texte.push_back(fertig);
    }
    return texte;
}

// ----- Ship ----------------------------------------------------------------------

void RadarbildMaler::SetzeSchiffsPosition(std::int32_t PositionX, std::int32_t PositionY, std::int32_t SchiffRichtungX_,
                                          std::int32_t SchiffRichtungY_) {
    // Wide arithmetic: no overflow for any input; real positions are far
    // inside the 32-bit range.
    auto eng = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()));
    };
    SchiffPositionX = PositionX;
    SchiffPositionY = eng(FENSTER_Y_OBEN - static_cast<std::int64_t>(PositionY));
    SchiffRichtungX = SchiffRichtungX_;
    SchiffRichtungY = eng(FENSTER_Y_OBEN - 2 * static_cast<std::int64_t>(PositionY) + SchiffRichtungY_);
}

void RadarbildMaler::BerechneSchiffsecken(std::int32_t SchiffPositionX_, std::int32_t SchiffPositionY_,
                                          std::int32_t SchiffRichtungX_, std::int32_t SchiffRichtungY_,
                                          Punkt ecken[3]) {
    const double px = SchiffPositionX_, py = SchiffPositionY_;
    double rx = SchiffRichtungX_, ry = SchiffRichtungY_;
    if (rx == px) rx += 1.0;
    if (ry == py) ry += 1.0;

    const double laenge = std::sqrt((rx - px) * (rx - px) + (ry - py) * (ry - py));
    const double ux = (rx - px) / laenge, uy = (ry - py) / laenge;

    const double spitzeX = px + 10.0 * ux, spitzeY = py + 10.0 * uy;
    const double basisX = spitzeX - 20.0 * ux, basisY = spitzeY - 20.0 * uy;

    // w: the unit vector perpendicular to u from Q to B, Q the point at x = 1
    // on the line through B perpendicular to u. uy is never 0 (step above),
    // so that line meets x = 1.
    double wx, wy;
    const bool bAufEins = basisX == 1.0;
    if (!bAufEins) {
        const double t = (basisX - 1.0) / uy;  // Q = B + t * (-uy, ux) has x = 1
        const double qx = 1.0, qy = basisY + t * ux;
        const double dx = basisX - qx, dy = basisY - qy;
        const double d = std::sqrt(dx * dx + dy * dy);
        wx = dx / d;
        wy = dy / d;
    } else {
        // B on x = 1: Q is B and w has no direction. Take the limit from the
        // right, the perpendicular whose x component is positive, so the
        // triangle keeps its finite shape; the diagnostic lines report it.
        const double s = uy > 0.0 ? 1.0 : -1.0;
        wx = s * uy;
        wy = -s * ux;
    }

    const double backbordX = basisX + 5.0 * wx, backbordY = basisY + 5.0 * wy;
    const double steuerbordX = basisX - 5.0 * wx, steuerbordY = basisY - 5.0 * wy;

    ecken[0] = {KuerzeZuInt(backbordX), KuerzeZuInt(backbordY)};
    ecken[1] = {KuerzeZuInt(spitzeX), KuerzeZuInt(spitzeY)};
    ecken[2] = {KuerzeZuInt(steuerbordX), KuerzeZuInt(steuerbordY)};

    const bool endlich = std::isfinite(backbordX) && std::isfinite(backbordY);
    if (bAufEins || !endlich || ecken[0].x <= -2000) {
        if (Fehlerausgabe != nullptr) {
            std::fprintf(Fehlerausgabe, "DEBUG: SchiffDreieck[0].X: %d\n", ecken[0].x);
            std::fprintf(Fehlerausgabe, "DEBUG: BackbordX: %f\n", backbordX);
            std::fprintf(Fehlerausgabe, "DEBUG: BackbordY: %f\n", backbordY);
            std::fprintf(Fehlerausgabe, "DEBUG: SpitzeX: %f\n", spitzeX);
            std::fprintf(Fehlerausgabe, "DEBUG: SpitzeY: %f\n", spitzeY);
            std::fprintf(Fehlerausgabe, "DEBUG: SteuerbordX: %f\n", steuerbordX);
            std::fprintf(Fehlerausgabe, "DEBUG: SteuerbordY: %f\n", steuerbordY);
        }
    }
}

// ----- Drawing primitives ---------------------------------------------------------

namespace {

// Texts the cache of laid-out texts takes: printable characters and line
// feeds. Anything else (tabs, other breaks, control characters, the empty
// text) takes the general way.
bool Setzbar(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text) {
        if (c == u'\n') continue;
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return false;
    }
    return true;
}

}  // namespace

const QStaticText* RadarbildMaler::GesetzterText(QPainter& g, const QFont& schrift, const QString& text) {
    TextSpeicher* speicher = nullptr;
    for (TextSpeicher& t : textSpeicher_) {
        if (t.schrift == schrift) {
            speicher = &t;
            break;
        }
    }
    if (speicher == nullptr) speicher = &textSpeicher_.emplace_back(TextSpeicher{schrift, {}});

    const auto it = speicher->texte.find(text);
    if (it == speicher->texte.end()) {
        // First seen: noted, not laid out.
        speicher->texte.insert(text, BehaltenerText{QStaticText(), bildNummer_});
        return nullptr;
    }
    it->zuletzt = bildNummer_;
    // Seen before: laid out now if not yet. The laid-out form breaks lines
    // at line separators, where the general way breaks them at line feeds.
    if (it->gesetzt.text().isEmpty()) {
        QString zeilen = text;
        zeilen.replace(u'\n', QChar::LineSeparator);
        it->gesetzt.setText(zeilen);
        it->gesetzt.setTextFormat(Qt::PlainText);
        it->gesetzt.prepare(QTransform(), g.font());
    }
    return &it->gesetzt;
}

void RadarbildMaler::TexteAufraeumen() {
    ++bildNummer_;
    for (TextSpeicher& t : textSpeicher_) {
        if (t.texte.size() <= TEXTE_HOECHSTENS) continue;
        // Over the limit: texts not drawn in the last BILDER_BEHALTEN
        // pictures go, and if that is not enough, all but the last picture's.
        const std::uint64_t jetzt = bildNummer_;
        t.texte.removeIf([jetzt](const auto& e) { return e.value().zuletzt + BILDER_BEHALTEN < jetzt; });
        if (t.texte.size() > TEXTE_HOECHSTENS)
            t.texte.removeIf([jetzt](const auto& e) { return e.value().zuletzt + 1 < jetzt; });
    }
}

std::size_t RadarbildMaler::BehalteneTexte() const {
    std::size_t n = 0;
    for (const TextSpeicher& t : textSpeicher_) n += static_cast<std::size_t>(t.texte.size());
    return n;
}

void RadarbildMaler::ZeichneText(QPainter& g, const QString& text, const QFont& schrift, const QColor& farbe, int x,
                                 int y) {
    g.setFont(schrift);
    g.setPen(farbe);
    // The general way lays the text out in a box with its top-left corner at
    // (x, y). At 1:1 a text drawn before comes from its laid-out form, and a
    // single line seen for the first time is drawn with its baseline one
    // ascent below the top: both put every glyph on the same pixels. A
    // painter that scales or turns takes the general way.
    const bool setzbar = TexteBehalten && g.transform().isIdentity() && Setzbar(text);
    const QStaticText* gesetzt = setzbar ? GesetzterText(g, schrift, text) : nullptr;
    if (gesetzt != nullptr)
        g.drawStaticText(QPointF(x, y), *gesetzt);
    else if (setzbar && !text.contains(u'\n'))
        g.drawText(QPointF(x, y + QFontMetricsF(g.font(), g.device()).ascent()), text);
    else
        g.drawText(QRectF(x, y, TEXTBOX, TEXTBOX), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    if (Textprotokoll != nullptr) Textprotokoll->push_back({text, x, y, farbe, schrift.family(), schrift.pointSize()});
}

void RadarbildMaler::ZeichneEllipse(QPainter& g, const QPen& stift, int x, int y, int w, int h) {
    g.setPen(stift);
    // The ellipse in the box from (x, y) to (x + w, y + h). Boxes of 1 and 2
    // pixels are dots: the toolkit leaves the 2 x 2 outline hollow in its
    // middle, so small ones are filled with the pen's colour.
    if (w <= 2 && h <= 2)
        g.setBrush(stift.color());
    else
        g.setBrush(Qt::NoBrush);
    g.drawEllipse(QRect(x, y, w, h));
    g.setBrush(Qt::NoBrush);
}

void RadarbildMaler::ZeichneLinie(QPainter& g, const QPen& stift, int x1, int y1, int x2, int y2) {
    // A line of no length draws nothing (a velocity of 0 leaves no vector).
    if (x1 == x2 && y1 == y2) return;
    g.setPen(stift);
    g.drawLine(x1, y1, x2, y2);
}

void RadarbildMaler::ZeichneRechteck(QPainter& g, const QPen& stift, int x, int y, int w, int h) {
    // A 1-pixel pen outlines the corners (x, y) and (x + w, y + h).
    g.setPen(stift);
    g.setBrush(Qt::NoBrush);
    g.drawRect(QRect(x, y, w, h));
}

void RadarbildMaler::ZeichnePolygon(QPainter& g, const QPen& stift, const Punkt* punkte, int anzahl) {
    QPoint p[8];
    anzahl = std::min(anzahl, 8);
    for (int i = 0; i < anzahl; ++i) p[i] = QPoint(punkte[i].x, punkte[i].y);
    g.setPen(stift);
    g.setBrush(Qt::NoBrush);
    g.drawPolygon(p, anzahl);
    // The toolkit's thin lines may leave out the pixel where two edges meet;
    // the outline runs through every point, so each is set.
    g.drawPoints(p, anzahl);
}

// ----- The picture -------------------------------------------------------------------

namespace {
QPen Stift(const QColor& farbe, qreal breite = 0) {
    QPen p(farbe, breite);
    p.setCosmetic(true);
    p.setCapStyle(Qt::SquareCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}
}  // namespace

void RadarbildMaler::Schiffzeichnen(QPainter& g, std::int32_t x, std::int32_t y) {
    Punkt ecken[3];
    BerechneSchiffsecken(x, y, SchiffRichtungX, SchiffRichtungY, ecken);
    ZeichnePolygon(g, Stift(RadarFarbe::Gruen), ecken, 3);

    const int sx = BegrenztePixel(SchiffPositionX), sy = BegrenztePixel(SchiffPositionY);
    ZeichneLinie(g, Stift(RadarFarbe::Blau), sx, sy, BegrenztePixel(SchiffRichtungX), BegrenztePixel(SchiffRichtungY));
    ZeichneEllipse(g, Stift(RadarFarbe::Gelb), x, y, 1, 1);
    const QPen dunkelgruen = Stift(RadarFarbe::Dunkelgruen);
    ZeichneEllipse(g, dunkelgruen, x - 50, y - 50, 100, 100);

    // Compass around the window's ship position.
    ZeichneLinie(g, dunkelgruen, sx - 55, sy, sx - 45, sy);
    ZeichneLinie(g, dunkelgruen, sx + 55, sy, sx + 45, sy);
    ZeichneLinie(g, dunkelgruen, sx, sy + 55, sx, sy + 45);
    ZeichneLinie(g, dunkelgruen, sx, sy - 55, sx, sy - 45);
    const QFont arial(QStringLiteral("Arial"), 8);
    ZeichneText(g, QString::fromUtf8("0\xC2\xB0"), arial, RadarFarbe::Dunkelgruen, sx + 55, sy - 6);
    ZeichneText(g, QString::fromUtf8("90\xC2\xB0"), arial, RadarFarbe::Dunkelgruen, sx - 8, sy + 55);
    ZeichneText(g, QString::fromUtf8("180\xC2\xB0"), arial, RadarFarbe::Dunkelgruen, sx - 80, sy - 6);
    ZeichneText(g, QString::fromUtf8("270\xC2\xB0"), arial, RadarFarbe::Dunkelgruen, sx - 8, sy - 67);
}

void RadarbildMaler::RadarbildZeichnen(QPainter& g, const RadarKopie& k, const RadarSchalter& schalter, int breite,
                                       int hoehe) {
    // Pens and fonts are made for each picture: cheap value types, and a
    // picture never depends on the one before (the cache of laid-out texts
    // saves work, it changes no pixel).
    g.setRenderHint(QPainter::Antialiasing, false);
    TexteAufraeumen();
    const QFont arial(QStringLiteral("Arial"), 8);
    const QFont courier(QStringLiteral("Courier New"), 16);
    const QPen gelb = Stift(RadarFarbe::Gelb);
    const QPen blau = Stift(RadarFarbe::Blau);
    const QPen rot = Stift(RadarFarbe::Rot);
    const QPen weiss = Stift(RadarFarbe::Weiss);
    const QPen orangerot = Stift(RadarFarbe::Orangerot, 2);
    const QPen dunkelcyan = Stift(RadarFarbe::Dunkelcyan);

    // Ship fields, background, game area frame.
    SetzeSchiffsPosition(k.SchiffPositionX, k.SchiffPositionY, k.SchiffRichtungX, k.SchiffRichtungY);
    g.fillRect(QRect(0, 0, breite, hoehe), RadarFarbe::Schwarz);
    ZeichneRechteck(g, rot, 0, 0, SPIELFELD_BREITE, SPIELFELD_HOEHE);

    // Drawing state: the slot search and the text groups run along the list.
    SlotSuche suche;
    SpieltextSammler sammler;
    TextStelle fertig;

    auto vektoren = [&](int x, int y, float vx, float vy) {
        ZeichneLinie(g, dunkelcyan, x, y, x + VektorLaenge(vx), y);
        ZeichneLinie(g, dunkelcyan, x, y, x, y - VektorLaenge(vy));
    };

    // The radar list, entry by entry, each by its code.
    const std::int32_t n = RadarAnzahl(k);
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t code = k.ObjektRadar[i];
        const std::int32_t x = BegrenztePixel(k.ObjektRadarX[i]);
        const std::int32_t y = BegrenztePixel(k.ObjektRadarY[i]);
        const std::int32_t d = DurchmesserNachSkalierung(k.ObjektRadarSkalierung[i]);

        if (code == CODE_SCHIFF) {
            Schiffzeichnen(g, x, y);
        } else if (IstZielCode(code)) {
            const std::int32_t nummer = suche.ObjektSuchen(k, true);
            if (ZeigeObjektvektoren) vektoren(x, y, k.ObjektPPF_X[suche.vektorSlot], k.ObjektPPF_Y[suche.vektorSlot]);
            if (ZeigeObjektIDs) ZeichneText(g, ObjektLabel(nummer), arial, RadarFarbe::Karminrot, x - 4, y - 6);
            if (code == CODE_UFO) {
                Punkt umriss[8];
                UfoUmriss(x, y, k.ObjektRadarSkalierung[i], umriss);
                ZeichnePolygon(g, rot, umriss, 8);
            } else {
                ZeichneEllipse(g, gelb, x - (d - 1) / 2, y - (d - 1) / 2, d, d);
            }
            ZeichneEllipse(g, blau, x, y, 1, 1);
        } else if (code == CODE_SCHUSS) {
            // A shot before any occupied shot slot has slot -1: its dot is
            // drawn, but it has no label and no vectors.
            const std::int32_t slot = suche.SchussSuchen(k);
            if (ZeigeObjektIDs && slot >= 0)
                ZeichneText(g, SchussLabel(k.SchussVonSchiff[1][slot], slot), arial, RadarFarbe::Karminrot, x, y);
            if (ZeigeObjektvektoren && slot >= 0) vektoren(x, y, k.SchussPPF_X[slot], k.SchussPPF_Y[slot]);
            ZeichneEllipse(g, weiss, x - 1, y - 1, 2, 2);
        } else if (IstPlatzhalterCode(code)) {
            const std::int32_t nummer = suche.ObjektSuchen(k, false);
            if (ZeigeObjektIDs) ZeichneText(g, ObjektLabel(nummer), arial, RadarFarbe::Karminrot, x - 4, y - 6);
            ZeichneEllipse(g, orangerot, x - (d - 1) / 2, y - (d - 1) / 2, d, d);
            ZeichneEllipse(g, blau, x, y, 1, 1);
        } else if (k.ObjektRadarTyp[i] == KLASSE_TEXT) {
            if (sammler.Zeichen(code, x, y, fertig))
                ZeichneText(g, fertig.text, courier, RadarFarbe::Hellgruen, fertig.x, fertig.y);
        } else {
            ZeichneText(g, QStringLiteral("?"), arial, RadarFarbe::Karminrot, x, y);
        }
    }

    // The fixed notes: the help hint and, under manual control, the warning.
    ZeichneText(g,
                QString::fromUtf8("Taste H f\xC3\xBCr Hilfe dr\xC3\xBC"
                                  "cken."),
                arial, RadarFarbe::Weiss, 10, 752);
    if (!schalter.SteuerungAutomatik)
        ZeichneText(g, QStringLiteral("Achtung: manuelle Kontrolle aktiv!"), arial, RadarFarbe::Weiss, 10, 5);

    // The overlays, drawn last.
    OverlaysZeichnen(g, k, schalter);
}

bool RadarbildMaler::AnzeigeUmschalten(char buchstabe) {
    // A letter's key code is its capital.
    const int taste = buchstabe >= 'a' && buchstabe <= 'z' ? buchstabe - 'a' + 'A' : buchstabe;
    if (taste < 'A' || taste > 'Z') return false;
    const RadarTaste* t = RadarTasteZu(taste);
    if (t == nullptr || t->schalter == nullptr) return false;
    bool& schalter = this->*(t->schalter);
    schalter = !schalter;
    return true;
}

bool RadarbildMaler::AnzeigenUmschalten(const char* buchstaben) {
    for (const char* c = buchstaben; *c != '\0'; ++c)
        if (!AnzeigeUmschalten(*c)) return false;
    return true;
}
