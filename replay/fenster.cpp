// The replay window: view, status line, slider, replay keys and playing.
#include "replay/fenster.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstring>

namespace replay {

// ----- The view --------------------------------------------------------------------

WiedergabeAnsicht::WiedergabeAnsicht(WiedergabeFenster& fenster, Wiedergabe& w)
    : RadarAnsicht(&fenster), fenster_(fenster), w_(w) {
    AnsichtEinrichten(QString());  // the picture buffer at the live window's size, 1033 x 796
}

void WiedergabeAnsicht::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An exact size match skips the smoothing below, which would be wasted work on pixels that
    // already fit one to one.
    if (grafx.size() == size()) {
        p.drawImage(0, 0, grafx);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), grafx);
}

// The buffer keeps the live window's size whatever the view's.
void WiedergabeAnsicht::resizeEvent(QResizeEvent*) {}

// The order decides who gets a key: Escape first, then the display layers, and the rest goes to
// the replay. A replay key must therefore not also be a display key, or ReplayTaste would never
// see it. ReplayTaste's result is dropped, so a key nobody knows has no effect.
void WiedergabeAnsicht::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        fenster_.close();
        return;
    }
    if (AnzeigeTaste(e->key())) {
        // With timer1 stopped nothing is drawn here, so a held picture stays as it is. Angekommen
        // applies the same test.
        if (timer1.isActive()) ZeichnenUndZeigen();  // show a switched layer at once
        return;
    }
    fenster_.ReplayTaste(e->key(), e->text());
}

// ----- The slider --------------------------------------------------------------------

MarkenSchieber::MarkenSchieber(const std::vector<bool>& marken) : QSlider(Qt::Horizontal), marken_(marken) {}

namespace {
// The groove and the handle as the style draws them.
struct Nut {
    int anfang = 0;  // pixel column of the handle's centre at the minimum
    int spanne = 0;  // pixels from there to the centre at the maximum
};
// Fills the style option by hand, because QSlider's own initStyleOption is protected and out of
// reach for a free function. Both rectangles come from the current style, so marks and clicks
// follow whatever look is active.
Nut NutVon(const QSlider& s) {
    QStyleOptionSlider opt;
    opt.initFrom(&s);
    opt.orientation = s.orientation();
    opt.minimum = s.minimum();
    opt.maximum = s.maximum();
    opt.sliderPosition = s.sliderPosition();
    opt.sliderValue = s.value();
    const QRect nut = s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, &s);
    const QRect griff = s.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &s);
    Nut n;
    // With a groove at x 0, 1000 wide, and a handle 20 wide, the centre runs from 10 to 990:
    // anfang 10, spanne 980.
    n.anfang = nut.x() + griff.width() / 2;
    // At least 1, so the span stays positive when the groove is no wider than the handle.
    n.spanne = std::max(1, nut.width() - griff.width());
    return n;
}
}  // namespace

// With anfang 10, spanne 980 and a range of 0 to 490, value 245 lies at column 10 + 490 = 500.
int MarkenSchieber::Spalte(int wert) const {
    const Nut n = NutVon(*this);
    return n.anfang + QStyle::sliderPositionFromValue(minimum(), maximum(), wert, n.spanne);
}

// The inverse of Spalte up to rounding: when there are more frames than pixels, several values
// share a column and only one of them comes back. Columns left of the first centre give the
// minimum, those right of the last the maximum.
int MarkenSchieber::Wert(int spalte) const {
    const Nut n = NutVon(*this);
    return QStyle::sliderValueFromPosition(minimum(), maximum(), spalte - n.anfang, n.spanne);
}

