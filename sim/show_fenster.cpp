// The game view's window (--show) and its PNG writer (--show-png).
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "sim/show.h"
#include "sim/spiel.h"

namespace sim {

namespace {

// The window looks for a new frame this often: about as often as the game
// makes them in real time. A PreciseTimer, since a coarse one may be 5 % late.
constexpr int NACHSEHEN_MS = 16;

// Room left free at the left of the screen for the radar window of vandor
// (1033 pixels wide) and a window frame, so that game and radar stand side
// by side where the screen is wide enough.
constexpr int RADAR_PLATZ = 1033 + 16;
// The smallest game view beside the radar: a quarter of the playfield's
// width (256 x 192), where the asteroids' outlines can still be told apart.
// A screen with less room beside the radar gets a view of this size over the
// radar's right edge, and a line that says so.
constexpr int MIN_BREITE = VektorBild::BREITE / 4;

// Places the window at the top right of its screen, as wide as the room
// beside the radar allows (MIN_BREITE to the playfield's own width) and no
// taller than the screen, with the playfield's aspect.
void Platzieren(QWidget& w) {
    const QScreen* schirm = w.screen();
    if (schirm == nullptr) return;
    const QRect frei = schirm->availableGeometry();
    int breite = std::min({frei.width() - RADAR_PLATZ, static_cast<int>(VektorBild::BREITE),
                           frei.height() * VektorBild::BREITE / VektorBild::HOEHE});
    if (breite < MIN_BREITE) {
        std::fprintf(stderr,
                     "vandor-sim: the screen (%dx%d) has no room for the game view beside the radar window, "
                     "so the view covers the radar's right edge\n",
                     frei.width(), frei.height());
        breite = std::min(static_cast<int>(MIN_BREITE), frei.width());
    }
    const int hoehe = breite * VektorBild::HOEHE / VektorBild::BREITE;
    w.resize(breite, hoehe);
    w.move(frei.x() + std::max(0, frei.width() - breite), frei.y());
}

}  // namespace

SpielFenster::SpielFenster(const FrameBriefkasten& kasten, const QString& titel, bool nebenRadar) : kasten_(kasten) {
    setWindowTitle(titel);
    resize(VektorBild::BREITE, VektorBild::HOEHE);
    if (nebenRadar) Platzieren(*this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this] { Nachsehen(); });
    timer->start(NACHSEHEN_MS);
}

void SpielFenster::Nachsehen() {
    const std::uint64_t n = kasten_.Holen(frame_, gezeigt_);
    if (n > gezeigt_) {
        gezeigt_ = n;
        update();
    }
}

void SpielFenster::paintEvent(QPaintEvent* /*e*/) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // The playfield as large as the window allows, centred, aspect kept.
    const double s = std::min(width() / double(VektorBild::BREITE), height() / double(VektorBild::HOEHE));
    p.translate((width() - VektorBild::BREITE * s) / 2.0, (height() - VektorBild::HOEHE * s) / 2.0);
    p.scale(s, s);
    if (gezeigt_ == 0) {
        p.setPen(VektorBild::Farbe(8));
        p.drawText(QRectF(0, 0, VektorBild::BREITE, VektorBild::HOEHE), Qt::AlignCenter,
                   QStringLiteral("waiting for the first key packet"));
        return;
    }
    bild_.Zeichnen(p, frame_);
}

void SpielFenster::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

int MitFensterLaufen(Server& server, const char* programm, const QString& titel, bool nebenRadar) {
    // The toolkit gets no argument but the program's name: the command line
    // is ours.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programm), nullptr};
    QApplication app(argc, argv);

    FrameBriefkasten kasten;
    server.ZuschauerSetzen(&kasten);
    SpielFenster fenster(kasten, titel, nebenRadar);
    fenster.show();

    // The server keeps its own pacing on its thread; when it ends (--frames,
    // a signal) the window closes. A quit posted before the loop runs is
    // still seen by it.
    std::atomic<int> status{0};
    std::thread serverThread([&server, &status, &app] {
        status = server.Laufen();
        // By the slot's name: queued into the window's thread.
        QMetaObject::invokeMethod(&app, "quit", Qt::QueuedConnection);
    });
    QApplication::exec();
    // The window closed first: the server stops within one wait.
    StopAnfordern();
    serverThread.join();
    server.ZuschauerSetzen(nullptr);
    return status;
}

bool SpielbildSpeichern(const char* datei, std::uint64_t seed, std::int64_t frames, const char* programm) {
    // Nothing is shown: without a chosen platform, draw headless.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char* argv[] = {const_cast<char*>(programm), nullptr};
    QGuiApplication app(argc, argv);

    auto spiel = std::make_unique<Spiel>(seed);
    auto frame = std::make_unique<FramePacket>();
    for (std::int64_t n = 0; n < frames; ++n) spiel->Schritt(0);
    spiel->Zeichnen(*frame);

    QImage bild(VektorBild::BREITE, VektorBild::HOEHE, QImage::Format_RGB32);
    {
        QPainter p(&bild);
        VektorBild().Zeichnen(p, *frame);
    }
    return bild.save(QString::fromLocal8Bit(datei), "PNG");
}

}  // namespace sim
