// The calculators' handling, seen as a front end sees it: what each handler does to its window,
// in order.
#include "calculators.h"
#include "conversion_message.h"
#include "examples.h"
#include "recording_window.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using calculators::TBulletCalculator;
using calculators::TCalculator;
using calculators::TRecordingWindow;
using calculators::TShotCalculator;

namespace {

using TEdits = std::map<std::string, std::string>;
using TActions = std::vector<std::string>;

// A case of the examples table as the edits of its window.
template <std::size_t EditCount> TEdits EditsOf(const examples::TExample<EditCount>& example)
{
    TEdits edits;
    for (std::size_t k = 0; k < EditCount; ++k)
        edits["Edit" + std::to_string(k + 1)] = std::string(example.fields[k]);
    return edits;
}

const TEdits kWorkedShot = EditsOf(examples::shot::worked);
const TEdits kWorkedBullet = EditsOf(examples::bullet::worked);

// The edits of a window, as the examples table gives its cases: Edit1, Edit2, ...
template <std::size_t EditCount> std::vector<std::string> EditNames(const examples::TExample<EditCount>&)
{
    std::vector<std::string> names;
    for (std::size_t k = 1; k <= EditCount; ++k)
        names.push_back("Edit" + std::to_string(k));
    return names;
}

// What a calculation of a case writes into a line: its text, or its font colour.
std::string Writes(std::string_view line, std::string_view text)
{
    return std::string(line) + " = " + std::string(text);
}
std::string Colours(std::string_view line, costing::TColour colour)
{
    return std::string(line) + " colour " + std::to_string(colour.red) + "," + std::to_string(colour.green)
        + "," + std::to_string(colour.blue);
}

// Each of these lines emptied, in this order.
TActions Emptied(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        line = Writes(line, "");
    return lines;
}

// A window holding exactly these edits with their texts.
TRecordingWindow WindowWith(const TEdits& edits)
{
    std::vector<std::string_view> names;
    for (const auto& [edit, text] : edits)
        names.push_back(edit);
    TRecordingWindow window(names);
    for (const auto& [edit, text] : edits)
        window.SetEditText(edit, text);
    return window;
}

// What a handler did to its window, one line an action, as the cases below write them.
TActions Described(const TRecordingWindow& window)
{
    TActions described;
    for (const calculators::TAction& action : window.Actions()) {
        switch (action.kind) {
        case calculators::TAction::TKind::SetText:
            described.push_back(action.control + " = " + action.text);
            break;
        case calculators::TAction::TKind::SetFontColour:
            described.push_back(action.control + " colour " + std::to_string(action.colour.red) + ","
                + std::to_string(action.colour.green) + "," + std::to_string(action.colour.blue));
            break;
        case calculators::TAction::TKind::Information:
            described.push_back("information: " + action.text);
            break;
        }
    }
    return described;
}

TEdits With(TEdits edits, const std::string& edit, const std::string& text)
{
    edits[edit] = text;
    return edits;
}

// A handler's case: the window's edits before it runs, and what it does to the window. It prints
// as its name, which is also the test's, instead of as a dump of its bytes.
struct THandlerCase {
    const char* name;
    bool shot;
    TEdits edits;
    TActions actions;

