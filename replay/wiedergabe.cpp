// The index of passes, and the replay through Player2.
#include "replay/wiedergabe.h"

#include "harness/durchlauf.h"
#include "link/aufnahme.h"
#include "link/verbindung.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace replay {

std::size_t Sitzung::Frames() const {
    std::size_t n = 0;
    for (const Durchlauf& d : durchlaeufe) n += d.frame != KEIN_FRAME;
    return n;
}

bool Sitzung::NutzLesen(const Quelle& q, std::uint64_t ort, std::uint64_t ab, void* ziel, std::size_t n) const {
    if ((ort & ZUSAMMENGESETZT) == 0) return q.Lesen(ort + ab, ziel, n);
    return StueckeLesen(q, stuecke, static_cast<std::size_t>(ort & ~ZUSAMMENGESETZT), ab, ziel, n);
}

std::uint64_t Sitzung::FehlendeKeys() const {
    std::uint64_t n = 0;
    for (const Durchlauf& d : durchlaeufe) n += d.keyFehlt + d.verborgen;
    return n;
}

std::uint64_t Sitzung::Verborgene(std::size_t bis) const {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < durchlaeufe.size() && i < bis; ++i) n += durchlaeufe[i].verborgen;
    return n;
}

std::string ZeitText(std::int64_t us) {
    char text[48];
    const char* vorzeichen = us < 0 ? "-" : "";
    const std::uint64_t b = us < 0 ? static_cast<std::uint64_t>(-(us + 1)) + 1 : static_cast<std::uint64_t>(us);
    std::snprintf(text, sizeof text, "%s%llu.%06llu s", vorzeichen, static_cast<unsigned long long>(b / 1000000),
                  static_cast<unsigned long long>(b % 1000000));
    return text;
}

std::string OrtText(const Sitzung& a, std::size_t pass, std::int64_t zeitUs, std::uint64_t satz) {
    std::string s = pass == 0 ? "before the first key packet" : "pass " + std::to_string(pass);
    return s + " at " + ZeitText(zeitUs - a.startUs) + ", byte " + std::to_string(satz);
}

std::string LueckenText(const Sitzung& a, const Luecke& l) {
    std::string ort = OrtText(a, l.pass, l.zeitUs, l.satz);
    const std::string n = std::to_string(l.anzahl);
    switch (l.art) {
    case Luecke::Art::KeyFehlt:
        return l.anzahl == 1 ? "the key packet of " + ort + " is missing (its ping is skipped)"
                             : n + " key packets from " + ort + " on are missing (their pings are skipped)";
    case Luecke::Art::FrameFehlt: return "the frame of " + ort + " is missing (no frame before the next key packet)";
    case Luecke::Art::KeyDoppelt: return "the key packet of " + ort + " is recorded twice";
    case Luecke::Art::Fragment:
        return n + " IP fragment" + (l.anzahl == 1 ? "" : "s") + " of the conversation that " +
               (l.anzahl == 1 ? "makes" : "make") + " no whole datagram, the first in " + ort;
    case Luecke::Art::Unlesbar:
        return n + " packet" + (l.anzahl == 1 ? "" : "s") +
               " with cut or broken headers or of a link type not read here skipped, the first in " + ort;
    case Luecke::Art::Gekuerzt:
        return n + " record" + (l.anzahl == 1 ? "" : "s") + " of the conversation cut short (" + l.text +
               "), the first in " + ort;
    case Luecke::Art::Nummer:
        return l.text + ", in " + ort + ": the capture lost " + (l.anzahl == 1 ? "it" : "them") +
               ", or the server never sent " + (l.anzahl == 1 ? "it" : "them") + ", and the pass may have read " +
               (l.anzahl == 1 ? "it" : "one of them") + " last";
    case Luecke::Art::Stille:
        return "nothing is recorded for " + l.text + " before the key packet of " + ort +
               ", as long as 256 passes or more take at the pace around it: passes may be missing there that "
               "the pings (counted modulo 256) do not show, or the programs paused";
    case Luecke::Art::Abbruch: return "the recording stops early in " + ort + ": " + l.text;
    }
    return ort;
}