void MarkenSchieber::paintEvent(QPaintEvent* e) {
    QSlider::paintEvent(e);
    if (maximum() <= minimum() || marken_.empty()) return;
    // One red line per pixel column that holds at least one differing frame.
    QPainter g(this);
    g.setPen(QColor(220, 20, 60));
    // Columns never decrease as i grows, so comparing with the last one drawn is enough to skip
    // duplicates; -1 means none yet.
    int letzteSpalte = -1;
    for (std::size_t i = 0; i < marken_.size(); ++i) {
        if (!marken_[i]) continue;
        const int spalte = Spalte(static_cast<int>(i));
        if (spalte == letzteSpalte) continue;
        // Five rows at the top edge and five at the bottom, drawn after the base class so that
        // they lie over the slider and leave its middle free.
        g.drawLine(spalte, 0, spalte, 4);
        g.drawLine(spalte, height() - 5, spalte, height() - 1);
        letzteSpalte = spalte;
    }
}

void MarkenSchieber::mousePressEvent(QMouseEvent* e) {
    // Moving the value first brings the handle under the pointer, so the base class takes the
    // press as the start of a drag. setValue also emits valueChanged, which makes the window jump
    // at once.
    if (e->button() == Qt::LeftButton && maximum() > minimum()) setValue(Wert(static_cast<int>(e->position().x())));
    QSlider::mousePressEvent(e);
}

// ----- The window --------------------------------------------------------------------

WiedergabeFenster::Aufteilung WiedergabeFenster::AufteilungFuer(const QSize& frei) {
    const double breite = frei.width() - RAHMEN_BREITE - STATUS_BREITE - ABSTAND;
    const double hoehe = frei.height() - RAHMEN_HOEHE - SCHIEBER_HOEHE - ABSTAND;
    // The tighter direction decides, so the proportions hold. 1366 x 768 leaves 964 x 708; the
    // height gives about 0.889 against 0.933, and the picture becomes 918 wide. Above 1.0 nothing
    // is enlarged, and below 0.25 nothing shrinks further, even if the window then exceeds the
    // screen.
    const double massstab = std::clamp(std::min(breite / 1033.0, hoehe / 796.0), 0.25, 1.0);
    Aufteilung a;
    a.bild = QSize(static_cast<int>(1033 * massstab), static_cast<int>(796 * massstab));
    a.fenster = QSize(a.bild.width() + ABSTAND + STATUS_BREITE, a.bild.height() + ABSTAND + SCHIEBER_HOEHE);
    return a;
}

