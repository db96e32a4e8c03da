// Start-up benchmark: what a user waits for, in velmor and in the floor (startup_floor, a bare Qt program
// of the same shape), and how much memory each holds:
//   - from being started until its main window is mapped on the X server;
//   - from being started until the main window's pixels are final;
//   - from a click on the main window's button until the calculator's pixels are final, at its first
//     opening and at its second.
// "Final" is read off the screen: the benchmark grabs the window's rectangle from the X server in a tight
// loop, keeps the grabs that differ, and takes the earliest grab after which the pixels change by no more
// than a blinking caret. The clicks are synthesised with XTEST, as if from the mouse.
// The two programs are started alternately so that both meet the same background noise, and the result is
// given as program/floor figures rather than absolute ones, which depend on the machine.
//
// Usage: startup_bench [--rounds N] [--warmup N] [--quiet-ms N] [--settle-ms N] [--timeout-ms N]
//                      [--program-button N] [--verbose]
//                      [--floor PATH] [--program PATH] [--picture JPEG] [--dialog-picture JPEG]
// $DISPLAY must be an X server without a window manager, such as the Xvfb that run.sh starts: a
// reparenting window manager would map its own frame instead of the program's window.
#include "child.h"
#include "measure.h"
#include "report.h"
#include "x_screen.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

struct TOptions {
    std::string floorPath = STARTUP_DEFAULT_FLOOR;
    std::string programPath = STARTUP_DEFAULT_PROGRAM;
    std::string picturePath = STARTUP_DEFAULT_PICTURE;
    std::string dialogPicturePath = STARTUP_DEFAULT_DIALOG_PICTURE;
    int rounds = 12;
    int warmupRounds = 1;
    int programButton = 1;
    TTimings timings;
    bool verbose = false;
};

void PrintUsage()
{
    std::printf("Usage: startup_bench [options]\n"
                "  --floor PATH      the floor program (default %s)\n"
                "  --program PATH    the program measured against it (default %s)\n"
                "  --picture JPEG    the floor's picture (default %s)\n"
                "  --dialog-picture JPEG  the floor dialog's picture (default %s)\n"
                "  --rounds N        counted rounds, each starting both programs once (default 12)\n"
                "  --warmup N        uncounted rounds first, to warm the file and font caches (default 1)\n"
                "  --quiet-ms N      pixels unchanged this long (but for a caret) are final (default 600)\n"
                "  --settle-ms N     wait after the final pixels before reading VmRSS and clicking\n"
                "                    (default 300)\n"
                "  --program-button N  the program's button to click: 1 shot, 2 bullet (default 1)\n"
                "  --timeout-ms N    longest wait for a window to be mapped or its pixels final\n"
                "                    (default 10000)\n"
                "  --verbose         print every run\n"
                "$DISPLAY must name an X server without a window manager (run.sh uses Xvfb).\n",
        STARTUP_DEFAULT_FLOOR, STARTUP_DEFAULT_PROGRAM, STARTUP_DEFAULT_PICTURE,
        STARTUP_DEFAULT_DIALOG_PICTURE);
}

int ParseCount(std::string_view option, std::string_view text, int minimum)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum)
        throw std::runtime_error(std::string(option) + " needs a whole number of at least "
            + std::to_string(minimum) + ", not \"" + std::string(text) + "\"");
    return value;
}

int ParseButton(std::string_view option, std::string_view text)
{
    const int button = ParseCount(option, text, 1);
    if (button > kButtons)
        throw std::runtime_error(std::string(option) + " is 1 or 2, not " + std::string(text));
    return button;
}

// Returns nothing when the caller should print the usage and stop.
std::optional<TOptions> ParseOptions(int argc, char* argv[])
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h")
            return std::nullopt;
        if (option == "--verbose") {
            options.verbose = true;
            continue;
        }
        if (i + 1 >= argc)
            throw std::runtime_error("unknown option or missing value: " + std::string(option));
        const std::string_view value = argv[++i];
        if (option == "--floor")
            options.floorPath = value;
        else if (option == "--program")
            options.programPath = value;
        else if (option == "--picture")
            options.picturePath = value;
        else if (option == "--dialog-picture")
            options.dialogPicturePath = value;
        else if (option == "--quiet-ms")
            options.timings.quietMs = ParseCount(option, value, 1);
        else if (option == "--program-button")
            options.programButton = ParseButton(option, value);
        else if (option == "--rounds")
            options.rounds = ParseCount(option, value, 1);
        else if (option == "--warmup")
            options.warmupRounds = ParseCount(option, value, 0);
        else if (option == "--settle-ms")
            options.timings.settleMs = ParseCount(option, value, 0);
        else if (option == "--timeout-ms")
            options.timings.timeoutMs = ParseCount(option, value, 1);
        else
            throw std::runtime_error("unknown option: " + std::string(option));
    }
    return options;
}

