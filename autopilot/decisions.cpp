// The automatic decisions, and how the frame cycle runs a decision module.
//
// The standard decisions: one pass with the ship on screen under automatic
// control fills the freshly cleared key packet.
//
// Input:    generation 01 of the object memory with motion estimates, the ship
//           position, the saucer flag, the cycle count.
// In-out:   Zyklus.ZielSlot and the turn history (this pass and the passes
//           before), Zyklus.VerloreneFrames and Zyklus.HyperspaceZaehler
//           (cleared by a heading measurement, raised by a jump), the heading
//           index, the calibration flags and count, the fire-release flags.
// Output:   Zyklus.Keys; ZielObjektID for the radar.
//
// They are a module like any other (strategy/modul.h): the cycle asks them
// whether the heading is in doubt, runs the calibration's check, takes their
// decision and applies it. What is theirs alone (the target slot, the turn
// history, the lead point and the predicted path) they keep on the Player2
// whose decisions they are.
#include "aim/vorhersage.h"
#include "autopilot/player2.h"
#include "screen/radar_liste.h"

namespace {

// Squared distance, in 32-bit arithmetic, less the allowance for the
// object's scale (40 squared for the largest asteroids, 20 squared, 8 squared).
std::int32_t GewichteterAbstand(std::int32_t dx, std::int32_t dy, std::int32_t Groesse) {
    std::int32_t w = dx * dx + dy * dy;
    switch (Groesse) {
    case SKALA_GROSS: w -= 1600; break;
    case SKALA_MITTEL: w -= 400; break;
    case SKALA_KLEIN: w -= 64; break;
    default: break;
    }
    return w;
}

constexpr std::int32_t KEIN_ZIEL = 2147483647;  // weighted distance when no target was found

// Weighted squared distances, in squared playfield units (see GewichteterAbstand).
constexpr std::int32_t FERNES_ZIEL = 160000;  // beyond this (400 units) a target is far: thrust toward it
constexpr std::int32_t KOLLISION = 1024;      // below this (32 units) something is about to touch the ship

// At most this many counted objects in generation 01 are "few left": thrust
// toward a far target, beat fire.
constexpr std::int32_t WENIGE_OBJEKTE = 3;
// Lost frames beyond this since the last heading measurement spoil the heading count.
constexpr std::int32_t VERLORENE_FRAMES_GRENZE = 3;
// Beat fire comes on every this many passes (the cycle count's multiples).
constexpr std::int32_t FEUERTAKT = 15;

// The heading count is in doubt after lost frames beyond the limit or a jump
// since the last measurement.
bool RichtungInZweifel(std::int32_t verloreneFrames, std::int32_t spruenge) {
    return verloreneFrames > VERLORENE_FRAMES_GRENZE || spruenge >= 1;
}

// The calibration's check for this pass; a measurement clears the lost-frame
// and jump counts that put the heading in doubt.
void KalibrierungPflegen(Player2& p) {
    if (p.SchiffRichtungKalibrierungCheck()) {
        p.Zyklus.VerloreneFrames = 0;
        p.Zyklus.HyperspaceZaehler = 0;
        p.Zyklus.SpruengeUnterwegs = 0;
    }
}

// The heading's guard for every module but the standard decisions. The
// check measures the heading from a calibration shot four frames old, seen
// from where the ship is now: a shot fired before a jump (from another
// place), or before a turn during the calibration (along another heading),
// would measure a wrong heading, and the measurement clears the doubt that
// would have called for the next one; the count would stay wrong for the
// rest of the game. So such a jump or turn starts the calibration over
// rather than the jump being held: an escape is never delayed, and the
// calibration costs no more than the time its old shots take to leave the
// shot memory. The calibration fire stops and its count starts afresh, and
// the check waits (`AlteSchuesse`) until generations 01 and 05 count no
// shot at all: every shot measured after that was fired after the jump or
// the turn. The standard decisions keep the calibration exactly as fixed for
// them: they jump during a calibration too, and would play otherwise.
void KalibrierungNeu(Player2& p) {
    p.Zyklus.AlteSchuesse = true;
    if (!p.SchiffRichtungKalibrieren) return;
    p.KalibrierschussAnzahl = 0;
    p.SchiffRichtungBraucheKalibrierfeuer = false;
}

// The fire release moves on by one automatic pass (a press in the pass
// before blocks this one), then the calibration fire: pressed when a
// calibration shot is wanted and the release allows it, counted either way.
void FeuerFreigabeUndKalibrierfeuer(Player2& p) {
    p.SchussLetztesFrame = p.SchussDiesesFrame;
    p.SchussDiesesFrame = false;
    if (p.SchiffRichtungKalibrieren && p.SchiffRichtungBraucheKalibrierfeuer) {
        if (p.FeuerFreigabe()) p.Zyklus.Keys.fire(true);
        ++p.KalibrierschussAnzahl;
    }
}

class StandardEntscheidungen final : public Entscheider {
public:
    explicit StandardEntscheidungen(Player2& p) : p_(p) {}

