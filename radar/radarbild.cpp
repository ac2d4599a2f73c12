// The radar window shell: construction, input and the end of the calculation
// thread.
#include "radar/radarbild.h"

#include "link/verbindung.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <pthread.h>

Radarbild::Radarbild(std::uint32_t server_ip, std::uint32_t sd, Aufnahme* aufnahme, const Strategie& strategie)
    : RadarAnsicht(nullptr) {
    // Display flags start false (RadarbildMaler). The autopilot and its link.
    Spieler = std::make_unique<Player2>(strategie);
    Spieler->Verbinden(sd, server_ip).AufnahmeSetzen(aufnahme);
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

// A manual request of a key of the table, or nullptr.
std::atomic<bool>* Radarbild::Anfrage(TastenWirkung w) const {
    Player2& s = *Spieler;
    switch (w) {
    case TastenWirkung::Links: return &s.SendeLinks;
    case TastenWirkung::Rechts: return &s.SendeRechts;
    case TastenWirkung::Schub: return &s.SendeBeschleunigung;
    case TastenWirkung::Feuer: return &s.SendeFeuer;
    case TastenWirkung::Hyperspace: return &s.SendeHyperspace;
    default: return nullptr;
    }
}

void Radarbild::KeyDownHandler(int key) {
    Player2& s = *Spieler;
    const RadarTaste* t = RadarTasteZu(key);
    if (t == nullptr) return;
    switch (t->wirkung) {
    case TastenWirkung::Anzeige:
    case TastenWirkung::Festhalten: AnzeigeTaste(key); break;
    case TastenWirkung::Beenden: close(); break;
    case TastenWirkung::Dauerfeuer: s.Dauerfeuer = !s.Dauerfeuer.load(); break;
    case TastenWirkung::Kalibrieren: s.KalibrierungAnfordern(); break;
    case TastenWirkung::Steuerung: s.SteuerungAutomatik = !s.SteuerungAutomatik.load(); break;
    default: *Anfrage(t->wirkung) = true; break;  // the manual requests
    }
}

// The typed character of a manual key sets its request too (a capital
// letter, or the space).
void Radarbild::KeyPressHandler(const QString& zeichen) {
    if (zeichen.size() != 1) return;
    const char16_t c = zeichen.at(0).unicode();
    if (c != u' ' && (c < u'A' || c > u'Z')) return;
    const RadarTaste* t = RadarTasteZu(c == u' ' ? Qt::Key_Space : static_cast<int>(c));
    std::atomic<bool>* anfrage = t != nullptr ? Anfrage(t->wirkung) : nullptr;
    if (anfrage != nullptr) *anfrage = true;
}

void Radarbild::closeEvent(QCloseEvent* e) {
    // Closing through the frame or with Escape: stop the cycle at once.
    timer1.stop();
    ThreadBeenden();
    e->accept();
}
