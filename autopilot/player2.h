// Player2: the autopilot. One object holds the whole game state of a run; its
// frame cycle Spiel3 runs on the calculation thread. Members are grouped by the
// folder whose sources define their operations.
//
// Threads: the UI thread writes only the std::atomic<bool> flags marked (UI),
// and reads only those flags (SchalterLesen) and the finished per-pass copy
// (KopieLesen). Everything else is the calculation thread's alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

#include "aim/heading_table.h"
#include "autopilot/radar_kopie.h"
#include "link/packets.h"
#include "link/takt.h"
#include "link/verlauf.h"
#include "screen/game_status.h"
#include "strategy/modul.h"
#include "strategy/wahl.h"

class StarkeStrategie;
class Verbindung;

// The fields the radar reads are inherited from RadarKopie (radar_kopie.h):
// written here in place, published in one assignment at the end of a pass.
class Player2 : public RadarKopie {
public:
    // `strategie`: the decision module of this autopilot and its settings,
    // fixed for its life. Built without a link: Verbinden attaches one for
    // play over UDP.
    explicit Player2(const Strategie& strategie = Strategie::Standard());
    ~Player2();
    Player2(const Player2&) = delete;
    Player2& operator=(const Player2&) = delete;

    // ===== autopilot/: construction, frame cycle, control flags ============

    std::atomic<bool> StopThread{false};           // (UI) set when the window closes; ends the cycle
    std::atomic<bool> SteuerungAutomatik{true};    // (UI) true: automatic decisions; false: manual requests
    std::atomic<bool> SendeLinks{false};           // (UI) manual request: turn left once
    std::atomic<bool> SendeRechts{false};          // (UI) manual request: turn right once
    std::atomic<bool> SendeBeschleunigung{false};  // (UI) manual request: thrust once
    std::atomic<bool> SendeFeuer{false};           // (UI) manual request: fire once
    std::atomic<bool> SendeHyperspace{false};      // (UI) manual request: hyperspace once
    std::atomic<bool> Dauerfeuer{false};           // (UI) continuous-fire switch; no decision reads it

    // Cycle state, private to the calculation thread. Reset at the start of Spiel3.
    struct ZyklusZustand {
        KeysPacket Keys;                       // the one packet filled and sent pass after pass
        FramePacket Frame{};                   // overwritten by every receive
        GameStatus Game;                       // the decoded frame
        std::int32_t Zyklenzaehler = 0;        // number of the current pass, first pass 1
        std::int8_t ErwarteteFrameNummer = 0;  // frame number the received frame should carry
        std::int32_t VerloreneFrames = 0;      // lost frames since the last heading measurement
        std::int32_t HyperspaceZaehler = 0;    // hyperspace jumps since the last heading measurement
        // A module's jump (or its turn during a calibration) left shots in
        // flight that no measurement may use: the calibration's check waits
        // until the shot memory is clear of them (every module but the
        // standard decisions; autopilot/decisions.cpp).
        bool AlteSchuesse = false;
        // Of those jumps, the ones a module made while key packets were still
        // on their way: turns among them, or sent before the ship vanished,
        // act on no ship (every module but the standard decisions).
        std::int32_t SpruengeUnterwegs = 0;
        std::uint8_t PingEcho = 0;  // ping echo of this pass's frame (the strong decisions' round trip)
        // Decision state carried from pass to pass.
        std::int32_t ZielSlot = 0;           // target slot of generation 01
        bool LetzteDrehungLinks = false;     // last turn was to the left
        bool VorherigeDrehungLinks = false;  // last turn at the start of this pass
        bool DrehungDavorLinks = false;      // last turn at the start of the automatic pass before
    };
    ZyklusZustand Zyklus;

    // The frame cycle: runs until StopThread is seen at the end of a pass, or a
    // stop wakes a receive that waits for a frame.
    void Spiel3();
    // One pass without the socket, for Spiel3, tests, benchmarks and fuzzing.
    // DurchlaufBeginnen counts the pass and sets the next ping; the key
    // packet then goes out and a frame comes in ...
    void DurchlaufBeginnen();
    // ... and DurchlaufAuswerten checks, decodes and tracks that frame,
    // decides the next keys and publishes the copy for the radar.
    void DurchlaufAuswerten(const FramePacket& frame);
    // One automatic pass of the standard decisions (autopilot/decisions.cpp),
    // whatever module this autopilot decides with: for tests.
    void AutomatischeEntscheidungen();
    // One automatic pass with `modul`: its view of the scene, its heading
    // findings, the calibration's check, its decision, and the decision
    // applied (strategy/modul.h tells the order).
    void EntscheidenMit(Entscheider& modul);
    // The view a module gets of this pass, as the cycle stands now.
    Lage LageBilden() const;
    // A decision applied to the cycle's state and the key packet, in one
    // place: the turn rule, the fire release, the calibration fire; with
    // `schuetzen` (every module but the standard decisions) a jump, or a turn
    // during a calibration, starts the calibration over.
    void EntscheidungAnwenden(const Entscheidung& e, bool schuetzen);
    // One turn step, right (> 0) or left: its key in this pass's packet and
    // the heading count moved with it. Automatic and manual turns alike.
    void Drehschritt(std::int32_t richtung);

