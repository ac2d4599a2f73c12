// Placeholder picture: black with the red game-area frame.
#include "radar/radarbild_maler.h"

#include <QPainter>

void RadarbildMaler::RadarbildZeichnen(QPainter& g, const RadarKopie&, int breite, int hoehe) {
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(0, 0, breite, hoehe, Qt::black);
    g.setPen(QPen(QColor(255, 0, 0), 0));
    g.setBrush(Qt::NoBrush);
    g.drawRect(0, 0, 1024, 768);
}

void RadarbildMaler::SetzeSchiffsPosition(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void RadarbildMaler::BerechneSchiffsecken(std::int32_t, std::int32_t, std::int32_t, std::int32_t, Punkt[3]) {}
QString RadarbildMaler::Schriftzeichen(std::int32_t) { return QStringLiteral("?"); }
