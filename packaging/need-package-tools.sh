#!/bin/sh
# What `make package` and its test run besides the compiler: dpkg-shlibdeps (Debian's dpkg-dev)
# works out the package's dependencies, man and lexgrog (man-db, with groff) read the manual pages.
# Installs the packages of the commands named that are missing, when we are root; otherwise
# says how to get them and fails.
set -eu
missing=
for command in "$@"; do
  command -v "$command" >/dev/null 2>&1 && continue
  case "$command" in
    dpkg-shlibdeps) missing="$missing dpkg-dev" ;;
    man) missing="$missing man-db" ;;  # lexgrog comes with it
    *) echo "need-package-tools: no package known for $command" >&2; exit 1 ;;
  esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "packaging: installing Debian's$missing" >&2
  apt-get update -qq
  # shellcheck disable=SC2086 # one word per package
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  exit 0
fi
echo "packaging: Debian's$missing missing (sudo apt-get install$missing)" >&2
exit 1
