// The network between a client and the game: key packets on their way to the
// server, frames on their way back.
#include "sim/netz.h"

#include <limits>

namespace sim {

namespace {

constexpr std::int64_t SOFORT = std::numeric_limits<std::int64_t>::min();  // a frame that goes out at once
constexpr std::int64_t NIE = std::numeric_limits<std::int64_t>::max();

}  // namespace

bool NetzWertLesen(const char* text, std::int64_t& wert, bool& inMs) {
    if (text == nullptr) return false;
    std::int64_t v = 0;
    int ziffern = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c, ++ziffern) {
        if (v > 1000000000) return false;  // far beyond any range
        v = v * 10 + (*c - '0');
    }
    if (ziffern == 0) return false;
    if (*c == '\0') {
        inMs = false;
    } else if (c[0] == 'm' && c[1] == 's' && c[2] == '\0') {
        inMs = true;
    } else {
        return false;
    }
    wert = v;
    return true;
}

Netz::Netz(std::uint64_t seed, const NetzEinstellung& einstellung)
    : e_(einstellung),
      netzZufall_(seed, 0x0DE1A7EDULL),
      fehlerZufall_(seed, 0x5EEDFA17ULL),
      verlustZufall_(seed, 0x1055AB1EULL) {
    if (e_.burstSize < 2) e_.burstSize = 2;
    if (e_.burstSize > MAX_BUENDEL) e_.burstSize = MAX_BUENDEL;
    const std::int64_t maxDelay = e_.inZeit ? MAX_VERZOEGERUNG_MS * NS_PRO_MS : MAX_VERZOEGERUNG;
    const std::int64_t maxJitter = e_.inZeit ? MAX_SCHWANKUNG_MS * NS_PRO_MS : MAX_SCHWANKUNG;
    if (e_.delay < 0) e_.delay = 0;
    if (e_.delay > maxDelay) e_.delay = maxDelay;
    if (e_.jitter < 0) e_.jitter = 0;
    if (e_.jitter > maxJitter) e_.jitter = maxJitter;
}

std::int64_t Netz::Verzoegerung() {
    std::int64_t d = e_.delay;
    // The jitter fits the draw's range: at most MAX_SCHWANKUNG_MS ms in ns.
    if (e_.jitter > 0) d += netzZufall_.Bereich(0, static_cast<std::int32_t>(e_.jitter));
    return d;
}

void Netz::TastenSenden(std::uint8_t tasten, std::uint8_t ping, std::int64_t gemacht, std::int64_t jetzt) {
    ++statistik_.tasten;
    if (e_.inZeit && e_.loss > 0.0 && verlustZufall_.Chance(e_.loss)) {
        ++statistik_.tastenVerloren;
        return;
    }
    // In frames: due in the frame after the ones made so far, plus the delay.
    // In time: due when it comes out of the network.
    std::int64_t faellig = (e_.inZeit ? jetzt : gemacht + 1) + Verzoegerung();
    if (tastenAnzahl_ > 0) {
        Tasten& letztes = tasten_[(tastenErster_ + tastenAnzahl_ - 1) % MAX_TASTEN_UNTERWEGS];
        // No overtaking: never due before the packet sent ahead of it.
        if (faellig < letztes.faellig) faellig = letztes.faellig;
        // In frames, due in the same frame: the newer packet takes the older
        // one's place, and the older never acts.
        if (!e_.inZeit && faellig == letztes.faellig) {
            letztes.tasten = tasten;
            letztes.ping = ping;
            ++statistik_.tastenVerdraengt;
            return;
        }
    }
    if (tastenAnzahl_ == MAX_TASTEN_UNTERWEGS) {
        ++statistik_.tastenVerloren;
        return;
    }
    tasten_[(tastenErster_ + tastenAnzahl_) % MAX_TASTEN_UNTERWEGS] = Tasten{faellig, tasten, ping};
    ++tastenAnzahl_;
}

