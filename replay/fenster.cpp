// The replay window: view, status line, slider, replay keys and playing.
#include "replay/fenster.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <cstring>

namespace replay {

// ----- The view --------------------------------------------------------------------

WiedergabeAnsicht::WiedergabeAnsicht(WiedergabeFenster& fenster, Wiedergabe& w)
    : RadarAnsicht(&fenster), fenster_(fenster), w_(w) {
    AnsichtEinrichten(QString());
    setFixedSize(1033, 796);  // the live window's client area, so the pictures are the same
}

void WiedergabeAnsicht::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        fenster_.close();
        return;
    }
    if (AnzeigeTaste(e->key())) {
        if (timer1.isActive()) ZeichnenUndZeigen();  // show a switched layer at once
        return;
    }
    fenster_.ReplayTaste(e->key(), e->text());
}

// ----- The slider --------------------------------------------------------------------

MarkenSchieber::MarkenSchieber(const std::vector<bool>& marken) : QSlider(Qt::Horizontal), marken_(marken) {}

void MarkenSchieber::paintEvent(QPaintEvent* e) {
    QSlider::paintEvent(e);
    const int n = maximum() - minimum();
    if (n <= 0 || marken_.empty()) return;
    // One red line per pixel column that holds at least one differing frame.
    QPainter g(this);
    g.setPen(QColor(220, 20, 60));
    const int breite = width();
    int letzteSpalte = -1;
    for (std::size_t i = 0; i < marken_.size(); ++i) {
        if (!marken_[i]) continue;
        const int spalte = static_cast<int>(static_cast<double>(i) * (breite - 1) / n);
        if (spalte == letzteSpalte) continue;
        g.drawLine(spalte, 0, spalte, 4);
        g.drawLine(spalte, height() - 5, spalte, height() - 1);
        letzteSpalte = spalte;
    }
}

void MarkenSchieber::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && maximum() > minimum()) {
        const int x = static_cast<int>(e->position().x());
        setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, width()));
    }
    QSlider::mousePressEvent(e);
}

// ----- The window --------------------------------------------------------------------

WiedergabeFenster::WiedergabeFenster(const Sitzung& a, const Quelle& q, const Pruefung& p, const std::string& name)
    : a_(a), p_(p), w_(a, q), name_(name) {
    // The diagnostic lines were written once by the run that made the marks;
    // the passes replayed here write theirs nowhere.
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    w_.ausgabe = stumm;
    w_.Neustart();
    letzter_ = p.durchlaeufe;

    ansicht_ = new WiedergabeAnsicht(*this, w_);
    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(QFont(QStringLiteral("Courier New"), 10));
    status_->setMinimumWidth(1033);
    status_->setWordWrap(true);
    status_->setFixedHeight(status_->fontMetrics().lineSpacing() * 4 + 4);  // four lines, so the window keeps its size
    status_->setFocusPolicy(Qt::NoFocus);
    schieber_ = new MarkenSchieber(p_.markiert);
    schieber_->setRange(0, static_cast<int>(letzter_));
    schieber_->setFocusPolicy(Qt::NoFocus);  // keys belong to the radar
    schieber_->setMinimumHeight(24);
    connect(schieber_, &QSlider::valueChanged, this, [this](int wert) {
        if (!schieberSetzen_) Springen(static_cast<std::size_t>(wert));
    });

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(2);
    spalte->addWidget(ansicht_);
    spalte->addWidget(status_);
    spalte->addWidget(schieber_);

    abspielTimer_.setInterval(10);
    connect(&abspielTimer_, &QTimer::timeout, this, [this] { AbspielSchritt(); });
    ansicht_->setFocus();
    Angekommen();
}

void WiedergabeFenster::Springen(std::size_t frame) {
    if (frame > letzter_) frame = letzter_;
    w_.Gehe(frame);
    Angekommen();
}

void WiedergabeFenster::Schritt(int richtung) {
    const std::size_t pos = w_.Position();
    if (richtung < 0) {
        if (pos > 0) Springen(pos - 1);
    } else if (pos < letzter_) {
        Springen(pos + 1);
    }
}

void WiedergabeFenster::Abspielen(bool an) {
    if (an && w_.Position() >= letzter_) an = false;
    if (an) {
        abspielStart_ = std::chrono::steady_clock::now();
        const std::size_t pos = w_.Position();
        abspielStartUs_ = pos == 0 ? 0 : a_.durchlaeufe[pos - 1].frameZeitUs - a_.startUs;
        abspielTimer_.start();
    } else {
        abspielTimer_.stop();
    }
    Angekommen();
}

void WiedergabeFenster::Tempo(int stufe) {
    const int n = static_cast<int>(std::size(TEMPI));
    tempo_ = stufe < 0 ? 0 : (stufe >= n ? n - 1 : stufe);
    if (Spielt()) Abspielen(true);  // the new speed from here on
    Angekommen();
}

