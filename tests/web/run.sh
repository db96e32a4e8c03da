#!/usr/bin/env bash
# The web page in real browsers, as CI runs it:
#   tests/web/run.sh [SITE]      (default: build-web/site, made by ./build.sh web)
# 0. the scripts and styles against the browsers of .browserslistrc (compat.sh);
# 1. the checks in Chromium, Firefox ESR and WebKitGTK at a desktop's and a phone's size, in ru and
#    en (check_page.py), the three engines side by side, then their table;
# 2. what Orca says with Firefox ESR (run-orca-check.sh);
# 3. Lighthouse's figures and the sizes of what a visit fetches (budget.py): printed, never failed.
# Installs what it needs (Debian packages, and the pinned npm tools with npm ci), starts its own
# X servers and web servers. Ends with "N passed, N failed"; exits 1 when a check failed.
# Screenshots of the windows go to $VELMOR_WEB_SHOTS (default: a temporary folder, named at the end).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=$(realpath "${1:-$root/build-web/site}")
[[ -f $site/index.html ]] || { echo "$0: no $site/index.html: build the site first (./build.sh web)" >&2; exit 2; }

"$root/tools/install-missing.sh" chromium chromium-driver firefox-esr webkit2gtk-driver python3 python3-selenium \
    python3-pil xvfb xauth openbox locales nodejs
command -v npm >/dev/null || "$root/tools/install-missing.sh" npm

# WebKitGTK takes its language from the locale.
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
for locale in ru_RU en_US; do
    if ! locale -a | grep -qix "$locale.utf8"; then
        "${sudo[@]}" sed -i "s/^# *\($locale.UTF-8 UTF-8\)/\1/" /etc/locale.gen
        "${sudo[@]}" locale-gen --keep-existing >/dev/null
    fi
done

# The npm tools are installed by one pinned npm on every machine: Debian 12's own (9.2) cannot read
# the lockfile's overrides ("Invalid comparator: latest"), and another one may lay the tree out
# otherwise. 10.9 is the newest npm that runs on Debian 12's node 18. It is fetched once per
# machine, by the machine's npm, and checked against the registry's digest pinned here.
npm_version=10.9.2
npm_integrity=sha512-iriPEPIkoMYUy3F6f3wwSZAU93E0Eg6cHwIR6jzzOXWSy+SD/rOODEs74cVONHKSx2obXtuUoyidVEhISrisgQ==
npm_home=${VELMOR_CACHE:-$HOME/.cache/velmor}/npm-$npm_version
if ! [[ -f $npm_home/.complete ]]; then
    rm -rf "$npm_home"
    mkdir -p "$npm_home"
    tarball=$(cd "$npm_home" && npm pack "npm@$npm_version" --loglevel=error)
    digest=$(/usr/bin/python3 -c 'import base64, hashlib, sys
print("sha512-" + base64.b64encode(hashlib.sha512(open(sys.argv[1], "rb").read()).digest()).decode())' \
        "$npm_home/$tarball")
    [[ $digest == "$npm_integrity" ]] || { echo "$0: npm $npm_version's tarball is not the pinned one" >&2; exit 1; }
    tar -xzf "$npm_home/$tarball" -C "$npm_home" --strip-components=1
    rm "$npm_home/$tarball"
    touch "$npm_home/.complete"
fi

# The npm tools, exactly as package-lock.json pins them; again only when the lockfile changed.
stamp=$here/node_modules/.velmor-lock
if ! [[ -f $stamp ]] || ! cmp -s "$stamp" "$here/package-lock.json"; then
    (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 node "$npm_home/bin/npm-cli.js" ci --no-audit --no-fund --loglevel=error)
    cp "$here/package-lock.json" "$stamp"
fi

step() { printf '\n=== %s (%d min %02d s into the run)\n' "$*" $((SECONDS / 60)) $((SECONDS % 60)); }

work=$(mktemp -d -t velmor-web.XXXXXX)
shots=${VELMOR_WEB_SHOTS:-$work/shots}
status=0

step "The scripts and styles against the supported browsers (.browserslistrc)"
compat_failed=0
"$here/compat.sh" "$site" || { compat_failed=1; status=1; }

step "The page in Chromium, Firefox ESR and WebKitGTK"
/usr/bin/python3 "$here/check_page.py" "$site" --jobs 3 --shots "$shots" --counts "$work/checks" || status=1

step "What Orca says, with Firefox ESR"
"$here/run-orca-check.sh" "$site" "$work/orca" || status=1

step "Lighthouse and sizes (figures, not checks)"
/usr/bin/python3 "$here/budget.py" "$site" || echo "(the figures could not be taken)"

step "Done"
echo "Screenshots: $shots"
read -r checks_passed checks_failed <"$work/checks" || { checks_passed=0; checks_failed=1; }
read -r orca_passed orca_failed <"$work/orca/counts" || { orca_passed=0; orca_failed=1; }
failed=$((checks_failed + orca_failed + compat_failed))
((failed == 0)) || status=1
echo "$((checks_passed + orca_passed)) passed, $failed failed"
exit $status
