#!/usr/bin/env bash
# Cross-builds the costing library and its tests for other Debian architectures and runs them
# under qemu-user, and for WebAssembly (wasm32, the web page's, with Debian's emscripten) under
# Node; then prints one line per architecture: Amount's format, the tests passed (and any
# skipped, with the reason), and whether the worked examples cost what the examples table says.
#   tools/cross/test-costing.sh [ARCH...]    default: every architecture below
# Each architecture is a preset "costing-ARCH" (CMakePresets.json), built in build-cross/.
# GoogleTest is built for each once per machine (tools/cross/build-gtest.sh). Under emulation the
# check against the C library reads VELMOR_PROPERTY_TEXTS texts in place of a million: by default
# 200000 under qemu-user, and 20000 under Node, where musl's reading of the longest texts is
# slow (20000 take about 35 s of one core there).
set -euo pipefail
cd "$(dirname "$0")/../.."

all=(arm64 armhf armel ppc64el s390x mips64el mipsel riscv64 i386 wasm32)
arches=("$@")
((${#arches[@]})) || arches=("${all[@]}")

# preset_value ARCH VARIABLE -> the preset's cache variable
preset_value() {
    python3 -c 'import json, sys
presets = {p["name"]: p for p in json.load(open("CMakePresets.json"))["configurePresets"]}
print(presets["costing-" + sys.argv[1]]["cacheVariables"][sys.argv[2]])' "$1" "$2"
}

tools/install-missing.sh python3 cmake ninja-build qemu-user googletest
summary=()
failed=0
for arch in "${arches[@]}"; do
    if [[ $arch == wasm32 ]]; then
        triplet=wasm32-unknown-emscripten
        compiler_package=emscripten
        texts=${VELMOR_PROPERTY_TEXTS:-20000}
    else
        compiler=$(preset_value "$arch" CMAKE_CXX_COMPILER)
        triplet=${compiler%-g++}
        compiler_package=g++-$triplet
        texts=${VELMOR_PROPERTY_TEXTS:-200000}
    fi
    printf '\n=== %s (%s)\n' "$arch" "$triplet"
    tools/install-missing.sh "$compiler_package"
    gtest=$(tools/cross/build-gtest.sh "$triplet")
    cmake --preset "costing-$arch" --no-warn-unused-cli -DCMAKE_PREFIX_PATH="$gtest" \
        -DVELMOR_WERROR="${VELMOR_WERROR:-OFF}" >/dev/null
    cmake --build --preset "costing-$arch" -j"$(nproc)"
    log=build-cross/costing-$arch/tests.log
    if VELMOR_PROPERTY_TEXTS=$texts ctest --preset "costing-$arch" -j"$(nproc)" >"$log" 2>&1; then
        outcome=passed
    else
        outcome=FAILED
        failed=1
        grep -E '\[  FAILED  \]|Failure|error' "$log" | head -n 20 || true
    fi
    format=$(sed -n 's/^.*Amount: \(.*\), a significand of \([0-9]*\) bits$/\1, \2 bits/p' "$log" | head -n 1)
    passed=$(sed -n 's/^.*\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' "$log" | awk '{ n += $1 } END { print n + 0 }')
    # GoogleTest prints a skipped test's reason on the line after "Skipped".
    skipped=$(grep -A1 ': Skipped$' "$log" | grep -v -e ': Skipped$' -e '^--$' | sed 's/^[0-9]*: //' | sort -u |
        paste -sd';' || true)
    examples=no
    grep -q 'OK \] ShotCartridge.WorkedExampleFromTextToVerdict' "$log" &&
        grep -q 'OK \] BulletCartridge.WorkedExampleFromTextToVerdict' "$log" && examples=yes
    summary+=("$(printf '%-9s %-24s %-7s %4s passed; worked examples: %s%s' \
        "$arch" "$format" "$outcome" "${passed:-0}" "$examples" "${skipped:+; skipped: $skipped}")")
done

printf '\n'
printf '%s\n' "${summary[@]}"
exit $failed