void WiedergabeFenster::AbspielSchritt() {
    const double tempo = TEMPI[tempo_];
    const auto jetzt = std::chrono::steady_clock::now();
    if (tempo == 0.0) {
        // As fast as possible: passes for about 15 ms of every 10 ms tick's turn.
        const auto bis = jetzt + std::chrono::milliseconds(15);
        while (w_.Position() < letzter_ && std::chrono::steady_clock::now() < bis)
            if (!w_.Weiter()) break;
    } else {
        // The recording's own time, scaled.
        const double vergangenUs = std::chrono::duration<double, std::micro>(jetzt - abspielStart_).count() * tempo;
        const std::int64_t zielUs = abspielStartUs_ + static_cast<std::int64_t>(vergangenUs);
        while (w_.Position() < letzter_ && a_.durchlaeufe[w_.Position()].frameZeitUs - a_.startUs <= zielUs)
            if (!w_.Weiter()) break;
    }
    if (w_.Position() >= letzter_) abspielTimer_.stop();
    Angekommen();
}

bool WiedergabeFenster::ReplayTaste(int key, const QString& text) {
    switch (key) {
    case Qt::Key_P: Abspielen(!Spielt()); return true;
    case Qt::Key_Right: Schritt(+1); return true;
    case Qt::Key_Left: Schritt(-1); return true;
    case Qt::Key_Home: Springen(0); return true;
    case Qt::Key_End: Springen(letzter_); return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal: Tempo(tempo_ + 1); return true;
    case Qt::Key_Minus: Tempo(tempo_ - 1); return true;
    case Qt::Key_Backspace:
        if (!eingabe_.isEmpty()) eingabe_.chop(1);
        Angekommen();
        return true;
    case Qt::Key_J:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!eingabe_.isEmpty()) {
            const std::size_t ziel = eingabe_.toULongLong();
            eingabe_.clear();
            Springen(ziel);
        }
        return true;
    default: break;
    }
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' && eingabe_.size() < 12) {
        eingabe_ += text;
        Angekommen();
        return true;
    }
    return false;
}

QString WiedergabeFenster::StatusText() const {
    const std::size_t n = w_.Position();
    const std::int64_t zeit = n == 0 ? 0 : a_.durchlaeufe[n - 1].frameZeitUs - a_.startUs;
    std::string s = "frame " + std::to_string(n) + "/" + std::to_string(letzter_) + "  " + ZeitText(zeit);
    if (n > 0) {
        FramePacket f;
        if (w_.FrameLesen(n - 1, f)) s += "  server frame " + std::to_string(static_cast<int>(f.frameno));
        const std::uint32_t ueber = a_.durchlaeufe[n - 1].uebergangen;
        if (ueber > 0) s += "  passed over " + std::to_string(ueber) + (ueber == 1 ? " frame" : " frames");
    }
    const KeysPacket rep = w_.NaechsterKeyPacket();
    std::uint8_t r[8];
    std::memcpy(r, &rep, 8);
    s += "\nrecorded ";
    if (n < a_.durchlaeufe.size()) {
        const Durchlauf& d = a_.durchlaeufe[n];
        s += "keys " + KeysBits(d.keys[6]) + " ping " + BitText(d.keys[7]);
        if (d.keyLaenge != 8) s += " (" + std::to_string(d.keyLaenge) + " bytes)";
    } else {
        s += "none (the recording ends)";
    }
    s += "\nreplayed keys " + KeysBits(r[6]) + " ping " + BitText(r[7]);
    if (n < p_.markiert.size() && p_.markiert[n]) s += "   <<< DIFFERS";
    s += "\n";
    s += Spielt() ? "playing" : "paused";
    static const char* const tempoNamen[] = {"1/4x", "1x", "4x", "as fast as possible"};
    s += std::string("  speed ") + tempoNamen[tempo_];
    s += "  " + std::to_string(p_.unterschiede) + " of " + std::to_string(p_.verglichen) + " key packets differ";
    if (a_.mittendrin) s += "  (recording starts mid-session: replayed as a fresh vandor would see it)";
    if (n == letzter_ && a_.schluss != Sitzung::Schluss::Dateiende) s += "  end: " + a_.schlussText;
    if (!eingabe_.isEmpty()) s += "  jump to: " + eingabe_.toStdString() + "_";
    return QString::fromStdString(s);
}

void WiedergabeFenster::Angekommen() {
    if (ansicht_->timer1.isActive()) ansicht_->ZeichnenUndZeigen();
    status_->setText(StatusText());
    schieberSetzen_ = true;
    schieber_->setValue(static_cast<int>(w_.Position()));
    schieberSetzen_ = false;
    setWindowTitle(QString::fromStdString("vandor-replay " + name_ + " - frame " + std::to_string(w_.Position()) + "/" +
                                          std::to_string(letzter_)));
}

}  // namespace replay
