// The window the page's binding and the calculator tests record a handler's actions with.
#include "recording_window.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace calculators {

// A failing comparison shows the actions, not their bytes.
void PrintTo(const TAction& action, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(action.kind) << ", \"" << action.control << "\", \"" << action.text
         << "\", colour " << int(action.colour.red) << "," << int(action.colour.green) << ","
         << int(action.colour.blue) << "}";
}

} // namespace calculators

using calculators::TAction;
using calculators::TRecordingWindow;

namespace {

const std::string_view kEdits[] = {"Edit1", "Edit2"};

TEST(RecordingWindow, StartsWithItsEditsEmptyAndNothingRecorded)
{
    const TRecordingWindow window(kEdits);
    EXPECT_EQ(window.Text("Edit1"), "");
    EXPECT_EQ(window.Text("Edit2"), "");
    EXPECT_TRUE(window.Actions().empty());
}

TEST(RecordingWindow, RecordsEveryActionInOrder)
{
    TRecordingWindow window(kEdits);
    window.SetText("Label10", "7,9 руб.");
    window.SetFontColour("Label11", costing::kGreen);
    window.ShowInformation("введите цифры во все поля");
    EXPECT_EQ(window.Actions(),
        (std::vector<TAction> {{TAction::TKind::SetText, "Label10", "7,9 руб."},
            {TAction::TKind::SetFontColour, "Label11", "", costing::kGreen},
            {TAction::TKind::Information, "", "введите цифры во все поля"}}));
    window.ClearActions();
    EXPECT_TRUE(window.Actions().empty());
}

// The page passes what the user typed without a record; a handler's own change to an edit is
// recorded, and read back by the rest of that handler.
TEST(RecordingWindow, ReadsBackWhatWasTypedAndWhatAHandlerWrote)
{
    TRecordingWindow window(kEdits);
    window.SetEditText("Edit1", "12,5");
    EXPECT_EQ(window.Text("Edit1"), "12,5");
    EXPECT_TRUE(window.Actions().empty());
    window.SetText("Edit1", "");
    EXPECT_EQ(window.Text("Edit1"), "");
    EXPECT_EQ(window.Actions(), (std::vector<TAction> {{TAction::TKind::SetText, "Edit1", ""}}));
}

TEST(RecordingWindow, KnowsOnlyItsOwnEdits)
{
    TRecordingWindow window(kEdits);
    window.SetEditText("Label10", "typed");
    EXPECT_THROW(window.Text("Label10"), std::out_of_range);
    EXPECT_THROW(window.Text("Edit3"), std::out_of_range);
    EXPECT_EQ(window.Text("Edit2"), "");
}

} // namespace