std::vector<std::string> ChildEnvironment(const TOptions& options)
{
    // Both children get the same environment: ours, with the platform forced to xcb (the map is what is
    // measured) and the floor's picture, which the program ignores.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("VELMOR_FLOOR_", 0) != 0)
            environment.emplace_back(text);
    }
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    environment.emplace_back("VELMOR_FLOOR_PICTURE=" + options.picturePath);
    environment.emplace_back("VELMOR_FLOOR_DIALOG_PICTURE=" + options.dialogPicturePath);
    return environment;
}

void CheckReadable(const std::string& path, int mode, const char* what, const char* hint)
{
    if (access(path.c_str(), mode) != 0)
        throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno) + hint);
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    file >> oneMinute;
    return oneMinute.empty() ? "?" : oneMinute;
}

int Run(const TOptions& options)
{
    CheckReadable(options.floorPath, X_OK, "floor", "");
    CheckReadable(options.programPath, X_OK, "program",
        " (not built yet? --program can name any Qt program, the floor itself included)");
    CheckReadable(options.picturePath, R_OK, "picture", " (--picture can name any 600x600 JPEG)");
    CheckReadable(
        options.dialogPicturePath, R_OK, "dialog picture", " (--dialog-picture can name any 600x600 JPEG)");

    TDisplay display;
    if (display.HasWindowManager())
        std::fprintf(stderr,
            "startup_bench: a window manager is running; if it reparents, no window will "
            "be found (run under Xvfb, see run.sh)\n");
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        std::fprintf(stderr,
            "startup_bench: no session bus; libdbus will run dbus-launch for every Qt "
            "program started, which is not what a desktop does (run.sh uses dbus-run-session)\n");
    const std::vector<std::string> environment = ChildEnvironment(options);
    TChildLog log;
    TSubject floor {"floor", options.floorPath, 1, {}};
    TSubject program {"program", options.programPath, options.programButton, {}};

    std::printf("Start-up and openings: from spawn to the main window's MapNotify and final pixels, from a\n"
                "click to the calculator's final pixels, twice; VmRSS %d ms after the first and at the end\n"
                "  floor    %s\n"
                "           pictures %s, %s\n"
                "  program  %s (its button %d)\n"
                "%d rounds, the two alternating (each round swaps which goes first); "
                "%d warm-up round(s) of each before, not counted\n",
        options.timings.settleMs, floor.path.c_str(), options.picturePath.c_str(),
        options.dialogPicturePath.c_str(), program.path.c_str(), options.programButton, options.rounds,
        options.warmupRounds);
    std::fflush(stdout);
    const std::string startLoad = LoadAverage();

    for (int round = -options.warmupRounds; round < options.rounds; ++round) {
        // Swapping the order each round keeps either program from always following the other's exit.
        TSubject* order[2] = {&floor, &program};
        if (round % 2 != 0)
            std::swap(order[0], order[1]);
        for (TSubject* subject : order) {
            const TRun run = MeasureOnce(display, *subject, environment, options.timings, log);
            if (round >= 0)
                subject->runs.push_back(run);
            if (options.verbose)
                std::printf("%s %2d %-8s map %6.1f final %6.1f opening %6.1f %6.1f ms (CPU %5.1f ms) "
                            "%6.1f %6.1f MiB %ux%u\n",
                    round < 0 ? "warm-up" : "round  ",
                    round < 0 ? round + options.warmupRounds + 1 : round + 1, subject->label, run.mapMs,
                    run.finalMs, run.firstOpeningMs, run.secondOpeningMs, run.cpuMs, run.residentMiB,
                    run.residentAfterMiB, static_cast<unsigned>(run.width),
                    static_cast<unsigned>(run.height));
        }
    }
    std::printf("load average %s at the start, %s at the end, %u CPUs (other work on the machine widens "
                "the spread)\n",
        startLoad.c_str(), LoadAverage().c_str(), std::thread::hardware_concurrency());
    PrintReport(floor, program);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        const std::optional<TOptions> options = ParseOptions(argc, argv);
        if (!options) {
            PrintUsage();
            return 0;
        }
        return Run(*options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup_bench: %s\n", e.what());
        return 1;
    }
}