    // Wakes a ReceivePacket that waits for a frame; Spiel3 then returns.
    // Without a link there is nothing to wake.
    void Aufwecken();

    // The per-pass copy for the radar: the published struct, assigned whole
    // at the end of every pass.
    void KopieVeroeffentlichen();
    void KopieLesen(RadarKopie& ziel) const;
    // The window's switches as they are now, for the radar.
    RadarSchalter SchalterLesen() const;

    // Where the diagnostic lines go (standard output).
    std::FILE* Ausgabe = stdout;

    // ===== link/: packet exchange ===========================================
    // The exchange itself is the link's (link/verbindung.h); these forward.

    // Attaches the live link over the bound, non-blocking UDP socket `sd`
    // (not owned) to the server at `server_ip` (network byte order). Call
    // once, before Spiel3 starts; the link it returns takes the recording
    // and the notice's stream.
    Verbindung& Verbinden(std::uint32_t sd, std::uint32_t server_ip);
    // The attached link, or nullptr.
    Verbindung* Leitung() const { return leitung_.get(); }

    // What the server has acknowledged of the key packets, pass by pass: fed
    // with every packet a pass sends, every frame it evaluates and every
    // frame its receive read past. Only the strong decisions read it.
    LinkVerlauf Verlauf;

    // Without a link nothing is sent.
    void SendPacket(KeysPacket& packet);
    // Returns with the newest frame in the buffer. Returns false, without a
    // frame, only when a stop woke it, or at once without a link.
    bool ReceivePacket(FramePacket& packet);

    // ===== screen/: the vector RAM interpreter ==============================
    // Published: the radar list, SchiffPosition*, SchiffRichtungWeit*.

    void InterpretScreen(const FramePacket& packet, GameStatus& game);
    void SetzeObjektRadar(std::int32_t Objekt, std::int32_t ObjektX, std::int32_t ObjektY, std::int32_t ObjektTyp,
                          std::int32_t ObjektSkalierung, std::int32_t ObjektElement);

    bool UFODiesesFrame = false;   // saucer picture called in this frame
    bool UFOLetztesFrame = false;  // UFODiesesFrame of the previous frame

    // ===== tracking/: object memory, shot memory, motion, wrap ==============
    // Published: the marks, positions and counts of every generation,
    // Objektspeicher00Info, the shots' origin, the motion estimates.

    // Type and scale of generations 00 and 01 only: type is the picture's
    // radar code (1..4 asteroid, 5 saucer, 50..53 placeholder), scale 0..15.
    std::int32_t ObjektTyp[2][MAX_OBJEKTE] = {};
    std::int32_t ObjektGroesse[2][MAX_OBJEKTE] = {};
    std::int32_t Objektspeicher00Zaehler = 0;  // next free cell of generation 00
    // Generation names, so that Objektspeicher01_X reads as it is spoken.
    std::int32_t (&Objektspeicher00)[MAX_OBJEKTE] = ObjektMarke[0];
    std::int32_t (&Objektspeicher01)[MAX_OBJEKTE] = ObjektMarke[1];
    std::int32_t (&Objektspeicher02)[MAX_OBJEKTE] = ObjektMarke[2];
    std::int32_t (&Objektspeicher04)[MAX_OBJEKTE] = ObjektMarke[4];
    std::int32_t (&Objektspeicher05)[MAX_OBJEKTE] = ObjektMarke[5];
    std::int32_t (&Objektspeicher10)[MAX_OBJEKTE] = ObjektMarke[10];
    std::int32_t (&Objektspeicher00_X)[MAX_OBJEKTE] = ObjektX[0];
    std::int32_t (&Objektspeicher01_X)[MAX_OBJEKTE] = ObjektX[1];
    std::int32_t (&Objektspeicher05_X)[MAX_OBJEKTE] = ObjektX[5];
    std::int32_t (&Objektspeicher07_X)[MAX_OBJEKTE] = ObjektX[7];
    std::int32_t (&Objektspeicher10_X)[MAX_OBJEKTE] = ObjektX[10];
    std::int32_t (&Objektspeicher00_Y)[MAX_OBJEKTE] = ObjektY[0];
    std::int32_t (&Objektspeicher01_Y)[MAX_OBJEKTE] = ObjektY[1];
    std::int32_t (&Objektspeicher05_Y)[MAX_OBJEKTE] = ObjektY[5];
    std::int32_t (&Objektspeicher10_Y)[MAX_OBJEKTE] = ObjektY[10];
    std::int32_t (&Objektspeicher00_Typ)[MAX_OBJEKTE] = ObjektTyp[0];
    std::int32_t (&Objektspeicher01_Typ)[MAX_OBJEKTE] = ObjektTyp[1];
    std::int32_t (&Objektspeicher00_Groesse)[MAX_OBJEKTE] = ObjektGroesse[0];
    std::int32_t (&Objektspeicher01_Groesse)[MAX_OBJEKTE] = ObjektGroesse[1];
    std::int32_t& Objektspeicher00Anzahl = ObjektAnzahl[0];
    std::int32_t& Objektspeicher01Anzahl = ObjektAnzahl[1];
    std::int32_t& Objektspeicher02Anzahl = ObjektAnzahl[2];