// a and p are kept by reference, and the slider refers to p's marks directly, so both must outlive
// the window.
WiedergabeFenster::WiedergabeFenster(const Sitzung& a, const Quelle& q, const Pruefung& p, const std::string& name)
    : a_(a), p_(p), w_(a, q), name_(name) {
    // The diagnostic lines were written once by the run that made the marks;
    // the passes replayed here write theirs nowhere.
    static std::FILE* stumm = std::fopen("/dev/null", "w");
    // The stream is static: opened once, shared by all replay windows and not closed here. It is
    // set before Neustart so that it is in place from the restart on.
    w_.ausgabe = stumm;
    w_.Neustart();
    // Position n means that n passes are done: a_.durchlaeufe[n - 1] is the pass that led there,
    // a_.durchlaeufe[n] the next one. Position 0 has no pass behind it, so code that reads n - 1
    // must test for 0 first.
    letzter_ = p.durchlaeufe;
    // Lockstep: frames as fast as the client answered, far faster than the
    // game's 60 a second, so 1x of the recording's time would race. Judged
    // by the median time between frames: under 10 ms is not the game's pace.
    {
        std::vector<std::int64_t> abstaende;
        std::int64_t vorher = -1;
        for (const Durchlauf& d : a_.durchlaeufe) {
            // Passes without a frame are left out, so a gap runs from one real frame to the next.
            if (d.frame == KEIN_FRAME) continue;
            if (vorher >= 0) abstaende.push_back(d.frameZeitUs - vorher);
            vorher = d.frameZeitUs;
        }
        if (!abstaende.empty()) {
            // nth_element places only the middle value, which is cheaper than a full sort. A few
            // long pauses hardly move the median, whereas they would distort an average.
            std::nth_element(abstaende.begin(), abstaende.begin() + static_cast<long>(abstaende.size() / 2),
                             abstaende.end());
            // In microseconds: 60 frames a second are about 16667 apart, well above the limit.
            // With fewer than two frames there is no gap, and takt60_ stays false.
            takt60_ = abstaende[abstaende.size() / 2] < 10000;
        }
    }

    // The screen's free area decides the picture's size.
    const QScreen* schirm = QGuiApplication::primaryScreen();
    // Without a screen the assumed 1920 x 1080 leaves 1518 x 1020, enough for the picture at full
    // size.
    const Aufteilung teile = AufteilungFuer(schirm != nullptr ? schirm->availableGeometry().size() : QSize(1920, 1080));
    ansicht_ = new WiedergabeAnsicht(*this, w_);
    ansicht_->setFixedSize(teile.bild);
    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(QFont(QStringLiteral("Courier New"), 9));
    status_->setFixedWidth(STATUS_BREITE);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As high as the picture; Angekommen lets it grow when the notes need more.
    status_->setFixedHeight(teile.bild.height());
    status_->setFocusPolicy(Qt::NoFocus);
    schieber_ = new MarkenSchieber(p_.markiert);
    schieber_->setRange(0, static_cast<int>(letzter_));
    schieber_->setFocusPolicy(Qt::NoFocus);  // keys belong to the radar
    schieber_->setFixedHeight(SCHIEBER_HOEHE);

    // Adding the widgets makes them children of the window, which then deletes them.
    auto* raster = new QGridLayout(this);
    raster->setContentsMargins(0, 0, 0, 0);
    raster->setSpacing(ABSTAND);
    // The window always takes the layout's size: it grows when Angekommen raises status_, and the
    // user cannot resize it.
    raster->setSizeConstraint(QLayout::SetFixedSize);
    raster->addWidget(ansicht_, 0, 0);
    raster->addWidget(status_, 0, 1);
    raster->addWidget(schieber_, 1, 0, 1, 2);

    abspielTimer_.setInterval(10);
    connect(&abspielTimer_, &QTimer::timeout, this, [this] { AbspielSchritt(); });
    ansicht_->setFocus();
    // The first frame of the session, not the black frame 0 before it.
    if (letzter_ > 0) w_.Gehe(1);
    hinweis_ = "P plays, Right and Left step, Home goes to frame 0";
    Angekommen();
    connect(schieber_, &QSlider::valueChanged, this, [this](int wert) {
        if (!schieberSetzen_) Springen(static_cast<std::size_t>(wert));
    });
}

// A number past the end lands on the last frame: with 500 frames, 999 goes to 500.
void WiedergabeFenster::Springen(std::size_t frame) {
    if (frame > letzter_) frame = letzter_;
    w_.Gehe(frame);
    Angekommen();
}

// Only the sign of richtung counts. The tests at both ends matter because the position is
// unsigned: 0 - 1 would wrap to a huge number, which Springen would turn into the last frame.
void WiedergabeFenster::Schritt(int richtung) {
    const std::size_t pos = w_.Position();
    if (richtung < 0) {
        if (pos > 0) Springen(pos - 1);
    } else if (pos < letzter_) {
        Springen(pos + 1);
    }
}

void WiedergabeFenster::Abspielen(bool an) {
    // On the last frame there is nothing to play, so the request becomes a pause.
    if (an && w_.Position() >= letzter_) an = false;
    if (an) {
        abspielStart_ = std::chrono::steady_clock::now();
        const std::size_t pos = w_.Position();
        // Wall clock and recording time are noted together; AbspielSchritt measures progress from
        // this pair. Calling Abspielen(true) while playing sets a new pair.
        abspielStartUs_ = AbspielZeitUs(pos);
        abspielTimer_.start();
    } else {
        abspielTimer_.stop();
    }
    Angekommen();
}