    // Heading in doubt: lost frames or a jump since the last measurement:
    // the heading count can no longer be trusted.
    Vorbefund Vorab(const Lage& lage) override {
        Vorbefund v;
        v.zweifel = RichtungInZweifel(lage.verloreneFrames, lage.spruenge);
        return v;
    }
    bool ZaehltRichtungSelbst() const override { return true; }

    void Entscheiden(const Lage& lage, Entscheidung& e) override {
        Player2& p = p_;
        Player2::ZyklusZustand& z = p.Zyklus;

        // Target: the nearest asteroid or saucer by weighted distance across
        // the screen edges. Ties keep the earlier slot; without a candidate
        // the target slot stays as the last pass that found one left it.
        std::int32_t gewichteterAbstand = KEIN_ZIEL;
        for (std::int32_t i = 0; i < MAX_OBJEKTE; ++i) {
            const std::int32_t dx = Player2::NormalisierenX(p.Objektspeicher01_X[i] - p.SchiffPositionX);
            const std::int32_t dy = Player2::NormalisierenY(p.Objektspeicher01_Y[i] - p.SchiffPositionY);
            const std::int32_t w = GewichteterAbstand(dx, dy, lage.groesse[i]);
            if (w < gewichteterAbstand && IstZielCode(lage.typ[i])) {
                gewichteterAbstand = w;
                z.ZielSlot = i;
            }
        }

        // Thrust toward a far target when few objects are left. A thrusting
        // pass does not turn.
        const std::int32_t anzahl = p.Objektspeicher01Anzahl;
        e.schub = gewichteterAbstand > FERNES_ZIEL && anzahl >= 1 && anzahl <= WENIGE_OBJEKTE;

        // Turn history: shift the last two turns back by one pass.
        z.DrehungDavorLinks = z.VorherigeDrehungLinks;
        z.VorherigeDrehungLinks = z.LetzteDrehungLinks;

        // Turn: one step toward the target, unless thrusting or calibrating
        // with no saucer about. A turning pass never holds the heading.
        if ((!lage.kalibrieren || lage.ufo) && !e.schub) {
            z.LetzteDrehungLinks = p.ZuObjektLinksrumDrehen(z.ZielSlot);
            e.drehung = z.LetzteDrehungLinks ? -1 : 1;
        }

        // Swinging about the target: left, right, left or right, left, right.
        const bool abwechselnd = (z.LetzteDrehungLinks && !z.VorherigeDrehungLinks && z.DrehungDavorLinks) ||
                                 (!z.LetzteDrehungLinks && z.VorherigeDrehungLinks && !z.DrehungDavorLinks);

        // Hyperspace when something is about to touch the ship.
        e.sprung = gewichteterAbstand < KOLLISION;

        // Target fire along the heading after this pass's turn step.
        p.SchussZukunftBerechnen(p.SchiffPositionX, p.SchiffPositionY, RichtungUm(lage.richtung, Schritt(e.drehung)));
        e.ziel = p.TrefferMoeglich();
        bool feuer = e.ziel <= HOECHSTE_ZIELNUMMER && !lage.kalibrieren;

        // Beat fire on every 15th pass, with few objects left or while
        // swinging; and at a saucer while calibrating.
        const bool takt = lage.zyklus % FEUERTAKT == 0;
        if (takt && (anzahl <= WENIGE_OBJEKTE || abwechselnd)) feuer = true;
        if (takt && lage.kalibrieren && lage.ufo) feuer = true;
        if (feuer) e.feuer = Entscheidung::Feuer::WennFrei;
    }

private:
    Player2& p_;
};

}  // namespace

std::unique_ptr<Entscheider> StandardEntscheidungenNeu(Player2& p) {
    return std::make_unique<StandardEntscheidungen>(p);
}

void Player2::AutomatischeEntscheidungen() {
    StandardEntscheidungen standard(*this);
    EntscheidenMit(standard);
}