std::uint8_t Netz::FaelligeTasten(std::int64_t frame, std::int64_t jetzt) {
    const std::int64_t bis = e_.inZeit ? jetzt : frame;
    int faellig = 0;
    std::uint8_t tasten = 0;
    while (tastenAnzahl_ > 0 && tasten_[tastenErster_].faellig <= bis) {
        const Tasten& t = tasten_[tastenErster_];
        tasten = t.tasten;
        echo_ = t.ping;
        ++faellig;
        tastenErster_ = (tastenErster_ + 1) % MAX_TASTEN_UNTERWEGS;
        --tastenAnzahl_;
    }
    if (faellig == 0) {
        ++statistik_.framesOhneTasten;
        return 0;
    }
    ++statistik_.tastenGewirkt;
    statistik_.tastenVerdraengt += faellig - 1;
    return tasten;
}

FrameWeg Netz::FrameSenden(const FramePacket& frame, std::int64_t jetzt) {
    ++statistik_.frames;
    // The draws in a fixed order, each only where its fault is asked for:
    // a seed's lockstep game depends on it.
    const bool gezogen = e_.drop > 0.0 && fehlerZufall_.Chance(e_.drop);
    if (gezogen || verwerfen_ > 0) {
        if (!gezogen) --verwerfen_;
        ++statistik_.dropped;
        return FrameWeg::Verworfen;
    }
    if (buendelRest_ > 0) {
        buendel_[buendelAnzahl_++] = frame;
        if (--buendelRest_ > 0) return FrameWeg::Gehalten;
        for (int i = 0; i < buendelAnzahl_; ++i) Abschicken(buendel_[i], jetzt);
        buendelAnzahl_ = 0;
        return FrameWeg::Buendel;
    }
    if (e_.burst > 0.0 && fehlerZufall_.Chance(e_.burst)) {
        buendel_[0] = frame;
        buendelAnzahl_ = 1;
        buendelRest_ = e_.burstSize - 1;
        ++statistik_.bursts;
        return FrameWeg::Gehalten;
    }
    Abschicken(frame, jetzt);
    const bool zweimal = (e_.repeat > 0.0 && fehlerZufall_.Chance(e_.repeat)) || wiederholen_;
    wiederholen_ = false;
    if (!zweimal) return FrameWeg::Einmal;
    Abschicken(frame, jetzt);
    ++statistik_.repeated;
    return FrameWeg::Zweimal;
}

void Netz::Abschicken(const FramePacket& frame, std::int64_t jetzt) {
    std::int64_t faellig = SOFORT;
    if (e_.inZeit) {
        if (e_.loss > 0.0 && verlustZufall_.Chance(e_.loss)) {
            ++statistik_.framesVerloren;
            return;
        }
        faellig = jetzt + Verzoegerung();
        // No overtaking: held until the one before it is through.
        if (framesAnzahl_ > 0) {
            const std::int64_t vorher = frames_[(framesErster_ + framesAnzahl_ - 1) % MAX_FRAMES_UNTERWEGS].faellig;
            if (faellig < vorher) faellig = vorher;
        }
    }
    if (framesAnzahl_ == MAX_FRAMES_UNTERWEGS) {
        ++statistik_.framesVerloren;
        return;
    }
    Frame& f = frames_[(framesErster_ + framesAnzahl_) % MAX_FRAMES_UNTERWEGS];
    f.faellig = faellig;
    f.frame = frame;
    ++framesAnzahl_;
}

const FramePacket* Netz::FrameAbholen(std::int64_t jetzt) {
    if (framesAnzahl_ == 0) return nullptr;
    const Frame& f = frames_[framesErster_];
    if (f.faellig > jetzt) return nullptr;
    framesErster_ = (framesErster_ + 1) % MAX_FRAMES_UNTERWEGS;
    --framesAnzahl_;
    return &f.frame;
}

std::int64_t Netz::NaechsteAnkunft() const { return framesAnzahl_ > 0 ? frames_[framesErster_].faellig : NIE; }

void Netz::Leeren() {
    for (int i = 0; i < framesAnzahl_; ++i) frames_[(framesErster_ + i) % MAX_FRAMES_UNTERWEGS].faellig = SOFORT;
    // Held for a burst: out at once, past the network's delay and loss.
    for (int i = 0; i < buendelAnzahl_ && framesAnzahl_ < MAX_FRAMES_UNTERWEGS; ++i) {
        Frame& f = frames_[(framesErster_ + framesAnzahl_) % MAX_FRAMES_UNTERWEGS];
        f.faellig = SOFORT;
        f.frame = buendel_[i];
        ++framesAnzahl_;
    }
    buendelAnzahl_ = buendelRest_ = 0;
}

}  // namespace sim
