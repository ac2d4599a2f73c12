// The radar's texts without pixels: character table, grouping of the game
// screen's characters, value forms, slot search, and the overlay strings.
#include <QLocale>

#include "aim/heading_table.h"
#include "radar_umgebung.h"

using TextTest = RadarTest;

// Codes 10 to 35 are A to Z, 36 is the space and 37 to 45 are 1 to 9. Code 24, where the letter O
// would fall (10 + 14), gives the digit 0. 8 and 46 lie just outside the table and give a question
// mark.
TEST(Schriftzeichen, TableOfCodes) {
    const struct {
        int code;
        const char* zeichen;
    } faelle[] = {{9, "^"},  {10, "A"}, {11, "B"}, {23, "N"}, {24, "0"}, {25, "P"}, {35, "Z"}, {36, " "},
                  {37, "1"}, {45, "9"}, {8, "?"},  {46, "?"}, {-1, "?"}, {0, "?"},  {6, "?"},  {1000, "?"}};
    for (const auto& f : faelle)
        EXPECT_EQ(RadarbildMaler::Schriftzeichen(f.code), QString::fromLatin1(f.zeichen)) << f.code;
}

// The collector holds one pending string, which comes out only when a character arrives at another
// position. It begins with a space at (0, 0), so the R pushes out that space, the 1 pushes out R0M
// and the end entry pushes out 10.
TEST_F(TextTest, CharactersAreGroupedByPositionAndDrawnWhenThePositionChanges) {
    // Three characters at one position, two at another, then the end entry.
    Eintrag(27, 100, 50, 9);  // R
    Eintrag(24, 100, 50, 9);  // 0 (also where the game shows the letter O)
    Eintrag(22, 100, 50, 9);  // M
    Eintrag(6, 400, 400);     // a shot between the texts changes nothing
    Eintrag(37, 300, 80, 9);  // 1
    Eintrag(24, 300, 80, 9);  // 0
    // What counts is the new position: it releases the last string, while the entry's own space
    // stays pending. Hence three texts and not four.
    Eintrag(36, 0, 767, 9);   // end entry
    const std::vector<TextStelle> t = Spieltexte(k());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, QStringLiteral(" "));  // the starting space, drawn at (0, 0)
    EXPECT_EQ(t[0].x, 0);
    EXPECT_EQ(t[0].y, 0);
    EXPECT_EQ(t[1].text, QStringLiteral("R0M"));
    EXPECT_EQ(t[1].x, 100);
    EXPECT_EQ(t[1].y, 50);
    EXPECT_EQ(t[2].text, QStringLiteral("10"));  // drawn when the end entry arrives
    EXPECT_EQ(t[2].x, 300);
    EXPECT_EQ(t[2].y, 80);
}

// The pending space already sits at (0, 0), so A and B cause no change of position and are
// appended to it.
TEST_F(TextTest, FirstTextAtTheOriginJoinsTheStartingSpace) {
    Eintrag(10, 0, 0, 9);
    Eintrag(11, 0, 0, 9);
    Eintrag(36, 0, 767, 9);
    const std::vector<TextStelle> t = Spieltexte(k());
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, QStringLiteral(" AB"));
    EXPECT_EQ(t[0].x, 0);
    EXPECT_EQ(t[0].y, 0);
}

TEST_F(TextTest, PendingStringAtTheEndIsNotDrawn) {
    Eintrag(10, 20, 30, 9);
    Eintrag(11, 20, 30, 9);  // no end entry follows
    const std::vector<TextStelle> t = Spieltexte(k());
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, QStringLiteral(" "));
    // The same characters fed in directly: the first returns true because it finishes the starting
    // space, the second false because it joins the string at its position.
    SpieltextSammler s;
    TextStelle fertig;
    EXPECT_TRUE(s.Zeichen(10, 20, 30, fertig));
    EXPECT_FALSE(s.Zeichen(11, 20, 30, fertig));
    EXPECT_EQ(s.Ausstehend(), QStringLiteral("AB"));
    EXPECT_EQ(s.AusstehendePosition().x, 20);
    EXPECT_EQ(s.AusstehendePosition().y, 30);
}

