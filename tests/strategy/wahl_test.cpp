// Reading VANDOR_STRATEGY: which values choose which decisions.
#include <gtest/gtest.h>

#include <string>

#include "strategy/wahl.h"

namespace {

TEST(Wahl, ValuesOfTheVariable) {
    struct Fall {
        const char* wert;  // nullptr: unset
        bool gueltig;
        Strategie erwartet;
    };
    const Fall faelle[] = {
        {nullptr, true, Strategie::Standard},    {"", true, Strategie::Standard},  // empty counts as unset
        {"standard", true, Strategie::Standard}, {"strong", true, Strategie::Stark},
        {"Strong", false, Strategie::Stark},     {"STANDARD", false, Strategie::Stark},
        {"strong ", false, Strategie::Stark},    {" strong", false, Strategie::Stark},
        {"stark", false, Strategie::Stark},      {"random", false, Strategie::Stark},
    };
    for (const Fall& f : faelle) {
        const std::string name = f.wert ? std::string("'") + f.wert + "'" : "unset";
        // The result is left alone on a refused value: start from the other one.
        Strategie s =
            f.gueltig ? (f.erwartet == Strategie::Stark ? Strategie::Standard : Strategie::Stark) : Strategie::Stark;
        EXPECT_EQ(StrategieLesen(f.wert, s), f.gueltig) << name;
        EXPECT_EQ(s, f.erwartet) << name;
    }
}

TEST(Wahl, NamesAsTheVariableSpellsThem) {
    EXPECT_STREQ(StrategieName(Strategie::Standard), "standard");
    EXPECT_STREQ(StrategieName(Strategie::Stark), "strong");
}

TEST(Wahl, NewPlayersTakeTheChosenModule) {
    EXPECT_EQ(FestgelegteStrategie(), Strategie::Standard) << "nothing chosen: the automatic decisions";
    EXPECT_EQ(StrategieFuerNeuenSpieler(), nullptr);
    StrategieFestlegen(Strategie::Stark);
    EXPECT_NE(StrategieFuerNeuenSpieler(), nullptr);
    StrategieFestlegen(Strategie::Standard);
    EXPECT_EQ(StrategieFuerNeuenSpieler(), nullptr);
}

}  // namespace
