// Start-up benchmark: how long velmor takes from being started until its main window is mapped on the X
// server, and how much memory it holds once shown, next to the floor (startup_floor, a bare Qt window of
// the same shape). The two are started alternately so that both meet the same background noise, and the
// result is given as program/floor figures rather than absolute ones, which depend on the machine.
//
// Usage: startup_bench [--rounds N] [--warmup N] [--settle-ms N] [--timeout-ms N] [--verbose]
//                      [--floor PATH] [--program PATH] [--picture JPEG]
// $DISPLAY must be an X server without a window manager, such as the Xvfb that run.sh starts: a
// reparenting window manager would map its own frame instead of the program's window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;
using TMilliseconds = std::chrono::duration<double, std::milli>;

// The main window's client area, which is the X window's size when no window manager adds a frame.
constexpr std::uint16_t kExpectedWidth = 400;
constexpr std::uint16_t kExpectedHeight = 369;
// Qt creates small helper windows (3x3, 1x1) without mapping them; should some toolkit ever map one, it must
// not pass for the main window. Nothing a person could use is smaller than this.
constexpr std::uint16_t kMinimumSide = 50;
// How long a child gets to end after SIGTERM, and after SIGKILL, before the benchmark gives up on it.
constexpr auto kTermGrace = std::chrono::milliseconds(2000);
constexpr auto kKillGrace = std::chrono::milliseconds(2000);
// How often the waits look at the child while nothing arrives from the X server.
constexpr auto kPollStep = std::chrono::milliseconds(5);

struct TOptions {
    std::string floorPath = STARTUP_DEFAULT_FLOOR;
    std::string programPath = STARTUP_DEFAULT_PROGRAM;
    std::string picturePath = STARTUP_DEFAULT_PICTURE;
    int rounds = 20;
    int warmupRounds = 1;
    int settleMs = 300;
    int timeoutMs = 10000;
    bool verbose = false;
};

struct TRun {
    double mapMs = 0;
    double cpuMs = 0;
    double residentMiB = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

struct TSubject {
    const char* label;
    std::string path;
    std::vector<TRun> runs;
};

struct TSummary {
    double median;
    double min;
    double max;
};

struct TFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TXcbReply = std::unique_ptr<T, TFreeDeleter>;

void PrintUsage()
{
    std::printf("Usage: startup_bench [options]\n"
                "  --floor PATH      the floor program (default %s)\n"
                "  --program PATH    the program measured against it (default %s)\n"
                "  --picture JPEG    the floor's picture (default %s)\n"
                "  --rounds N        counted rounds, each starting both programs once (default 20)\n"
                "  --warmup N        uncounted rounds first, to warm the file and font caches (default 1)\n"
                "  --settle-ms N     wait after the map before reading VmRSS (default 300)\n"
                "  --timeout-ms N    longest wait for a window to be mapped (default 10000)\n"
                "  --verbose         print every run\n"
                "$DISPLAY must name an X server without a window manager (run.sh uses Xvfb).\n",
        STARTUP_DEFAULT_FLOOR, STARTUP_DEFAULT_PROGRAM, STARTUP_DEFAULT_PICTURE);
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
        else if (option == "--rounds")
            options.rounds = ParseCount(option, value, 1);
        else if (option == "--warmup")
            options.warmupRounds = ParseCount(option, value, 0);
        else if (option == "--settle-ms")
            options.settleMs = ParseCount(option, value, 0);
        else if (option == "--timeout-ms")
            options.timeoutMs = ParseCount(option, value, 1);
        else
            throw std::runtime_error("unknown option: " + std::string(option));
    }
    return options;
}

