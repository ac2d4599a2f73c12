// The link's history: packets and frames as the echoes settle them.
#include "link/verlauf.h"

namespace {

// The spread's ends leave out this share of the acted packets on each side.
constexpr double SPREAD_RAND = 0.02;

int Begrenzt(std::int64_t r) {
    if (r < 0) return 0;
    return r > LinkVerlauf::MAX_RUNDE ? LinkVerlauf::MAX_RUNDE : static_cast<int>(r);
}

}  // namespace

LinkVerlauf::LinkVerlauf() {
    for (std::int64_t& f : frameInhalt_) f = VERLOREN;
    for (std::int64_t& f : frameNummer_) f = -1;
}

std::int64_t LinkVerlauf::NummerVon(std::uint8_t ping) const {
    if (gesendet_ < 0) return -1;
    return gesendet_ - static_cast<std::uint8_t>(gesendetPing_ - ping);
}

const LinkVerlauf::Paket* LinkVerlauf::PaketNr(std::int64_t nummer) const {
    if (nummer < 0) return nullptr;
    const Paket& p = paket_[static_cast<std::size_t>(nummer % RING)];
    return p.nummer == nummer ? &p : nullptr;
}

std::int64_t LinkVerlauf::InFrame(std::int64_t f) const {
    if (f < 0) return VERLOREN;
    const auto i = static_cast<std::size_t>(f % RING);
    return frameNummer_[i] == f ? frameInhalt_[i] : VERLOREN;
}

void LinkVerlauf::FrameSetzen(std::int64_t f, std::int64_t inhalt) {
    const auto i = static_cast<std::size_t>(f % RING);
    frameNummer_[i] = f;
    frameInhalt_[i] = inhalt;
}

// A settled packet enters (+1) or leaves (-1) the window the link is learned from.
void LinkVerlauf::Zaehlen(const Paket& p, int vorzeichen) {
    if (p.stand == Stand::Gewirkt && p.genau && p.nachFrame >= 0) {
        runde_[Begrenzt(p.wirkFrame - p.nachFrame)] += vorzeichen;
        fensterGewirkt_ += vorzeichen;
    } else if (p.stand == Stand::NieGewirkt && p.nachFrame >= 0) {
        nieAlter_[Begrenzt(p.alter)] += vorzeichen;
        fensterNie_ += vorzeichen;
    }
}

int LinkVerlauf::FensterJetzt() const {
    if (echo_ < 0) return -1;  // before the first packet acts, the start, not the link
    const std::int64_t u = gesendet_ - echo_;
    return u <= MUSTER_FENSTER ? static_cast<int>(u) : -1;
}

std::int64_t LinkVerlauf::MusterAnzahl(int fenster, unsigned muster) const {
    if (fenster < 0 || fenster > MUSTER_FENSTER || muster >= (1U << (fenster + 1))) return 0;
    return muster_[fenster][muster];
}

void LinkVerlauf::Gesendet(std::uint8_t ping, std::uint8_t tasten) {
    const int fenster = FensterJetzt();
    ++gesendet_;
    gesendetPing_ = ping;
    Paket& p = Slot(gesendet_);
    if (p.nummer >= 0) {
        // Forgotten: it leaves the window.
        Zaehlen(p, -1);
        if (p.muster >= 0) --muster_[p.fenster][p.muster];
    }
    p = Paket{gesendet_, tasten, frame_, Stand::Unterwegs, -1, false, 0, static_cast<std::int8_t>(fenster), -1};
}

// Packet `nummer` has settled, and with it every packet before: its
// window's pattern is counted, unless a lost frame left one of them in
// doubt or one is forgotten.
void LinkVerlauf::MusterZaehlen(std::int64_t nummer) {
    Paket& p = Slot(nummer);
    if (p.nummer != nummer || p.fenster < 0 || p.muster >= 0) return;
    unsigned muster = 0;
    for (int i = 0; i <= p.fenster; ++i) {
        const Paket* q = PaketNr(nummer - p.fenster + i);
        if (q == nullptr || (q->stand != Stand::Gewirkt && q->stand != Stand::NieGewirkt)) return;
        if (q->stand == Stand::NieGewirkt) muster |= 1U << i;
    }
    p.muster = static_cast<std::int16_t>(muster);
    ++muster_[p.fenster][muster];
}

void LinkVerlauf::Abschliessen(std::int64_t nummer, Stand stand, std::int64_t wirkFrame, bool genau) {
    Paket& p = Slot(nummer);
    if (p.nummer != nummer || p.stand != Stand::Unterwegs) return;
    p.stand = stand;
    p.wirkFrame = wirkFrame;
    p.genau = genau;
    p.alter = p.nachFrame >= 0 ? frame_ - p.nachFrame : 0;
    if (stand == Stand::Gewirkt && genau) ++gewirkt_;
    if (stand == Stand::NieGewirkt) ++nie_;
    Zaehlen(p, +1);
}

