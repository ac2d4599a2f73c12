// Player2: construction, the frame cycle and the per-pass copy for the radar.
#include "autopilot/player2.h"

#include "strategy/stark.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

Player2::Player2(std::uint32_t sd_, std::uint32_t server_ip_) {
    // 1. Socket and server address.
    sd = sd_;
    server_ip = server_ip_;
    // 2. Flags: automatic control, a heading calibration under way.
    StopThread = false;
    SendeLinks = false;
    SendeRechts = false;
    SendeBeschleunigung = false;
    SendeFeuer = false;
    SendeHyperspace = false;
    SchussLetztesFrame = false;
    SchussDiesesFrame = false;
    SteuerungAutomatik = true;
    Dauerfeuer = false;
    SchiffRichtungIndex = 0;
    SchiffRichtungKalibrieren = true;
    SchiffRichtungBraucheKalibrierfeuer = false;
    KalibrierschussAnzahl = 0;
    // 3. Both memories, generation by generation.
    for (std::int32_t nr = 0; nr <= 10; ++nr) {
        ResetObjektspeicher(nr);
        ResetSchussSpeicher(nr);
    }
    // 4. and 5. Pi and the radian heading table (multiply first, then divide,
    // so that (degrees * Pi) / 180.0 elsewhere gives the same bits).
    Pi = 4.0 * std::atan(1.0);
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i)
        SchiffRichtungWinkelRadListe[i] = (SchiffRichtungWinkelListe[i] * Pi) / 180.0;

    // The wake-up descriptor a stop uses to end a receive that waits for a
    // frame. Without it (eventfd failed) a stop still ends the cycle at the
    // end of the next pass.
    weckFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    KopieVeroeffentlichen();
}

Player2::~Player2() {
    if (weckFd_ >= 0) ::close(weckFd_);
}

void Player2::Aufwecken() {
    if (weckFd_ < 0) return;
    const std::uint64_t eins = 1;
    // The counter stays readable: every later wait returns at once.
    [[maybe_unused]] const ssize_t n = ::write(weckFd_, &eins, sizeof eins);
}

void Player2::Spiel3() {
    Zyklus = ZyklusZustand{};
    for (;;) {
        DurchlaufBeginnen();
        SendPacket(Zyklus.Keys);                   // 3. keys decided in the pass before
        if (!ReceivePacket(Zyklus.Frame)) return;  // 4. newest frame, or woken by a stop
        DurchlaufAuswerten(Zyklus.Frame);
        if (StopThread) return;  // 13.
    }
}

void Player2::DurchlaufBeginnen() {
    // 1. This is the only place the cycle count moves.
    ++Zyklus.Zyklenzaehler;
    // 2. Next ping, as an 8-bit counter: 0x7F is followed by 0x80, 0xFF by 0x00.
    Zyklus.Keys.ping = static_cast<std::uint8_t>(Zyklus.Keys.ping + 1);
}

void Player2::DurchlaufAuswerten(const FramePacket& frame) {
    ZyklusZustand& z = Zyklus;

    // 5. and 6. Link check, every counter read as a signed 8-bit value.
    z.ErwarteteFrameNummer = static_cast<std::int8_t>(z.ErwarteteFrameNummer + 1);
    const std::int32_t F = static_cast<std::int8_t>(frame.frameno);
    const std::int32_t E = static_cast<std::int8_t>(frame.ping);
    const std::int32_t P = static_cast<std::int8_t>(z.Keys.ping);
    const std::int32_t erwartet = z.ErwarteteFrameNummer;
    if (F != erwartet || E != P) {
        const std::int32_t D = F - erwartet;
        std::fprintf(Ausgabe, "Latenz %d. %d Frames verloren. KEY:%d FRAME:%d\n", P - E, D, P, E);
        if (D < 0)
            z.VerloreneFrames = 1000;
        else
            z.VerloreneFrames += D;
        z.ErwarteteFrameNummer = static_cast<std::int8_t>(F);
    }

    // 7. Decode.
    InterpretScreen(frame, z.Game);
    // 8. Track.
    PushObjektspeicher();
    PushSchussSpeicher();
    // 9. Motion.
    Objektgeschwindigkeiten();
    Schussgeschwindigkeiten();

    // 10. to 12. Decide. The control mode is read once, so a switch by the
    // window takes effect whole in the next pass.
    z.Keys.clear();
    const bool automatik = SteuerungAutomatik.load();
    if (z.Game.ship_visible && automatik) {
        if (Strategie)
            Strategie->Entscheiden(*this);
        else
            AutomatischeEntscheidungen();
    }
    if (!automatik) {
        // A request is taken with exchange, so a press between test and clear is never lost.
        if (SendeLinks.exchange(false)) {
            z.Keys.left(true);
            SchiffRichtungIndex = SchiffRichtungIndex == 0 ? 255 : SchiffRichtungIndex - 1;
        }
        if (SendeRechts.exchange(false)) {
            z.Keys.right(true);
            SchiffRichtungIndex = SchiffRichtungIndex == 255 ? 0 : SchiffRichtungIndex + 1;
        }
        if (SendeBeschleunigung.exchange(false)) z.Keys.thrust(true);
        if (SendeFeuer.exchange(false)) z.Keys.fire(true);
        if (SendeHyperspace.exchange(false)) z.Keys.hyperspace(true);
    }

    KopieVeroeffentlichen();
}

