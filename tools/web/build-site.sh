#!/usr/bin/env bash
# Builds the web page into build-web/site/ (index.html at its root): the WebAssembly module from
# costing/ and calculators/ with Debian's emscripten (preset "web"), then the page itself from the
# window definitions, the drawings and the Liberation faces, which keep the texts the built module
# writes (tools/web/make-site.py, with Node).
#   tools/web/build-site.sh        (./build.sh web runs it)
# Serve the folder over http://localhost or HTTPS: the offline copy needs a secure context.
set -euo pipefail
cd "$(dirname "$0")/../.."

tools/install-missing.sh cmake ninja-build emscripten nodejs python3 python3-fonttools python3-brotli \
    fonts-liberation librsvg2-bin

cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
# Debian's own Python, whose packages hold fontTools and brotli.
/usr/bin/python3 tools/web/make-site.py --out build-web/site