void WiedergabeFenster::Tempo(int stufe) {
    const int n = static_cast<int>(std::size(TEMPI));
    tempo_ = stufe < 0 ? 0 : (stufe >= n ? n - 1 : stufe);
    // Without a new start the new factor would also apply to the time already played: after 10 s
    // at 1x, a switch to 4x would aim at 40 s.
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
        // Started at 2 s, 100 ms later the target is 2.1 s at 1x and 2.4 s at 4x.
        const std::int64_t zielUs = abspielStartUs_ + static_cast<std::int64_t>(vergangenUs);
        // Asks whether the next frame is already due, so a tick may run no pass, or several after
        // a delay, with one picture at the end. The test against letzter_ comes first because it
        // bounds the index AbspielZeitUs reads.
        while (w_.Position() < letzter_ && AbspielZeitUs(w_.Position() + 1) <= zielUs)
            if (!w_.Weiter()) break;
    }
    if (w_.Position() >= letzter_) abspielTimer_.stop();
    Angekommen();
}

std::int64_t WiedergabeFenster::AbspielZeitUs(std::size_t n) const {
    // Multiplying first keeps the rounding from adding up: frame 60 is at exactly 1000000, while
    // 60 times a truncated 16666 would give 999960.
    if (takt60_) return static_cast<std::int64_t>(n) * 1000000 / 60;
    return n == 0 ? 0 : a_.durchlaeufe[n - 1].frameZeitUs - a_.startUs;
}

bool WiedergabeFenster::ZumUnterschied(int richtung) {
    const std::vector<bool>& m = p_.markiert;
    const std::size_t pos = w_.Position();
    if (richtung > 0) {
        for (std::size_t i = pos + 1; i < m.size() && i <= letzter_; ++i)
            if (m[i]) {
                Springen(i);
                return true;
            }
    } else {
        // The decrement inside the condition starts the search one before the current frame and
        // ends it after 0 without wrapping: from position 5 it tests 4, 3, 2, 1, 0.
        for (std::size_t i = std::min(pos, m.size()); i-- > 0;)
            if (m[i]) {
                Springen(i);
                return true;
            }
    }
    // Set before Angekommen, which shows the note and then clears it.
    hinweis_ = richtung > 0 ? "no difference after this frame" : "no difference before this frame";
    Angekommen();
    return false;
}

bool WiedergabeFenster::ReplayTaste(int key, const QString& text) {
    switch (key) {
    case Qt::Key_N: ZumUnterschied(+1); return true;
    case Qt::Key_R: ZumUnterschied(-1); return true;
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
            // Cleared before the jump, so the status written on arrival no longer shows the input
            // line.
            eingabe_.clear();
            Springen(ziel);
        }
        return true;
    default: break;
    }
    // Twelve digits at most keep the number far below the 64-bit limit when it is converted.
    if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'9' && eingabe_.size() < 12) {
        eingabe_ += text;
        Angekommen();
        return true;
    }
    return false;
}

