// The replay window: the radar picture of the replayed autopilot (the live
// window's view, with its display keys, mouse buttons and freezing), scaled
// to fit the screen, a status column beside it and a slider over the whole
// recording below. It opens on the first frame of the session, paused.
//
// Replay keys, none of which the radar uses:
//   P            play / pause
//   Right, Left  one frame forward, one back
//   Home, End    frame 0 (before any frame), the last one
//   0 to 9       type a frame number; J or Return jumps to it, Backspace
//                takes a digit back
//   +, -         faster, slower: 1/4x, 1x, 4x, as fast as possible; 1x is
//                the recording's own time, or 60 frames a second for a
//                recording whose frames came faster than the game's pace
//                (lockstep)
//   N, R         to the next, the previous frame whose key packet differs
// The radar's control keys (M, Q, W, I, O, Space, G, K) do nothing here: the
// replay shows the recorded session's automatic decisions, and a pass
// replayed again after going back must decide as it did the first time.
// Escape closes the window.
#pragma once

#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <string>

#include "radar/radar_ansicht.h"
#include "replay/wiedergabe.h"

namespace replay {

class WiedergabeFenster;

// The picture of the replayed autopilot.
class WiedergabeAnsicht : public RadarAnsicht {
    Q_OBJECT
public:
    WiedergabeAnsicht(WiedergabeFenster& fenster, Wiedergabe& w);

protected:
    void KopieHolen(RadarKopie& ziel) override { w_.Spieler().KopieLesen(ziel); }
    RadarSchalter SchalterHolen() const override { return w_.Spieler().SchalterLesen(); }
    void keyPressEvent(QKeyEvent* e) override;
    // The picture is drawn at the live window's size, 1033 x 796, and shown
    // scaled to the view's size (the same pixels where the screen has room).
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    WiedergabeFenster& fenster_;
    Wiedergabe& w_;
};

// The slider, with a red line where a frame's key packets differ. Marks and
// clicks use one scale: the handle's centre over the groove, as the slider
// itself places the handle for a value.
class MarkenSchieber : public QSlider {
    Q_OBJECT
public:
    explicit MarkenSchieber(const std::vector<bool>& marken);
    int Spalte(int wert) const;  // the pixel column of a value
    int Wert(int spalte) const;  // the value at a pixel column

protected:
    void paintEvent(QPaintEvent* e) override;
    // A click on the groove jumps there (not a page step), then drags.
    void mousePressEvent(QMouseEvent* e) override;

private:
    const std::vector<bool>& marken_;
};

class WiedergabeFenster : public QWidget {
    Q_OBJECT
public:
    // How the window shares a screen's free area: the radar picture as
    // large as fits, up to its own 1033 x 796, the status column beside
    // it, the slider below both; room is kept for the frame and title bar
    // that a window manager adds.
    static constexpr int STATUS_BREITE = 390, SCHIEBER_HOEHE = 24, ABSTAND = 4;
    static constexpr int RAHMEN_BREITE = 8, RAHMEN_HOEHE = 32;
    struct Aufteilung {
        QSize bild;     // the picture
        QSize fenster;  // the whole window without its frame
    };
    static Aufteilung AufteilungFuer(const QSize& frei);

    // The replay of a, with the marks of a whole run p; name is the file's.
    WiedergabeFenster(const Sitzung& a, const Quelle& q, const Pruefung& p, const std::string& name);

    // The speeds, slowest first; the last one is as fast as possible.
    static constexpr double TEMPI[] = {0.25, 1.0, 4.0, 0.0};

    // Replay controls (the keys call them; tests may too).
    void Springen(std::size_t frame);  // to frame N, replaying from the start when going back
    void Schritt(int richtung);        // +1 or -1
    void Abspielen(bool an);
    bool Spielt() const { return abspielTimer_.isActive(); }
    void Tempo(int stufe);  // index into TEMPI
    int TempoStufe() const { return tempo_; }
    // To the next (+1) or previous (-1) frame whose key packet differs;
    // false when there is none that way.
    bool ZumUnterschied(int richtung);
    // The recording time at which frame n shows when playing at 1x: its
    // own, or n/60 s for a lockstep recording (Spieltakt60).
    std::int64_t AbspielZeitUs(std::size_t n) const;
    bool Spieltakt60() const { return takt60_; }
    // Handles a replay key; false when it is none.
    bool ReplayTaste(int key, const QString& text);

    std::size_t Position() const { return w_.Position(); }
    std::size_t Letzter() const { return letzter_; }
    QString StatusText() const;
    WiedergabeAnsicht& Ansicht() { return *ansicht_; }
    MarkenSchieber& Schieber() { return *schieber_; }
    const QLabel& StatusFeld() const { return *status_; }

private:
    void Angekommen();  // after the position moved: picture, status, slider, title
    void AbspielSchritt();

    const Sitzung& a_;
    const Pruefung& p_;
    Wiedergabe w_;
    std::string name_;
    std::size_t letzter_ = 0;  // the last frame there is
    WiedergabeAnsicht* ansicht_;
    QLabel* status_;
    MarkenSchieber* schieber_;
    QTimer abspielTimer_;
    int tempo_ = 1;
    QString eingabe_;  // digits typed for a jump
    // Playing: the wall clock and the recording's time when it began.
    std::chrono::steady_clock::time_point abspielStart_;
    std::int64_t abspielStartUs_ = 0;
    bool schieberSetzen_ = false;  // the slider is being moved by the replay, not the user
    bool takt60_ = false;          // play at the game's 60 frames a second, not the recording's time
    std::string hinweis_;          // a note for the status, once (no further difference, ...)
};

}  // namespace replay
