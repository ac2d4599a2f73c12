// Radarbild: the program's only window. It owns the autopilot, runs its frame
// cycle on the calculation thread, shows a fresh picture every 31 ms and turns
// keys and mouse buttons into display switches and manual requests.
#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <thread>

#include "autopilot/player2.h"
#include "radar/radarbild_maler.h"

class Radarbild : public QWidget, public RadarbildMaler {
    Q_OBJECT

public:
    // `aufnahme`: the link's recording, handed to the autopilot before its
    // thread starts; nullptr: none.
    Radarbild(std::uint32_t server_ip, std::uint32_t sd, Aufnahme* aufnahme = nullptr);
    ~Radarbild() override;

    std::unique_ptr<Player2> Spieler;  // the autopilot
    std::thread BerechnungsThread;     // runs Spieler->Spiel3()
    QTimer timer1;                     // the repaint timer, 31 ms
    QImage grafx;                      // the picture buffer, the window's size

    // Draws one complete picture of the newest copy into the picture buffer.
    void RadarbildZeichnen();
    // Draws a picture and shows it at once.
    void ZeichnenUndZeigen();
    // The copy the last picture was drawn from.
    const RadarKopie& Bild() const { return bild_; }
    // Ends the calculation thread: stop flag, wake, join. Idempotent.
    void ThreadBeenden();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void OnTimer();
    void KeyDownHandler(int key);
    void KeyPressHandler(const QString& zeichen);
    void PufferAnlegen();
    RadarKopie bild_;
};
