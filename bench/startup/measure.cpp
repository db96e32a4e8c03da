#include "measure.h"

#include "child.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using TMilliseconds = std::chrono::duration<double, std::milli>;

// The calculator a click opens: a window of this size is the dialog, whatever else the program maps.
constexpr std::uint16_t kDialogWidth = 578;
constexpr std::uint16_t kDialogHeight = 438;
// The centres of the main window's two buttons, in its own coordinates; the floor has the first only.
constexpr std::array<std::pair<std::int16_t, std::int16_t>, kButtons> kButtonCentres {
    {{116, 260}, {104, 312}}};
// A blinking caret changes a strip this narrow and no taller than a line edit; a change that fits in it
// does not make the pixels any less final.
constexpr int kCaretMaxWidth = 3;
constexpr int kCaretMaxHeight = 32;
// How often the waits look at the child while nothing arrives from the X server.
constexpr auto kPollStep = std::chrono::milliseconds(5);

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
        const TTimings& timings)
        : display(display)
        , subject(subject)
        , child(child)
        , log(log)
        , timings(timings)
    {
    }

    std::runtime_error Failure(const std::string& what) const { return ChildFailure(subject, what, log); }

    // Waits for the child to map a top-level window other than `other`, of at least `minimum` size (the
    // dialog is told from the small windows Qt may map by its size), and returns it with the time its
    // MapNotify was read off the socket.
    std::pair<TWindow, TClock::time_point> WaitForMap(
        const char* what, xcb_window_t other, std::uint16_t minimumWidth, std::uint16_t minimumHeight)
    {
        const auto deadline = TClock::now() + std::chrono::milliseconds(timings.timeoutMs);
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
        const auto deadline = TClock::now() + std::chrono::milliseconds(timings.timeoutMs);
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

    // Grabs the window's rectangle until its pixels have stayed final for timings.quietMs and returns
    // the time of the first grab that showed them. A grab that differs from the latest final candidate
    // by no more than a caret leaves the candidate standing: the caret blinks for as long as it likes.
    TClock::time_point WaitForFinalPixels(const TWindow& window)
    {
        const auto deadline = TClock::now() + std::chrono::milliseconds(timings.timeoutMs);
        const auto quiet = std::chrono::milliseconds(timings.quietMs);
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
                    "kept changing its window's pixels for " + std::to_string(timings.timeoutMs) + " ms");
        }
    }

private:
    void WaitForEvents(TClock::time_point deadline, const std::string& awaited)
    {
        if (const auto ended = child.Ended())
            throw Failure(*ended + " while the benchmark waited until " + awaited);
        const auto now = TClock::now();
        if (now >= deadline)
            throw Failure("made the benchmark wait " + std::to_string(timings.timeoutMs)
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
    const TTimings& timings;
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
double MeasureOpening(TDisplay& display, TRunWatch& watch, const TWindow& main, const TTimings& timings)
{
    const auto clickedAt = TClock::now();
    display.Click();
    const TWindow dialog = watch.WaitForMap("calculator", main.id, kDialogWidth, kDialogHeight).first;
    const auto finalAt = watch.WaitForFinalPixels(dialog);
    display.AskToClose(dialog.id);
    watch.WaitForUnmap(dialog.id);
    // The main window repaints what the dialog covered, if anything, before the next click.
    std::this_thread::sleep_for(std::chrono::milliseconds(timings.settleMs));
    return MillisecondsBetween(clickedAt, finalAt);
}

} // namespace

// The clock starts just before the spawn, so the start-up figures cover exec, dynamic linking, Qt's
// start-up, the program's own set-up, the map request and the first paint; the map is the time its
// MapNotify is read off the socket. The opening figures start at the click, after the program has sat
// idle with its main window final for a while, as it does while a user reads it.
TRun MeasureOnce(TDisplay& display, const TSubject& subject, const std::vector<std::string>& environment,
    const TTimings& timings, TChildLog& log)
{
    // The pointer waits in a corner no window covers, so no hover effect joins the start-up.
    display.MovePointer(0, 0);
    display.Drain();
    log.Clear();
    TRun run;
    const auto start = TClock::now();
    TChild child(subject.path, environment, log);
    TRunWatch watch(display, subject, child, log, timings);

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
    std::this_thread::sleep_for(std::chrono::milliseconds(timings.settleMs));
    run.residentMiB = ReadResident(watch, child.Pid());

    const auto [centreX, centreY] = kButtonCentres.at(static_cast<std::size_t>(subject.button - 1));
    display.MovePointer(
        static_cast<std::int16_t>(main.x + centreX), static_cast<std::int16_t>(main.y + centreY));
    std::this_thread::sleep_for(std::chrono::milliseconds(timings.settleMs));
    run.firstOpeningMs = MeasureOpening(display, watch, main, timings);
    run.secondOpeningMs = MeasureOpening(display, watch, main, timings);
    run.residentAfterMiB = ReadResident(watch, child.Pid());

    if (!child.Stop())
        throw watch.Failure("would not end after SIGTERM and SIGKILL");
    return run;
}
