#!/bin/sh
# Installs Pagefind, the full-text search indexer of the publishing step, into
# example/node_modules with npm ci from example/package-lock.json (its Linux binary comes as an
# npm dependency), unless node_modules already matches that lock file.
set -eu
cd "$(dirname "$0")/.."

command -v npm >/dev/null 2>&1 || {
  echo "publish: npm is needed for the search index (Node.js 20 or later with npm)" >&2
  exit 1
}
if ! cmp -s package-lock.json node_modules/.installed-lock 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock
fi
