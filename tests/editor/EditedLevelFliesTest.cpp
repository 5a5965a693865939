#include <gtest/gtest.h>

#include "editor/EditLevel.h"
#include "editor/LevelFile.h"
#include "solver/Flight.h"

namespace {

using Nome = Bersaglio::Nome;

// The campaign's first level built in the editor flies in the game as the shipped one does: the playtest's
// schedule for it lands with all 30 points.
TEST(EditedLevel, TheGameFliesItAsTheShippedLevel) {
    rb::LevelEditor editor;  // the pad at 0
    editor.SetHeader(rb::HeaderField::Minimum, 20);
    editor.SetHeader(rb::HeaderField::Time, 90);
    for (float angle : {320.0f, 240.0f, 160.0f}) {
        int pole = editor.Add(Nome::Mobile_AstaBassa, angle);
        editor.Edit(pole, "_BaseColor", rb::Color{0, 0, 1, 1});
        editor.Edit(pole, "_OnlyOn", true);
    }
    std::string why;
    const InputLog holds = *ParseHolds(
        "0.0-3.2,5.3-6.6,8.0-9.2,10.5-11.7,13.1-14.4,15.8-17.0,18.3-19.5,20.9-22.2,23.6-24.8,26.1-27.3,"
        "28.7-30.0,31.4-32.6,33.9-34.4",
        &why);
    const rb::FlightResult flight = rb::FlySchedule(rb::WriteLevel(editor.level()).text, 1, holds);
    EXPECT_TRUE(flight.landed);
    EXPECT_EQ(flight.points, 30);

    // Without the pad (a level file the editor would refuse) there is nowhere to land.
    rb::EditableLevel noPad = editor.level();
    noPad.targets.erase(noPad.targets.begin());
    EXPECT_FALSE(rb::FlySchedule(rb::WriteLevel(noPad).text, 1, holds).landed);
}

}  // namespace
