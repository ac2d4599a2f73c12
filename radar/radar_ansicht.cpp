// The radar view shared by the live window and the replay: timer, painting,
// resizing, freezing, and the display keys.
#include "radar/radar_ansicht.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

RadarAnsicht::RadarAnsicht(QWidget* parent) : QWidget(parent) {}

void RadarAnsicht::AnsichtEinrichten(const QString& titel) {
    eingerichtet_ = true;
    // Size of the drawing area and title.
    resize(1033, 796);
    if (!titel.isEmpty()) setWindowTitle(titel);
    setFocusPolicy(Qt::StrongFocus);
    // The repaint timer.
    timer1.setTimerType(Qt::PreciseTimer);
    timer1.setInterval(31);
    connect(&timer1, &QTimer::timeout, this, [this] { OnTimer(); });
    timer1.start();
    // The picture buffer and a first picture, not shown yet.
    PufferAnlegen();
}

void RadarAnsicht::PufferAnlegen() {
    grafx = QImage(width() > 0 ? width() : 1, height() > 0 ? height() : 1, QImage::Format_RGB32);
    RadarbildZeichnen();
}

void RadarAnsicht::RadarbildZeichnen() {
    if (!eingerichtet_) return;
    KopieHolen(bild_);
    schalter_ = SchalterHolen();
    QPainter g(&grafx);
    RadarbildMaler::RadarbildZeichnen(g, bild_, schalter_, grafx.width(), grafx.height());
}

void RadarAnsicht::ZeichnenUndZeigen() {
    RadarbildZeichnen();
    repaint();
}

void RadarAnsicht::OnTimer() { ZeichnenUndZeigen(); }

void RadarAnsicht::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, grafx);
}

void RadarAnsicht::resizeEvent(QResizeEvent*) {
    // A new buffer of the new size with a fresh picture; the next paint or
    // tick shows it.
    if (eingerichtet_) PufferAnlegen();
}

void RadarAnsicht::FesthaltenOderZeigen() {
    if (timer1.isActive())
        timer1.stop();
    else
        ZeichnenUndZeigen();
}

void RadarAnsicht::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) FesthaltenOderZeigen();
    if (e->button() == Qt::LeftButton) {
        if (!timer1.isActive()) timer1.start();
    }
}

bool RadarAnsicht::AnzeigeTaste(int key) {
    if (key == Qt::Key_F) {
        FesthaltenOderZeigen();
        return true;
    }
    // The letter keys' codes are their capital letters.
    return key >= Qt::Key_A && key <= Qt::Key_Z && AnzeigeUmschalten(static_cast<char>(key));
}