namespace {

// A key packet or a frame of the conversation, as the file holds it.
struct KeyEintrag {
    std::int64_t zeitUs;
    std::uint64_t satz;
    std::uint16_t laenge;
    std::uint8_t keys[8];
};
struct FrameEintrag {
    std::int64_t zeitUs;
    std::uint64_t satz, nutzdaten;
    std::size_t nachKey;  // index of the key packet record it follows
    std::uint8_t nummer;  // byte 1024: the server's frame number
    std::uint8_t echo;    // byte 1025: the ping of the newest key packet the server had
    std::size_t abPass;   // the first pass that can have taken it (0-based)
};

// What the second reading of the file gathers, and what the steps after it
// derive: the conversation's records in file order.
struct Mitschnitt {
    std::vector<KeyEintrag> keys;
    std::vector<FrameEintrag> frames;
    std::size_t keysBeiAbbruch = 0;  // key packets read when the file broke off
    // Records by the mark of their order (KENNUNG_GELESEN, KENNUNG_GESENDET).
    std::uint64_t gelesen = 0, gesendet = 0, saetze = 0;
    // Records cut short (not by the snap length): how many, and the first.
    std::uint64_t gekuerzt = 0;
    Luecke ersterGekuerzt;
    // The reader's counts, for the gaps.
    std::uint64_t kaputt = 0, fremdeLinks = 0, unbrauchbareStuecke = 0;
    std::uint64_t ersterKaputtSatz = 0, ersterFremderSatz = 0, ersterStueckSatz = 0;
    std::int64_t ersterKaputtUs = 0, ersterFremderUs = 0, ersterStueckUs = 0;
    // Passes: the pass of each key packet record (0-based), and whether it
    // is a record of the key packet before.
    std::vector<std::size_t> passVonKey;
    std::vector<bool> keyDoppelt;
    // Datagrams of another length from the server, and how many key packet
    // records came before each (see EndeWaehlen).
    struct Falsch {
        std::uint64_t satz;
        std::int64_t zeitUs;
        std::uint32_t laenge;
        std::size_t keysDavor;
    };
    std::vector<Falsch> falsche;
    std::uint64_t endeBei = UINT64_MAX;  // the file offset of the one vandor ended on, if known
};

// Counting the datagrams of each pair of client and server, in the order
// they first appear. A fixed number of pairs is kept; more are only counted.
struct Paar {
    Endpunkt client, server;
    std::uint64_t keys = 0;    // key packets: 8 bytes that begin with the signature
    std::uint64_t andere = 0;  // other datagrams to the server's port
};
constexpr std::size_t HOECHSTENS_PAARE = 256;
constexpr char SIGNATUR[6] = {'z', 'e', 'v', 'r', 'a', 'k'};

// The pass a record falls into: the passes begun by the key packets before it.
std::size_t PassBei(const std::vector<std::size_t>& passVonKey, std::size_t keysDavor) {
    return keysDavor == 0 ? 0 : passVonKey[keysDavor - 1] + 1;
}
// The same for a record at a file offset.
std::size_t PassBeiSatz(const Mitschnitt& m, std::uint64_t satz) {
    std::size_t davor = 0;
    while (davor < m.keys.size() && m.keys[davor].satz < satz) ++davor;
    return PassBei(m.passVonKey, davor);
}

bool IstKeyPaket(const Quelle& q, const Datagramm& d) {
    char anfang[6];
    return d.laenge == 8 && d.vorhanden >= 6 && (d.nutzdaten & ZUSAMMENGESETZT) == 0 &&
           q.Lesen(d.nutzdaten, anfang, 6) && std::memcmp(anfang, SIGNATUR, 6) == 0;
}

// The datagrams to port 1979 of every pair of client and server. False
// when the file is no capture (fehler says why); abbruch: why the reader
// stopped early, if it did.
struct Paare {
    std::vector<Paar> liste;
    bool mehr = false;  // more pairs than were kept
    std::string abbruch;
    Marken marken;  // as this reading through the whole file saw them
};
bool PaareZaehlen(const Quelle& q, Paare& paare, std::string& fehler) {
    PcapLeser l(q);
    if (!l.Oeffnen()) {
        fehler = l.Meldung();
        return false;
    }
    Datagramm d;
    PcapLeser::Ergebnis e;
    while ((e = l.Naechstes(d)) == PcapLeser::Ergebnis::Datagramm) {
        if (d.an.port != SPIEL_PORT) continue;
        std::vector<Paar>& liste = paare.liste;
        auto it = std::find_if(liste.begin(), liste.end(),
                               [&d](const Paar& p) { return p.client == d.von && p.server == d.an; });
        if (it == liste.end() && liste.size() >= HOECHSTENS_PAARE) {
            paare.mehr = true;
            continue;
        }
        if (it == liste.end()) it = liste.insert(liste.end(), Paar{d.von, d.an});
        (IstKeyPaket(q, d) ? it->keys : it->andere) += 1;
    }
    if (e == PcapLeser::Ergebnis::Abbruch) paare.abbruch = l.Meldung();
    paare.marken = MarkenGelesen(l, e);
    return true;
}

// First reading: the conversation is the client that sent the most key
// packets (8 bytes that begin with the signature) to port 1979, then the
// most datagrams, then the first; or the client asked for.
bool GespraechWaehlen(const Quelle& q, const Endpunkt* client, Sitzung& a, std::string& fehler) {
    Paare paare;
    if (!PaareZaehlen(q, paare, fehler)) return false;
    const auto vorn = [](const Paar& x, const Paar& y) {
        return x.keys != y.keys ? x.keys > y.keys : x.keys + x.andere > y.keys + y.andere;
    };
    const Paar* gewaehlt = nullptr;
    for (const Paar& p : paare.liste)
        if ((client == nullptr || p.client == *client) && (gewaehlt == nullptr || vorn(p, *gewaehlt))) gewaehlt = &p;
    if (gewaehlt == nullptr) {
        fehler = client != nullptr ? "no conversation of " + EndpunktText(*client) + " with UDP port 1979 in the file"
                                   : "no UDP conversation with port 1979 in the file";
        // A reader that stopped early says why: its reason comes first.
        if (!paare.abbruch.empty()) fehler = paare.abbruch + "; " + fehler + " before it";
        return false;
    }
    a.client = gewaehlt->client;
    a.server = gewaehlt->server;
    a.keyPakete = gewaehlt->keys;
    a.andereDatagramme = gewaehlt->andere;
    a.marken = paare.marken;
    for (const Paar& p : paare.liste) {
        if (&p == gewaehlt) continue;
        if (a.andereClients.size() < Sitzung::ANDERE_GENANNT)
            a.andereClients.push_back({p.client, p.server, p.keys, p.andere});
        else
            a.nochMehrClients = true;
    }
    if (paare.mehr) a.nochMehrClients = true;
    return true;
}

// A record of the conversation cut short, not by the snap length: a gap.
void Gekuerzt(Mitschnitt& m, const Datagramm& d, const char* was) {
    if (m.gekuerzt++ > 0) return;
    m.ersterGekuerzt.art = Luecke::Art::Gekuerzt;
    m.ersterGekuerzt.zeitUs = d.zeitUs;
    m.ersterGekuerzt.satz = d.satz;
    m.ersterGekuerzt.text = std::string("a ") + was + " of " + std::to_string(d.laenge) + " bytes holds only " +
                            std::to_string(d.vorhanden);
}

// One datagram of the conversation into the record lists.
enum class Genommen { Weiter, Schluss, Fehler };

Genommen KeyNehmen(const Quelle& q, const Datagramm& d, Sitzung& a, Mitschnitt& m, std::string& fehler) {
    if (d.vorhanden < d.laenge && d.vorhanden < 8) {
        if (d.schnapplaenge) {
            const std::int64_t anfangUs = m.keys.empty() ? d.zeitUs : m.keys.front().zeitUs;
            fehler = "the snap length cut a key packet at " + ZeitText(d.zeitUs - anfangUs) +
                     " (from the first key packet) to " + std::to_string(d.vorhanden) + " bytes";
            return Genommen::Fehler;
        }
        Gekuerzt(m, d, "key packet");  // its ping shows as skipped
        return Genommen::Weiter;
    }
    KeyEintrag k{d.zeitUs, d.satz, static_cast<std::uint16_t>(std::min<std::uint32_t>(d.laenge, 0xFFFF)), {}};
    if (!a.NutzLesen(q, d.nutzdaten, 0, k.keys, std::min<std::size_t>(d.laenge, sizeof k.keys))) {
        fehler = "cannot read the file";
        return Genommen::Fehler;
    }
    m.keys.push_back(k);
    return Genommen::Weiter;
}

// A frame, or what the server sent in its place.
Genommen FrameNehmen(const Quelle& q, const PcapLeser& l, const Datagramm& d, Sitzung& a, Mitschnitt& m,
                     std::string& fehler) {
    if (m.keys.empty()) {
        ++a.framesVorBeginn;
        return Genommen::Weiter;
    }
    const std::int64_t anfangUs = m.keys.front().zeitUs;
    if (d.laenge != sizeof(FramePacket) && d.satz != m.endeBei) {
        // Whether vandor read it shows only in what follows (EndeWaehlen).
        m.falsche.push_back({d.satz, d.zeitUs, d.laenge, m.keys.size()});
        return Genommen::Weiter;
    }
    if (d.laenge != sizeof(FramePacket)) {
        // vandor ended in this pass's receive, before evaluating anything:
        // the frames it read in that receive are no pass's.
        a.schluss = Sitzung::Schluss::FalscheLaenge;
        a.schlussText = "the server sent a datagram of " + std::to_string(d.laenge) + " bytes at " +
                        ZeitText(d.zeitUs - anfangUs) + "; the session ended there";
        while (!m.frames.empty() && m.frames.back().nachKey == m.keys.size() - 1) m.frames.pop_back();
        return Genommen::Schluss;
    }
    if (d.vorhanden < d.laenge) {
        if (d.schnapplaenge) {
            fehler = "the snap length (" + std::to_string(l.Snaplaenge()) + ") is shorter than a frame: a frame at " +
                     ZeitText(d.zeitUs - anfangUs) + " (from the first key packet) holds only " +
                     std::to_string(d.vorhanden) + " of 1026 bytes";
            return Genommen::Fehler;
        }
        Gekuerzt(m, d, "frame");  // the pass goes without it
        return Genommen::Weiter;
    }
    std::uint8_t nummerEcho[2] = {};
    if (!a.NutzLesen(q, d.nutzdaten, 1024, nummerEcho, 2)) {
        fehler = "cannot read the file";
        return Genommen::Fehler;
    }
    m.frames.push_back({d.zeitUs, d.satz, d.nutzdaten, m.keys.size() - 1, nummerEcho[0], nummerEcho[1], 0});
    return Genommen::Weiter;
}

Genommen DatagrammNehmen(const Quelle& q, const PcapLeser& l, const Datagramm& d, Sitzung& a, Mitschnitt& m,
                         std::string& fehler) {
    const bool zumServer = d.von == a.client && d.an == a.server;
    const bool vomServer = d.von == a.server && d.an == a.client;
    if (!zumServer && !vomServer) return Genommen::Weiter;
    ++m.saetze;
    m.gelesen += d.ipKennung == KENNUNG_GELESEN;
    m.gesendet += d.ipKennung == KENNUNG_GESENDET;
    return zumServer ? KeyNehmen(q, d, a, m, fehler) : FrameNehmen(q, l, d, a, m, fehler);
}

// Second reading: the key packets and frames of the conversation, with IP
// fragments between its two addresses put together by the reader.
bool GespraechLesen(const Quelle& q, Sitzung& a, Mitschnitt& m, std::string& fehler) {
    PcapLeser l(q);
    l.Oeffnen();
    l.Zusammensetzen(a.client.adresse, a.server.adresse, a.stuecke);
    m.keys.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(a.keyPakete + a.andereDatagramme, 1u << 24)));
    Datagramm d;
    for (;;) {
        const PcapLeser::Ergebnis e = l.Naechstes(d);
        if (e == PcapLeser::Ergebnis::Ende) break;
        if (e == PcapLeser::Ergebnis::Abbruch) {
            a.schluss = Sitzung::Schluss::Abbruch;
            a.schlussText = l.Meldung();
            m.keysBeiAbbruch = m.keys.size();
            break;
        }
        const Genommen g = DatagrammNehmen(q, l, d, a, m, fehler);
        if (g == Genommen::Fehler) return false;
        if (g == Genommen::Schluss) break;
    }
    if (m.keys.empty()) {
        fehler = "the conversation of " + EndpunktText(a.client) + " holds no key packet";
        if (a.schluss == Sitzung::Schluss::Abbruch) fehler = a.schlussText + "; " + fehler + " before it";
        return false;
    }
    if (m.saetze > 0 && m.gelesen == m.saetze) a.reihenfolge = Sitzung::Reihenfolge::Gelesen;
    if (m.saetze > 0 && m.gesendet == m.saetze) a.reihenfolge = Sitzung::Reihenfolge::Gesendet;
    // The reader's counts, for the gaps.
    l.Aufgeben();
    m.kaputt = l.kaputt;
    m.fremdeLinks = l.fremdeLinks;
    m.ersterKaputtSatz = l.ersterKaputtSatz;
    m.ersterKaputtUs = l.ersterKaputtUs;
    m.ersterFremderSatz = l.ersterFremderSatz;
    m.ersterFremderUs = l.ersterFremderUs;
    m.unbrauchbareStuecke = l.unbrauchbareStuecke;
    m.ersterStueckSatz = l.ersterUnbrauchbarSatz;
    m.ersterStueckUs = l.ersterUnbrauchbarUs;
    return true;
}