// A code outside the table still takes its place in the string and does not split the group.
TEST_F(TextTest, UnknownTextCodeIsAQuestionMarkInTheString) {
    Eintrag(77, 50, 60, 9);
    Eintrag(12, 50, 60, 9);
    Eintrag(36, 0, 767, 9);
    const std::vector<TextStelle> t = Spieltexte(k());
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].text, QStringLiteral("?C"));
}

// An empty fraction is dropped (135.0 gives 135), and German output has the comma but no dot
// between thousands. The locales are passed in so that the results do not depend on the machine's
// settings.
TEST(Werte, FloatingPointInGeneralForm) {
    const QLocale c = QLocale::c();
    EXPECT_EQ(GleitText(0.0, c), QStringLiteral("0"));
    EXPECT_EQ(GleitText(3.6, c), QStringLiteral("3.6"));
    EXPECT_EQ(GleitText(22.5, c), QStringLiteral("22.5"));
    EXPECT_EQ(GleitText(135.0, c), QStringLiteral("135"));
    EXPECT_EQ(GleitText(358.1, c), QStringLiteral("358.1"));
    EXPECT_EQ(GleitText(1.0 / 3.0, c), QStringLiteral("0.333333333333333"));  // 15 significant digits
    EXPECT_EQ(GleitText(-12345.5, c), QStringLiteral("-12345.5"));            // no group separator
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(GleitText(3.6, de), QStringLiteral("3,6"));
    EXPECT_EQ(GleitText(12345.25, de), QStringLiteral("12345,25"));
    EXPECT_EQ(ZahlText(-42), QStringLiteral("-42"));
    EXPECT_EQ(ZahlText(4000000), QStringLiteral("4000000"));
    EXPECT_EQ(WahrheitText(true), QStringLiteral("True"));
    EXPECT_EQ(WahrheitText(false), QStringLiteral("False"));
}