QString WiedergabeFenster::StatusText() const {
    const std::size_t n = w_.Position();
    // The recorded time, even for a lockstep recording, where playing follows AbspielZeitUs
    // instead.
    const std::int64_t zeit = n == 0 ? 0 : a_.durchlaeufe[n - 1].frameZeitUs - a_.startUs;
    std::string s = "frame " + std::to_string(n) + "/" + std::to_string(letzter_) + "  " + ZeitText(zeit);
    if (n > 0) {
        FramePacket f;
        if (w_.FrameLesen(n - 1, f))
            s += "\nserver frame " + std::to_string(static_cast<int>(f.frameno));
        else
            s += "\nthe recording lacks this pass's frame";
        const std::uint32_t ueber = a_.durchlaeufe[n - 1].uebergangen;
        if (ueber > 0) s += ", passed over " + std::to_string(ueber) + (ueber == 1 ? " frame" : " frames");
        if (a_.durchlaeufe[n - 1].mehrdeutig) s += "\n(the recording cannot show whether this pass took it)";
    }
    const KeysPacket rep = w_.NaechsterKeyPacket();
    std::uint8_t r[8];
    // Copied to bytes so that it can be shown like the recorded packet: byte 6 holds the keys,
    // byte 7 the ping.
    std::memcpy(r, &rep, 8);
    s += "\nrecorded ";
    if (n < a_.durchlaeufe.size()) {
        const Durchlauf& d = a_.durchlaeufe[n];
        if (d.keyFehlt) {
            s += "none (the recording lacks this key packet)";
        } else {
            s += "keys " + KeysBits(d.keys[6]) + " ping " + BitText(d.keys[7]);
            if (d.keyLaenge != 8) s += " (" + std::to_string(d.keyLaenge) + " bytes)";
        }
    } else {
        s += "none (the recording ends)";
    }
    s += "\nreplayed keys " + KeysBits(r[6]) + " ping " + BitText(r[7]);
    // Mark n belongs to the packet of the pass still to come, the same one the recorded and
    // replayed lines above show.
    if (!a_.mittendrin && n < p_.markiert.size() && p_.markiert[n]) s += "   <<< DIFFERS";
    s += "\n";
    s += Spielt() ? "playing" : "paused";
    // Indexed by tempo_ like TEMPI, so both lists must keep the same length and order; the 3 below
    // is the index of the last speed.
    static const char* const tempoNamen[] = {"1/4x", "1x", "4x", "as fast as possible"};
    s += std::string("  speed ") + tempoNamen[tempo_];
    if (takt60_ && tempo_ < 3) s += " of 60 frames/s (lockstep recording)";
    if (a_.mittendrin) {
        s += "\nnot checked";
    } else {
        s += "\n" + std::to_string(p_.unterschiede) + " of " + std::to_string(p_.verglichen) + " key packets differ";
        if (p_.mehrdeutig > 0)
            s += ", " + std::to_string(p_.mehrdeutig) + " more after a pass whose frame the recording cannot show";
        if (p_.nachLuecke > 0) s += ", " + std::to_string(p_.nachLuecke) + " more after a gap";
    }
    if (!eingabe_.isEmpty()) s += "\njump to: " + eingabe_.toStdString() + "_";
    // The notes: each on a line of its own.
    std::string notiz;
    auto dazu = [&notiz](const std::string& t) { notiz += (notiz.empty() ? "" : "\n") + t; };
    if (!hinweis_.empty()) dazu(hinweis_);
    if (a_.mittendrin) dazu("the recording starts mid-session: replayed as a fresh vandor would see it, not checked");
    if (!a_.luecken.empty())
        dazu(std::to_string(a_.luecken.size()) + (a_.luecken.size() == 1 ? " gap" : " gaps") +
             " in the recording, the first: " + LueckenText(a_, a_.luecken.front()));
    if (n == letzter_ && a_.schluss == Sitzung::Schluss::FalscheLaenge) dazu("end: " + a_.schlussText);
    if (!notiz.empty()) s += "\n\n" + notiz;
    return QString::fromStdString(s);
}

void WiedergabeFenster::Angekommen() {
    if (ansicht_->timer1.isActive()) ansicht_->ZeichnenUndZeigen();
    // The text must be built before hinweis_ is cleared, or the note would never appear.
    status_->setText(StatusText());
    hinweis_.clear();  // said once
    // The status area grows to fit its lines (and keeps that size, so the
    // window does not jump back and forth).
    const int noetig = status_->heightForWidth(std::max(status_->width(), status_->minimumWidth()));
    if (noetig > status_->height()) status_->setFixedHeight(noetig);
    // setValue emits valueChanged before it returns. Without the flag that would call Springen and
    // a nested Angekommen, which would rewrite the status without the note just shown.
    schieberSetzen_ = true;
    schieber_->setValue(static_cast<int>(w_.Position()));
    schieberSetzen_ = false;
    setWindowTitle(QString::fromStdString("vandor-replay " + name_ + " - frame " + std::to_string(w_.Position()) + "/" +
                                          std::to_string(letzter_)));
}

}  // namespace replay
