// The calculators' handling, seen as a front end sees it: what each handler does to its window,
// in order.
#include "calculators.h"
#include "conversion_message.h"
#include "examples.h"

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
using calculators::TShotCalculator;

namespace {

// A window that holds its edits' texts and writes down everything a handler does to it.
class TRecordingWindow final : public calculators::TWindow {
public:
    std::string Text(std::string_view edit) const override
    {
        const auto found = edits.find(std::string(edit));
        EXPECT_NE(found, edits.end()) << "no edit " << edit;
        return found == edits.end() ? std::string() : found->second;
    }
    void SetText(std::string_view control, std::string_view text) override
    {
        actions.push_back(std::string(control) + " = " + std::string(text));
    }
    void SetFontColour(std::string_view label, costing::TColour colour) override
    {
        actions.push_back(std::string(label) + " colour " + std::to_string(colour.red) + ","
            + std::to_string(colour.green) + "," + std::to_string(colour.blue));
    }
    void ShowInformation(std::string_view text) override
    {
        actions.push_back("information: " + std::string(text));
    }

    std::map<std::string, std::string> edits;
    std::vector<std::string> actions;
};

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
    TRecordingWindow window;
    window.edits = row.edits;
    const auto calculator = Make(row.shot);
    try {
        calculator->Button1Click(window, ',');
    } catch (const costing::TFailure&) {
    }
    EXPECT_EQ(window.actions, row.actions);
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
        TRecordingWindow window;
        for (const std::string& edit : order)
            window.edits[edit] = "bad " + edit;
        const auto calculator = Make(shot);
        for (const std::string& edit : order) {
            try {
                calculator->Button1Click(window, ',');
                ADD_FAILURE() << edit << " was not read";
            } catch (const costing::TFailure& failure) {
                EXPECT_EQ(failure.message(), ConversionMessage("bad " + edit));
            }
            window.edits[edit] = "1";
        }
    }
}

TEST(Calculators, FailureKeepsTheLastResultAndVerdict)
{
    TRecordingWindow window;
    window.edits = kWorkedShot;
    TShotCalculator calculator;
    calculator.Button1Click(window, ',');
    window.actions.clear();
    window.edits["Edit2"] = "0";
    EXPECT_THROW(calculator.Button1Click(window, ','), costing::TFailure);
    EXPECT_EQ(window.actions, TActions {"Label19 = "});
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
    TRecordingWindow window;
    window.edits = row.edits;
    Make(row.shot)->Button1Enter(window);
    EXPECT_EQ(window.actions, row.actions);
}

INSTANTIATE_TEST_SUITE_P(Calculators, FocusOnComputeButton, testing::ValuesIn(kEnterCases), CaseName);

TEST(Calculators, ClearEmptiesTheEditsAndTheWarningOnly)
{
    TRecordingWindow window;
    TShotCalculator shot;
    shot.Button2Click(window);
    EXPECT_EQ(window.actions,
        (TActions {"Edit1 = ", "Edit2 = ", "Edit3 = ", "Edit4 = ", "Edit5 = ", "Edit6 = ", "Edit7 = ",
            "Edit8 = ", "Label19 = "}));
    window.actions.clear();
    TBulletCalculator bullet;
    bullet.Button2Click(window);
    EXPECT_EQ(window.actions,
        (TActions {"Edit1 = ", "Edit2 = ", "Edit3 = ", "Edit4 = ", "Edit5 = ", "Edit6 = ", "Edit7 = "}));
}

TEST(Calculators, OnlyTheBulletWindowWritesAtCreation)
{
    TRecordingWindow window;
    TShotCalculator().FormCreate(window);
    EXPECT_TRUE(window.actions.empty());
    TBulletCalculator().FormCreate(window);
    EXPECT_EQ(window.actions, TActions {"Label15 = Ща посчитаем...."});
}

TEST(Calculators, NameTheirEditsAndTheLinesToSpeak)
{
    const TShotCalculator shot;
    EXPECT_EQ(std::vector(shot.Edits().begin(), shot.Edits().end()),
        (std::vector<std::string_view> {
            "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8"}));
    EXPECT_EQ(std::vector(shot.ResultLines().begin(), shot.ResultLines().end()),
        (std::vector<std::string_view> {"Label10", "Label11", "Label19"}));
    const TBulletCalculator bullet;
    EXPECT_EQ(bullet.Edits().size(), 7u);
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