// Our own connection, listening on the root window: with no window manager every top-level window is a
// child of the root, so SubstructureNotify there reports each one being mapped, whoever owns it.
class TDisplay {
public:
    TDisplay()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to the X server named by $DISPLAY");
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        root = screens.data->root;

        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (TXcbReply<xcb_generic_error_t> error {xcb_request_check(connection,
                xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask))})
            throw std::runtime_error(
                "cannot listen on the root window (X error " + std::to_string(error->error_code) + ")");
        pidAtom = InternAtom("_NET_WM_PID");
        windowManagerAtom = InternAtom("_NET_SUPPORTING_WM_CHECK");
    }
    ~TDisplay() { xcb_disconnect(connection); }
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    xcb_window_t Root() const { return root; }

    bool HasWindowManager()
    {
        const TXcbReply<xcb_get_property_reply_t> reply {xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, root, windowManagerAtom, XCB_ATOM_WINDOW, 0, 1), nullptr)};
        return reply && xcb_get_property_value_length(reply.get()) > 0;
    }

    TXcbReply<xcb_generic_event_t> PollEvent()
    {
        TXcbReply<xcb_generic_event_t> event {xcb_poll_for_event(connection)};
        if (!event && xcb_connection_has_error(connection))
            throw std::runtime_error("lost the connection to the X server");
        return event;
    }

    // Drops what earlier runs left queued (their windows being destroyed) so it cannot be mistaken for
    // this run's events. The round trip makes the server catch up first, so nothing stale is still on its
    // way.
    void Drain()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (PollEvent()) { }
    }

    void WaitReadable(std::chrono::milliseconds timeout)
    {
        pollfd descriptor {xcb_get_file_descriptor(connection), POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(timeout.count())) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }

    // The main window of `pid` is an InputOutput window of reasonable size carrying _NET_WM_PID == pid
    // (Qt sets it on every window it creates, before mapping it). The MapNotify itself already says the
    // window is a child of the root, hence viewable once mapped, and not override-redirect (tooltips,
    // popup menus). The size is not required to be exact, so a window a few pixels off is
    // still measured; the report prints it instead. A window gone by the time we ask fails the check,
    // which is right: it was not the main window.
    bool IsMainWindowOf(xcb_window_t window, pid_t pid, TRun& run)
    {
        const auto attributesCookie = xcb_get_window_attributes(connection, window);
        const auto geometryCookie = xcb_get_geometry(connection, window);
        const auto pidCookie = xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
        const TXcbReply<xcb_get_window_attributes_reply_t> attributes {
            xcb_get_window_attributes_reply(connection, attributesCookie, nullptr)};
        const TXcbReply<xcb_get_geometry_reply_t> geometry {
            xcb_get_geometry_reply(connection, geometryCookie, nullptr)};
        const TXcbReply<xcb_get_property_reply_t> owner {
            xcb_get_property_reply(connection, pidCookie, nullptr)};
        if (!attributes || !geometry || !owner)
            return false;
        if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            return false;
        if (owner->format != 32 || xcb_get_property_value_length(owner.get()) != 4)
            return false;
        std::uint32_t ownerPid = 0;
        std::memcpy(&ownerPid, xcb_get_property_value(owner.get()), sizeof ownerPid);
        if (ownerPid != static_cast<std::uint32_t>(pid))
            return false;
        if (geometry->width < kMinimumSide || geometry->height < kMinimumSide)
            return false;
        run.width = geometry->width;
        run.height = geometry->height;
        return true;
    }

private:
    xcb_atom_t InternAtom(const char* name)
    {
        const TXcbReply<xcb_intern_atom_reply_t> reply {xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr)};
        if (!reply)
            throw std::runtime_error(std::string("cannot intern the X atom ") + name);
        return reply->atom;
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    xcb_atom_t windowManagerAtom = XCB_ATOM_NONE;
};

// Collects a child's stdout and stderr, shown only when the child fails: Qt's routine warnings would
// otherwise bury the table.
class TChildLog {
public:
    TChildLog()
        : file(std::tmpfile())
    {
        if (!file)
            throw std::runtime_error(std::string("tmpfile: ") + std::strerror(errno));
    }
    ~TChildLog() { std::fclose(file); }
    TChildLog(const TChildLog&) = delete;
    TChildLog& operator=(const TChildLog&) = delete;

    int Descriptor() const { return fileno(file); }

    void Clear()
    {
        if (ftruncate(Descriptor(), 0) != 0 || lseek(Descriptor(), 0, SEEK_SET) != 0)
            throw std::runtime_error(std::string("cannot clear the child log: ") + std::strerror(errno));
    }

    std::string Text() const
    {
        std::string text(4096, '\0');
        const ssize_t length = pread(Descriptor(), text.data(), text.size(), 0);
        text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return text;
    }

private:
    std::FILE* file;
};

