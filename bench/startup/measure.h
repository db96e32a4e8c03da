// One run of the start-up benchmark: a program started, its main window mapped and its pixels
// final, then its calculator opened twice, each time until its pixels are final, and the resident
// memory it holds.
#pragma once

#include "x_screen.h"

#include <chrono>
#include <string>
#include <vector>

using TClock = std::chrono::steady_clock;

// How long pixels must stay unchanged (but for a caret) to be final, how long to let a program
// settle before reading its memory or clicking, and the longest wait for any step.
struct TTimings {
    int quietMs = 600;
    int settleMs = 300;
    int timeoutMs = 10000;
};

struct TRun {
    double mapMs = 0;
    double finalMs = 0;
    double firstOpeningMs = 0;
    double secondOpeningMs = 0;
    double cpuMs = 0;
    double residentMiB = 0;
    double residentAfterMiB = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

struct TSubject {
    const char* label;
    std::string path;
    int button; // which of the main window's buttons opens the measured calculator, from 1
    std::vector<TRun> runs;
};

// The main window's buttons the benchmark can click: the floor has the first only.
constexpr int kButtons = 2;

class TChildLog;

// Starts the subject's program with the environment given and measures one run; throws a
// std::runtime_error with the program's output when it fails or hangs.
TRun MeasureOnce(TDisplay& display, const TSubject& subject, const std::vector<std::string>& environment,
    const TTimings& timings, TChildLog& log);