// Whether the recording begins where a freshly started vandor does: its
// first key packet is the idle key packet with ping 1, no frame comes before
// it, and its first frames echo no ping from before it.
void AnfangPruefen(Sitzung& a, const Mitschnitt& m) {
    const KeyEintrag& k = m.keys.front();
    a.startUs = k.zeitUs;
    a.ersterPing = k.laenge >= 8 ? k.keys[7] : 1;
    std::string& grund = a.mittendrinGrund;
    if (k.laenge != 8 || std::memcmp(k.keys, SIGNATUR, 6) != 0) {
        grund = "its first datagram to the server is no key packet (" + std::to_string(k.laenge) +
                " bytes; a key packet is 8 that begin with \"zevrak\")";
    } else if (k.keys[7] != 1) {
        grund =
            "its first key packet carries ping " + std::to_string(k.keys[7]) + ", a freshly started vandor's carries 1";
    } else if (k.keys[6] != KeysPacket::IDLE) {
        grund =
            "its first key packet presses keys " + KeysBits(k.keys[6]) + ", a freshly started vandor's first is idle";
    }
    if (a.framesVorBeginn > 0) {
        grund += std::string(grund.empty() ? "" : ", and ") + std::to_string(a.framesVorBeginn) +
                 (a.framesVorBeginn == 1 ? " frame came" : " frames came") + " before its first key packet";
    }
    // A frame before the second key packet that echoes a ping two or more
    // before the first: the server had key packets from before the
    // recording. (One before may be a server's initial echo, 0.)
    for (const FrameEintrag& f : m.frames) {
        if (f.nachKey > 0) break;
        const auto zurueck = static_cast<std::uint8_t>(a.ersterPing - f.echo);
        if (zurueck >= 2 && zurueck < 128) {
            grund += std::string(grund.empty() ? "" : ", and ") + "its first frame echoes ping " +
                     std::to_string(f.echo) + ", from a key packet before the recording";
            break;
        }
    }
    a.mittendrin = !grund.empty();
}

