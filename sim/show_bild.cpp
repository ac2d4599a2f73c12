// The game view's drawing: a beam walks the display list, and every picture
// address has a line drawing of our own.
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "screen/vector_words.h"
#include "sim/show.h"

namespace sim {

namespace {

// ----- The drawings ----------------------------------------------------------
//
// A drawing is a list of beam moves in its own grid, units of the display at
// scale 0, y upward, from the beam's position when the picture is called. A
// move with `an` 0 is dark; a lit move to the point where the beam already is
// draws a dot.

struct Punkt {
    std::int8_t x, y;
    std::uint8_t an;
};
constexpr Punkt B(int x, int y) { return {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), 0}; }
constexpr Punkt L(int x, int y) { return {static_cast<std::int8_t>(x), static_cast<std::int8_t>(y), 1}; }

// Asteroids: four lumpy outlines about 72 units across, centred on the beam.
constexpr Punkt ASTEROID1[] = {B(-12, 36), L(14, 36),   L(36, 18),   L(28, 0),  L(36, -16), L(14, -36),
                               L(-6, -28), L(-20, -36), L(-36, -14), L(-28, 4), L(-36, 20), L(-12, 36)};
constexpr Punkt ASTEROID2[] = {B(-8, 36),   L(20, 32),   L(36, 10), L(32, -14), L(18, -36), L(-4, -30),
                               L(-22, -36), L(-36, -18), L(-30, 2), L(-36, 22), L(-18, 28), L(-8, 36)};
constexpr Punkt ASTEROID3[] = {B(-20, 36), L(0, 26),    L(20, 36),   L(36, 16),  L(24, -2), L(36, -22),
                               L(10, -36), L(-14, -36), L(-36, -20), L(-36, 16), L(-20, 36)};
constexpr Punkt ASTEROID4[] = {B(-14, 36), L(12, 36),   L(36, 20),   L(36, -10), L(16, -36), L(-4, -24),
                               L(-4, -36), L(-24, -36), L(-36, -12), L(-26, 6),  L(-36, 22), L(-14, 36)};

// The saucer: a flat lens with a rounded dome, 72 units wide.
constexpr Punkt UFO[] = {B(-36, 0), L(-20, 10), L(20, 10),  L(36, 0),    L(20, -10), L(-20, -10),
                         L(-36, 0), L(36, 0),   B(-12, 10), L(-10, 17),  L(-4, 21),  L(4, 21),
                         L(10, 17), L(12, 10),  B(-8, -10), L(-12, -14), B(8, -10),  L(12, -14)};

// Explosion stages: eight sparks flying apart, then fading to dots.
constexpr Punkt EXPLOSION1[] = {B(4, 0),  L(10, 0),  B(3, 3),   L(7, 7),   B(0, 4),  L(0, 10),  B(-3, 3), L(-7, 7),
                                B(-4, 0), L(-10, 0), B(-3, -3), L(-7, -7), B(0, -4), L(0, -10), B(3, -3), L(7, -7)};
constexpr Punkt EXPLOSION2[] = {B(9, 4),   L(18, 8),   B(4, 9),   L(8, 18),   B(-4, 9), L(-8, 18), B(-9, 4), L(-18, 8),
                                B(-9, -4), L(-18, -8), B(-4, -9), L(-8, -18), B(4, -9), L(8, -18), B(9, -4), L(18, -8)};
constexpr Punkt EXPLOSION3[] = {B(18, 0),   L(26, 0),   B(13, 13),  L(19, 19), B(0, 18),    L(0, 26),
                                B(-13, 13), L(-19, 19), B(-18, 0),  L(-26, 0), B(-13, -13), L(-19, -19),
                                B(0, -18),  L(0, -26),  B(13, -13), L(19, -19)};
constexpr Punkt EXPLOSION4[] = {B(28, 12),  L(28, 12),  B(12, 28),   L(12, 28),   B(-12, 28),  L(-12, 28),
                                B(-28, 12), L(-28, 12), B(-28, -12), L(-28, -12), B(-12, -28), L(-12, -28),
                                B(12, -28), L(12, -28), B(28, -12),  L(28, -12)};

// The symbol of a life left: the ship's triangle pointing up, in a character cell.
constexpr Punkt LEBEN[] = {B(4, 12), L(8, 0), L(0, 0), L(4, 12)};

// Characters: a grid 8 wide and 12 high standing on the beam; a cell is 12
// wide, so the beam moves 12 units (times the scale) after each character.
constexpr Punkt ZEICHEN_A[] = {B(0, 0), L(0, 8), L(4, 12), L(8, 8), L(8, 0), B(0, 6), L(8, 6)};
constexpr Punkt ZEICHEN_B[] = {B(0, 0), L(0, 12), L(6, 12), L(8, 10), L(8, 8), L(6, 6),
                               L(0, 6), B(6, 6),  L(8, 4),  L(8, 2),  L(6, 0), L(0, 0)};
constexpr Punkt ZEICHEN_C[] = {B(8, 0), L(0, 0), L(0, 12), L(8, 12)};
constexpr Punkt ZEICHEN_D[] = {B(0, 0), L(0, 12), L(4, 12), L(8, 8), L(8, 4), L(4, 0), L(0, 0)};
constexpr Punkt ZEICHEN_E[] = {B(8, 0), L(0, 0), L(0, 12), L(8, 12), B(0, 6), L(6, 6)};
constexpr Punkt ZEICHEN_F[] = {B(0, 0), L(0, 12), L(8, 12), B(0, 6), L(6, 6)};
constexpr Punkt ZEICHEN_G[] = {B(8, 10), L(8, 12), L(0, 12), L(0, 0), L(8, 0), L(8, 5), L(4, 5)};
constexpr Punkt ZEICHEN_H[] = {B(0, 0), L(0, 12), B(8, 0), L(8, 12), B(0, 6), L(8, 6)};
constexpr Punkt ZEICHEN_I[] = {B(0, 0), L(8, 0), B(4, 0), L(4, 12), B(0, 12), L(8, 12)};
constexpr Punkt ZEICHEN_J[] = {B(0, 4), L(0, 0), L(8, 0), L(8, 12)};
constexpr Punkt ZEICHEN_K[] = {B(0, 0), L(0, 12), B(8, 12), L(0, 6), L(8, 0)};
constexpr Punkt ZEICHEN_L[] = {B(0, 12), L(0, 0), L(8, 0)};
constexpr Punkt ZEICHEN_M[] = {B(0, 0), L(0, 12), L(4, 8), L(8, 12), L(8, 0)};
constexpr Punkt ZEICHEN_N[] = {B(0, 0), L(0, 12), L(8, 0), L(8, 12)};
constexpr Punkt ZEICHEN_0[] = {B(2, 0),  L(6, 0),  L(8, 2), L(8, 10), L(6, 12),
                               L(2, 12), L(0, 10), L(0, 2), L(2, 0)};  // O and zero
constexpr Punkt ZEICHEN_P[] = {B(0, 0), L(0, 12), L(8, 12), L(8, 6), L(0, 6)};
constexpr Punkt ZEICHEN_Q[] = {B(0, 0), L(0, 12), L(8, 12), L(8, 4), L(4, 0), L(0, 0), B(4, 4), L(8, 0)};
constexpr Punkt ZEICHEN_R[] = {B(0, 0), L(0, 12), L(8, 12), L(8, 6), L(0, 6), L(8, 0)};
constexpr Punkt ZEICHEN_S[] = {B(0, 0), L(8, 0), L(8, 6), L(0, 6), L(0, 12), L(8, 12)};
constexpr Punkt ZEICHEN_T[] = {B(0, 12), L(8, 12), B(4, 12), L(4, 0)};
constexpr Punkt ZEICHEN_U[] = {B(0, 12), L(0, 0), L(8, 0), L(8, 12)};
constexpr Punkt ZEICHEN_V[] = {B(0, 12), L(4, 0), L(8, 12)};
constexpr Punkt ZEICHEN_W[] = {B(0, 12), L(2, 0), L(4, 4), L(6, 0), L(8, 12)};
constexpr Punkt ZEICHEN_X[] = {B(0, 0), L(8, 12), B(0, 12), L(8, 0)};
constexpr Punkt ZEICHEN_Y[] = {B(0, 12), L(4, 6), L(8, 12), B(4, 6), L(4, 0)};
constexpr Punkt ZEICHEN_Z[] = {B(0, 12), L(8, 12), L(0, 0), L(8, 0)};
constexpr Punkt ZEICHEN_1[] = {B(2, 10), L(4, 12), L(4, 0)};
constexpr Punkt ZEICHEN_2[] = {B(0, 12), L(8, 12), L(8, 6), L(0, 6), L(0, 0), L(8, 0)};
constexpr Punkt ZEICHEN_3[] = {B(0, 12), L(8, 12), L(8, 0), L(0, 0), B(0, 6), L(8, 6)};
constexpr Punkt ZEICHEN_4[] = {B(0, 12), L(0, 6), L(8, 6), B(8, 12), L(8, 0)};
constexpr Punkt ZEICHEN_5[] = {B(8, 12), L(0, 12), L(0, 7), L(6, 7), L(8, 5), L(8, 2), L(6, 0), L(0, 0)};
constexpr Punkt ZEICHEN_6[] = {B(0, 12), L(0, 0), L(8, 0), L(8, 6), L(0, 6)};
constexpr Punkt ZEICHEN_7[] = {B(0, 12), L(8, 12), L(8, 0)};
constexpr Punkt ZEICHEN_8[] = {B(0, 0), L(8, 0), L(8, 12), L(0, 12), L(0, 0), B(0, 6), L(8, 6)};
constexpr Punkt ZEICHEN_9[] = {B(8, 6), L(0, 6), L(0, 12), L(8, 12), L(8, 0)};

constexpr int ZELLE = 12;  // width of a character cell, units at scale 0

struct Zeichnung {
    int adresse;
    const Punkt* punkte;
    int anzahl;
    int intensitaet;  // of its lit moves, 1..15
    int vorschub;     // beam move to the right after the picture, units at scale 0
};

template <std::size_t N>
constexpr Zeichnung Z(int adresse, const Punkt (&punkte)[N], int intensitaet, int vorschub = 0) {
    return {adresse, punkte, static_cast<int>(N), intensitaet, vorschub};
}

constexpr int HELL_ZEICHEN = 12;
namespace b = vram::bild;

// Every picture address the game calls. The blank has no moves, only its cell.
constexpr Zeichnung ZEICHNUNGEN[] = {
    Z(b::ASTEROID[0], ASTEROID1, 12),
    Z(b::ASTEROID[1], ASTEROID2, 12),
    Z(b::ASTEROID[2], ASTEROID3, 12),
    Z(b::ASTEROID[3], ASTEROID4, 12),
    Z(b::UFO, UFO, 13),
    Z(b::PLATZHALTER[0], EXPLOSION1, 15),
    Z(b::PLATZHALTER[1], EXPLOSION2, 12),
    Z(b::PLATZHALTER[2], EXPLOSION3, 9),
    Z(b::PLATZHALTER[3], EXPLOSION4, 6),
    Z(b::SYMBOL_SCHIFF, LEBEN, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[0], ZEICHEN_A, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[1], ZEICHEN_B, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[2], ZEICHEN_C, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[3], ZEICHEN_D, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[4], ZEICHEN_E, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[5], ZEICHEN_F, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[6], ZEICHEN_G, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[7], ZEICHEN_H, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[8], ZEICHEN_I, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[9], ZEICHEN_J, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[10], ZEICHEN_K, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[11], ZEICHEN_L, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[12], ZEICHEN_M, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[13], ZEICHEN_N, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[14], ZEICHEN_0, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[15], ZEICHEN_P, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[16], ZEICHEN_Q, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[17], ZEICHEN_R, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[18], ZEICHEN_S, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[19], ZEICHEN_T, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[20], ZEICHEN_U, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[21], ZEICHEN_V, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[22], ZEICHEN_W, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[23], ZEICHEN_X, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[24], ZEICHEN_Y, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[25], ZEICHEN_Z, HELL_ZEICHEN, ZELLE),
    {b::ZEICHEN[26], nullptr, 0, HELL_ZEICHEN, ZELLE},  // blank
    Z(b::ZEICHEN[27], ZEICHEN_1, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[28], ZEICHEN_2, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[29], ZEICHEN_3, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[30], ZEICHEN_4, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[31], ZEICHEN_5, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[32], ZEICHEN_6, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[33], ZEICHEN_7, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[34], ZEICHEN_8, HELL_ZEICHEN, ZELLE),
    Z(b::ZEICHEN[35], ZEICHEN_9, HELL_ZEICHEN, ZELLE),
};
static_assert(std::size(ZEICHNUNGEN) == 4 + 1 + 4 + 1 + 36, "every picture address has its drawing");

const Zeichnung* ZeichnungZu(int adresse) {
    for (const Zeichnung& z : ZEICHNUNGEN)
        if (z.adresse == adresse) return &z;
    return nullptr;
}

// ----- The beam --------------------------------------------------------------

// The beam stays within this distance of the display: a garbled frame can
// send it far away, and the painter is not asked to draw lines millions of
// units long.
constexpr double STRAHL_GRENZE = 65536.0;

constexpr double LINIE_BREITE = 1.6;  // display units
constexpr double HOF_BREITE = 5.0;    // the faint halo around a line
constexpr int HOF_ALPHA = 56;
constexpr double PUNKT_RADIUS = 2.0;  // a dot: a shot
constexpr double PUNKT_HOF_RADIUS = 4.5;

struct Strahl {
    double x = 0.0, y = 0.0;  // playfield units, y upward
    double faktor = 1.0;      // of the last position instruction
};

class Leinwand {
public:
    Leinwand(QPainter& p, VektorStatistik& st) : p_(p), st_(st) {}