    void ResetObjektspeicher(std::int32_t ObjektspeicherNr);
    void SetzeObjektspeicher(std::int32_t ObjektspeicherNr, std::int32_t SpeicherPosition,
                             std::int32_t SpeicherPositionIn00, std::int32_t X, std::int32_t Y, std::int32_t Typ,
                             std::int32_t Groesse);
    bool Objektspeicher02AbHierLeer(std::int32_t Zeiger02) const;
    void PushObjektspeicherPositionen();
    void PushObjektspeicher();

    // Shot memory: the same scheme with 7 slots, no type, no scale, no held
    // slots, and the origin judgement SchussVonSchiff.
    std::int32_t SchussSpeicher00Zaehler = 0;  // next free cell of generation 00
    // Generation names, as for the object memory.
    std::int32_t (&SchussSpeicher00)[MAX_SCHUESSE] = SchussMarke[0];
    std::int32_t (&SchussSpeicher01)[MAX_SCHUESSE] = SchussMarke[1];
    std::int32_t (&SchussSpeicher02)[MAX_SCHUESSE] = SchussMarke[2];
    std::int32_t (&SchussSpeicher04)[MAX_SCHUESSE] = SchussMarke[4];
    std::int32_t (&SchussSpeicher05)[MAX_SCHUESSE] = SchussMarke[5];
    std::int32_t (&SchussSpeicher00_X)[MAX_SCHUESSE] = SchussX[0];
    std::int32_t (&SchussSpeicher01_X)[MAX_SCHUESSE] = SchussX[1];
    std::int32_t (&SchussSpeicher04_X)[MAX_SCHUESSE] = SchussX[4];
    std::int32_t (&SchussSpeicher05_X)[MAX_SCHUESSE] = SchussX[5];
    std::int32_t (&SchussSpeicher10_X)[MAX_SCHUESSE] = SchussX[10];
    std::int32_t (&SchussSpeicher00_Y)[MAX_SCHUESSE] = SchussY[0];
    std::int32_t (&SchussSpeicher01_Y)[MAX_SCHUESSE] = SchussY[1];
    std::int32_t (&SchussSpeicher04_Y)[MAX_SCHUESSE] = SchussY[4];
    std::int32_t (&SchussSpeicher05_Y)[MAX_SCHUESSE] = SchussY[5];
    std::int32_t (&SchussSpeicher10_Y)[MAX_SCHUESSE] = SchussY[10];
    bool (&SchussSpeicher00_VonSchiff)[MAX_SCHUESSE] = SchussVonSchiff[0];
    bool (&SchussSpeicher01_VonSchiff)[MAX_SCHUESSE] = SchussVonSchiff[1];
    bool (&SchussSpeicher04_VonSchiff)[MAX_SCHUESSE] = SchussVonSchiff[4];
    std::int32_t& SchussSpeicher00Anzahl = SchussAnzahl[0];
    std::int32_t& SchussSpeicher01Anzahl = SchussAnzahl[1];
    std::int32_t& SchussSpeicher02Anzahl = SchussAnzahl[2];
    std::int32_t& SchussSpeicher05Anzahl = SchussAnzahl[5];

    void ResetSchussSpeicher(std::int32_t SchussSpeicherNr);
    void SetzeSchussSpeicher(std::int32_t SchussSpeicherNr, std::int32_t SpeicherPosition,
                             std::int32_t SpeicherPositionIn00, std::int32_t X, std::int32_t Y, bool VonSchiff);
    bool SchussSpeicher02AbHierLeer(std::int32_t Zeiger02) const;
    void PushSchussSpeicherPositionen();
    void PushSchussSpeicher();

