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
    const std::vector<rb::Hold> holds = {{0.0f, 3.2f},   {5.3f, 6.6f},   {8.0f, 9.2f},   {10.5f, 11.7f},
                                         {13.1f, 14.4f}, {15.8f, 17.0f}, {18.3f, 19.5f}, {20.9f, 22.2f},
                                         {23.6f, 24.8f}, {26.1f, 27.3f}, {28.7f, 30.0f}, {31.4f, 32.6f},
                                         {33.9f, 34.4f}};
    const rb::FlightResult flight = rb::FlySchedule(rb::WriteLevel(editor.level()).text, 1, holds);
    EXPECT_TRUE(flight.landed);
    EXPECT_EQ(flight.points, 30);

    // Without the pad there is nowhere to land.
    editor.Delete(0);
    EXPECT_FALSE(rb::FlySchedule(rb::WriteLevel(editor.level()).text, 1, holds).landed);
}

}  // namespace
