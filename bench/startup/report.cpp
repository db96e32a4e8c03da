/*
 * Turns the runs gathered for the two programs into a printed table and ends with a note if the
 * window sizes are off. PrintReport walks a table of member pointers into TRun; for each one, the
 * chosen field is pulled out of every run, sorted and reduced to a median, least and greatest.
 * Times are compared as ratios and memory as a difference. Both subjects must hold at least one
 * run, and the same number of them, since rounds are paired by index.
 */
#include "report.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// The main window's client area, which is the X window's size when no window manager adds a frame.
constexpr std::uint16_t kExpectedWidth = 400;
constexpr std::uint16_t kExpectedHeight = 369;

struct TSummary {
    double median;
    double min;
    double max;
};

// Takes its values by copy because it sorts them. An even count averages the two middle values: 3,
// 5, 8, 10 gives (5 + 8) / 2 = 6.5. The list must not be empty, as front() and back() are read
// unconditionally.
TSummary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

TSummary SummariseField(const std::vector<TRun>& runs, double TRun::*field)
{
    std::vector<double> values;
    for (const TRun& run : runs)
        values.push_back(run.*field);
    return Summarise(std::move(values));
}

// Every run of a program should have mapped the same window; a size that changes is worth a note.
std::string WindowSize(const std::vector<TRun>& runs)
{
    const TRun& first = runs.front();
    const bool steady = std::all_of(runs.begin(), runs.end(),
        [&](const TRun& run) { return run.width == first.width && run.height == first.height; });
    return std::to_string(first.width) + "x" + std::to_string(first.height) + (steady ? "" : " (varies)");
}

// Each round starts both programs back to back, so the ratio within a round cancels noise that drifts
// slowly (another build on the machine); its median is the steadier of the two time ratios.
double MedianRoundRatio(const TSubject& floor, const TSubject& program, double TRun::*field)
{
    std::vector<double> ratios;
    // Index i is the same round in both lists, because the caller adds one run to each per counted
    // round. With floor times 100, 200, 100 and program times 150, 300, 160 the ratios are 1.5,
    // 1.5, 1.6, so this gives 1.5, while the medians alone give 160 / 100 = 1.6.
    for (std::size_t i = 0; i < floor.runs.size(); ++i)
        ratios.push_back(program.runs[i].*field / (floor.runs[i].*field));
    return Summarise(std::move(ratios)).median;
}

// The member pointer lets one loop print any double field of TRun, so a new time row needs only an
// entry in the array below.
struct TFigure {
    const char* name;
    double TRun::*field;
};

constexpr std::array<TFigure, 5> kTimeFigures {{
    {"exec -> main window mapped", &TRun::mapMs},
    {"exec -> main window's final pixels", &TRun::finalMs},
    {"click -> calculator's final pixels, 1st", &TRun::firstOpeningMs},
    {"click -> calculator's final pixels, 2nd", &TRun::secondOpeningMs},
    {"CPU time to the map", &TRun::cpuMs},
}};

} // namespace

void PrintReport(const TSubject& floor, const TSubject& program)
{
    std::printf("\n%-41s %23s  %23s  %s\n", "medians (min-max), ms", "program", "floor",
        "ratio (of medians, median of rounds)");
    for (const TFigure& figure : kTimeFigures) {
        const TSummary ours = SummariseField(program.runs, figure.field);
        const TSummary bare = SummariseField(floor.runs, figure.field);
        std::printf("%-41s %7.1f (%5.1f-%6.1f)  %7.1f (%5.1f-%6.1f)  x%.2f  x%.2f\n", figure.name,
            ours.median, ours.min, ours.max, bare.median, bare.min, bare.max, ours.median / bare.median,
            MedianRoundRatio(floor, program, figure.field));
    }
    // A positive last column is what the program holds beyond the floor.
    for (const auto& [name, field] : {std::pair {"resident at the main window, MiB", &TRun::residentMiB},
             std::pair {"resident after the two openings, MiB", &TRun::residentAfterMiB}}) {
        const TSummary ours = SummariseField(program.runs, field);
        const TSummary bare = SummariseField(floor.runs, field);
        std::printf("%-41s %7.1f (%5.1f-%6.1f)  %7.1f (%5.1f-%6.1f)  %+.1f MiB\n", name, ours.median,
            ours.min, ours.max, bare.median, bare.min, bare.max, ours.median - bare.median);
    }
    std::printf("main window: program %s, floor %s\n", WindowSize(program.runs).c_str(),
        WindowSize(floor.runs).c_str());

    // The first run stands for the rest here; a size that changes between runs shows up as
    // "(varies)" in the line above.
    const TRun& floorWindow = floor.runs.front();
    const TRun& programWindow = program.runs.front();
    if (programWindow.width != floorWindow.width || programWindow.height != floorWindow.height
        || floorWindow.width != kExpectedWidth || floorWindow.height != kExpectedHeight)
        std::printf("note: the windows differ from each other or from the expected %ux%u client area\n",
            static_cast<unsigned>(kExpectedWidth), static_cast<unsigned>(kExpectedHeight));
}
