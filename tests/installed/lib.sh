# Shared by the checks under tests/installed/ and the screenshot scripts: the tree, the chooser's
# title, and the private X server, D-Bus session and Wine prefix they run the program in.
#   source "$(dirname "$0")/lib.sh"     (or the path from another folder)
velmor_source=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# install_missing PACKAGE...: installs what is missing, with sudo when not root.
install_missing() { "$velmor_source/tools/install-missing.sh" "$@"; }

# The chooser's title as its window's definition gives it (the build holds it to the version).
chooser_title() {
    install_missing python3
    /usr/bin/python3 -c 'import sys; sys.path.append(sys.argv[1]); from ui_definition import read_windows
print(read_windows()[0].title)' "$velmor_source/tools/web"
}

# The screen of every private X server here.
x_screen="-screen 0 1280x800x24"

# in_private_x "$0" "$@": runs the calling script again on a private X server of its own, unless
# it runs on one already; the first run ends there.
in_private_x() {
    [[ -z ${VELMOR_PRIVATE_X:-} ]] || return 0
    VELMOR_PRIVATE_X=1 exec xvfb-run -a -s "$x_screen" "$@"
}

# Orca refuses to start beside another Orca of the same user, and CI runs the program's and the
# page's Orca checks side by side: each runs its Orca under this lock (flock -o LOCK COMMAND...),
# which the daemons it starts do not inherit.
orca_lock=${TMPDIR:-/tmp}/velmor-orca-$(id -u).lock

# with_x_and_dbus COMMAND...: runs the command on a private X server and D-Bus session bus, as a
# desktop session has them; the accessibility bus starts on demand there.
with_x_and_dbus() { xvfb-run -a -s "$x_screen" dbus-run-session -- "$@"; }

# Wine: wine64 and wineserver, without Mono's or Gecko's installer dialogs (nothing here needs
# .NET or HTML) and without debug chatter.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# new_wine_prefix: a throw-away Wine prefix, made ready, in WINEPREFIX; removed, with Wine's
# processes in it, when the script exits.
new_wine_prefix() {
    WINEPREFIX=$(mktemp -d /tmp/velmor-wine.XXXXXX)
    export WINEPREFIX
    trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
    "$wine" wineboot -i >/dev/null 2>&1
    "$wineserver" -w
}