// One started program. The destructor ends it, so no exit path of the benchmark leaves a child behind.
class TChild {
public:
    TChild(const std::string& path, const std::vector<std::string>& environment, const TChildLog& log)
    {
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, log.Descriptor(), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, log.Descriptor(), STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, log.Descriptor());
        const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::runtime_error("cannot start " + path + ": " + std::strerror(error));
    }
    ~TChild()
    {
        if (running && !Stop())
            std::fprintf(stderr, "startup_bench: process %d would not end\n", static_cast<int>(pid));
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    pid_t Pid() const { return pid; }

    // Reaps the child if it has ended; the text says how.
    std::optional<std::string> Ended()
    {
        int status = 0;
        if (!running || waitpid(pid, &status, WNOHANG) != pid)
            return std::nullopt;
        running = false;
        if (WIFEXITED(status))
            return "exited with status " + std::to_string(WEXITSTATUS(status));
        return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
    }

    // SIGTERM first (Qt installs no handler, so it ends at once), SIGKILL if that is ignored.
    bool Stop()
    {
        for (const auto& [signalNumber, grace] :
            {std::pair {SIGTERM, kTermGrace}, std::pair {SIGKILL, kKillGrace}}) {
            if (!running)
                return true;
            kill(pid, signalNumber);
            for (const auto deadline = TClock::now() + grace; running && TClock::now() < deadline;) {
                if (!Ended())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return !running;
    }

private:
    pid_t pid = -1;
    bool running = true;
};

// The CPU time all of the child's threads have used so far, dead ones included. Unlike the map time it
// hardly grows when other work shares the machine, so it still compares the two programs on a busy one.
std::optional<double> ReadCpuMs(pid_t pid)
{
    clockid_t clock {};
    timespec used {};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

std::optional<double> ReadResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // /proc counts in kB (KiB)
    }
    return std::nullopt;
}

std::runtime_error ChildFailure(const TSubject& subject, const std::string& what, const TChildLog& log)
{
    std::string message = subject.label + std::string(" (") + subject.path + ") " + what;
    const std::string output = log.Text();
    if (!output.empty())
        message += "\n--- its output ---\n" + output;
    return std::runtime_error(message);
}

// The clock starts just before the spawn and stops when the MapNotify is read off the socket, so the
// figure covers exec, dynamic linking, Qt's start-up, the program's own set-up and the map request.
TRun MeasureOnce(TDisplay& display, const TSubject& subject, const std::vector<std::string>& environment,
    const TOptions& options, TChildLog& log)
{
    display.Drain();
    log.Clear();
    TRun run;
    const auto start = TClock::now();
    TChild child(subject.path, environment, log);
    const auto deadline = start + std::chrono::milliseconds(options.timeoutMs);
    std::optional<TClock::time_point> mappedAt;
    while (!mappedAt) {
        while (const auto event = display.PollEvent()) {
            const auto receivedAt = TClock::now();
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event != display.Root() || map->override_redirect)
                continue;
            if (display.IsMainWindowOf(map->window, child.Pid(), run)) {
                mappedAt = receivedAt;
                const auto cpu = ReadCpuMs(child.Pid());
                if (!cpu)
                    throw ChildFailure(subject, "has no CPU clock to read", log);
                run.cpuMs = *cpu;
                break;
            }
        }
        if (mappedAt)
            break;
        if (const auto ended = child.Ended())
            throw ChildFailure(subject, *ended + " before mapping its window", log);
        const auto now = TClock::now();
        if (now >= deadline)
            throw ChildFailure(subject,
                "mapped no window of its own as a child of the root window within "
                    + std::to_string(options.timeoutMs)
                    + " ms (if a window manager runs, its frames hide the program's window)",
                log);
        display.WaitReadable(
            std::min(kPollStep, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    }
    run.mapMs = TMilliseconds(*mappedAt - start).count();

    // Let the first paint and whatever start-up frees or allocates late settle before reading VmRSS.
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    if (const auto ended = child.Ended())
        throw ChildFailure(subject, *ended + " soon after mapping its window", log);
    const auto resident = ReadResidentMiB(child.Pid());
    if (!resident)
        throw ChildFailure(subject, "has no VmRSS in /proc", log);
    run.residentMiB = *resident;

    if (!child.Stop())
        throw ChildFailure(subject, "would not end after SIGTERM and SIGKILL", log);
    return run;
}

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

std::vector<std::string> ChildEnvironment(const TOptions& options)
{
    // Both children get the same environment: ours, with the platform forced to xcb (the map is what is
    // measured) and the floor's picture, which the program ignores.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        if (text.rfind("QT_QPA_PLATFORM=", 0) != 0 && text.rfind("VELMOR_FLOOR_PICTURE=", 0) != 0)
            environment.emplace_back(text);
    }
    environment.emplace_back("QT_QPA_PLATFORM=xcb");
    environment.emplace_back("VELMOR_FLOOR_PICTURE=" + options.picturePath);
    return environment;
}

void CheckReadable(const std::string& path, int mode, const char* what, const char* hint)
{
    if (access(path.c_str(), mode) != 0)
        throw std::runtime_error(std::string(what) + " " + path + ": " + std::strerror(errno) + hint);
}

// Each round starts both programs back to back, so the ratio within a round cancels noise that drifts
// slowly (another build on the machine); its median is the steadier of the two time ratios.
double MedianRoundRatio(const TSubject& floor, const TSubject& program)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < floor.runs.size(); ++i)
        ratios.push_back(program.runs[i].mapMs / floor.runs[i].mapMs);
    return Summarise(std::move(ratios)).median;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    file >> oneMinute;
    return oneMinute.empty() ? "?" : oneMinute;
}

