// The radar window shell: construction, input and the end of the calculation
// thread.
#include "radar/radarbild.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <pthread.h>

Radarbild::Radarbild(std::uint32_t server_ip, std::uint32_t sd, Aufnahme* aufnahme, Strategie strategie)
    : RadarAnsicht(nullptr) {
    // Display flags start false (RadarbildMaler). The autopilot and its link.
    Spieler = std::make_unique<Player2>(server_ip, strategie);
    Spieler->Verbinden(sd).AufnahmeSetzen(aufnahme);
    // The calculation thread runs from here on, before the window is shown.
    BerechnungsThread = std::thread([p = Spieler.get()] { p->Spiel3(); });
    ::pthread_setname_np(BerechnungsThread.native_handle(), "berechnung");  // for top -H and /proc
    // Size and title, input (the event overrides), the repaint timer, the
    // picture buffer and a first picture, not shown yet.
    AnsichtEinrichten(QString::fromUtf8("Vandor mit Radar - R. Falkner f\xC3\xBCr Nordcup"));
}

Radarbild::~Radarbild() { ThreadBeenden(); }

void Radarbild::ThreadBeenden() {
    if (!Spieler) return;
    Spieler->StopThread = true;
    Spieler->Aufwecken();
    if (BerechnungsThread.joinable()) BerechnungsThread.join();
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
    case Qt::Key_G: s.Dauerfeuer = !s.Dauerfeuer.load(); break;
    case Qt::Key_I: s.SendeBeschleunigung = true; break;
    case Qt::Key_K:
        if (!s.SchiffRichtungKalibrieren.load()) {
            s.SchiffRichtungKalibrieren = true;
            s.SchiffRichtungBraucheKalibrierfeuer = true;
        }
        break;
    case Qt::Key_M: s.SteuerungAutomatik = !s.SteuerungAutomatik.load(); break;
    case Qt::Key_O: s.SendeFeuer = true; break;
    case Qt::Key_Q: s.SendeLinks = true; break;
    case Qt::Key_W: s.SendeRechts = true; break;
    default: AnzeigeTaste(key); break;  // B, D, F, H, L, S, V, Y, Z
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
