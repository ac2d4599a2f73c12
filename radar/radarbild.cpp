// The radar window shell: construction, timer, painting, resizing, input and
// the end of the calculation thread.
#include "radar/radarbild.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <pthread.h>

Radarbild::Radarbild(std::uint32_t server_ip, std::uint32_t sd, Aufnahme* aufnahme) : QWidget(nullptr) {
    // 2. Display flags start false (RadarbildMaler). 3. The autopilot, socket first.
    Spieler = std::make_unique<Player2>(sd, server_ip);
    Spieler->AufnahmeSetzen(aufnahme);
    // 4. The calculation thread runs from here on, before the window is shown.
    BerechnungsThread = std::thread([p = Spieler.get()] { p->Spiel3(); });
    ::pthread_setname_np(BerechnungsThread.native_handle(), "berechnung");  // for top -H and /proc
    // 5. Size of the drawing area and title.
    resize(1033, 796);
    setWindowTitle(QString::fromUtf8("Vandor mit Radar - R. Falkner f\xC3\xBCr Nordcup"));
    setFocusPolicy(Qt::StrongFocus);
    // 6. Input arrives through the event overrides below.
    // 7. The repaint timer.
    timer1.setTimerType(Qt::PreciseTimer);
    timer1.setInterval(31);
    connect(&timer1, &QTimer::timeout, this, [this] { OnTimer(); });
    timer1.start();
    // 8. to 10. The picture buffer and a first picture, not shown yet.
    PufferAnlegen();
}

Radarbild::~Radarbild() { ThreadBeenden(); }

void Radarbild::ThreadBeenden() {
    if (!Spieler) return;
    Spieler->StopThread = true;
    Spieler->Aufwecken();
    if (BerechnungsThread.joinable()) BerechnungsThread.join();
}

void Radarbild::PufferAnlegen() {
    grafx = QImage(width() > 0 ? width() : 1, height() > 0 ? height() : 1, QImage::Format_RGB32);
    RadarbildZeichnen();
}

void Radarbild::RadarbildZeichnen() {
    Spieler->KopieLesen(bild_);
    QPainter g(&grafx);
    RadarbildMaler::RadarbildZeichnen(g, bild_, grafx.width(), grafx.height());
}

void Radarbild::ZeichnenUndZeigen() {
    RadarbildZeichnen();
    repaint();
}

void Radarbild::OnTimer() { ZeichnenUndZeigen(); }

void Radarbild::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, grafx);
}

void Radarbild::resizeEvent(QResizeEvent*) {
    // A new buffer of the new size with a fresh picture; the next paint or
    // tick shows it.
    PufferAnlegen();
}

void Radarbild::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        if (timer1.isActive())
            timer1.stop();
        else
            ZeichnenUndZeigen();
    }
    if (e->button() == Qt::LeftButton) {
        if (!timer1.isActive()) timer1.start();
    }
}

void Radarbild::keyPressEvent(QKeyEvent* e) {
    KeyDownHandler(e->key());
    if (e->key() == Qt::Key_Escape) return;  // the window is closing
    KeyPressHandler(e->text());
}

void Radarbild::KeyDownHandler(int key) {
    Player2& s = *Spieler;
    switch (key) {
    case Qt::Key_Escape: close(); break;
    case Qt::Key_Space: s.SendeHyperspace = true; break;
    case Qt::Key_B: ZeigeObjektbewegung = !ZeigeObjektbewegung; break;
    case Qt::Key_D: ZeigeObjektIDs = !ZeigeObjektIDs; break;
    case Qt::Key_F:
        if (timer1.isActive())
            timer1.stop();
        else
            ZeichnenUndZeigen();
        break;
    case Qt::Key_G: s.Dauerfeuer = !s.Dauerfeuer.load(); break;
    case Qt::Key_H: ZeigeHilfe = !ZeigeHilfe; break;
    case Qt::Key_I: s.SendeBeschleunigung = true; break;
    case Qt::Key_K:
        if (!s.SchiffRichtungKalibrieren.load()) {
            s.SchiffRichtungKalibrieren = true;
            s.SchiffRichtungBraucheKalibrierfeuer = true;
        }
        break;
    case Qt::Key_L: ZeigeObjektspeicher = !ZeigeObjektspeicher; break;
    case Qt::Key_M: s.SteuerungAutomatik = !s.SteuerungAutomatik.load(); break;
    case Qt::Key_O: s.SendeFeuer = true; break;
    case Qt::Key_Q: s.SendeLinks = true; break;
    case Qt::Key_S: ZeigeRadarStatus = !ZeigeRadarStatus; break;
    case Qt::Key_V: ZeigeObjektvektoren = !ZeigeObjektvektoren; break;
    case Qt::Key_W: s.SendeRechts = true; break;
    case Qt::Key_Y: ZeigeSchussZukunftListe = !ZeigeSchussZukunftListe; break;
    case Qt::Key_Z: ZeigeSchussZukunft = !ZeigeSchussZukunft; break;
    default: break;
    }
}

void Radarbild::KeyPressHandler(const QString& zeichen) {
    if (zeichen.size() != 1) return;
    Player2& s = *Spieler;
    switch (zeichen.at(0).unicode()) {
    case u' ': s.SendeHyperspace = true; break;
    case u'I': s.SendeBeschleunigung = true; break;
    case u'O': s.SendeFeuer = true; break;
    case u'Q': s.SendeLinks = true; break;
    case u'W': s.SendeRechts = true; break;
    default: break;
    }
}

void Radarbild::closeEvent(QCloseEvent* e) {
    // Closing through the frame or with Escape: stop the cycle at once.
    timer1.stop();
    ThreadBeenden();
    e->accept();
}
