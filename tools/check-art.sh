#!/usr/bin/env bash
# Renders art/ into a temporary folder and compares the result with resources/ byte for byte, so
# that the committed pictures and icons can never drift from their drawings, and checks that they
# are what the program reads them as: the window pictures baseline JFIF files of three 8-bit
# components (libjpeg decodes them, and the program's part-decoding needs baseline), the windows'
# icons opaque 8-bit RGB PNG files; and that each drawing's hidden guides show its window's controls
# where the window's definition puts them (tools/art-guides.py).
#   tools/check-art.sh [build folder]      (default: build; configured here if it is not yet)
# Exits 1 naming every file that differs, is missing, has no drawing, or is of another kind, and
# every drawing whose guides differ from its window's definition. Byte equality holds for one set
# of Debian 12 packages (librsvg, cairo, Qt, libjpeg-turbo); after an upgrade that changes a
# renderer, re-render with tools/render-art and commit the pictures.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

tools/install-missing.sh librsvg2-bin file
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
# kind FILE PATTERN DESCRIPTION: whether file(1) describes FILE as PATTERN says.
kind() {
    file -b "$1" | grep -Eq "$2" || { echo "$1 is not $3: $(file -b "$1")" >&2; status=1; }
}
for picture in resources/*.jpg; do
    kind "$picture" '^JPEG image data, JFIF standard .*, baseline, precision 8, [0-9]+x[0-9]+, components 3$' \
        "a baseline JFIF picture of three 8-bit components"
done
for icon in resources/icon.png resources/icon@2x.png; do
    kind "$icon" '^PNG image data, [0-9]+ x [0-9]+, 8-bit/color RGB, ' "an opaque 8-bit RGB PNG"
done
/usr/bin/python3 tools/art-guides.py --check || status=1
((status == 0)) && echo "resources/ matches art/, every file is of the kind the program reads, and the drawings' guides match the windows"
exit $status