// How many passes lie between two recorded key packets whose pings step by
// schritt (mod 256), when a pass takes about takt (0: not known). dt is the
// time between the two key packets, loch the longest the records around
// them leave unaccounted for (see Loch). The pings count the missing passes
// modulo 256; the time only what they cannot: how many times 256 more.
// Where the game's clock paces the passes (a real-time game: the server
// sends its frames whatever the client does), the time tells that. In a
// lockstep game a pass takes as long as the two programs compute, and a
// pause looks like lost passes: there the time only raises a suspicion
// (stille), which matters where differences follow. A step back (more than
// half the range, in less time than so many passes take) is a record out of
// place, in a capture beside the link; vandor's and the server's own
// recordings hold each program's records in the order it wrote them, so
// there every step counts forward, and a silence where the pings step by
// one is a pause of either program (neither loses a record on the way).
// The passes only the time counts are returned apart (verborgen), computed
// at once: a time stamp may claim 10^10 of them.
constexpr std::int64_t SPIELTAKT_AB_US = 10000;  // passes this slow follow the game's clock
struct Fehlend {
    std::size_t gezaehlt = 0;     // counted by the pings: passes put into the index
    std::uint64_t verborgen = 0;  // a multiple of 256 more that only the time shows
    bool stille = false;          // lockstep: the time may hide a multiple of 256 more
};
Fehlend FehlendeDurchlaeufe(std::uint8_t schritt, std::int64_t dt, std::int64_t loch, std::int64_t takt, bool eigene) {
    Fehlend f;
    const std::size_t rest = static_cast<std::uint8_t>(schritt - 1);  // 0 to 255
    if (eigene) {
        f.gezaehlt = rest;
        if (rest == 0 || takt < SPIELTAKT_AB_US) return f;
    } else if (takt <= 0) {
        f.gezaehlt = rest <= 127 ? rest : 0;
        return f;
    }
    const double geschaetzt = std::min(static_cast<double>(dt) / static_cast<double>(takt) - 1.0,
                                       static_cast<double>(loch) / static_cast<double>(takt));
    if (!eigene && rest >= 128 && geschaetzt < static_cast<double>(rest) / 2) return f;
    f.gezaehlt = rest;
    // 256 more only where the time says so clearly: within a sixth of the
    // range, or an eighth where the pings look unbroken.
    const double spiel = rest == 0 ? 32.0 : 42.0;
    const double mehr = std::floor((geschaetzt - static_cast<double>(rest) + spiel) / 256.0);
    if (!(mehr >= 1.0)) return f;
    constexpr double HOECHSTENS = 1e15;  // more passes than any session can hold, far from overflow
    const auto vielfache = static_cast<std::uint64_t>(std::min(mehr, HOECHSTENS));
    if (takt >= SPIELTAKT_AB_US)
        f.verborgen = vielfache * 256;
    else
        f.stille = true;
    return f;
}

// The time of a pass around key packet record i: the median between the
// key packets one ping apart among the NAHE records on either side (a busy
// stretch of the game runs slower than the rest); 0 when there are too few.
std::int64_t Takt(const std::vector<KeyEintrag>& keys, std::size_t i) {
    constexpr std::size_t NAHE = 32;
    std::vector<std::int64_t> abstaende;
    const std::size_t von = i > NAHE ? i - NAHE : 1, bis = std::min(keys.size(), i + NAHE);
    for (std::size_t k = von; k < bis; ++k)
        if (k != i && keys[k].laenge >= 8 && keys[k - 1].laenge >= 8 &&
            static_cast<std::uint8_t>(keys[k].keys[7] - keys[k - 1].keys[7]) == 1)
            abstaende.push_back(keys[k].zeitUs - keys[k - 1].zeitUs);
    if (abstaende.size() < 8) return 0;
    const auto mitte = abstaende.begin() + static_cast<long>(abstaende.size() / 2);
    std::nth_element(abstaende.begin(), mitte, abstaende.end());
    return *mitte;
}

// A silence before key packet record i that may hide passes the pings
// cannot count (a multiple of 256): named where differences follow it.
void StilleMerken(Sitzung& a, const Mitschnitt& m, std::size_t i) {
    Luecke lu;
    lu.art = Luecke::Art::Stille;
    lu.pass = a.durchlaeufe.size() + 1;
    lu.zeitUs = m.keys[i].zeitUs;
    lu.satz = m.keys[i].satz;
    lu.text = ZeitText(m.keys[i].zeitUs - m.keys[i - 1].zeitUs);
    a.stillen.push_back(lu);
}

// Passes for key packets the recording lacks, before key packet record i:
// those the pings count, one by one, and those only the time counts, once.
void FehlendeEinfuegen(Sitzung& a, const Mitschnitt& m, std::size_t i, const Fehlend& f) {
    const KeyEintrag& k = m.keys[i];
    Luecke lu;
    lu.art = Luecke::Art::KeyFehlt;
    lu.pass = a.durchlaeufe.size() + 1;
    lu.zeitUs = k.zeitUs;
    lu.satz = k.satz;
    lu.anzahl = f.gezaehlt + f.verborgen;
    a.luecken.push_back(lu);
    if (f.verborgen > 0) {
        // Their frames too: one gap for them all.
        Luecke ohne = lu;
        ohne.art = Luecke::Art::FrameFehlt;
        ohne.anzahl = f.verborgen;
        a.luecken.push_back(ohne);
    }
    for (std::size_t n = 0; n < f.gezaehlt; ++n) {
        Durchlauf v;
        v.keyFehlt = true;
        v.keyZeitUs = k.zeitUs;
        v.keySatz = k.satz;
        std::memcpy(v.keys, m.keys[i - 1].keys, 8);
        v.keys[7] = static_cast<std::uint8_t>(m.keys[i - 1].keys[7] + n + 1);
        v.keyLaenge = 8;
        if (n == 0) v.verborgen = f.verborgen;
        a.durchlaeufe.push_back(v);
    }
}

// How long before key packet record i nothing is recorded, as the records
// around it show: the earliest time of the few records from it on, less the
// latest of the few before it (in file order). A paused vandor leaves no
// such hole in a capture beside the link, as the server's frames go on; a
// block of records the capture lost does. One odd time stamp, early or
// late, can only make the hole shorter, never one that the records around
// it do not show. frameAb[j]: the first frame recorded after key packet j.
std::int64_t Loch(const Mitschnitt& m, const std::vector<std::size_t>& frameAb, std::size_t i) {
    constexpr int NAHE = 4;
    std::int64_t vorher = m.keys[i - 1].zeitUs, nachher = m.keys[i].zeitUs;
    int n = 0;
    // Before: the frames after key packet j, then key packet j, for j = i-1, i-2, ...
    for (std::size_t j = i; j-- > 0 && n < NAHE;) {
        for (std::size_t f = frameAb[j + 1]; f-- > frameAb[j] && n < NAHE; ++n)
            vorher = std::max(vorher, m.frames[f].zeitUs);
        if (n++ < NAHE) vorher = std::max(vorher, m.keys[j].zeitUs);
    }
    n = 0;
    // From it on: key packet j, then the frames after it, for j = i, i+1, ...
    for (std::size_t j = i; j < m.keys.size() && n < NAHE; ++j) {
        nachher = std::min(nachher, m.keys[j].zeitUs);
        ++n;
        for (std::size_t f = frameAb[j]; f < frameAb[j + 1] && n < NAHE; ++f, ++n)
            nachher = std::min(nachher, m.frames[f].zeitUs);
    }
    return nachher - vorher;
}

