#!/bin/sh
# Runs the browser checks of the built example site (example/dist, or $DOCS_SITE_DIR):
# installs the pinned node modules (and the example's search indexer) when a lock file changed,
# finds Debian's Chromium
# (installing it when we are root), then runs the tests one file after another.
set -eu
cd "$(dirname "$0")"

fail() {
  echo "browser-test: $*" >&2
  exit 1
}

command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 ||
  fail "Node.js 20 or later and npm are needed; install them and run again"
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
  fail "Node.js 20 or later is needed (found $(node --version))"

# npm ci only when node_modules does not match the lock file; never a browser download.
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi

# The full-text indexer that the example's publishing step runs; tests index sites of their own.
sh ../example/tools/need-pagefind.sh

find_chromium() {
  if [ -n "${CHROMIUM:-}" ]; then
    [ -x "$CHROMIUM" ] || fail "CHROMIUM=$CHROMIUM is not an executable file"
    return 0
  fi
  CHROMIUM=$(command -v chromium || command -v chromium-browser || true)
  [ -n "$CHROMIUM" ]
}

if ! find_chromium; then
  if [ "$(id -u)" = 0 ]; then
    echo "browser-test: Chromium not found; installing Debian's chromium package" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium >/dev/null
    find_chromium || fail "chromium was installed but is not on PATH"
  else
    fail "Chromium not found: install Debian's chromium package (sudo apt-get install chromium) or set CHROMIUM to the browser's path"
  fi
fi
export CHROMIUM

exec node --test --test-concurrency=1 test/*.test.js
