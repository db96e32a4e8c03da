#!/usr/bin/env bash
# The page's scripts and styles against the browsers it supports (.browserslistrc at the repository's
# root): eslint-plugin-compat over web/*.js, stylelint-no-unsupported-browser-features over web/*.css
# and the site's style.css (which holds the faces and the windows' geometry as well).
#   tests/web/compat.sh [SITE]      (default: build-web/site); the npm tools from tests/web/run.sh
# Prints what a supported browser lacks, with its line; exits 1 when there is any.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
site=$(realpath "${1:-$root/build-web/site}")
export BROWSERSLIST_CONFIG=$root/.browserslistrc
bin=$here/node_modules/.bin
status=0
cd "$root"
"$bin/eslint" --config "$here/eslint.config.js" --no-warn-ignored web/*.js && echo "scripts: nothing unsupported" || status=1
"$bin/stylelint" --config "$here/stylelint.config.js" --allow-empty-input web/*.css "$site/style.css" \
    && echo "styles: nothing unsupported" || status=1
exit $status
