// The radar picture: everything drawn into one picture, from a finished copy
// of the autopilot's state. Radarbild (the window) derives from this; tests
// draw with it directly into an off-screen image.
//
// The text logic is kept apart from the pixels: the overlay texts, the labels
// and the grouping of the game screen's characters are plain functions over a
// RadarKopie, and the picture only lays out what they return.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "autopilot/radar_kopie.h"

class QLocale;
class QPainter;
class QPen;

struct Punkt {
    int x = 0, y = 0;
};

// A text with the top-left corner of its layout box at (x, y), window pixels.
struct TextStelle {
    QString text;
    int x = 0, y = 0;
};

// One text as the picture drew it: for tests that check what was written
// where, in which colour and font, without looking at pixels.
struct GezeichneterText {
    QString text;
    int x = 0, y = 0;
    QColor farbe;
    QString schrift;  // font family asked for: "Arial" or "Courier New"
    int punkte = 0;   // font size in points
};

// ----- Colours (RGB of the CSS keywords of the same names) -----------------
namespace RadarFarbe {
inline const QColor Schwarz{0, 0, 0};
inline const QColor Gruen{0, 128, 0};
inline const QColor Dunkelgruen{0, 100, 0};
inline const QColor Rot{255, 0, 0};
inline const QColor Blau{0, 0, 255};
inline const QColor Gelb{255, 255, 0};
inline const QColor Orangerot{255, 69, 0};
inline const QColor Weiss{255, 255, 255};
inline const QColor Dunkelcyan{0, 139, 139};
inline const QColor Karminrot{220, 20, 60};
inline const QColor Hellgruen{144, 238, 144};
inline const QColor Azur{240, 255, 255};
}  // namespace RadarFarbe

// ----- Value forms of the overlay texts -------------------------------------
QString ZahlText(std::int32_t wert);  // decimal, leading minus when negative
QString WahrheitText(bool wert);      // "True" / "False"
// General form: at most 15 significant digits, no trailing zeros, the decimal
// separator of the user's locale (QLocale::system()).
QString GleitText(double wert);
QString GleitText(double wert, const QLocale& ort);

// ----- Picture helpers -------------------------------------------------------
// Positions beyond this many pixels from the origin are clamped to it where
// the picture draws them: far outside the picture either way, and the
// geometry around them (box corners, saucer points, vectors, compass) cannot
// overflow a 32-bit integer.
inline constexpr std::int32_t GRENZE_PIXEL = 100000;
inline std::int32_t BegrenztePixel(std::int32_t wert) {
    return wert < -GRENZE_PIXEL ? -GRENZE_PIXEL : (wert > GRENZE_PIXEL ? GRENZE_PIXEL : wert);
}
// Circle diameter in pixels of an asteroid or placeholder by its scale.
std::int32_t DurchmesserNachSkalierung(std::int32_t skalierung);
// Length in pixels of a velocity vector: the velocity truncated toward zero,
// times 3. Values beyond what a picture can show are clamped, NaN counts 0.
std::int32_t VektorLaenge(float ppf);
// Truncation toward zero into a 32-bit integer; NaN gives INT32_MIN, values
// out of range are clamped.
std::int32_t KuerzeZuInt(double wert);
// The eight points of the saucer outline around (x, y) for a scale; x and y
// within +-GRENZE_PIXEL, as the picture passes them.
void UfoUmriss(std::int32_t x, std::int32_t y, std::int32_t skalierung, Punkt punkte[8]);
// Labels: the object's label number; a shot's "S{0}" (the ship's) or "U{0}".
QString ObjektLabel(std::int32_t labelNummer);
QString SchussLabel(bool vonSchiff, std::int32_t schussSlot);

// Pairs the radar entries with the occupied slots of generation 01, in order
// (the drawing state of one picture without the text).
struct SlotSuche {
    std::int32_t objektCursor = 0;  // next object slot the search starts at
    std::int32_t vektorSlot = 0;    // slot whose velocity the next object's vectors use
    std::int32_t schussCursor = 0;  // next shot slot the search starts at

    // Asteroids, the saucer and the placeholders. mitVektorSlot: asteroids
    // and the saucer also move the vector slot. Returns the label number, objektCursor - 1.
    std::int32_t ObjektSuchen(const RadarKopie& k, bool mitVektorSlot);
    // A shot. Returns the shot slot, schussCursor - 1; -1 until a slot is found.
    std::int32_t SchussSuchen(const RadarKopie& k);
};

// Gathers the characters of the game screen by position: characters at one
// position form one string, drawn when an entry at another position arrives.
class SpieltextSammler {
public:
    // Takes one text entry. Returns true and fills 'fertig' when the pending
    // string is complete and is to be drawn now.
    bool Zeichen(std::int32_t code, std::int32_t x, std::int32_t y, TextStelle& fertig);
    const QString& Ausstehend() const { return text_; }
    Punkt AusstehendePosition() const { return {x_, y_}; }

private:
    QString text_ = QStringLiteral(" ");  // the pending string
    std::int32_t x_ = 0, y_ = 0;          // the pending position
};
// The strings one picture draws for the game screen's texts of the copy, in
// drawing order. The pending string at the end of the list is not drawn.
std::vector<TextStelle> Spieltexte(const RadarKopie& k);

