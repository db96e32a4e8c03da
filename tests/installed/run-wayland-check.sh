#!/usr/bin/env bash
# The program on a Wayland desktop without Xwayland: natively, through Qt's Wayland plugin (the
# package recommends qt6-wayland), costing the worked example typed on the keyboard.
#   tests/installed/run-wayland-check.sh [program]   (default: velmor from PATH, the installed one)
# sway refuses to run as root; as root, the check runs it as a throw-away system user, removed after.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
program=$(command -v "${1:-velmor}") || { echo "no program ${1:-velmor}" >&2; exit 2; }

install_missing sway grim wtype qt6-wayland fonts-liberation dbus dbus-daemon \
    at-spi2-core python3 python3-gi gir1.2-atspi-2.0

work=$(mktemp -d)
chmod 755 "$work"
user=
cleanup() {
    [[ -z $user ]] || userdel "$user" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    user=velmor-wayland-$$
    useradd --system --no-create-home --home-dir "$work" --shell /usr/sbin/nologin "$user"
    as_user=(runuser -u "$user" --)
fi
# The program's copy and the check's scripts where the user can read them, a private runtime dir.
cp "$program" "$work/velmor"
# The checks read the examples table and the windows' definitions from the tree's layout.
root=$here/../..
mkdir -p "$work/tests/installed" "$work/examples" "$work/tools/web" "$work/ui"
cp "$here/wayland_check.py" "$here/atspi_check.py" "$work/tests/installed/"
cp "$root/examples/examples.py" "$root/examples/cartridges.json" "$work/examples/"
cp "$root/tools/web/ui_definition.py" "$root/tools/web/conventions.py" "$work/tools/web/"
cp "$root"/ui/*.ui "$root/ui/conventions.json" "$work/ui/"
mkdir -m 700 "$work/run" "$work/out"
[[ -z $user ]] || chown "$user" "$work/run" "$work/out"
cat >"$work/sway.config" <<'EOF'
xwayland disable
output HEADLESS-1 resolution 1280x800
EOF

# A clean environment: no DISPLAY, no QT_QPA_PLATFORM; Qt picks its platform by itself.
status=0
timeout --kill-after=10 120 "${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/run" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 VELMOR_CHOOSER_TITLE="$(chooser_title)" \
    dbus-run-session -- /usr/bin/python3 "$work/tests/installed/wayland_check.py" "$work/velmor" "$work/sway.config" \
    "$work/out/wayland.png" || status=$?
if [[ -n ${WAYLAND_CHECK_KEEP:-} && -f $work/out/wayland.png ]]; then
    cp "$work/out/wayland.png" "$WAYLAND_CHECK_KEEP"
    [[ ! -f $work/out/wayland-shelf.png ]] || cp "$work/out/wayland-shelf.png" "${WAYLAND_CHECK_KEEP%.png}-shelf.png"
fi
exit $status