TEST(Werte, DiameterAndVectorLength) {
    // The values do not rise with the scale: 0 gives the largest diameter, 75. Scales other than 0
    // and 11 to 15 fall back to 1.
    const int skalen[] = {0, 11, 12, 13, 14, 15, 1, 10, 16, -1};
    const int d[] = {75, 7, 11, 15, 19, 37, 1, 1, 1, 1};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(DurchmesserNachSkalierung(skalen[i]), d[i]) << skalen[i];
    // The value is cut to a whole number first and then tripled: 2.7 becomes 2 and gives 6, where
    // tripling first would give 8. NaN gives 0, and a huge value ends at 30000.
    EXPECT_EQ(VektorLaenge(2.7f), 6);
    EXPECT_EQ(VektorLaenge(-2.7f), -6);
    EXPECT_EQ(VektorLaenge(0.99f), 0);
    EXPECT_EQ(VektorLaenge(-0.99f), 0);
    EXPECT_EQ(VektorLaenge(std::nanf("")), 0);
    EXPECT_EQ(VektorLaenge(1e30f), 30000);
    Punkt p[8];
    // The expected points are offsets times scale less 13. For scale 15 the factor is 2, so point
    // 3 with offset (9, -1) lies at 100 + 18 and 50 - 2; the limit of 1000 gives 987 the same way.
    UfoUmriss(100, 50, 15, p);
    EXPECT_EQ(p[3].x, 118);
    EXPECT_EQ(p[3].y, 48);
    UfoUmriss(0, 0, std::numeric_limits<std::int32_t>::max(), p);  // a wild scale counts as 1000
    EXPECT_EQ(p[3].x, 9 * 987);
    EXPECT_EQ(p[0].y, -6 * 987);
    // Cuts toward zero, so -2.9 gives -2 and not -3. A plain cast of NaN or 1e300 to int is
    // undefined in C++, so the function has to settle these results itself.
    EXPECT_EQ(KuerzeZuInt(-2.9), -2);
    EXPECT_EQ(KuerzeZuInt(std::nan("")), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(KuerzeZuInt(1e300), std::numeric_limits<std::int32_t>::max());
}

// Each search returns the next slot whose mark is not 0, after the one it found before, so the
// order of the calls matters.
TEST_F(TextTest, SlotSearchPairsEntriesWithOccupiedSlots) {
    k().ObjektMarke[1][3] = 7;
    k().ObjektMarke[1][4] = 99;
    k().SchussMarke[1][2] = 1;
    SlotSuche s;
    EXPECT_EQ(s.SchussSuchen(k()), 2);
    EXPECT_EQ(s.SchussSuchen(k()), 2);  // none left: the slot before
    EXPECT_EQ(s.ObjektSuchen(k(), true), 3);
    EXPECT_EQ(s.vektorSlot, 3);
    EXPECT_EQ(s.ObjektSuchen(k(), false), 4);  // a placeholder does not move the vector slot
    EXPECT_EQ(s.vektorSlot, 3);
    // The flag is true, but no further object is found, so the vector slot stays at 3.
    EXPECT_EQ(s.ObjektSuchen(k(), true), 4);
    EXPECT_EQ(s.vektorSlot, 3);
    SlotSuche leer;
    RadarKopie ohne;
    // With no earlier find the slot before is -1, which is no valid array index; the vector slot
    // begins at 0.
    EXPECT_EQ(leer.SchussSuchen(ohne), -1);
    EXPECT_EQ(leer.ObjektSuchen(ohne, true), -1);
    EXPECT_EQ(leer.vektorSlot, 0);
}

// The flag picks the letter, S or U. The -1 that a slot search gives for a copy without marks is
// printed as it stands.
TEST(Labels, ShotAndObjectLabels) {
    EXPECT_EQ(SchussLabel(true, 3), QStringLiteral("S3"));
    EXPECT_EQ(SchussLabel(false, 3), QStringLiteral("U3"));
    EXPECT_EQ(ObjektLabel(12), QStringLiteral("12"));
    EXPECT_EQ(ObjektLabel(-1), QStringLiteral("-1"));
}

TEST_F(TextTest, StatusPanelLines) {
    k().SchiffPositionX = 512;
    k().SchiffPositionY = 300;
    k().SchiffRichtungIndex = 1;
    k().SchiffRichtungX = 564;
    k().SchiffRichtungY = 303;
    k().SchiffRichtungWeitX = -7;
    k().SchiffRichtungWeitY = 12;
    k().SchiffRichtungKalibrierfeuerX = 3;
    k().SchiffRichtungKalibrierfeuerY = -4;
    schalter.SchiffRichtungKalibrieren = false;
    schalter.SchiffRichtungBraucheKalibrierfeuer = true;
    k().ZielObjektID = 999;
    const std::vector<TextStelle> t = StatusTexte(k(), schalter, MinDistUfoSchussAufKopie(k()));
    // The panel writes the angle with the system's decimal sign; a fixed comma or point here would
    // fail on some machines.
    const QString dezimal = QLocale::system().decimalPoint();
    // Rows are 12 pixels apart, with one left free after 154. Direction less position would be 52
    // | 3, so the dx | dy line, 0 | 0 here, does not show that difference.
    const struct {
        QString text;
        int y;
    } erwartet[10] = {
        {QStringLiteral("Schiffsposition: 512x300"), 58},
        {QStringLiteral("Schiffrichtung/Winkel: 1 / 3") + dezimal + QStringLiteral("6"), 70},
        {QStringLiteral("Schiffrichtung: 564 | 303"), 82},
        {QStringLiteral("dx | dy: 0 | 0"), 94},
        {QStringLiteral("v1x | v1y: -7 | 12"), 106},
        {QStringLiteral("Kalibrierfeuer: 3 | -4"), 118},
        {QStringLiteral("Kalibrieren:    False"), 130},
        {QStringLiteral("BraucheFeuer:   True"), 142},
        {QStringLiteral("ZielObjektID:   999"), 154},
        {QStringLiteral("UfoSchussMinDist: 4000000"), 178},  // no saucer shot
    };
    ASSERT_EQ(t.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(t[i].text, erwartet[i].text);
        EXPECT_EQ(t[i].x, 20);
        EXPECT_EQ(t[i].y, erwartet[i].y);
    }
}

// Indices 0 and 32 give whole angles, so their texts need no decimal sign; for the nullptr rows
// the expected text is built from the table. The panel prints the index as given: -1 stays -1,
// though its angle comes from entry 255.
TEST_F(TextTest, StatusPanelDegreeValueFollowsTheIndex) {
    const struct {
        int index;
        const char* grad;
    } faelle[] = {{0, "0"}, {32, "135"}, {255, nullptr}, {256, "0"}, {-1, nullptr}};
    // In C++ -1 % 256 is -1, so 256 is added before the second remainder, which gives 255. Index
    // 256 wraps to 0.
    for (const auto& f : faelle) {
        k().SchiffRichtungIndex = f.index;
        const std::vector<TextStelle> t = StatusTexte(k(), schalter, 0);
        // An index outside 0..255 is read modulo 256; the table is never left.
        const int i = ((f.index % 256) + 256) % 256;
        const QString grad = f.grad ? QString::fromLatin1(f.grad) : GleitText(SchiffRichtungWinkelListe[i]);
        EXPECT_EQ(t[1].text,
                  QStringLiteral("Schiffrichtung/Winkel: ") + QString::number(f.index) + QStringLiteral(" / ") + grad);
    }
}

TEST_F(TextTest, MovementTableRows) {
    k().ObjektX[1][2] = 100;
    k().ObjektY[1][2] = 200;
    k().ObjektX[10][2] = 91;
    k().ObjektY[10][2] = 209;
    const std::vector<TextStelle> t = BewegungTexte(k());
    ASSERT_EQ(t.size(), 2u + 3u * MAX_OBJEKTE);
    EXPECT_EQ(t[0].text, QStringLiteral("Koordinaten 01 & 10:"));
    EXPECT_EQ(t[0].x, 650);
    EXPECT_EQ(t[0].y, 58);
    EXPECT_EQ(t[1].text, QStringLiteral("Delta(10-01):"));
    EXPECT_EQ(t[1].x, 770);
    EXPECT_EQ(t[1].y, 58);
    // Slot 2 follows two headings and three texts each for slots 0 and 1, so it begins at index 8,
    // and its y is 70 + 12 * 2 = 94. The difference is 91 - 100 = -9 and 209 - 200 = 9.
    const TextStelle* zeile = &t[2 + 3 * 2];
    EXPECT_EQ(zeile[0].text, QStringLiteral("(100|200)"));
    EXPECT_EQ(zeile[1].text, QStringLiteral("(91|209)"));
    EXPECT_EQ(zeile[2].text, QStringLiteral("(-9|9)"));  // older minus newer
    EXPECT_EQ(zeile[0].x, 665);
    EXPECT_EQ(zeile[1].x, 715);
    EXPECT_EQ(zeile[2].x, 785);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(zeile[j].y, 94);
    EXPECT_EQ(t.back().text, QStringLiteral("(0|0)"));
    EXPECT_EQ(t.back().y, 70 + 12 * 54);
}

// Column 0 comes from Objektspeicher00Info, the next five from ObjektMarke[1] to ObjektMarke[5].
// The counts are read from ObjektAnzahl, not counted from the marks: column 1 holds one mark here
// and still shows 8.
TEST_F(TextTest, ObjectMemoryTableShowsMarksAndCounts) {
    k().Objektspeicher00Info[0] = 4;
    k().ObjektMarke[1][0] = 99;  // held slot
    k().ObjektMarke[5][54] = 17;
    k().ObjektAnzahl[0] = 9;
    k().ObjektAnzahl[1] = 8;
    k().ObjektAnzahl[5] = 3;
    const std::vector<TextStelle> t = ObjektspeicherTexte(k());
    // One heading, seven texts a row, the rule with its Anzahl label, and six counts.
    ASSERT_EQ(t.size(), 1u + 7u * MAX_OBJEKTE + 2u + 6u);
    EXPECT_EQ(t[0].text, QStringLiteral("Objektspeicher00 bis 05:"));
    EXPECT_EQ(t[0].x, 850);
    EXPECT_EQ(t[0].y, 58);
    // Row 0: label and six marks.
    EXPECT_EQ(t[1].text, QStringLiteral("Pos 0: "));
    EXPECT_EQ(t[1].x, 865);
    EXPECT_EQ(t[1].y, 70);
    const char* zeile0[6] = {"4", "99", "0", "0", "0", "0"};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(t[2 + j].text, QString::fromLatin1(zeile0[j]));
        EXPECT_EQ(t[2 + j].x, 905 + 18 * j);
        EXPECT_EQ(t[2 + j].y, 70);
    }
    // Row 54.
    const TextStelle* zeile54 = &t[1 + 7 * 54];
    EXPECT_EQ(zeile54[0].text, QStringLiteral("Pos 54: "));
    EXPECT_EQ(zeile54[0].y, 718);
    EXPECT_EQ(zeile54[6].text, QStringLiteral("17"));
    EXPECT_EQ(zeile54[6].x, 995);
    // Rule and counts.
    const TextStelle* ende = &t[1 + 7 * MAX_OBJEKTE];
    EXPECT_EQ(ende[0].text, QString(37, u'-'));
    EXPECT_EQ(ende[0].x, 865);
    EXPECT_EQ(ende[0].y, 730);
    EXPECT_EQ(ende[1].text, QStringLiteral("Anzahl:"));
    EXPECT_EQ(ende[1].x, 865);
    EXPECT_EQ(ende[1].y, 742);
    const char* anzahl[6] = {"9", "8", "0", "0", "0", "3"};
    const int ax[6] = {905, 923, 941, 959, 977, 995};
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(ende[2 + j].text, QString::fromLatin1(anzahl[j]));
        EXPECT_EQ(ende[2 + j].x, ax[j]);
        EXPECT_EQ(ende[2 + j].y, 742);
    }
}

