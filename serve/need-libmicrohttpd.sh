#!/bin/sh
# docs-serve is built on GNU libmicrohttpd. Installs Debian 12's package of it when its
# header is missing and we are root; otherwise says how to get it. docs-build needs nothing
# of it, so without the library the build goes on without docs-serve (unless $1 is
# "required").
set -eu
PACKAGE=libmicrohttpd-dev
VERSION=0.9.75-6

if pkg-config --exists 'libmicrohttpd >= 0.9.75' 2>/dev/null; then
  exit 0
fi
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "docs-serve: installing Debian's $PACKAGE $VERSION" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$PACKAGE=$VERSION" pkg-config >/dev/null
  exit 0
fi
echo "docs-serve: $PACKAGE is missing: install it (sudo apt-get install $PACKAGE pkg-config)" >&2
[ "${1:-}" = required ] && exit 1
exit 0