bool LinkVerlauf::Empfangen(std::uint8_t frameno, std::uint8_t echo) {
    std::int64_t e = NummerVon(echo);
    if (frame_ < 0) {
        // The first frame: what acted before it is not known.
        frame_ = frameno;
        frameno_ = frameno;
        FrameSetzen(frame_, VERLOREN);
        if (e >= 0) {
            for (std::int64_t n = e; n >= 0 && n > e - RING; --n) Abschliessen(n, Stand::Ungewiss, -1, false);
            echo_ = e;
        }
        return true;
    }
    const auto d = static_cast<std::uint8_t>(frameno - frameno_);
    if (d == 0 || d >= RING / 2) return false;  // a repeat, or older than the newest
    const std::int64_t vorher = frame_;
    frame_ += d;
    frameno_ = frameno;
    // An echo of a packet not sent, or older than the newest echo, tells nothing new.
    if (e < echo_ || e > gesendet_) e = echo_;
    const bool luecke = d > 1;
    if (luecke) verloren_ += d - 1;
    if (e == echo_) {
        // No packet acted in any of the frames since the one before, lost ones included.
        for (std::int64_t f = vorher + 1; f <= frame_; ++f) FrameSetzen(f, KEIN_PAKET);
        // Before the first packet acts, frames without keys are the start, not the link.
        if (echo_ >= 0) ++leer_;
        return true;
    }
    for (std::int64_t f = vorher + 1; f < frame_; ++f) FrameSetzen(f, VERLOREN);
    // The packets the echo passed: the newest acted in this frame (or, with
    // frames lost, in one of them); the ones between never acted (or, with
    // frames lost, maybe in one of those).
    const std::int64_t von = echo_ + 1 > e - RING + 1 ? echo_ + 1 : e - RING + 1;
    for (std::int64_t n = von; n < e; ++n) Abschliessen(n, luecke ? Stand::Ungewiss : Stand::NieGewirkt, -1, false);
    Abschliessen(e, Stand::Gewirkt, frame_, !luecke);
    for (std::int64_t n = von; n <= e; ++n) MusterZaehlen(n);
    FrameSetzen(frame_, luecke ? VERLOREN : e);
    ++voll_;
    echo_ = e;
    return true;
}

int LinkVerlauf::RundeTypisch() const {
    int beste = 0;
    for (int r = 1; r <= MAX_RUNDE; ++r)
        if (runde_[r] > runde_[beste]) beste = r;
    return runde_[beste] > 0 ? beste : 0;
}

int LinkVerlauf::RundeMin() const {
    if (fensterGewirkt_ <= 0) return 0;
    const double rand = SPREAD_RAND * static_cast<double>(fensterGewirkt_);
    double summe = 0;
    for (int r = 0; r <= MAX_RUNDE; ++r) {
        summe += static_cast<double>(runde_[r]);
        if (summe > rand) return r;
    }
    return MAX_RUNDE;
}

int LinkVerlauf::RundeMax() const {
    if (fensterGewirkt_ <= 0) return 0;
    const double rand = SPREAD_RAND * static_cast<double>(fensterGewirkt_);
    double summe = 0;
    for (int r = MAX_RUNDE; r >= 0; --r) {
        summe += static_cast<double>(runde_[r]);
        if (summe > rand) return r;
    }
    return 0;
}

double LinkVerlauf::NieAnteil() const {
    const std::int64_t alle = fensterGewirkt_ + fensterNie_;
    return alle > 0 ? static_cast<double>(fensterNie_) / static_cast<double>(alle) : 0.0;
}

void LinkVerlauf::Offen(std::int64_t w, std::int64_t& wirken, std::int64_t& nie) const {
    wirken = 0;
    nie = 0;
    for (int r = Begrenzt(w + 1); r <= MAX_RUNDE; ++r) {
        wirken += runde_[r];
        nie += nieAlter_[r];
    }
    // A packet waits longer than any seen: it is taken as the longest seen.
    if (wirken + nie == 0) {
        wirken = runde_[MAX_RUNDE];
        nie = nieAlter_[MAX_RUNDE];
    }
}

// A packet on its way at age w (frames since the one it answered) acts in
// frame nachFrame + r, r > w, as often as settled packets did that were on
// their way at that age; it never acts as often as those that never did.
double LinkVerlauf::Wirkchance(std::int64_t nummer) const {
    const Paket* p = PaketNr(nummer);
    if (p == nullptr) return 0.0;
    if (p->stand == Stand::Gewirkt) return 1.0;
    if (p->stand != Stand::Unterwegs) return 0.0;
    if (p->nachFrame < 0) return 1.0;
    std::int64_t wirken = 0, nie = 0;
    Offen(frame_ - p->nachFrame, wirken, nie);
    if (wirken + nie == 0) return 1.0;  // nothing learned yet: a steady link
    return static_cast<double>(wirken) / static_cast<double>(wirken + nie);
}

double LinkVerlauf::ChanceInFrame(std::int64_t nummer, std::int64_t f) const {
    const Paket* p = PaketNr(nummer);
    if (p == nullptr) return 0.0;
    if (p->stand == Stand::Gewirkt) return p->genau && p->wirkFrame == f ? 1.0 : 0.0;
    if (p->stand != Stand::Unterwegs || f <= frame_) return 0.0;
    if (p->nachFrame < 0) return 0.0;
    std::int64_t wirken = 0, nie = 0;
    Offen(frame_ - p->nachFrame, wirken, nie);
    if (wirken + nie == 0) return 0.0;
    const std::int64_t r = f - p->nachFrame;
    if (r > MAX_RUNDE) return 0.0;
    return static_cast<double>(runde_[r]) / static_cast<double>(wirken + nie);
}