// Passes from the key packets: the ping counts them. A ping that repeats the
// one before, with the same bytes, is the same key packet recorded twice; a
// ping that skips values marks key packets the recording lacks, whose passes
// are kept without them (and as many times 256 more as the time says, see
// FehlendeDurchlaeufe).
void DurchlaeufeBilden(Sitzung& a, Mitschnitt& m) {
    const std::vector<KeyEintrag>& keys = m.keys;
    // vandor's and the server's own recordings lose no record on the way:
    // there the pings count, and the time only a block cut out of them; a
    // capture beside the link drops blocks of records.
    const bool daneben = a.reihenfolge == Sitzung::Reihenfolge::Unbekannt;
    m.passVonKey.assign(keys.size(), 0);
    m.keyDoppelt.assign(keys.size(), false);
    std::vector<std::size_t> frameAb(keys.size() + 1);
    for (std::size_t j = 0, f = 0; j <= keys.size(); ++j) {
        while (f < m.frames.size() && m.frames[f].nachKey < j) ++f;
        frameAb[j] = f;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyEintrag& k = keys[i];
        std::uint64_t verborgenHier = 0;  // passes only the time counts, before this one
        if (i > 0 && k.laenge >= 8 && keys[i - 1].laenge >= 8) {
            const auto schritt = static_cast<std::uint8_t>(k.keys[7] - keys[i - 1].keys[7]);
            const bool gleich = schritt == 0 && std::memcmp(k.keys, keys[i - 1].keys, 8) == 0;
            Fehlend fehlend;
            if (!(gleich && !daneben)) {
                const std::int64_t takt = daneben || schritt != 1 ? Takt(keys, i) : 0;
                fehlend =
                    FehlendeDurchlaeufe(schritt, k.zeitUs - keys[i - 1].zeitUs, Loch(m, frameAb, i), takt, !daneben);
            }
            if (fehlend.stille) StilleMerken(a, m, i);
            if (gleich && fehlend.gezaehlt + fehlend.verborgen < 255) {
                m.keyDoppelt[i] = true;
                m.passVonKey[i] = m.passVonKey[i - 1];
                Luecke lu;
                lu.art = Luecke::Art::KeyDoppelt;
                lu.pass = m.passVonKey[i] + 1;
                lu.zeitUs = k.zeitUs;
                lu.satz = k.satz;
                a.luecken.push_back(lu);
                continue;
            }
            if (fehlend.gezaehlt + fehlend.verborgen > 0) FehlendeEinfuegen(a, m, i, fehlend);
            if (fehlend.gezaehlt == 0) verborgenHier = fehlend.verborgen;
        }
        m.passVonKey[i] = a.durchlaeufe.size();
        Durchlauf neu;
        neu.stille = !a.stillen.empty() && a.stillen.back().pass == a.durchlaeufe.size() + 1;
        neu.keyZeitUs = k.zeitUs;
        neu.keySatz = k.satz;
        neu.keyLaenge = k.laenge;
        neu.verborgen = verborgenHier;
        std::memcpy(neu.keys, k.keys, 8);
        a.durchlaeufe.push_back(neu);
    }
}

// The first pass each frame can belong to: not before the pass of the key
// packet it follows, and not before the pass whose ping it echoes (the
// server made it after that key packet arrived). The echo names a pass
// modulo 256: the latest such pass that had begun by then. Where key
// packets are missing, when their passes began is estimated from the time
// between the recorded ones around them.
void FrameAnfaenge(const Sitzung& a, Mitschnitt& m) {
    for (FrameEintrag& f : m.frames) {
        const std::size_t ab = m.passVonKey[f.nachKey];
        std::size_t bis = ab;  // the last pass begun before the frame was recorded, or the next key packet
        for (std::size_t k = f.nachKey + 1; k < m.keys.size(); ++k)
            if (!m.keyDoppelt[k]) {
                bis = m.passVonKey[k] - 1;
                // 256 passes or more between them: the echo alone could name any of them.
                const std::int64_t t0 = m.keys[f.nachKey].zeitUs, t1 = m.keys[k].zeitUs;
                const std::size_t schritte = m.passVonKey[k] - ab;
                if (schritte >= 256 && t1 > t0)
                    bis = ab + std::min<std::size_t>(schritte - 1, static_cast<std::size_t>(std::max<double>(
                                                                       0, static_cast<double>(f.zeitUs - t0) /
                                                                              static_cast<double>(t1 - t0) *
                                                                              static_cast<double>(schritte))));
                break;
            }
        const std::size_t echoPass = static_cast<std::uint8_t>(f.echo - a.ersterPing);  // the pass modulo 256
        const std::size_t abstand = (bis % 256 + 256 - echoPass) % 256;
        // An echo of a ping from before the recording sets no bound.
        f.abPass = abstand <= bis ? std::max(ab, bis - abstand) : ab;
    }
}

// The end of each pass's frames: the first frame recorded after the key
// packet of the next pass (for a missing one, of the next recorded).
std::vector<std::size_t> FrameEnden(const Mitschnitt& m, std::size_t passes) {
    std::vector<std::size_t> bis(passes, m.frames.size());
    std::size_t fi = 0, ki = 0;
    for (std::size_t j = 0; j < passes; ++j) {
        // The first recorded (not doubled) key packet of a pass after j.
        while (ki < m.keys.size() && (m.keyDoppelt[ki] || m.passVonKey[ki] <= j)) ++ki;
        if (ki >= m.keys.size()) break;
        while (fi < m.frames.size() && m.frames[fi].nachKey < ki) ++fi;
        bis[j] = fi;
    }
    return bis;
}

// Do the passes after pass j owe frames to it? Counts the frames after
// pass j's candidates (which end at ende) that each of them can take, pass
// by pass, as long as the next one has none of its own, something is owed,
// or its own frame was made before its key packet reached the server (its
// echo is older than that pass's ping: a frame held back with the ones
// before it, as in a burst, which vandor reads a few a pass): a pass that
// would find none takes one of pass j's. The last pass is owed nothing:
// vandor may be waiting in it.
std::size_t Schuld(const Sitzung& a, const Mitschnitt& m, const std::vector<std::size_t>& bis, std::size_t j,
                   std::size_t ende) {
    constexpr std::size_t HOECHSTENS_VORAUS = 256;  // passes looked ahead
    const std::size_t passes = bis.size();
    std::size_t schuld = 0, angebot = 0, i = ende;
    for (std::size_t n = 1; n <= HOECHSTENS_VORAUS && j + n + 1 < passes; ++n) {
        const std::size_t k = j + n;
        for (; i < bis[k] && m.frames[i].abPass <= k; ++i) ++angebot;
        if (n > angebot) schuld = std::max(schuld, n - angebot);
        const bool eigene = k + 1 < passes && i < bis[k + 1] && m.frames[i].abPass <= k + 1;
        const bool zurueckgehalten =
            eigene && static_cast<std::int8_t>(m.frames[i].echo - a.durchlaeufe[k + 1].keys[7]) < 0;
        if (k + 1 >= passes || (eigene && angebot >= n && !zurueckgehalten)) break;
    }
    return schuld;
}

