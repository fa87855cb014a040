#!/bin/sh
# Refreshes the code highlighter in static/assets/vendor/highlight/ from npm: highlight.js's
# browser build of its common languages (the @highlightjs/cdn-assets package), with its
# licence and the version it came from. Change VERSION and run it again to move to another
# release; the files it writes are committed, so building the site never needs the network.
#
#   sh example/tools/vendor_highlight.sh
set -eu

VERSION=11.13.0
PACKAGE=@highlightjs/cdn-assets

here=$(cd "$(dirname "$0")" && pwd)
dest="$here/../static/assets/vendor/highlight"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v npm >/dev/null 2>&1 || { echo "vendor_highlight: npm is needed" >&2; exit 1; }
(cd "$work" && npm pack --silent "$PACKAGE@$VERSION" >/dev/null)
tar -xzf "$work"/*.tgz -C "$work"
got=$(sed -n 's/^  "version": "\(.*\)",$/\1/p' "$work/package/package.json")
[ "$got" = "$VERSION" ] || { echo "vendor_highlight: npm gave version $got, not $VERSION" >&2; exit 1; }

mkdir -p "$dest"
cp "$work/package/highlight.min.js" "$dest/highlight.min.js"
cp "$work/package/LICENSE" "$dest/LICENSE"
printf '%s %s\n' "$PACKAGE" "$VERSION" > "$dest/VERSION"
echo "vendor_highlight: $PACKAGE $VERSION in $dest"
