#!/usr/bin/env bash
# Renders art/ into a temporary folder and compares the result with resources/ byte for byte, so
# that the committed pictures and icons can never drift from their drawings:
#   tools/check-art.sh [build folder]      (default: build; configured here if it is not yet)
# Exits 1 naming every file that differs, is missing, or has no drawing. Byte equality holds for
# one set of Debian 12 packages (librsvg, cairo, Qt, libjpeg-turbo); after an upgrade that changes
# a renderer, re-render with tools/render-art and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

tools/install-missing.sh librsvg2-bin
[[ -f $build/CMakeCache.txt ]] || cmake --preset developer >/dev/null
cmake --build "$build" --target render-art >/dev/null

rendered=$(mktemp -d)
trap 'rm -rf "$rendered"' EXIT
"$build/tools/render-art" art "$rendered" >/dev/null

status=0
for file in "$rendered"/*; do
    name=${file##*/}
    if [[ ! -e resources/$name ]]; then
        echo "resources/$name is missing: render art/ into resources/ and commit it" >&2
        status=1
    elif ! cmp -s "$file" "resources/$name"; then
        echo "resources/$name differs from its drawing in art/: render art/ into resources/ and commit it" >&2
        status=1
    fi
done
for file in resources/*; do
    [[ -e $rendered/${file##*/} ]] || { echo "$file has no drawing in art/" >&2; status=1; }
done
((status == 0)) && echo "resources/ matches art/"
exit $status
