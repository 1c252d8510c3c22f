#!/usr/bin/env bash
# The browser test of the web build (build-web/bin, from ./haunt web). Chromium comes from
# Debian (./haunt setup); without it the test reports itself skipped.
set -euo pipefail
cd "$(dirname "$0")"
command -v node >/dev/null && command -v npm >/dev/null || { echo "tests/web: needs node and npm"; exit 1; }
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
exec node --test browser.test.mjs