// The pairing. Pass j takes one of the frames after the one taken before,
// recorded in time and made for it (its candidates). vandor's own recording
// gives each pass the frames it read, and the pass took the newest. A
// recording beside the link (tcpdump, the server's own) can show frames
// before a key packet that vandor read only after sending it: then a pass
// after it finds no frame of its own, and it took what the passes before
// left. So: when the passes after this one can each take a frame without
// this pass's candidates, this pass took its newest candidate; otherwise its
// earliest, leaving the rest to the passes after it, of which the last takes
// the newest. (Of a burst that vandor read in two passes, the first pass
// took the first frame: seen in the simulator's and vandor's recordings of
// the same games.) Beside the link, a pass with several candidates may have
// read only some of them: which frame it took, the recording cannot show.
void PaareBilden(Sitzung& a, Mitschnitt& m) {
    FrameAnfaenge(a, m);
    const std::size_t passes = a.durchlaeufe.size();
    const std::vector<std::size_t> bis = FrameEnden(m, passes);
    const bool eigeneReihenfolge = a.reihenfolge == Sitzung::Reihenfolge::Gelesen;
    std::size_t naechster = 0;
    for (std::size_t j = 0; j < passes; ++j) {
        Durchlauf& p = a.durchlaeufe[j];
        p.frameZeitUs = p.keyZeitUs;
        std::size_t ende = naechster;
        while (ende < bis[j] && m.frames[ende].abPass <= j) ++ende;
        if (ende == naechster) {
            // No frame for this pass. The last pass waits for one; any other is a gap.
            if (j + 1 < passes) {
                Luecke lu;
                lu.art = Luecke::Art::FrameFehlt;
                lu.pass = j + 1;
                lu.zeitUs = p.keyZeitUs;
                lu.satz = p.keySatz;
                a.luecken.push_back(lu);
            }
            continue;
        }
        const std::size_t genommen = Schuld(a, m, bis, j, ende) == 0 ? ende - 1 : naechster;
        p.frame = m.frames[genommen].nutzdaten;
        p.frameZeitUs = m.frames[genommen].zeitUs;
        p.uebergangen = static_cast<std::uint32_t>(genommen - naechster);
        p.uebergangenAb = static_cast<std::uint32_t>(a.uebergangeneKoepfe.size());
        for (std::size_t i = naechster; i < genommen; ++i)
            a.uebergangeneKoepfe.push_back(FrameKopf{m.frames[i].nummer, m.frames[i].echo});
        p.mehrdeutig = !eigeneReihenfolge && ende - naechster > 1;
        naechster = genommen + 1;
    }
}

// A capture beside the link (not vandor's or the server's own recording)
// can lose single frames of a pass that read several: the server's frame
// numbers skip between two recorded frames of one pass, or of a pass and
// the next. (Where passes without any frame lie between, the gap is named
// as such already. In vandor's own recording a skip is a frame the network
// or the server lost, which vandor never read; in the server's own, one it
// never sent.)
void NummernPruefen(Sitzung& a, const Mitschnitt& m) {
    if (a.reihenfolge != Sitzung::Reihenfolge::Unbekannt) return;
    for (std::size_t i = 1; i < m.frames.size(); ++i) {
        const FrameEintrag& vor = m.frames[i - 1];
        const FrameEintrag& f = m.frames[i];
        const auto sprung = static_cast<std::uint8_t>(f.nummer - vor.nummer);
        if (sprung <= 1 || sprung >= 128) continue;  // the next frame, a repeat, or one out of place
        const std::size_t passVor = m.passVonKey[vor.nachKey], pass = m.passVonKey[f.nachKey];
        if (pass > passVor + 1) continue;
        Luecke lu;
        lu.art = Luecke::Art::Nummer;
        lu.pass = pass + 1;
        lu.zeitUs = f.zeitUs;
        lu.satz = f.satz;
        lu.anzahl = sprung - 1U;
        const auto erste = static_cast<std::uint8_t>(vor.nummer + 1), letzte = static_cast<std::uint8_t>(f.nummer - 1);
        lu.text = lu.anzahl == 1 ? "server frame " + std::to_string(erste) + " is"
                                 : "server frames " + std::to_string(erste) + " to " + std::to_string(letzte) + " are";
        lu.text += " not in the recording (the frame numbers go from " + std::to_string(vor.nummer) + " to " +
                   std::to_string(f.nummer) + ")";
        a.luecken.push_back(lu);
        // The pass that took a frame after the skip, or the pass before it,
        // may have read a lost frame last.
        for (std::size_t j = passVor; j <= pass && j < a.durchlaeufe.size(); ++j) a.durchlaeufe[j].luecke = true;
    }
}

// The gaps that the reader found, and where the recording stops early.
void LueckenSammeln(Sitzung& a, const Mitschnitt& m) {
    // A recording cut short of a whole record, or broken: where it stops.
    if (a.schluss == Sitzung::Schluss::Abbruch) {
        Luecke lu;
        lu.art = Luecke::Art::Abbruch;
        lu.pass = PassBei(m.passVonKey, m.keysBeiAbbruch);
        const KeyEintrag& k = m.keys.back();
        lu.zeitUs = m.frames.empty() ? k.zeitUs : std::max(k.zeitUs, m.frames.back().zeitUs);
        // The reader names the byte; the place is the last whole record's.
        lu.satz = m.frames.empty() ? k.satz : std::max(k.satz, m.frames.back().satz);
        lu.text = a.schlussText;
        a.luecken.push_back(lu);
    }
    const auto dazu = [&a, &m](Luecke::Art art, std::uint64_t anzahl, std::uint64_t satz, std::int64_t zeitUs) {
        Luecke lu;
        lu.art = art;
        lu.satz = satz;
        lu.zeitUs = zeitUs;
        lu.pass = PassBeiSatz(m, satz);
        lu.anzahl = anzahl;
        a.luecken.push_back(lu);
        return &a.luecken.back();
    };
    // Pieces that made no whole datagram: a piece lost, cut, or one too many.
    if (m.unbrauchbareStuecke > 0)
        dazu(Luecke::Art::Fragment, m.unbrauchbareStuecke, m.ersterStueckSatz, m.ersterStueckUs);
    if (m.kaputt + m.fremdeLinks > 0) {
        const bool kaputtZuerst = m.fremdeLinks == 0 || (m.kaputt > 0 && m.ersterKaputtSatz < m.ersterFremderSatz);
        dazu(Luecke::Art::Unlesbar, m.kaputt + m.fremdeLinks, kaputtZuerst ? m.ersterKaputtSatz : m.ersterFremderSatz,
             kaputtZuerst ? m.ersterKaputtUs : m.ersterFremderUs);
    }
    if (m.gekuerzt > 0)
        dazu(Luecke::Art::Gekuerzt, m.gekuerzt, m.ersterGekuerzt.satz, m.ersterGekuerzt.zeitUs)->text =
            m.ersterGekuerzt.text;
    std::stable_sort(a.luecken.begin(), a.luecken.end(),
                     [](const Luecke& x, const Luecke& y) { return x.satz < y.satz; });
}

// The datagram of another length that vandor ended on, if any. Reading one
// ends vandor (its receive takes exactly 1026 bytes from the server), so key
// packets after it prove that vandor never read it (the kernel dropped it,
// for a bad checksum, or it was put into the file). In vandor's own
// recording one key packet after it proves that; beside the link two, as the
// first may have left before vandor's receive read it. The first datagram
// with fewer after it is the end; the ones before it were never read.
const Mitschnitt::Falsch* EndeWaehlen(const Sitzung& a, const Mitschnitt& m) {
    const std::size_t beweis = a.reihenfolge == Sitzung::Reihenfolge::Gelesen ? 1 : 2;
    for (const Mitschnitt::Falsch& f : m.falsche)
        if (m.keys.size() - f.keysDavor < beweis) return &f;
    return nullptr;
}

