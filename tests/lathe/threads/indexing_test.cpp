// Indexing the starts with the gear on the driver shaft: which gear, and what a row says of it.
#include "TestSupport.h"
#include "threads/Indexing.h"

#include <gtest/gtest.h>

#include <string>

namespace morrick {
namespace {

using test::Compound;
using test::Simple;

TEST(Indexing, SaysHowTheDriverShaftGearIndexesTheStarts) {
    struct Case {
        std::int32_t teeth;
        std::int32_t starts;
        std::string text;
    };
    const Case cases[] = {
        {56, 4, "56 teeth, 14 per start"},        {60, 3, "60 teeth, 20 per start"},
        {50, 3, "50 teeth do not divide by 3"},   {127, 2, "127 teeth do not divide by 2"},
        {40, 1, "40 teeth, 40 per start"},        {100, 100, "100 teeth, 1 per start"},
        {20, 40, "20 teeth do not divide by 40"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexText(c.teeth, c.starts), c.text) << c.teeth << " x" << c.starts;
}

std::string Drivers(const Train& t) {
    return std::to_string(t.driver1) + (t.compound ? " " + std::to_string(t.driver2) : "") +
           " slots " + std::to_string(t.gearSlots[2]) + " " + std::to_string(t.gearSlots[3]);
}

TEST(Indexing, ADriverThatIndexesGoesOnTheDriverShaft) {
    Train compound = Compound(30, 60, 35, 40);
    compound.gearSlots = {1, 2, 3, 4};
    Train simple = Simple(45, 35);
    simple.gearSlots = {1, 0, 0, 2};
    struct Case {
        const char* name;
        Train train;
        std::int32_t starts;
        bool indexes;
        std::string drivers; // the drivers as the chart shows them, first on the driver shaft
    };
    const Case cases[] = {
        {"only the second driver divides: it goes first", compound, 2, true, "40 35 slots 4 3"},
        {"the first divides: as it is", compound, 5, true, "35 40 slots 3 4"},
        {"neither divides: as it is", compound, 3, false, "35 40 slots 3 4"},
        {"a simple train whose driver does not divide", simple, 2, false, "35 slots 0 2"},
        {"a simple train whose driver divides", simple, 7, true, "35 slots 0 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TrainIndexes(c.train, c.starts), c.indexes) << c.name;
        const Train shown = IndexingDriverFirst(c.train, c.starts);
        EXPECT_EQ(Drivers(shown), c.drivers) << c.name;
        EXPECT_EQ(IndexGear(shown, nullptr), shown.driver1) << c.name;
    }
    // On a banjo the gear is the one the mounting puts on the driver shaft.
    Mounting mounting;
    mounting.driverShaft = 40;
    EXPECT_EQ(IndexGear(compound, &mounting), 40);
}

} // namespace
} // namespace morrick
