// Radarbild: the program's only window. It owns the autopilot, runs its frame
// cycle on the calculation thread, shows a fresh picture every 31 ms and turns
// keys and mouse buttons into display switches and manual requests. The
// picture, the timer, freezing and the display keys are RadarAnsicht's.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "autopilot/player2.h"
#include "link/aufnahme.h"
#include "radar/radar_ansicht.h"
#include "radar/tasten.h"

class Radarbild : public RadarAnsicht {
    Q_OBJECT

public:
    // `aufnahme`: the link's recording, handed to the autopilot's link
    // before its thread starts; nullptr: none. `strategie`: the autopilot's
    // decisions.
    Radarbild(std::uint32_t server_ip, std::uint32_t sd, Aufnahme* aufnahme = nullptr,
              const Strategie& strategie = Strategie::Standard());
    ~Radarbild() override;

    std::unique_ptr<Player2> Spieler;  // the autopilot
    std::thread BerechnungsThread;     // runs Spieler->Spiel3()

    // Ends the calculation thread: stop flag, wake, join. Idempotent.
    void ThreadBeenden();

protected:
    void KopieHolen(RadarKopie& ziel) override { Spieler->KopieLesen(ziel); }
    RadarSchalter SchalterHolen() const override { return Spieler->SchalterLesen(); }
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void KeyDownHandler(int key);
    void KeyPressHandler(const QString& zeichen);
    std::atomic<bool>* Anfrage(TastenWirkung w) const;
};