    // Motion estimates (published) and the screen wrap.
    void Objektgeschwindigkeiten();
    void Schussgeschwindigkeiten();
    static std::int32_t NormalisierenX(std::int32_t WertX);  // into -512..511
    static std::int32_t NormalisierenY(std::int32_t WertY);  // into -384..383

    // ===== aim/: heading, calibration, prediction, turn and fire ============
    // Published: SchiffRichtungIndex, SchiffRichtungX/Y, the calibration shot
    // SchiffRichtungKalibrierfeuerX/Y, the predicted path SchussZukunftX/Y.

    double Pi = 0.0;                                              // 4 * atan(1), set by the constructor
    double SchiffRichtungWinkelRadListe[SCHIFF_RICHTUNGEN] = {};  // radians, filled by the constructor
    void SchiffRichtungSetzen(std::int32_t SPositionX, std::int32_t SPositionY, std::int32_t SRichtungSchrittzaehler);
    std::int32_t FindeSchiffRichtungIndex(double Winkel);

    std::atomic<bool> SchiffRichtungKalibrieren{true};             // (UI) a calibration is under way
    std::atomic<bool> SchiffRichtungBraucheKalibrierfeuer{false};  // (UI) calibration fire is wanted
    // A calibration asked for from outside the cycle (the radar's key): the
    // heading is measured again with calibration fire, unless one is under
    // way already. Safe from the UI thread.
    void KalibrierungAnfordern();
    std::int32_t KalibrierschussAnzahl = 0;  // passes that asked for calibration fire since the last turn
    bool SchiffRichtungKalibrierungCheck();
    void SchiffRichtungKalibrierung(std::int32_t KalibrierFeuerX, std::int32_t KalibrierFeuerY);

    std::int32_t ObjektSchussSchnittpunktX = 0, ObjektSchussSchnittpunktY = 0;  // lead point
    void SchussZukunftBerechnen(std::int32_t SchussStartX, std::int32_t SchussStartY,
                                std::int32_t SchusswinkelRadIndex);
    std::int32_t TrefferMoeglich();
    void ObjektSchussSchnittpunkt(std::int32_t ObjektSpeicherPosition);
    std::int32_t min_dist_UfoSchuss() const;

    double WinkelRadZuObjekt = 0.0;   // target angle of the last turn choice
    bool SchussLetztesFrame = false;  // fire released in the previous automatic pass
    bool SchussDiesesFrame = false;   // fire released in this automatic pass
    bool ZuObjektLinksrumDrehen(std::int32_t ObjektSpeicherPosition);
    bool FeuerFreigabe();

private:
    std::unique_ptr<Verbindung> leitung_;  // the live link, or none
    // The send clock (link/takt.h). In real time, the key packets of every
    // module but the standard decisions go out on it, unless the choice
    // turned it off; the standard decisions send each key packet as soon as
    // a frame is evaluated. Only Spiel3 runs it.
    SendeTakt takt_;
    std::int64_t taktBis_ = -1;  // packets the clock was told the outcome of, up to this number
    // After a pass evaluated a frame: the clock learns its arrival, and how
    // the packets that the history settled since acted.
    void TaktNachfuehren();

    mutable std::mutex kopieMutex_;
    RadarKopie kopie_;  // the newest published copy

    // ===== strategy/ ========================================================
    // The decision module, chosen at construction, and its choice.
    Strategie strategie_;
    std::unique_ptr<Entscheider> modul_;
    // The scene of this pass (strategy/szene.h), built after the tracking in
    // every pass for every module but the standard decisions, which never
    // read it (so their pass costs what it did).
    Szene szene_;
    SzenenBauer szenenBauer_;

public:
    const Strategie& Gewaehlt() const { return strategie_; }
    const Szene& SzeneJetzt() const { return szene_; }
    Entscheider& Modul() const { return *modul_; }
    // The strong module this autopilot decides with, or nullptr.
    StarkeStrategie* StarkesModul() const;
};

// The standard decisions as a module for `p` (autopilot/decisions.cpp): the
// automatic decisions of the frame cycle, acting on the Player2 whose own
// they are (its target slot, turn history, lead point and predicted path).
std::unique_ptr<Entscheider> StandardEntscheidungenNeu(Player2& p);

// Shared by Player2::min_dist_UfoSchuss and the radar, which computes it on
// its copy: the smallest squared distance from the ship to a shot not marked
// as the ship's own, or KEIN_UFOSCHUSS.
std::int32_t MinDistUfoSchuss(const std::int32_t* x, const std::int32_t* y, const bool* vonSchiff, std::int32_t schiffX,
                              std::int32_t schiffY);
