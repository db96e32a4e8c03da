// Nanoseconds per call for the costing path and its two text conversions, beside the C
// library's strtold and snprintf on the same texts and values. Prints the ratios at the end.
#include "costing.h"
#include "examples.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Typical field texts as a user types them; the point variants feed strtold.
const std::array<const char*, 8> kCommaTexts = {"100", "30", "600", "500", "2", "1", "1,5", "12,75"};
const std::array<const char*, 8> kPointTexts = {"100", "30", "600", "500", "2", "1", "1.5", "12.75"};
const std::array<double, 8> kTotals = {7.9, 17.0, 123.5, 0.0001, 25.01, 999999999999999.0, 3.14159, 42.42};

// The worked example, from its field texts to its money text and verdict.
void ShotCartridgePath(benchmark::State& state)
{
    const costing::TShotCartridgeInput input = examples::ShotCartridgeInput(examples::shot::worked);
    costing::TShotCartridgeCost stored;
    for (auto _ : state) {
        costing::CostShotCartridge(input, ',', stored);
        std::string money = costing::FormatRoubles(stored.total, ',');
        costing::TVerdict verdict = costing::ShotCartridgeVerdict(stored.total);
        benchmark::DoNotOptimize(money);
        benchmark::DoNotOptimize(verdict);
    }
}
BENCHMARK(ShotCartridgePath);

void ReadAmount(benchmark::State& state)
{
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(costing::ReadAmount(kCommaTexts[k++ % kCommaTexts.size()], ','));
}
BENCHMARK(ReadAmount);

// Texts beyond the exact short path, each read again and again: short texts with a wide
// exponent and with the widest (a power of five of 16,000 bits), a thousand digits, and a subnormal written
// with 12000 significant digits (more than any value needs to be told from its neighbours, so the reading
// must cut them short).
std::string ThousandDigits()
{
    std::string text;
    for (int k = 0; k < 100; ++k)
        text += "1234567890";
    text.insert(20, ",");
    return text;
}

std::string SubnormalWithManyDigits()
{
    std::string text = "0," + std::string(4940, '0');
    for (int k = 0; k < 1200; ++k)
        text += "9876543210";
    return text;
}

void ReadAmountText(benchmark::State& state, const std::string& text)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(costing::ReadAmount(text, ','));
}
BENCHMARK_CAPTURE(ReadAmountText, WideExponent, std::string("1,5e-300"));
BENCHMARK_CAPTURE(ReadAmountText, SmallestSubnormal, std::string("3,6e-4951"));
BENCHMARK_CAPTURE(ReadAmountText, ThousandDigits, ThousandDigits());
BENCHMARK_CAPTURE(ReadAmountText, SubnormalWithManyDigits, SubnormalWithManyDigits());

void Strtold(benchmark::State& state)
{
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::strtold(kPointTexts[k++ % kPointTexts.size()], nullptr));
}
BENCHMARK(Strtold);

void FormatRoubles(benchmark::State& state)
{
    std::size_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(costing::FormatRoubles(kTotals[k++ % kTotals.size()], ','));
}
BENCHMARK(FormatRoubles);

void Snprintf(benchmark::State& state)
{
    std::size_t k = 0;
    char buffer[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            std::snprintf(buffer, sizeof buffer, "%.15G", kTotals[k++ % kTotals.size()]));
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(Snprintf);

// Keeps each run's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto& ns = reporter.nanoseconds;
    if (ns.count("ReadAmount") && ns.count("Strtold"))
        std::printf("ReadAmount / strtold:       %.2f\n", ns["ReadAmount"] / ns["Strtold"]);
    if (ns.count("FormatRoubles") && ns.count("Snprintf"))
        std::printf("FormatRoubles / snprintf:   %.2f\n", ns["FormatRoubles"] / ns["Snprintf"]);
    if (ns.count("ShotCartridgePath"))
        std::printf("whole shot path:            %.0f ns (aim: under 2000 ns)\n", ns["ShotCartridgePath"]);
    return 0;
}
