# Shared by the scripts that build libraries for another machine (tools/windows/, tools/cross/):
# where those builds are kept. They are built once per machine, outside the tree, and reused by
# every checkout:
#   ${VELMOR_CACHE:-~/.cache/velmor}/<library>-<version>-<machine>-<hash of how it was built>/
# A folder counts only once its ".complete" stamp exists, so a cut-off build is never reused.
velmor_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
velmor_cache=${VELMOR_CACHE:-$HOME/.cache/velmor}

# hash_of TEXT... -> 12 hex digits naming one way of building a library.
hash_of() {
    printf '%s\n' "$@" | sha256sum | cut -c1-12
}

# fetch_debian_source PACKAGE VERSION DESTINATION: unpacks Debian's source package (with Debian's
# patches applied) into DESTINATION. The deb-src entry lives in a private apt folder built from
# the machine's own archive entries, so /etc/apt and the system's package lists stay untouched.
fetch_debian_source() {
    local package=$1 version=$2 destination=$3
    local apt_dir=$velmor_cache/apt
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    local sources
    for sources in /etc/apt/sources.list.d/*.sources; do
        sed 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources.list.d/$(basename "$sources")"
    done
    local apt_options=(-o Dir::Etc::sourcelist="$apt_dir/sources.list"
                       -o Dir::Etc::sourceparts="$apt_dir/sources.list.d"
                       -o Dir::State::Lists="$apt_dir/lists"
                       -o Dir::Cache="$apt_dir/cache")
    apt-get "${apt_options[@]}" update -qq
    local download=$velmor_cache/download-$package
    rm -rf "$download" "$destination"
    mkdir -p "$download" "$(dirname "$destination")"
    (cd "$download" && apt-get "${apt_options[@]}" source -qq --only-source "$package=$version")
    mv "$download/$(cd "$download" && ls -d "$package"-*/ | head -1)" "$destination"
    rm -rf "$download"
}

# installed_version PACKAGE -> the version of an installed Debian package, for this machine's own
# architecture: with another one added (arm64 for its build), dpkg would print both versions.
installed_version() {
    dpkg-query -W -f='${Version}' "$1:$(dpkg --print-architecture)"
}

# build_once LIBRARY PREFIX STEP: unless PREFIX/.complete exists, calls the function STEP with a
# build folder to build LIBRARY and install it into PREFIX, its output going to PREFIX.log; then
# prints PREFIX. A failing command of STEP stops it and shows the end of the log. The build folder
# of a run that was cut off is kept, so the next run goes on where it stopped; a second run while
# one is going waits for it.
build_once() {
    local library=$1 prefix=$2 step=$3
    local build_dir=$velmor_cache/build/${prefix##*/} log=$prefix.log
    mkdir -p "$velmor_cache"
    exec {lock}>"$prefix.lock"
    flock "$lock"
    if [[ ! -e $prefix/.complete ]]; then
        echo "Building $library into $prefix (log: $log)" >&2
        (
            set -E
            trap 'echo "The $library build failed; the end of $log:" >&4; tail -n 40 "$log" >&4' ERR
            rm -rf "$prefix"
            mkdir -p "$build_dir"
            "$step" "$build_dir"
            touch "$prefix/.complete"
        ) 4>&2 >>"$log" 2>&1
        rm -rf "$build_dir"
    fi
    exec {lock}>&-
    echo "$prefix"
}
