// RadarAnsicht: the radar picture in a widget, as the live window and the
// replay show it. It draws a complete picture of a copy of the autopilot's
// state into its picture buffer every 31 ms and shows it, freezes and
// resumes on the mouse buttons and F, and toggles the picture's display
// layers on their keys. Where the copy comes from is the subclass's business.
#pragma once

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "radar/radarbild_maler.h"

class RadarAnsicht : public QWidget, public RadarbildMaler {
    Q_OBJECT

public:
    explicit RadarAnsicht(QWidget* parent = nullptr);

    QTimer timer1;  // the repaint timer, 31 ms
    QImage grafx;   // the picture buffer, the widget's size

    // Draws one complete picture of the newest copy into the picture buffer.
    void RadarbildZeichnen();
    // Draws a picture and shows it at once.
    void ZeichnenUndZeigen();
    // The copy and the switches the last picture was drawn from.
    const RadarKopie& Bild() const { return bild_; }
    const RadarSchalter& Schalter() const { return schalter_; }

    // The display keys: B, D, H, L, S, V, Y, Z toggle a layer; F freezes the
    // picture, or, frozen, shows one new still picture. True when the key
    // is one of them.
    bool AnzeigeTaste(int key);

protected:
    // The copy of the autopilot's state that the next picture shows.
    virtual void KopieHolen(RadarKopie& ziel) = 0;
    // The window's switches as they are now: a key press shows in the next
    // picture even while no frame arrives.
    virtual RadarSchalter SchalterHolen() const = 0;
    // Size 1033 x 796 (and the title, if one is given), the repaint timer,
    // the picture buffer with a first picture (not shown yet). Called by the
    // subclass once its copy can be read.
    void AnsichtEinrichten(const QString& titel);

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void OnTimer();
    void FesthaltenOderZeigen();
    void PufferAnlegen();
    RadarKopie bild_;
    RadarSchalter schalter_;
    bool eingerichtet_ = false;  // a copy can be read
};
