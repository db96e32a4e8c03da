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
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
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
// The calculator a click opens: a window of this size is the dialog, whatever else the program maps.
constexpr std::uint16_t kDialogWidth = 578;
constexpr std::uint16_t kDialogHeight = 438;
// The centres of the main window's two buttons, in its own coordinates; the floor has the first only.
constexpr std::array<std::pair<std::int16_t, std::int16_t>, 2> kButtonCentres {{{116, 260}, {104, 312}}};
// A blinking caret changes a strip this narrow and no taller than a line edit; a change that fits in it
// does not make the pixels any less final.
constexpr int kCaretMaxWidth = 3;
constexpr int kCaretMaxHeight = 32;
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
    std::string dialogPicturePath = STARTUP_DEFAULT_DIALOG_PICTURE;
    int rounds = 12;
    int warmupRounds = 1;
    int quietMs = 600;
    int settleMs = 300;
    int programButton = 1;
    int timeoutMs = 10000;
    bool verbose = false;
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

// A top-level window as the X server has it; with no window manager its position is on the root.
struct TWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

struct TSubject {
    const char* label;
    std::string path;
    int button; // which of the main window's buttons opens the measured calculator, from 1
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
    if (button > static_cast<int>(kButtonCentres.size()))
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
            options.quietMs = ParseCount(option, value, 1);
        else if (option == "--program-button")
            options.programButton = ParseButton(option, value);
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
        protocolsAtom = InternAtom("WM_PROTOCOLS");
        deleteWindowAtom = InternAtom("WM_DELETE_WINDOW");
        const TXcbReply<xcb_test_get_version_reply_t> xtest {
            xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr)};
        if (!xtest)
            throw std::runtime_error("the X server has no XTEST extension to click with");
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
        Sync();
        while (PollEvent()) { }
    }

    void WaitReadable(std::chrono::milliseconds timeout)
    {
        pollfd descriptor {xcb_get_file_descriptor(connection), POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(timeout.count())) < 0 && errno != EINTR)
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }

    // A window of `pid` is an InputOutput window of reasonable size carrying _NET_WM_PID == pid
    // (Qt sets it on every window it creates, before mapping it). The MapNotify itself already says the
    // window is a child of the root, hence viewable once mapped, and not override-redirect (tooltips,
    // popup menus). The size is not required to be exact, so a window a few pixels off is
    // still measured; the report prints it instead. A window gone by the time we ask fails the check,
    // which is right: it was not the one.
    std::optional<TWindow> WindowOf(xcb_window_t window, pid_t pid)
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
            return std::nullopt;
        if (attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            return std::nullopt;
        if (owner->format != 32 || xcb_get_property_value_length(owner.get()) != 4)
            return std::nullopt;
        std::uint32_t ownerPid = 0;
        std::memcpy(&ownerPid, xcb_get_property_value(owner.get()), sizeof ownerPid);
        if (ownerPid != static_cast<std::uint32_t>(pid))
            return std::nullopt;
        if (geometry->width < kMinimumSide || geometry->height < kMinimumSide)
            return std::nullopt;
        return TWindow {window, geometry->x, geometry->y, geometry->width, geometry->height};
    }

    // What the screen shows in the window's rectangle, read from the root: with no compositing that is
    // exactly what the user sees there.
    TXcbReply<xcb_get_image_reply_t> Grab(const TWindow& window)
    {
        return TXcbReply<xcb_get_image_reply_t> {xcb_get_image_reply(connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, window.x, window.y, window.width,
                window.height, ~0u),
            nullptr)};
    }

    void MovePointer(std::int16_t x, std::int16_t y)
    {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
        Sync();
    }

    // A left click where the pointer is; returns once the server has queued both halves for the
    // program, so the time taken after it is the program's.
    void Click()
    {
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
        Sync();
    }

    // What a window manager's close button sends; Qt closes the window as if the user had asked.
    void AskToClose(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocolsAtom;
        message.data.data32[0] = deleteWindowAtom;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(
            connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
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
    xcb_atom_t protocolsAtom = XCB_ATOM_NONE;
    xcb_atom_t deleteWindowAtom = XCB_ATOM_NONE;

    void Sync()
    {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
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

// Everything one run needs to watch its child: the display, the child and its log for failures, and
// the deadline for the step under way.
class TRunWatch {
public:
    TRunWatch(TDisplay& display, const TSubject& subject, TChild& child, const TChildLog& log,
        const TOptions& options)
        : display(display)
        , subject(subject)
        , child(child)
        , log(log)
        , options(options)
    {
    }

    std::runtime_error Failure(const std::string& what) const { return ChildFailure(subject, what, log); }

    // Waits for the child to map a top-level window other than `other`, of at least `minimum` size (the
    // dialog is told from the small windows Qt may map by its size), and returns it with the time its
    // MapNotify was read off the socket.
    std::pair<TWindow, TClock::time_point> WaitForMap(
        const char* what, xcb_window_t other, std::uint16_t minimumWidth, std::uint16_t minimumHeight)
    {
        const auto deadline = TClock::now() + std::chrono::milliseconds(options.timeoutMs);
        for (;;) {
            while (const auto event = display.PollEvent()) {
                const auto receivedAt = TClock::now();
                if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                    continue;
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
                if (map->event != display.Root() || map->override_redirect || map->window == other)
                    continue;
                const std::optional<TWindow> window = display.WindowOf(map->window, child.Pid());
                if (window && window->width >= minimumWidth && window->height >= minimumHeight)
                    return {*window, receivedAt};
            }
            WaitForEvents(deadline,
                std::string("it mapped its ") + what
                    + " as a child of the root window (if a window manager runs, its frames hide the "
                      "program's windows)");
        }
    }

    void WaitForUnmap(xcb_window_t window)
    {
        const auto deadline = TClock::now() + std::chrono::milliseconds(options.timeoutMs);
        for (;;) {
            while (const auto event = display.PollEvent()) {
                if ((event->response_type & 0x7f) != XCB_UNMAP_NOTIFY)
                    continue;
                if (reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window == window)
                    return;
            }
            WaitForEvents(deadline, "it closed its calculator, as asked");
        }
    }

    // Grabs the window's rectangle until its pixels have stayed final for options.quietMs and returns
    // the time of the first grab that showed them. A grab that differs from the latest final candidate
    // by no more than a caret leaves the candidate standing: the caret blinks for as long as it likes.
    TClock::time_point WaitForFinalPixels(const TWindow& window)
    {
        const auto deadline = TClock::now() + std::chrono::milliseconds(options.timeoutMs);
        const auto quiet = std::chrono::milliseconds(options.quietMs);
        std::vector<std::uint8_t> previous;
        std::vector<std::uint8_t> candidate;
        TClock::time_point candidateAt {};
        for (;;) {
            const auto grabbedAt = TClock::now();
            const auto grab = display.Grab(window);
            if (!grab)
                throw Failure("lost the window being watched");
            const std::uint8_t* data = xcb_get_image_data(grab.get());
            const std::size_t size = static_cast<std::size_t>(xcb_get_image_data_length(grab.get()));
            if (previous.size() != size || std::memcmp(previous.data(), data, size) != 0) {
                previous.assign(data, data + size);
                if (candidate.empty() || !DiffersByCaretAtMost(window, candidate, previous)) {
                    candidate = previous;
                    candidateAt = grabbedAt;
                }
            }
            const auto now = TClock::now();
            if (now - candidateAt >= quiet)
                return candidateAt;
            if (const auto ended = child.Ended())
                throw Failure(*ended + " while its window was being drawn");
            if (now >= deadline)
                throw Failure(
                    "kept changing its window's pixels for " + std::to_string(options.timeoutMs) + " ms");
        }
    }

private:
    void WaitForEvents(TClock::time_point deadline, const std::string& awaited)
    {
        if (const auto ended = child.Ended())
            throw Failure(*ended + " while the benchmark waited until " + awaited);
        const auto now = TClock::now();
        if (now >= deadline)
            throw Failure("made the benchmark wait " + std::to_string(options.timeoutMs)
                + " ms in vain until " + awaited);
        display.WaitReadable(
            std::min(kPollStep, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
    }

    // Pixels are 32 bits in Z format on a 24-bit screen; the unused top byte is not compared.
    static bool DiffersByCaretAtMost(
        const TWindow& window, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        const std::size_t stride = a.size() / window.height;
        int left = window.width, right = -1, top = window.height, bottom = -1;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const std::size_t at = y * stride + x * 4;
                if (std::memcmp(&a[at], &b[at], 3) == 0)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return right - left + 1 <= kCaretMaxWidth && bottom - top + 1 <= kCaretMaxHeight;
    }

    TDisplay& display;
    const TSubject& subject;
    TChild& child;
    const TChildLog& log;
    const TOptions& options;
};

double MillisecondsBetween(TClock::time_point from, TClock::time_point to)
{
    return TMilliseconds(to - from).count();
}

double ReadResident(const TRunWatch& watch, pid_t pid)
{
    const auto resident = ReadResidentMiB(pid);
    if (!resident)
        throw watch.Failure("has no VmRSS in /proc");
    return *resident;
}

// One opening of the calculator: the click, its window's final pixels, then a close as from a window
// manager's button. Returns the milliseconds from the click to the final pixels.
double MeasureOpening(TDisplay& display, TRunWatch& watch, const TWindow& main, const TOptions& options)
{
    const auto clickedAt = TClock::now();
    display.Click();
    const TWindow dialog = watch.WaitForMap("calculator", main.id, kDialogWidth, kDialogHeight).first;
    const auto finalAt = watch.WaitForFinalPixels(dialog);
    display.AskToClose(dialog.id);
    watch.WaitForUnmap(dialog.id);
    // The main window repaints what the dialog covered, if anything, before the next click.
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    return MillisecondsBetween(clickedAt, finalAt);
}

// The clock starts just before the spawn, so the start-up figures cover exec, dynamic linking, Qt's
// start-up, the program's own set-up, the map request and the first paint; the map is the time its
// MapNotify is read off the socket. The opening figures start at the click, after the program has sat
// idle with its main window final for a while, as it does while a user reads it.
TRun MeasureOnce(TDisplay& display, const TSubject& subject, const std::vector<std::string>& environment,
    const TOptions& options, TChildLog& log)
{
    // The pointer waits in a corner no window covers, so no hover effect joins the start-up.
    display.MovePointer(0, 0);
    display.Drain();
    log.Clear();
    TRun run;
    const auto start = TClock::now();
    TChild child(subject.path, environment, log);
    TRunWatch watch(display, subject, child, log, options);

    const auto [main, mappedAt]
        = watch.WaitForMap("main window", XCB_WINDOW_NONE, kMinimumSide, kMinimumSide);
    const auto cpu = ReadCpuMs(child.Pid());
    if (!cpu)
        throw watch.Failure("has no CPU clock to read");
    run.cpuMs = *cpu;
    run.mapMs = MillisecondsBetween(start, mappedAt);
    run.width = main.width;
    run.height = main.height;
    run.finalMs = MillisecondsBetween(start, watch.WaitForFinalPixels(main));

    // Let whatever start-up frees or allocates late settle before reading VmRSS.
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    run.residentMiB = ReadResident(watch, child.Pid());

    const auto [centreX, centreY] = kButtonCentres.at(static_cast<std::size_t>(subject.button - 1));
    display.MovePointer(
        static_cast<std::int16_t>(main.x + centreX), static_cast<std::int16_t>(main.y + centreY));
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
    run.firstOpeningMs = MeasureOpening(display, watch, main, options);
    run.secondOpeningMs = MeasureOpening(display, watch, main, options);
    run.residentAfterMiB = ReadResident(watch, child.Pid());

    if (!child.Stop())
        throw watch.Failure("would not end after SIGTERM and SIGKILL");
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

// Each round starts both programs back to back, so the ratio within a round cancels noise that drifts
// slowly (another build on the machine); its median is the steadier of the two time ratios.
double MedianRoundRatio(const TSubject& floor, const TSubject& program, double TRun::*field)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < floor.runs.size(); ++i)
        ratios.push_back(program.runs[i].*field / (floor.runs[i].*field));
    return Summarise(std::move(ratios)).median;
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string oneMinute;
    file >> oneMinute;
    return oneMinute.empty() ? "?" : oneMinute;
}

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
    for (const auto& [name, field] : {std::pair {"resident at the main window, MiB", &TRun::residentMiB},
             std::pair {"resident after the two openings, MiB", &TRun::residentAfterMiB}}) {
        const TSummary ours = SummariseField(program.runs, field);
        const TSummary bare = SummariseField(floor.runs, field);
        std::printf("%-41s %7.1f (%5.1f-%6.1f)  %7.1f (%5.1f-%6.1f)  %+.1f MiB\n", name, ours.median,
            ours.min, ours.max, bare.median, bare.min, bare.max, ours.median - bare.median);
    }
    std::printf("main window: program %s, floor %s\n", WindowSize(program.runs).c_str(),
        WindowSize(floor.runs).c_str());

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
        options.settleMs, floor.path.c_str(), options.picturePath.c_str(), options.dialogPicturePath.c_str(),
        program.path.c_str(), options.programButton, options.rounds, options.warmupRounds);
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