// LEBENSDAUER_SCHUSS has to be 70 for the 71 texts to come out. The last row follows from i = 69:
// 8 * 69 = 552, -3 * 69 = -207 and y = 70 + 12 * 69 = 898.
TEST_F(TextTest, TrajectoryListHasSeventyRows) {
    for (int i = 0; i < LEBENSDAUER_SCHUSS; ++i) {
        k().SchussZukunftX[i] = 8 * i;
        k().SchussZukunftY[i] = -3 * i;
    }
    const std::vector<TextStelle> t = FlugbahnTexte(k());
    ASSERT_EQ(t.size(), 71u);
    EXPECT_EQ(t[0].text, QStringLiteral("Schussflugbahn:"));
    EXPECT_EQ(t[0].x, 200);
    EXPECT_EQ(t[0].y, 58);
    EXPECT_EQ(t[1].text, QStringLiteral("Pos 0: 0 | 0"));
    EXPECT_EQ(t[1].x, 215);
    EXPECT_EQ(t[1].y, 70);
    EXPECT_EQ(t[70].text, QStringLiteral("Pos 69: 552 | -207"));
    EXPECT_EQ(t[70].y, 898);  // below the window's lower edge: cut off there
}

// The umlaut is written as its two UTF-8 bytes, so the source file's encoding does not matter. The
// s after it ends the hex escape; a letter from a to f there would be read as part of it.
TEST(Hilfe, TextByteForByte) {
    const char* stuecke[16] = {"TASTATURBELEGUNG:\n\n",
                               "B: Bewegung zwischen Objektspeicher01 & 10 zeigen\n",
                               "D: ObjektIDs (Position im Array Objektspeicher01)\n",
                               "F: stehendes Radarbild (wie Rechtsklick)\n",
                               "G: Dauerfeuer an/aus\n",
                               "H: Hilfetext\n",
                               "K: Richtungskalibrierung ausl\xC3\xB6sen\n",
                               "L: Objektspeicher00 - 05 (nicht gezeigt: 06 - 10)\n",
                               "M: manuelle Steuerung (Q,W,I,O,Space)\n",
                               "S: Status der Radaranzeige\n",
                               "V: Bewegungsvektoren\n",
                               "Z: Schusslinie Anzeigen\n",
                               "ESC: Programm beenden\n\n\n",
                               "MAUSBELEGUNG:\n\n",
                               "Linksklick: bewegtes Radarbild\n",
                               "Rechtsklick: stehendes Radarbild zum Klickzeitpunkt"};
    std::string alles;
    for (const char* s : stuecke) alles += s;
    EXPECT_EQ(HilfeText().toUtf8().toStdString(), alles);
    EXPECT_FALSE(HilfeText().contains(QStringLiteral("Y:")));
}