// The datagrams of another length that vandor never read, in words.
void UngelesenNennen(Sitzung& a, const Mitschnitt& m) {
    a.ungelesen = 0;
    for (const Mitschnitt::Falsch& f : m.falsche) {
        if (f.satz >= m.endeBei) break;
        if (a.ungelesen++ > 0) continue;
        a.ungelesenText = "the server's datagram of " + std::to_string(f.laenge) + " bytes in " +
                          OrtText(a, PassBei(m.passVonKey, f.keysDavor), f.zeitUs, f.satz);
    }
}

}  // namespace

bool SitzungLesen(const Quelle& q, const Endpunkt* client, Sitzung& a, std::string& fehler) {
    a = Sitzung{};
    if (!GespraechWaehlen(q, client, a, fehler)) return false;
    const Sitzung gewaehlt = a;
    auto m = std::make_unique<Mitschnitt>();
    // A fault after the datagram vandor ended on is no fault of the session.
    const bool gelesen = GespraechLesen(q, a, *m, fehler);
    const Mitschnitt::Falsch* ende = EndeWaehlen(a, *m);
    if (!gelesen && ende == nullptr) return false;
    if (ende != nullptr) {
        // Read again up to it (and no further), as vandor's session ended there.
        const std::uint64_t satz = ende->satz;
        a = gewaehlt;
        m = std::make_unique<Mitschnitt>();
        m->endeBei = satz;
        if (!GespraechLesen(q, a, *m, fehler)) return false;
    }
    AnfangPruefen(a, *m);
    DurchlaeufeBilden(a, *m);
    PaareBilden(a, *m);
    NummernPruefen(a, *m);
    LueckenSammeln(a, *m);
    UngelesenNennen(a, *m);
    return true;
}

// ----- Replay ---------------------------------------------------------------------------

Wiedergabe::Wiedergabe(const Sitzung& a, const Quelle& q) : a_(a), q_(q), frame_(std::make_unique<FramePacket>()) {
    Neustart();
}

// The one place that makes the replayed autopilot.
void Wiedergabe::Neustart() {
    spieler_.reset();
    // No socket: the replay never sends or receives. The server address is
    // the recorded one, as vandor would have been given it.
    spieler_ = durchlauf::Spieler(a_.strategie, ausgabe != nullptr ? ausgabe : stdout);
    spieler_->Zyklus = Player2::ZyklusZustand{};  // as Spiel3 sets it up
    position_ = 0;
    ausgewertet_ = 0;
    begonnen_ = false;
    nachLuecke_ = false;
    ohneFrame_ = false;
    mehrdeutig_ = 0;
    nachStille_ = false;
}

bool Wiedergabe::FrameLesen(std::size_t i, FramePacket& f) const {
    if (i >= a_.durchlaeufe.size() || a_.durchlaeufe[i].frame == KEIN_FRAME) return false;
    return a_.NutzLesen(q_, a_.durchlaeufe[i].frame, 0, &f, sizeof f);
}

KeysPacket Wiedergabe::NaechsterKeyPacket() const {
    KeysPacket k = spieler_->Zyklus.Keys;
    k.ping = static_cast<std::uint8_t>(k.ping + 1);  // as the next pass's first step sets it
    return k;
}

// The key packet that pass index i sends, beside the recorded one.
void Wiedergabe::Vergleichen(const Durchlauf& d, const KeysPacket& keys, Vergleich& v) const {
    v.frame = position_;
    std::memcpy(v.wiedergegeben, &keys, 8);
    std::memcpy(v.aufgezeichnet, d.keys, 8);
    v.aufgezeichnetLaenge = d.keyLaenge;
    if (d.keyFehlt) {
        v.art = Vergleich::Art::Fehlt;
        return;
    }
    if (ohneFrame_) {
        v.art = Vergleich::Art::OhneGrundlage;
        return;
    }
    // Pings count from the recording's first one, as the replay's from 1.
    const auto pingAuf = static_cast<std::uint8_t>(v.aufgezeichnet[7] - a_.ersterPing);
    const auto pingWie = static_cast<std::uint8_t>(v.wiedergegeben[7] - 1);
    v.verglichen = true;
    v.gleich = d.keyLaenge == 8 && std::memcmp(v.wiedergegeben, v.aufgezeichnet, 7) == 0 && pingAuf == pingWie;
    // A ping is the pass count, never a decision: one that differs means
    // passes the recording lacks or holds out of place, a gap.
    const bool pingAnders = d.keyLaenge >= 8 && pingAuf != pingWie;
    if (v.gleich)
        v.art = Vergleich::Art::Gleich;
    else if (nachLuecke_ || pingAnders)
        v.art = Vergleich::Art::NachLuecke;
    else if (nachStille_ || d.stille)
        v.art = Vergleich::Art::NachStille;
    else if (mehrdeutig_ > 0)
        v.art = Vergleich::Art::Mehrdeutig;
    else
        v.art = Vergleich::Art::Unterschied;
    v.mehrdeutigerPass = mehrdeutig_;
}

bool Wiedergabe::Weiter(Vergleich* v) {
    if (v) *v = Vergleich{};
    if (begonnen_ || position_ >= a_.durchlaeufe.size()) return false;
    const Durchlauf& d = a_.durchlaeufe[position_];
    const bool mitFrame = d.frame != KEIN_FRAME;
    if (d.verborgen > 0) {
        // The passes only the time counts went by without frames: they are
        // counted, as vandor counted them (the pings, modulo 256, stay).
        auto& zaehler = spieler_->Zyklus.Zyklenzaehler;
        zaehler =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(zaehler) + static_cast<std::uint32_t>(d.verborgen));
        nachLuecke_ = true;
        ohneFrame_ = true;
    }
    // The last pass without a frame is vandor waiting for one: the end.
    // Its key packet is still compared.
    spieler_->Ausgabe = ausgabe != nullptr ? ausgabe : stdout;
    // Steps 1 and 2, then the key packet this pass sends, beside the recorded one.
    const bool ausgewertet = durchlauf::Durchlauf(*spieler_, *frame_, [&](const KeysPacket& keys, FramePacket& f) {
        if (v) Vergleichen(d, keys, *v);
        if (!mitFrame && position_ + 1 >= a_.durchlaeufe.size()) {
            begonnen_ = true;  // the pass waits for a frame the recording does not hold
            return false;
        }
        ++position_;
        // What the recording cannot show of this pass's frame counts for
        // the key packets decided from here on.
        if (d.luecke) nachLuecke_ = true;
        if (d.stille) nachStille_ = true;
        if (d.mehrdeutig) mehrdeutig_ = position_;
        if (!mitFrame || !FrameLesen(position_ - 1, f)) {
            // A frame the capture lost: the pass goes by without it, and what
            // follows may differ because of it.
            nachLuecke_ = true;
            ohneFrame_ = true;
            return false;
        }
        ohneFrame_ = false;
        // The frame's ping echo counts from the recording's first ping as the
        // replay's pings count from 1.
        f.ping = static_cast<std::uint8_t>(f.ping - a_.ersterPing + 1);
        // The frames the pass read past, into the link's history as the live
        // receive put them (at most the newest it keeps).
        const std::uint32_t max = Verbindung::UEBERGANGEN_MAX;
        for (std::uint32_t k = d.uebergangen > max ? d.uebergangen - max : 0; k < d.uebergangen; ++k) {
            const FrameKopf& kopf = a_.uebergangeneKoepfe[d.uebergangenAb + k];
            spieler_->Verlauf.Empfangen(kopf.frameno, static_cast<std::uint8_t>(kopf.ping - a_.ersterPing + 1));
        }
        return true;
    });
    if (begonnen_) return false;
    if (ausgewertet) ++ausgewertet_;
    return true;
}