void PrintReport(const TSubject& floor, const TSubject& program)
{
    std::printf("\n%-7s %-23s  %-23s  %-23s  %s\n", "", "map time, ms", "CPU time to map, ms",
        "resident, MiB", "window");
    std::printf("%-7s %7s %7s %7s  %7s %7s %7s  %7s %7s %7s\n", "", "median", "min", "max", "median", "min",
        "max", "median", "min", "max");
    for (const TSubject* subject : {&floor, &program}) {
        const TSummary map = SummariseField(subject->runs, &TRun::mapMs);
        const TSummary cpu = SummariseField(subject->runs, &TRun::cpuMs);
        const TSummary resident = SummariseField(subject->runs, &TRun::residentMiB);
        std::printf("%-7s %7.1f %7.1f %7.1f  %7.1f %7.1f %7.1f  %7.1f %7.1f %7.1f  %s\n", subject->label,
            map.median, map.min, map.max, cpu.median, cpu.min, cpu.max, resident.median, resident.min,
            resident.max, WindowSize(subject->runs).c_str());
    }
    const TSummary floorMap = SummariseField(floor.runs, &TRun::mapMs);
    const TSummary programMap = SummariseField(program.runs, &TRun::mapMs);
    const TSummary floorCpu = SummariseField(floor.runs, &TRun::cpuMs);
    const TSummary programCpu = SummariseField(program.runs, &TRun::cpuMs);
    const TSummary floorResident = SummariseField(floor.runs, &TRun::residentMiB);
    const TSummary programResident = SummariseField(program.runs, &TRun::residentMiB);
    std::printf("\nprogram/floor: map time x%.2f (medians), x%.2f (median of per-round ratios)\n"
                "               CPU time to map x%.2f (medians)\n"
                "               resident %+.1f MiB (medians), x%.2f\n",
        programMap.median / floorMap.median, MedianRoundRatio(floor, program),
        programCpu.median / floorCpu.median, programResident.median - floorResident.median,
        programResident.median / floorResident.median);

    const TRun& floorWindow = floor.runs.front();
    const TRun& programWindow = program.runs.front();
    if (programWindow.width != floorWindow.width || programWindow.height != floorWindow.height
        || floorWindow.width != kExpectedWidth || floorWindow.height != kExpectedHeight)
        std::printf("note: the windows differ from each other or from the expected %ux%u client area\n",
            static_cast<unsigned>(kExpectedWidth), static_cast<unsigned>(kExpectedHeight));
}

int Run(const TOptions& options)
{
    CheckReadable(options.floorPath, X_OK, "floor", "");
    CheckReadable(options.programPath, X_OK, "program",
        " (not built yet? --program can name any Qt program, the floor itself included)");
    CheckReadable(options.picturePath, R_OK, "picture", " (--picture can name any 600x600 JPEG)");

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
    TSubject floor {"floor", options.floorPath, {}};
    TSubject program {"program", options.programPath, {}};

    std::printf("Start-up: time from spawn to the MapNotify of the main window, VmRSS %d ms later\n"
                "  floor    %s\n"
                "           picture %s\n"
                "  program  %s\n"
                "%d rounds, the two alternating (each round swaps which goes first); "
                "%d warm-up round(s) of each before, not counted\n",
        options.settleMs, floor.path.c_str(), options.picturePath.c_str(), program.path.c_str(),
        options.rounds, options.warmupRounds);
    std::fflush(stdout);
    const std::string startLoad = LoadAverage();

    for (int round = -options.warmupRounds; round < options.rounds; ++round) {
        // Swapping the order each round keeps either program from always following the other's exit.
        TSubject* order[2] = {&floor, &program};
        if (round % 2 != 0)
            std::swap(order[0], order[1]);
        for (TSubject* subject : order) {
            const TRun run = MeasureOnce(display, *subject, environment, options, log);
            if (round >= 0)
                subject->runs.push_back(run);
            if (options.verbose)
                std::printf("%s %2d %-8s %7.1f ms (CPU %5.1f ms) %6.1f MiB %ux%u\n",
                    round < 0 ? "warm-up" : "round  ",
                    round < 0 ? round + options.warmupRounds + 1 : round + 1, subject->label, run.mapMs,
                    run.cpuMs, run.residentMiB, static_cast<unsigned>(run.width),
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
