// Player2: construction, the frame cycle and the per-pass copy for the radar.
#include "autopilot/player2.h"

#include "link/verbindung.h"
#include "strategy/stark.h"

#include <cmath>

Player2::Player2(const Strategie& strategie) : strategie_(strategie) {
    // Flags: automatic control, a heading calibration under way.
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
    // Both memories, generation by generation.
    for (std::int32_t nr = 0; nr <= 10; ++nr) {
        ResetObjektspeicher(nr);
        ResetSchussSpeicher(nr);
    }
    // Pi and the radian heading table (multiply first, then divide,
    // so that (degrees * Pi) / 180.0 elsewhere gives the same bits).
    Pi = 4.0 * std::atan(1.0);
    for (int i = 0; i < SCHIFF_RICHTUNGEN; ++i)
        SchiffRichtungWinkelRadListe[i] = (SchiffRichtungWinkelListe[i] * Pi) / 180.0;
    KopieVeroeffentlichen();
    // Last: a module may read the heading model as it is made.
    modul_ = StrategieModul(*this, strategie_);
}

Player2::~Player2() = default;

StarkeStrategie* Player2::StarkesModul() const { return dynamic_cast<StarkeStrategie*>(modul_.get()); }

Verbindung& Player2::Verbinden(std::uint32_t sd, std::uint32_t server_ip) {
    leitung_ = std::make_unique<Verbindung>(sd, server_ip, StopThread);
    return *leitung_;
}

void Player2::SendPacket(KeysPacket& packet) {
    if (leitung_) leitung_->SendPacket(packet);
}

bool Player2::ReceivePacket(FramePacket& packet) {
    if (!leitung_ || !leitung_->ReceivePacket(packet)) return false;
    // The frames read past on the way to the newest are not evaluated, but
    // their echoes still show the history which packets acted when.
    for (int i = 0; i < leitung_->Uebergangene(); ++i) {
        const FrameKopf& k = leitung_->Uebergangen(i);
        Verlauf.Empfangen(k.frameno, k.ping);
    }
    return true;
}

void Player2::Aufwecken() {
    if (leitung_) leitung_->Aufwecken();
}

void Player2::Spiel3() {
    Zyklus = ZyklusZustand{};
    Verlauf = LinkVerlauf{};
    takt_ = SendeTakt{};
    taktBis_ = -1;
    szenenBauer_ = SzenenBauer{};
    if (!leitung_ || strategie_.IstStandard() || !strategie_.takt) {
        for (;;) {
            DurchlaufBeginnen();
            SendPacket(Zyklus.Keys);                   // the keys decided in the pass before
            if (!ReceivePacket(Zyklus.Frame)) return;  // the newest frame, or woken by a stop
            DurchlaufAuswerten(Zyklus.Frame);
            if (StopThread) return;  // the window closed: the keys of this pass are never sent
        }
    }
    // On the send clock: the keys go out at their slot; the pass evaluates
    // the newest frame shortly before the next slot (or the first frame to
    // come after that, then sends at once). Until the clock knows the
    // server keeps time, and when sending at once serves best, the slots
    // are "now", and this is the cycle above.
    leitung_->AnkunftMessen(true);
    for (;;) {
        DurchlaufBeginnen();
        SendPacket(Zyklus.Keys);
        takt_.Gesendet(UhrNs(), Verlauf.Neuester());
        if (!leitung_->WartenBis(takt_.Sendezeit(UhrNs()) - SendeTakt::MARGE)) return;
        if (!ReceivePacket(Zyklus.Frame)) return;
        DurchlaufAuswerten(Zyklus.Frame);
        if (StopThread) return;
        TaktNachfuehren();
        if (!leitung_->WartenBis(takt_.Sendezeit(UhrNs()))) return;
    }
}