void Wiedergabe::Gehe(std::size_t n) {
    if (n < position_ || begonnen_) Neustart();
    while (position_ < n && Weiter()) {
    }
}

Pruefung Pruefen(const Sitzung& a, const Quelle& q, std::FILE* ausgabe) {
    Pruefung p;
    p.markiert.assign(a.durchlaeufe.size(), false);
    Wiedergabe w(a, q);
    w.ausgabe = ausgabe;
    w.Neustart();
    Vergleich v;
    for (;;) {
        const bool weiter = w.Weiter(&v);
        if (v.verglichen) ++p.verglichen;
        if (v.art == Vergleich::Art::OhneGrundlage) ++p.ohneGrundlage;
        const auto rang = [](Vergleich::Art art) {
            return art == Vergleich::Art::Unterschied ? 3 : art == Vergleich::Art::Mehrdeutig ? 2 : 1;
        };
        if (v.art == Vergleich::Art::Unterschied || v.art == Vergleich::Art::NachLuecke ||
            v.art == Vergleich::Art::Mehrdeutig || v.art == Vergleich::Art::NachStille) {
            (v.art == Vergleich::Art::Unterschied  ? p.unterschiede
             : v.art == Vergleich::Art::Mehrdeutig ? p.mehrdeutig
             : v.art == Vergleich::Art::NachStille ? p.nachStille
                                                   : p.nachLuecke) += 1;
            p.markiert[v.frame] = !a.mittendrin;  // not checked: no marks
            // The first difference worth naming: one before any gap or
            // doubtful pass, else the first after a doubtful pass, else the
            // first after a gap.
            if (!p.hatErsten || rang(v.art) > rang(p.erster.art)) {
                p.hatErsten = true;
                p.erster = v;
            }
        }
        if (!weiter) break;
    }
    p.frames = w.Ausgewertet();
    p.durchlaeufe = w.Position();
    p.verborgen = a.Verborgene(p.durchlaeufe);
    return p;
}

// ----- Texts ------------------------------------------------------------------------------

std::string BitText(std::uint8_t byte) {
    std::string s(8, '0');
    for (int i = 0; i < 8; ++i)
        if (byte & (0x80 >> i)) s[static_cast<std::size_t>(i)] = '1';
    return s;
}

std::string KeysBits(std::uint8_t keys) {
    static const struct {
        std::uint8_t bit;
        const char* name;
    } namen[] = {{KeysPacket::KEY_LEFT, "left"},
                 {KeysPacket::KEY_RIGHT, "right"},
                 {KeysPacket::KEY_THRUST, "thrust"},
                 {KeysPacket::KEY_FIRE, "fire"},
                 {KeysPacket::KEY_HYPERSPACE, "hyperspace"}};
    std::string s = BitText(keys) + " (";
    bool erstes = true;
    for (const auto& n : namen) {
        if (!(keys & n.bit)) continue;
        if (!erstes) s += "+";
        s += n.name;
        erstes = false;
    }
    if (erstes) s += "idle";
    return s + ")";
}

std::string UnterschiedText(const Sitzung& a, const Vergleich& v) {
    const char* wie = v.art == Vergleich::Art::NachLuecke   ? "first difference, after a gap in the recording: "
                      : v.art == Vergleich::Art::NachStille ? "first difference, after that silence: "
                      : v.art == Vergleich::Art::Mehrdeutig ? "first difference, after that pass: "
                                                            : "first difference: ";
    std::string s = std::string(wie) + "the key packet decided on frame " + std::to_string(v.frame);
    if (v.frame == 0) s += " (the first key packet, sent before any frame)";
    if (v.frame < a.durchlaeufe.size()) s += ", sent at " + ZeitText(a.durchlaeufe[v.frame].keyZeitUs - a.startUs);
    s += ": recorded keys " + KeysBits(v.aufgezeichnet[6]) + " ping " + BitText(v.aufgezeichnet[7]) +
         ", replayed keys " + KeysBits(v.wiedergegeben[6]) + " ping " + BitText(v.wiedergegeben[7]);
    if (v.aufgezeichnetLaenge != 8)
        s += "; the recorded packet has " + std::to_string(v.aufgezeichnetLaenge) + " bytes instead of 8";
    else if (std::memcmp(v.aufgezeichnet, v.wiedergegeben, 6) != 0)
        s += "; the recorded signature differs";
    return s;
}

std::string UngelesenText(const Sitzung& a) {
    std::string s = a.ungelesenText;
    if (a.ungelesen > 1) s += " (and " + std::to_string(a.ungelesen - 1) + " more like it)";
    return s +
           " is not one vandor read: key packets follow it, and vandor ends on reading one of another length "
           "than 1026 bytes; passed over";
}

std::size_t Sitzung::Mehrdeutige() const {
    std::size_t n = 0;
    for (const Durchlauf& d : durchlaeufe) n += d.mehrdeutig;
    return n;
}

std::string MehrdeutigText(const Sitzung& a, const Pruefung& p) {
    std::size_t erster = 0;
    while (erster < a.durchlaeufe.size() && !a.durchlaeufe[erster].mehrdeutig) ++erster;
    const std::size_t n = a.Mehrdeutige();
    const std::string wer = a.reihenfolge == Sitzung::Reihenfolge::Gesendet
                                ? "the server's own recording, which holds the frames as they were sent"
                                : "a capture beside the link, which holds the frames as they passed it";
    std::string s = "cannot tell which frame each pass took: " + wer + ", shows several frames before the key " +
                    "packet that ends pass " + std::to_string(erster + 1);
    if (n > 1) s += " (and " + std::to_string(n - 1) + (n == 2 ? " more pass" : " more passes") + " like it)";
    s += ", and vandor may have read some of them only in the pass after; ";
    if (p.mehrdeutig > 0)
        s += std::to_string(p.mehrdeutig) + (p.mehrdeutig == 1 ? " key packet differs" : " key packets differ") +
             " after it, not counted as changed decisions";
    else
        s += "every key packet matched, but the frames replayed may not all be those vandor read";
    return s + " (vandor's own recording, VANDOR_RECORD, shows which frame each pass took)";
}

}  // namespace replay