// The overlays in their order, each in its colour, from one picture.
TEST_F(TextTest, OverlaysAreDrawnInOrderInAzureAndTheHelpInWhite) {
    maler.ZeigeRadarStatus = maler.ZeigeObjektbewegung = maler.ZeigeObjektspeicher = true;
    maler.ZeigeSchussZukunftListe = maler.ZeigeHilfe = maler.ZeigeSchussZukunft = true;
    std::vector<GezeichneterText> texte;
    // The painter writes into the vector through this pointer, so it must outlive the Zeichnen
    // call.
    maler.Textprotokoll = &texte;
    Zeichnen();
    // With 55 object slots these are 10, 167, 394 and 71 texts, so the overlays begin at indices
    // 1, 11, 178 and 572, and the total is 644. ZeigeSchussZukunft adds no text.
    const std::size_t status = 10, bewegung = 2 + 3 * MAX_OBJEKTE, speicher = 1 + 7 * MAX_OBJEKTE + 8, liste = 71;
    ASSERT_EQ(texte.size(), 1 + status + bewegung + speicher + liste + 1);
    std::size_t i = 1;  // after the help note
    EXPECT_TRUE(texte[i].text.startsWith(QStringLiteral("Schiffsposition: ")));
    i += status;
    EXPECT_EQ(texte[i].text, QStringLiteral("Koordinaten 01 & 10:"));
    i += bewegung;
    EXPECT_EQ(texte[i].text, QStringLiteral("Objektspeicher00 bis 05:"));
    i += speicher;
    EXPECT_EQ(texte[i].text, QStringLiteral("Schussflugbahn:"));
    for (std::size_t j = 1; j + 1 < texte.size(); ++j) {
        EXPECT_EQ(texte[j].farbe, RadarFarbe::Azur) << j;
        EXPECT_EQ(texte[j].schrift, QStringLiteral("Arial"));
        EXPECT_EQ(texte[j].punkte, 8);
    }
    EXPECT_EQ(texte.back().text, HilfeText());
    EXPECT_EQ(texte.back().farbe, RadarFarbe::Weiss);
    EXPECT_EQ(texte.back().x, 410);
    EXPECT_EQ(texte.back().y, 150);
}

// The saucer shot distance is computed on the copy: generation 01 of the
// shot memory against the ship, the ship's own shots left out.
TEST_F(TextTest, SaucerShotDistanceComesFromTheCopy) {
    k().SchiffPositionX = 512;
    k().SchiffPositionY = 300;
    k().SchussX[1][1] = 500;  // the ship's own: not counted
    k().SchussY[1][1] = 300;
    k().SchussX[1][4] = 515;
    k().SchussY[1][4] = 304;
    k().SchussVonSchiff[1][4] = false;
    // The value is the squared distance, without a root: 3 * 3 + 4 * 4 = 25. A limit compared with
    // it has to be squared too.
    EXPECT_EQ(MinDistUfoSchussAufKopie(k()), 25);
    maler.ZeigeRadarStatus = true;
    std::vector<GezeichneterText> texte;
    maler.Textprotokoll = &texte;
    Zeichnen();
    // The help note and the ten status lines, of which the distance is the last.
    ASSERT_EQ(texte.size(), 11u);
    EXPECT_EQ(texte.back().text, QStringLiteral("UfoSchussMinDist: 25"));
    EXPECT_EQ(texte.back().y, 178);
}