Lage Player2::LageBilden() const {
    return Lage{.bild = static_cast<const RadarKopie&>(*this),
                .szene = szene_,
                .typ = ObjektTyp[1],
                .groesse = ObjektGroesse[1],
                .richtungRad = SchiffRichtungWinkelRadListe,
                .verlauf = Verlauf,
                .richtung = SchiffRichtungIndex,
                .pi = Pi,
                .kalibrieren = SchiffRichtungKalibrieren.load(),
                .ufo = UFODiesesFrame,
                .feuerGesperrt = SchussDiesesFrame,
                .zyklus = Zyklus.Zyklenzaehler,
                .frame = static_cast<std::uint8_t>(Zyklus.ErwarteteFrameNummer),
                .ping = Zyklus.Keys.ping,
                .echo = Zyklus.PingEcho,
                .verloreneFrames = Zyklus.VerloreneFrames,
                .spruenge = Zyklus.HyperspaceZaehler,
                .ausgabe = Ausgabe};
}

void Player2::Drehschritt(std::int32_t richtung) {
    if (richtung > 0) {
        Zyklus.Keys.right(true);
        SchiffRichtungIndex = RichtungUm(SchiffRichtungIndex, 1);
    } else {
        Zyklus.Keys.left(true);
        SchiffRichtungIndex = RichtungUm(SchiffRichtungIndex, -1);
    }
}

void Player2::EntscheidenMit(Entscheider& modul) {
    // The standard decisions run the cycle as it is fixed for them; every
    // other module has its heading count guarded (KalibrierungNeu).
    const bool schuetzen = dynamic_cast<const StandardEntscheidungen*>(&modul) == nullptr;

    // What the module knows of the heading before the calibration looks.
    const Vorbefund v = modul.Vorab(LageBilden());
    if (v.korrektur != 0) SchiffRichtungIndex = RichtungUm(SchiffRichtungIndex, v.korrektur);
    if (v.zweifel) SchiffRichtungKalibrieren = true;
    // A module that does not keep the count itself gets a calibration after
    // lost frames beyond the limit, as the standard decisions ask for one, and
    // after a jump made while key packets were on their way. A jump with none
    // on its way leaves the count right: the game keeps the heading through
    // the jump, and no turn can act while the ship is away.
    if (schuetzen && !modul.ZaehltRichtungSelbst() &&
        RichtungInZweifel(Zyklus.VerloreneFrames, Zyklus.SpruengeUnterwegs))
        SchiffRichtungKalibrieren = true;

    // Calibration, every automatic pass; a measurement clears the doubt. Not
    // while shots from before a module's jump or turn may still be measured.
    if (Zyklus.AlteSchuesse && SchussSpeicher01Anzahl == 0 && SchussSpeicher05Anzahl == 0) Zyklus.AlteSchuesse = false;
    if (!Zyklus.AlteSchuesse) KalibrierungPflegen(*this);

    Entscheidung e;
    modul.Entscheiden(LageBilden(), e);
    EntscheidungAnwenden(e, schuetzen);
}

void Player2::EntscheidungAnwenden(const Entscheidung& e, bool schuetzen) {
    KeysPacket& keys = Zyklus.Keys;
    if (e.korrektur != 0) SchiffRichtungIndex = RichtungUm(SchiffRichtungIndex, e.korrektur);

    // The turn rule: one step a pass; a turn starts the calibration's fire
    // count afresh.
    if (e.drehung != 0) {
        if (schuetzen && SchiffRichtungKalibrieren) KalibrierungNeu(*this);
        Drehschritt(Schritt(e.drehung));
        KalibrierschussAnzahl = 0;
    }

    // A jump puts the heading count in doubt (it is counted until the next
    // measurement). A turn pressed with it is counted all the same: the game
    // turns the ship before it leaves, and the ship comes back with the
    // heading it left with. Turns that act while the ship is away (keys on
    // their way across a slow link) are lost; the calibration after the jump
    // finds that out (or the module, if it keeps the count itself).
    if (e.sprung) {
        keys.hyperspace(true);
        ++Zyklus.HyperspaceZaehler;
        if (schuetzen) {
            if (Verlauf.Neuester() > Verlauf.Echo()) ++Zyklus.SpruengeUnterwegs;
            KalibrierungNeu(*this);
        }
    }
    if (e.schub) keys.thrust(true);

    // Fire release, then calibration fire (counted whether or not the key
    // could be released), then the module's fire.
    FeuerFreigabeUndKalibrierfeuer(*this);
    switch (e.feuer) {
    case Entscheidung::Feuer::Nein: break;
    case Entscheidung::Feuer::WennFrei:
        if (FeuerFreigabe()) keys.fire(true);
        break;
    case Entscheidung::Feuer::Wiederholen:
        keys.fire(true);
        SchussDiesesFrame = true;
        break;
    }
    ZielObjektID = e.ziel;
}