// ----- Overlay texts -----------------------------------------------------------
// The status panel's ten lines. The calibration lines show the switches as
// they are now; minDist: the saucer shot distance of the copy.
std::vector<TextStelle> StatusTexte(const RadarKopie& k, const RadarSchalter& schalter, std::int32_t minDist);
// The saucer shot distance for the status panel, computed on the copy.
std::int32_t MinDistUfoSchussAufKopie(const RadarKopie& k);
// Movement table: headings, then per slot three cells (gen 01, gen 10, delta).
std::vector<TextStelle> BewegungTexte(const RadarKopie& k);
// Object memory table: heading, per slot label and six marks, rule, counts.
std::vector<TextStelle> ObjektspeicherTexte(const RadarKopie& k);
// Trajectory list: heading and one row per entry of the predicted path.
std::vector<TextStelle> FlugbahnTexte(const RadarKopie& k);
// The help box's text.
const QString& HilfeText();

class RadarbildMaler {
public:
    // Display flags, toggled by the window's keys; all start false.
    bool ZeigeHilfe = false;
    bool ZeigeObjektspeicher = false;
    bool ZeigeRadarStatus = false;
    bool ZeigeObjektbewegung = false;
    bool ZeigeObjektIDs = false;
    bool ZeigeObjektvektoren = false;
    bool ZeigeSchussZukunft = false;
    bool ZeigeSchussZukunftListe = false;

    // Toggles the layer of a display key's letter (B, D, H, L, S, V, Y, Z,
    // either case). False, and nothing toggled, for any other character.
    bool AnzeigeUmschalten(char buchstabe);
    // Toggles the layer of every letter in turn (as pressing those keys
    // would); false at the first character that is no display key.
    bool AnzeigenUmschalten(const char* buchstaben);

    // Ship position and direction point in window coordinates, set at the
    // start of every picture.
    int SchiffPositionX = 0, SchiffPositionY = 0;
    int SchiffRichtungX = 0, SchiffRichtungY = 0;

    // Where the ship triangle's diagnostic lines go (standard error).
    std::FILE* Fehlerausgabe = stderr;

    // When set, every text the picture draws is also appended here.
    std::vector<GezeichneterText>* Textprotokoll = nullptr;

    // Texts drawn before are kept laid out (see TextSpeicher below); false
    // lays every text out anew. Either way gives the same pixels; the
    // switch lets tests compare the two.
    bool TexteBehalten = true;
    // Texts the cache holds now, all fonts together, for tests.
    std::size_t BehalteneTexte() const;
    // The cache's limits (see TextSpeicher below).
    static constexpr qsizetype TEXTE_HOECHSTENS = 4096;
    static constexpr std::uint64_t BILDER_BEHALTEN = 16;

    // Draws one complete picture of the copy k onto g, whose surface is
    // breite x hoehe pixels. The manual-control warning and the status
    // panel's calibration lines show the switches as they are now.
    void RadarbildZeichnen(QPainter& g, const RadarKopie& k, const RadarSchalter& schalter, int breite, int hoehe);

    void SetzeSchiffsPosition(std::int32_t PositionX, std::int32_t PositionY, std::int32_t SchiffRichtungX,
                              std::int32_t SchiffRichtungY);
    // The ship triangle: base corner, tip, base corner.
    void BerechneSchiffsecken(std::int32_t SchiffPositionX, std::int32_t SchiffPositionY, std::int32_t SchiffRichtungX,
                              std::int32_t SchiffRichtungY, Punkt ecken[3]);
    static QString Schriftzeichen(std::int32_t ZeichenNr);

private:
    // The overlays, drawn last, in this order.
    void OverlaysZeichnen(QPainter& g, const RadarKopie& k, const RadarSchalter& schalter);
    void Schiffzeichnen(QPainter& g, std::int32_t x, std::int32_t y);

    // Drawing primitives with the toolkit-independent geometry of the picture.
    void ZeichneText(QPainter& g, const QString& text, const QFont& schrift, const QColor& farbe, int x, int y);
    // The text laid out in the painter's font when it was drawn before; null
    // the first time, when it is only noted.
    const QStaticText* GesetzterText(QPainter& g, const QFont& schrift, const QString& text);
    static void ZeichneEllipse(QPainter& g, const QPen& stift, int x, int y, int w, int h);
    static void ZeichneLinie(QPainter& g, const QPen& stift, int x1, int y1, int x2, int y2);
    static void ZeichneRechteck(QPainter& g, const QPen& stift, int x, int y, int w, int h);
    static void ZeichnePolygon(QPainter& g, const QPen& stift, const Punkt* punkte, int anzahl);

    // Laid-out texts by font. Most texts of a picture come again soon: the
    // tables' labels and marks in the next picture, the positions of
    // generation 01 as those of generation 10 nine passes later, the path
    // list when the heading swings back. A laid-out text draws without being
    // shaped again. Laying out costs about two plain drawings, so a text is
    // laid out only when it is drawn a second time; an entry without text
    // notes a text seen once. Each entry remembers the last picture that
    // drew it; above TEXTE_HOECHSTENS entries, those not drawn in the last
    // BILDER_BEHALTEN pictures are dropped at the start of a picture (and
    // all but the last picture's if that is not enough), so a font's cache
    // holds at most TEXTE_HOECHSTENS entries or the last picture's texts,
    // whichever is more, plus the texts of the picture being drawn.
    struct BehaltenerText {
        QStaticText gesetzt;        // no text yet: seen once, not laid out
        std::uint64_t zuletzt = 0;  // number of the last picture that drew it
    };
    struct TextSpeicher {
        QFont schrift;
        QHash<QString, BehaltenerText> texte;
    };
    std::uint64_t bildNummer_ = 0;  // pictures begun
    // Starts a picture: counts it and trims the cache.
    void TexteAufraeumen();
    std::vector<TextSpeicher> textSpeicher_;
};
