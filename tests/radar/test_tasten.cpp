// The radar's key table: no two entries share a key, every display layer has
// exactly one key, the letters toggle exactly the layers the table names, and
// the display letters the tools name are those letters.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "radar/tasten.h"

namespace {

TEST(RadarTasten, NoTwoEntriesShareAKey) {
    std::set<int> gesehen;
    for (const RadarTaste& t : RADAR_TASTEN) EXPECT_TRUE(gesehen.insert(t.taste).second) << "key code " << t.taste;
}

// A display key names its layer and only a display key does; each of the
// eight layers belongs to exactly one key.
TEST(RadarTasten, EachLayerHasExactlyOneKey) {
    bool RadarbildMaler::*const schichten[] = {
        &RadarbildMaler::ZeigeHilfe,         &RadarbildMaler::ZeigeObjektspeicher,
        &RadarbildMaler::ZeigeRadarStatus,   &RadarbildMaler::ZeigeObjektbewegung,
        &RadarbildMaler::ZeigeObjektIDs,     &RadarbildMaler::ZeigeObjektvektoren,
        &RadarbildMaler::ZeigeSchussZukunft, &RadarbildMaler::ZeigeSchussZukunftListe,
    };
    for (const RadarTaste& t : RADAR_TASTEN)
        EXPECT_EQ(t.wirkung == TastenWirkung::Anzeige, t.schalter != nullptr) << "key code " << t.taste;
    for (auto schicht : schichten) {
        int tasten = 0;
        for (const RadarTaste& t : RADAR_TASTEN) tasten += t.schalter == schicht;
        EXPECT_EQ(tasten, 1);
    }
}

// Every letter in both cases, and characters around them: a letter of a
// display key toggles its layer and nothing else, twice back; any other
// character toggles nothing.
TEST(RadarTasten, LettersToggleTheTablesLayers) {
    std::string zeichen = "@[`{ 0";
    for (char c = 'A'; c <= 'Z'; ++c) {
        zeichen += c;
        zeichen += static_cast<char>(c - 'A' + 'a');
    }
    for (const char c : zeichen) {
        RadarbildMaler m;
        const int gross = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        const RadarTaste* t =
            c >= 'A' && c <= 'z' && std::isalpha(static_cast<unsigned char>(c)) ? RadarTasteZu(gross) : nullptr;
        const bool anzeige = t != nullptr && t->schalter != nullptr;
        EXPECT_EQ(m.AnzeigeUmschalten(c), anzeige) << c;
        const RadarbildMaler frisch;
        int umgeschaltet = 0;
        for (const RadarTaste& u : RADAR_TASTEN) {
            if (u.schalter == nullptr || m.*(u.schalter) == frisch.*(u.schalter)) continue;
            ++umgeschaltet;
            EXPECT_EQ(&u, t) << c;
        }
        EXPECT_EQ(umgeschaltet, anzeige ? 1 : 0) << c;
        m.AnzeigeUmschalten(c);
        if (anzeige) {
            EXPECT_EQ(m.*(t->schalter), frisch.*(t->schalter)) << c << " twice";
        }
    }
}

// The letters the tools name for --keys are the letters that toggle a layer,
// each once, in the order of the alphabet; the separated form differs only
// by its separators.
TEST(RadarTasten, DisplayLettersAreTheLettersThatToggle) {
    std::string umschaltend, getrennt;
    for (char c = 'A'; c <= 'Z'; ++c) {
        RadarbildMaler m;
        if (!m.AnzeigeUmschalten(c)) continue;
        if (!umschaltend.empty()) getrennt += ' ';
        umschaltend += c;
        getrennt += c;
    }
    EXPECT_EQ(umschaltend.size(), 8u);  // one key for each of the eight layers
    EXPECT_EQ(std::string(AnzeigeBuchstaben().text), umschaltend);
    EXPECT_EQ(std::string(AnzeigeBuchstaben(' ').text), getrennt);
}

}  // namespace

// The README's key table and the manual page of vandor name every key of the
// table.
TEST(RadarTasten, ReadmeAndManualPageNameEveryKey) {
    const auto lesen = [](const char* pfad) {
        std::ifstream f(std::string(VANDOR_SOURCE_DIR) + "/" + pfad);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    const std::string readme = lesen("README.md"), man = lesen("man/vandor.1");
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    for (const RadarTaste& t : RADAR_TASTEN) {
        EXPECT_NE(readme.find(std::string("`") + t.name + "`"), std::string::npos) << t.name << " not in README.md";
        const bool inMan = man.find(std::string(".B ") + t.name + "\n") != std::string::npos ||
                           man.find(std::string(" ") + t.name + " \"") != std::string::npos ||
                           man.find(std::string(" ") + t.name + "\n") != std::string::npos;
        EXPECT_TRUE(inMan) << t.name << " not in man/vandor.1";
    }
}