    friend void PrintTo(const THandlerCase& row, std::ostream* out) { *out << row.name; }
};

std::string CaseName(const testing::TestParamInfo<THandlerCase>& info) { return info.param.name; }

std::unique_ptr<TCalculator> Make(bool shot)
{
    if (shot)
        return std::make_unique<TShotCalculator>();
    return std::make_unique<TBulletCalculator>();
}

class Calculation : public testing::TestWithParam<THandlerCase> { };

const THandlerCase kClickCases[] = {
    {"ShotWorkedExample", true, kWorkedShot,
        {"Label19 = ", Writes("Label10", examples::shot::worked.result),
            Colours("Label11", examples::shot::worked.colour),
            Writes("Label11", examples::shot::worked.verdict)}},
    {"ShotDearEnoughForTheWarning", true, With(kWorkedShot, "Edit8", "18"),
        {"Label19 = ", "Label10 = 25,9 руб.", "Label11 colour 255,0,0", "Label11 = Слишком дорого!",
            "Label19 colour 255,0,0", "Label19 = Легче в магазине купить!"}},
    {"ShotDearWithoutTheWarning", true, With(kWorkedShot, "Edit8", "17,1"),
        {"Label19 = ", "Label10 = 25 руб.", "Label11 colour 255,0,0", "Label11 = Дороговато.."}},
    {"ShotFailureEmptiesOnlyTheWarning", true, With(kWorkedShot, "Edit8", ""), {"Label19 = "}},
    {"BulletWorkedExample", false, kWorkedBullet,
        {Writes("Label1", examples::bullet::worked.result),
            Colours("Label15", examples::bullet::worked.colour),
            Writes("Label15", examples::bullet::worked.verdict)}},
    {"BulletFailureChangesNothing", false, With(kWorkedBullet, "Edit1", "10.5"), {}},
};

TEST_P(Calculation, WritesItsLinesInOrder)
{
    const THandlerCase& row = GetParam();
    TRecordingWindow window = WindowWith(row.edits);
    const auto calculator = Make(row.shot);
    try {
        calculator->Button1Click(window, ',');
    } catch (const costing::TFailure&) {
    }
    EXPECT_EQ(Described(window), row.actions);
}

INSTANTIATE_TEST_SUITE_P(Calculators, Calculation, testing::ValuesIn(kClickCases), CaseName);

// Every edit holds a text naming itself, none of them a number: the failure names the first edit
// read. Mending that edit moves the failure to the next one, so the messages give the whole
// order in which the edits are read, and which of them each costing input is.
TEST(Calculators, ReadTheEditsInTheCostingsOrder)
{
    const std::pair<bool, std::vector<std::string>> orders[] = {
        {true, {"Edit5", "Edit4", "Edit3", "Edit1", "Edit2", "Edit7", "Edit6", "Edit8"}},
        {false, {"Edit7", "Edit3", "Edit4", "Edit1", "Edit2", "Edit5", "Edit6"}},
    };
    for (const auto& [shot, order] : orders) {
        TEdits edits;
        for (const std::string& edit : order)
            edits[edit] = "bad " + edit;
        TRecordingWindow window = WindowWith(edits);
        const auto calculator = Make(shot);
        for (const std::string& edit : order) {
            try {
                calculator->Button1Click(window, ',');
                ADD_FAILURE() << edit << " was not read";
            } catch (const costing::TFailure& failure) {
                EXPECT_EQ(failure.message(), ConversionMessage("bad " + edit));
            }
            window.SetEditText(edit, "1");
        }
    }
}

TEST(Calculators, FailureKeepsTheLastResultAndVerdict)
{
    TRecordingWindow window = WindowWith(kWorkedShot);
    TShotCalculator calculator;
    calculator.Button1Click(window, ',');
    window.ClearActions();
    window.SetEditText("Edit2", "0");
    EXPECT_THROW(calculator.Button1Click(window, ','), costing::TFailure);
    EXPECT_EQ(Described(window), TActions {"Label19 = "});
}

class FocusOnComputeButton : public testing::TestWithParam<THandlerCase> { };

const THandlerCase kEnterCases[] = {
    {"ShotAllFilled", true, kWorkedShot, {}},
    {"ShotOneEmpty", true, With(kWorkedShot, "Edit8", ""), {"information: введите цифры во все поля"}},
    {"ShotSpacesAreNotEmpty", true, With(kWorkedShot, "Edit8", " "), {}},
    {"BulletAllFilled", false, kWorkedBullet, {}},
    {"BulletLastEmpty", false, With(kWorkedBullet, "Edit7", ""), {"information: Введите числа во все поля"}},
};

TEST_P(FocusOnComputeButton, AsksForEveryField)
{
    const THandlerCase& row = GetParam();
    TRecordingWindow window = WindowWith(row.edits);
    Make(row.shot)->Button1Enter(window);
    EXPECT_EQ(Described(window), row.actions);
}

INSTANTIATE_TEST_SUITE_P(Calculators, FocusOnComputeButton, testing::ValuesIn(kEnterCases), CaseName);

TEST(Calculators, ClearEmptiesTheEditsAndTheWarningOnly)
{
    TRecordingWindow window = WindowWith({});
    TShotCalculator shot;
    shot.Button2Click(window);
    std::vector<std::string> shotLines = EditNames(examples::shot::worked);
    shotLines.push_back("Label19");
    EXPECT_EQ(Described(window), Emptied(shotLines));
    window.ClearActions();
    TBulletCalculator bullet;
    bullet.Button2Click(window);
    EXPECT_EQ(Described(window), Emptied(EditNames(examples::bullet::worked)));
}

TEST(Calculators, OnlyTheBulletWindowWritesAtCreation)
{
    TRecordingWindow window = WindowWith({});
    TShotCalculator().FormCreate(window);
    EXPECT_TRUE(window.Actions().empty());
    TBulletCalculator().FormCreate(window);
    EXPECT_EQ(Described(window), TActions {"Label15 = Ща посчитаем...."});
}

TEST(Calculators, NameTheirEditsAndTheLinesToSpeak)
{
    const TShotCalculator shot;
    EXPECT_EQ(std::vector<std::string>(shot.Edits().begin(), shot.Edits().end()),
        EditNames(examples::shot::worked));
    EXPECT_EQ(std::vector(shot.ResultLines().begin(), shot.ResultLines().end()),
        (std::vector<std::string_view> {"Label10", "Label11", "Label19"}));
    const TBulletCalculator bullet;
    EXPECT_EQ(std::vector<std::string>(bullet.Edits().begin(), bullet.Edits().end()),
        EditNames(examples::bullet::worked));
    EXPECT_EQ(std::vector(bullet.ResultLines().begin(), bullet.ResultLines().end()),
        (std::vector<std::string_view> {"Label1", "Label15"}));
}

TEST(FailureReport, AddsAFullStopAfterWhatSortsAfterIt)
{
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"Floating point overflow", "Floating point overflow."},
        {"ends.", "ends."},
        {"ends!", "ends!"}, // "!" sorts before "."
        {"code 5", "code 5."}, // digits sort after it
        {"'цена' is not a valid floating point value", "'цена' is not a valid floating point value."},
        {"'ends in цена", "'ends in цена."}, // a letter beyond ASCII sorts after it too
        {"", ""},
    };
    for (const auto& [message, shown] : rows)
        EXPECT_EQ(calculators::FailureReportText(message), shown) << message;
}

TEST(DecimalSeparator, IsTheSymbolsFirstCharacterWhenAFieldCanHoldIt)
{
    const std::pair<std::string_view, char> rows[]
        = {{",", ','}, {".", '.'}, {"", '.'}, {"٫", '.'}, {",x", ','}};
    for (const auto& [symbol, separator] : rows)
        EXPECT_EQ(calculators::DecimalSeparatorOf(symbol), separator) << symbol;
}

} // namespace