    // Moves the beam by (dx, dy) display units, lit with intensity i > 0.
    void Bewegen(Strahl& s, double dx, double dy, int i) {
        const double nx = std::clamp(s.x + dx, -STRAHL_GRENZE, STRAHL_GRENZE);
        const double ny = std::clamp(s.y + dy, -STRAHL_GRENZE, STRAHL_GRENZE);
        if (i > 0) {
            if (nx == s.x && ny == s.y)
                Tupfen(s.x, s.y, i);
            else
                Linie(s.x, s.y, nx, ny, i);
        }
        s.x = nx;
        s.y = ny;
    }

private:
    static QPointF Fenster(double x, double y) { return {x, (VektorBild::HOEHE - 1) - y}; }

    void Linie(double x0, double y0, double x1, double y1, int i) {
        const QColor c = VektorBild::Farbe(i);
        QColor hof = c;
        hof.setAlpha(HOF_ALPHA);
        const QPointF a = Fenster(x0, y0), e = Fenster(x1, y1);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(hof, HOF_BREITE, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(a, e);
        p_.setPen(QPen(c, LINIE_BREITE, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(a, e);
        ++st_.linien;
    }

    void Tupfen(double x, double y, int i) {
        const QColor c = VektorBild::Farbe(i);
        QColor hof = c;
        hof.setAlpha(HOF_ALPHA);
        const QPointF m = Fenster(x, y);
        p_.setPen(Qt::NoPen);
        p_.setBrush(hof);
        p_.drawEllipse(m, PUNKT_HOF_RADIUS, PUNKT_HOF_RADIUS);
        p_.setBrush(c);
        p_.drawEllipse(m, PUNKT_RADIUS, PUNKT_RADIUS);
        ++st_.punkte;
    }

    QPainter& p_;
    VektorStatistik& st_;
};

int Wort(const FramePacket& f, int k) { return f.vectorram[2 * k] | (f.vectorram[2 * k + 1] << 8); }

int Betrag10(int w) { return (w & 0x400) != 0 ? -(w & 0x3FF) : (w & 0x3FF); }

// Runs a picture's drawing from the beam; the beam ends where the picture
// leaves it (its start, or one character cell to the right).
void BildZeichnen(Leinwand& l, Strahl& s, const Zeichnung& z) {
    const double x0 = s.x, y0 = s.y, f = s.faktor;
    for (int k = 0; k < z.anzahl; ++k) {
        const Punkt& p = z.punkte[k];
        l.Bewegen(s, x0 + p.x * f - s.x, y0 + p.y * f - s.y, p.an != 0 ? z.intensitaet : 0);
    }
    l.Bewegen(s, x0 + z.vorschub * f - s.x, y0 - s.y, 0);
}

}  // namespace

QColor VektorBild::Farbe(int intensitaet) {
    const int i = std::clamp(intensitaet, 0, 15);
    // Full brightness: a slightly blue white.
    return {235 * i / 15, 242 * i / 15, 255 * i / 15};
}

double VektorBild::Faktor(int skala) {
    const int s = skala & 0xF;
    return std::ldexp(1.0, s < 8 ? s : s - 16);
}

bool VektorBild::BildBekannt(int adresse) { return ZeichnungZu(adresse) != nullptr; }

VektorStatistik VektorBild::Zeichnen(QPainter& p, const FramePacket& frame) const {
    VektorStatistik st;
    p.save();
    p.fillRect(QRectF(0, 0, BREITE, HOEHE), Qt::black);
    p.setClipRect(QRectF(0, 0, BREITE, HOEHE), Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);

    st.woerter = 1;
    const int kopf = frame.vectorram[1];
    if (kopf != 0xE0 && kopf != 0xE2) {
        p.restore();
        return st;
    }
    st.gueltig = true;

    // The beam starts at the display's lower left corner, full size, until
    // the first position instruction.
    Strahl s;
    Leinwand l(p, st);
    int k = 1;
    while (k < vram::WORDS) {
        const int w = Wort(frame, k);
        const int op = w >> 12;
        if (op <= 9 || op == 10) {
            if (k + 1 >= vram::WORDS) break;  // a two-word instruction cut off by the end of the image
            const int w2 = Wort(frame, k + 1);
            k += 2;
            if (op == 10) {
                s.y = (w & 0x3FF) - 128;
                s.x = w2 & 0x3FF;
                s.faktor = Faktor(w2 >> 12);
            } else {
                const int dy = Betrag10(w), dx = Betrag10(w2);
                l.Bewegen(s, dx * s.faktor, dy * s.faktor, w2 >> 12);
            }
        } else if (op == 12) {
            ++k;
            if (const Zeichnung* z = ZeichnungZu(w & 0xFFF)) {
                BildZeichnen(l, s, *z);
                ++st.bilder;
            }
        } else if (op == 15) {
            ++k;
            const int dx = ((w & 0x8) != 0 ? -1 : 1) * (w & 0x7) * 2;
            const int dy = ((w & 0x80) != 0 ? -1 : 1) * ((w >> 4) & 0x7) * 2;
            l.Bewegen(s, dx * s.faktor, dy * s.faktor, (w >> 8) & 0xF);
        } else {
            ++k;  // end
            break;
        }
    }
    st.woerter = k;
    p.restore();
    return st;
}

void FrameBriefkasten::FrameGemacht(const FramePacket& frame) {
    const std::lock_guard<std::mutex> lock(mutex_);
    neuester_ = frame;
    ++nummer_;
}

std::uint64_t FrameBriefkasten::Holen(FramePacket& frame, std::uint64_t seit) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (nummer_ > seit) frame = neuester_;
    return nummer_;
}

}  // namespace sim