void Player2::TaktNachfuehren() {
    takt_.Frame(leitung_->Ankunft(), Verlauf.Frame(), leitung_->AnkunftGenau());
    const std::int64_t echo = Verlauf.Echo();
    std::int64_t n = taktBis_ + 1;
    if (n < echo - LinkVerlauf::RING + 1) n = echo - LinkVerlauf::RING + 1;
    for (; n <= echo; ++n) {
        const LinkVerlauf::Paket* q = Verlauf.PaketNr(n);
        if (q == nullptr) continue;
        if (q->stand == LinkVerlauf::Stand::Gewirkt && q->genau) takt_.Ergebnis(n, q->wirkFrame, q->nachFrame);
        if (q->stand == LinkVerlauf::Stand::NieGewirkt) takt_.Ergebnis(n, -1, q->nachFrame);
    }
    if (echo > taktBis_) taktBis_ = echo;
}

void Player2::DurchlaufBeginnen() {
    // This is the only place the cycle count moves. The copy for the radar
    // carries it as the number of the pass that published it.
    ++Zyklus.Zyklenzaehler;
    Durchlauf = static_cast<std::uint64_t>(Zyklus.Zyklenzaehler);
    // Next ping, as an 8-bit counter: 0x7F is followed by 0x80, 0xFF by 0x00.
    Zyklus.Keys.ping = static_cast<std::uint8_t>(Zyklus.Keys.ping + 1);
    // The key packet that goes out now: the keys decided in the pass before.
    Verlauf.Gesendet(Zyklus.Keys.ping, Zyklus.Keys.keys);
}

void Player2::DurchlaufAuswerten(const FramePacket& frame) {
    ZyklusZustand& z = Zyklus;

    // Link check: frame number and ping echo against what this pass
    // expects, every counter read as a signed 8-bit value. A mismatch is
    // reported and counted as lost frames for the heading calibration.
    z.ErwarteteFrameNummer = static_cast<std::int8_t>(z.ErwarteteFrameNummer + 1);
    const std::int32_t F = static_cast<std::int8_t>(frame.frameno);
    const std::int32_t E = static_cast<std::int8_t>(frame.ping);
    z.PingEcho = frame.ping;
    Verlauf.Empfangen(frame.frameno, frame.ping);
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

    // Decode the vector RAM: the frame summary, the radar list, generation 00.
    InterpretScreen(frame, z.Game);
    // Track: lay this frame's objects and shots over the previous slots.
    PushObjektspeicher();
    PushSchussSpeicher();
    // Motion estimates from the aged generations.
    Objektgeschwindigkeiten();
    Schussgeschwindigkeiten();
    // The scene beside them, from them and the frames before.
    if (!strategie_.IstStandard())
        szenenBauer_.Bauen(*this, ObjektTyp[1], ObjektGroesse[1], frame.frameno, z.Game.ship_visible, szene_);

    // Decide the next keys, automatically or from the manual requests. The
    // control mode is read once, so a switch by the window takes effect
    // whole in the next pass.
    z.Keys.clear();
    const bool automatik = SteuerungAutomatik.load();
    if (z.Game.ship_visible && automatik) EntscheidenMit(*modul_);
    if (!automatik) {
        // A request is taken with exchange, so a press between test and clear is never lost.
        if (SendeLinks.exchange(false)) Drehschritt(-1);
        if (SendeRechts.exchange(false)) Drehschritt(1);
        if (SendeBeschleunigung.exchange(false)) z.Keys.thrust(true);
        if (SendeFeuer.exchange(false)) z.Keys.fire(true);
        if (SendeHyperspace.exchange(false)) z.Keys.hyperspace(true);
    }

    KopieVeroeffentlichen();
}

void Player2::KalibrierungAnfordern() {
    // A request while a calibration is under way changes nothing: that one
    // goes on with its fire count.
    bool aus = false;
    if (SchiffRichtungKalibrieren.compare_exchange_strong(aus, true)) SchiffRichtungBraucheKalibrierfeuer = true;
}

void Player2::KopieVeroeffentlichen() {
    // The whole published struct in one assignment: every field the radar
    // reads, as this pass left it.
    std::lock_guard<std::mutex> lock(kopieMutex_);
    kopie_ = static_cast<const RadarKopie&>(*this);
}

void Player2::KopieLesen(RadarKopie& ziel) const {
    std::lock_guard<std::mutex> lock(kopieMutex_);
    ziel = kopie_;
}

RadarSchalter Player2::SchalterLesen() const {
    return {SteuerungAutomatik.load(), SchiffRichtungKalibrieren.load(), SchiffRichtungBraucheKalibrierfeuer.load()};
}
