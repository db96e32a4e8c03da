// The X server as the start-up benchmark sees it: top-level windows being mapped, whoever owns them,
// the pixels a window's rectangle shows, and clicks and closes sent as if by the user.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// A top-level window as the X server has it; with no window manager its position is on the root.
struct TWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

// Qt creates small helper windows (3x3, 1x1) without mapping them; should some toolkit ever map one, it must
// not pass for the main window. Nothing a person could use is smaller than this.
constexpr std::uint16_t kMinimumSide = 50;

struct TFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TXcbReply = std::unique_ptr<T, TFreeDeleter>;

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
