#!/usr/bin/env bash
# Builds the field-reading fuzzer with clang and runs it for a bounded time:
#   fuzz/run.sh [seconds]     default 60
# Exits non-zero on any crash, wrong answer, leak, timeout or sanitizer report; the input that
# caused it is kept under build-fuzz/artifacts/. The committed seed corpus stays as it is: the
# run grows a scratch copy that is thrown away afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
if [[ ! $seconds =~ ^[0-9]+$ ]] || ((seconds == 0)); then
    echo "usage: $0 [seconds]" >&2
    exit 2
fi

tools/install-missing.sh clang libclang-rt-14-dev cmake ninja-build

build=build-fuzz
# Optimised like a release, so a run covers more inputs; the sanitizers still see everything.
cmake --preset fuzzing >/dev/null
cmake --build --preset fuzzing -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp fuzz/corpus/* "$work/corpus/"
artifacts=$build/artifacts
mkdir -p "$artifacts"

# libFuzzer stops itself after max_total_time and fails any input slower than -timeout; the
# outer timeout is only a backstop, so the script ends even if the fuzzer itself hangs.
status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timeout --kill-after=10 $((seconds + 60)) \
    "$build/fuzz/read_amount_fuzzer" "$work/corpus" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$work/log" 2>&1 || status=$?

# The start, the last progress lines and the final figures; every report when it failed.
if ((status != 0)); then
    grep -Ev '^#[0-9]+[[:space:]]' "$work/log" || true
else
    grep -E '^(INFO: Seed|INFO: .*files found|#[0-9]+[[:space:]]+INITED)' "$work/log" || true
    grep -E '^#[0-9]+[[:space:]]' "$work/log" | tail -n 3 || true
    grep -E '^(Done|stat::)' "$work/log" || true
fi

executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$work/log" | tail -n 1 || true)
corpus_size=$(find "$work/corpus" -type f | wc -l)
echo "executions: ${executions:-unknown} in ${seconds} s; ${coverage:-no coverage figure}; corpus: $corpus_size inputs"

# A report the run went on after (there should be none with recovery off) is a failure too.
if ((status == 0)) && grep -Eq 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/log"; then
    grep -E -A20 'ERROR: |runtime error:' "$work/log" >&2
    status=1
fi
if ((status != 0)); then
    echo "FAILED (exit status $status); reproduce with: $build/fuzz/read_amount_fuzzer <artifact>" >&2
    ls -t "$artifacts" | head -n 3 >&2
    exit "$status"
fi
echo "No findings."