void Player2::KopieVeroeffentlichen() {
    std::lock_guard<std::mutex> lock(kopieMutex_);
    RadarKopie& k = kopie_;
    k.Durchlauf = static_cast<std::uint64_t>(Zyklus.Zyklenzaehler);
    const std::int32_t n =
        ObjektRadarElement < 0 ? 0 : (ObjektRadarElement > MAX_RADAROBJEKTE ? MAX_RADAROBJEKTE : ObjektRadarElement);
    k.ObjektRadarElement = n;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(std::int32_t);
    std::memcpy(k.ObjektRadar, ObjektRadar, bytes);
    std::memcpy(k.ObjektRadarX, ObjektRadarX, bytes);
    std::memcpy(k.ObjektRadarY, ObjektRadarY, bytes);
    std::memcpy(k.ObjektRadarTyp, ObjektRadarTyp, bytes);
    std::memcpy(k.ObjektRadarSkalierung, ObjektRadarSkalierung, bytes);

    k.SchiffPositionX = SchiffPositionX;
    k.SchiffPositionY = SchiffPositionY;
    k.SchiffRichtungWeitX = SchiffRichtungWeitX;
    k.SchiffRichtungWeitY = SchiffRichtungWeitY;
    k.SchiffRichtungX = SchiffRichtungX;
    k.SchiffRichtungY = SchiffRichtungY;
    k.SchiffRichtungIndex = SchiffRichtungIndex;
    k.SchiffRichtungKalibrierfeuerX = SchiffRichtungKalibrierfeuerX;
    k.SchiffRichtungKalibrierfeuerY = SchiffRichtungKalibrierfeuerY;
    k.SchiffRichtungKalibrieren = SchiffRichtungKalibrieren.load();
    k.SchiffRichtungBraucheKalibrierfeuer = SchiffRichtungBraucheKalibrierfeuer.load();
    k.SteuerungAutomatik = SteuerungAutomatik.load();
    k.ZielObjektID = ZielObjektID;
    k.tmp_dx = tmp_dx;
    k.tmp_dy = tmp_dy;

    std::memcpy(k.Objektspeicher00Info, Objektspeicher00Info, sizeof k.Objektspeicher00Info);
    std::memcpy(k.Objektspeicher01, Objektspeicher01, sizeof k.Objektspeicher01);
    std::memcpy(k.Objektspeicher02, Objektspeicher02, sizeof k.Objektspeicher02);
    std::memcpy(k.Objektspeicher03, Objektspeicher03, sizeof k.Objektspeicher03);
    std::memcpy(k.Objektspeicher04, Objektspeicher04, sizeof k.Objektspeicher04);
    std::memcpy(k.Objektspeicher05, Objektspeicher05, sizeof k.Objektspeicher05);
    std::memcpy(k.Objektspeicher01_X, Objektspeicher01_X, sizeof k.Objektspeicher01_X);
    std::memcpy(k.Objektspeicher01_Y, Objektspeicher01_Y, sizeof k.Objektspeicher01_Y);
    std::memcpy(k.Objektspeicher10_X, Objektspeicher10_X, sizeof k.Objektspeicher10_X);
    std::memcpy(k.Objektspeicher10_Y, Objektspeicher10_Y, sizeof k.Objektspeicher10_Y);
    k.Objektspeicher00Anzahl = Objektspeicher00Anzahl;
    k.Objektspeicher01Anzahl = Objektspeicher01Anzahl;
    k.Objektspeicher02Anzahl = Objektspeicher02Anzahl;
    k.Objektspeicher03Anzahl = Objektspeicher03Anzahl;
    k.Objektspeicher04Anzahl = Objektspeicher04Anzahl;
    k.Objektspeicher05Anzahl = Objektspeicher05Anzahl;

    std::memcpy(k.SchussSpeicher01, SchussSpeicher01, sizeof k.SchussSpeicher01);
    std::memcpy(k.SchussSpeicher01_X, SchussSpeicher01_X, sizeof k.SchussSpeicher01_X);
    std::memcpy(k.SchussSpeicher01_Y, SchussSpeicher01_Y, sizeof k.SchussSpeicher01_Y);
    std::memcpy(k.SchussSpeicher01_VonSchiff, SchussSpeicher01_VonSchiff, sizeof k.SchussSpeicher01_VonSchiff);

    std::memcpy(k.ObjektPPF_X, ObjektPPF_X, sizeof k.ObjektPPF_X);
    std::memcpy(k.ObjektPPF_Y, ObjektPPF_Y, sizeof k.ObjektPPF_Y);
    std::memcpy(k.SchussPPF_X, SchussPPF_X, sizeof k.SchussPPF_X);
    std::memcpy(k.SchussPPF_Y, SchussPPF_Y, sizeof k.SchussPPF_Y);
    std::memcpy(k.SchussZukunftX, SchussZukunftX, sizeof k.SchussZukunftX);
    std::memcpy(k.SchussZukunftY, SchussZukunftY, sizeof k.SchussZukunftY);
}

void Player2::KopieLesen(RadarKopie& ziel) const {
    std::lock_guard<std::mutex> lock(kopieMutex_);
    ziel = kopie_;
}
