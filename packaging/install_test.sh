#!/usr/bin/env bash
# The installed tool, as a user gets it: `make install` and `cmake --install` into temporary
# folders, the programs run from there (not from the build tree), the manual pages read by man,
# and the Debian package that `make package` left in BUILD/package/. Run by `make install-test`
# after `make package`: install_test.sh BUILD (the release build, build/release).
set -euo pipefail
build=${1:?usage: install_test.sh BUILD}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
work=$(mktemp -d)
serve_pid=
cleanup() {
  if [ -n "$serve_pid" ]; then kill "$serve_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
passed=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { passed=$((passed + 1)); }
# check WHAT EXPECTED ACTUAL
check() {
  if [ "$2" == "$3" ]; then pass; else fail "$1"$'\n'"--- expected"$'\n'"$2"$'\n'"--- got"$'\n'"$3"; fi
}
# expect WHAT COMMAND...: the command succeeds.
expect() {
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "install_test: no project version in $build/CMakeCache.txt" >&2; exit 1; }
installed_files() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }
files_under() {
  printf '%s\n' "$1/bin/docs-build" "$1/bin/docs-serve" \
    "$1/share/man/man1/docs-build.1.gz" "$1/share/man/man1/docs-serve.1.gz" | sed 's|^/||' | LC_ALL=C sort
}

# --- Installing: the two programs and their pages, nothing else of the build tree.
"${MAKE:-make}" -s -C "$source_dir" install DESTDIR="$work/destdir" >"$work/make-install.log" 2>&1 ||
  { cat "$work/make-install.log" >&2; fail "make install DESTDIR=… failed"; }
check "make install DESTDIR=…: the files under the default PREFIX /usr/local" \
  "$(files_under /usr/local)" "$(installed_files "$work/destdir")"
"${MAKE:-make}" -s -C "$source_dir" install PREFIX=/opt/docs DESTDIR="$work/opt" >"$work/make-install.log" 2>&1 ||
  { cat "$work/make-install.log" >&2; fail "make install PREFIX=/opt/docs failed"; }
check "make install PREFIX=/opt/docs DESTDIR=…" "$(files_under /opt/docs)" "$(installed_files "$work/opt")"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
check "cmake --install --prefix" "$(files_under "")" "$(installed_files "$prefix")"

# --- The installed programs, found on PATH in a fresh copy of the example project.
bin=$prefix/bin
export PATH="$bin:/usr/bin:/bin"
check "docs-build on PATH is the installed one" "$bin/docs-build" "$(command -v docs-build)"
check "docs-build --version" "docs-build $version" "$(docs-build --version)"
check "docs-serve --version" "docs-serve $version" "$(docs-serve --version)"

# project NAME: a copy of example/ without its dist/, in $work/NAME.
project() {
  cp -R "$source_dir/example" "$work/$1"
  rm -rf "$work/$1/dist"
}
project installed
if (cd "$work/installed" && docs-build >"$work/build.out" 2>"$work/build.err"); then
  if grep -Eq '^Built [0-9]+ pages in [0-9]+ms → dist/$' "$work/build.out"; then pass; else
    fail "the installed docs-build's summary line: $(cat "$work/build.out")"
  fi
  expect "the installed docs-build wrote dist/index.html" test -f "$work/installed/dist/index.html"
else
  fail "the installed docs-build failed on the example: $(cat "$work/build.err")"
fi

# docs-serve on a port the system picks, answering one request, then stopped by SIGTERM.
project served
(cd "$work/served" && exec docs-serve --port 0 >"$work/serve.out" 2>"$work/serve.err") &
serve_pid=$!
port=
for _ in $(seq 300); do
  port=$(sed -n 's|^Serving http://127\.0\.0\.1:\([0-9]*\)/ (Ctrl-C to stop)$|\1|p' "$work/serve.out")
  [ -n "$port" ] && break
  kill -0 "$serve_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  fail "the installed docs-serve did not start serving: $(cat "$work/serve.out" "$work/serve.err")"
else
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /getting-started/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' >&3
  timeout 10 cat <&3 >"$work/response" || true
  exec 3<&-
  check "docs-serve's status line" $'HTTP/1.1 200 OK\r' "$(head -n 1 "$work/response")"
  # docs-serve writes no dist/: the installed docs-build makes the page to compare with.
  expect "the installed docs-serve wrote no dist/" test ! -e "$work/served/dist"
  (cd "$work/served" && docs-build >/dev/null 2>&1) || true
  title=$(grep -o '<title>[^<]*</title>' "$work/served/dist/getting-started/index.html" || true)
  if [ -n "$title" ] && grep -qF "$title" "$work/response" && grep -qF '/__docs-serve/' "$work/response"; then
    pass
  else
    fail "docs-serve's page is not the built page with its reload script: $(head -c 600 "$work/response")"
  fi
  if grep -q '^error' "$work/serve.err"; then fail "docs-serve reported: $(cat "$work/serve.err")"; else pass; fi
fi
kill -TERM "$serve_pid" 2>/dev/null || true
status=0
wait "$serve_pid" || status=$?
serve_pid=
check "docs-serve's exit status after SIGTERM" 0 "$status"

# --- The manual pages: rendered by man without a complaint, kept true to --help and README.
option_names() { grep -oE -- '(^|[ ,])--?[a-z][-a-z]*' | sed 's/^[ ,]*//' | LC_ALL=C sort -u; }
for program in docs-build docs-serve; do
  page=$prefix/share/man/man1/$program.1.gz
  if ! MANWIDTH=100 man --warnings -l "$page" >"$work/$program.man" 2>"$work/$program.man-err" ||
    [ -s "$work/$program.man-err" ]; then
    fail "man -l $program.1.gz: $(cat "$work/$program.man-err")"
    continue
  fi
  for heading in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES EXAMPLES 'SEE ALSO'; do
    expect "$program(1) has a $heading section" grep -qx "$heading" "$work/$program.man"
  done
  # whatis and apropos read the NAME line.
  check "$program(1)'s NAME as lexgrog reads it" "$page: \"$program - " "$(lexgrog "$page" | cut -c1-$((${#page} + ${#program} + 6)))"
  expect "$program(1)'s footer carries version $version" grep -q "^docs-build $version  " "$work/$program.man"

  help=$("$program" --help)
  usage=${help%%$'\n'*}
  synopsis=$(sed -n '/^SYNOPSIS$/{n;p;}' "$work/$program.man" | sed 's/^ *//')
  check "$program(1)'s SYNOPSIS is the usage line of --help" "${usage#usage: }" "$synopsis"

  # The option names: of --help, its indented option lines; of the page, the tags of OPTIONS.
  from_help=$(printf '%s\n' "$help" | grep -E '^  -' | sed -E 's/^  (.*[^ ])  +.*/\1/' | option_names)
  from_page=$(sed -n '/^OPTIONS$/,/^[A-Z]/p' "$work/$program.man" | grep -E '^ {7}-' | option_names)
  check "$program: the options of --help are those of $program(1)" "$from_help" "$from_page"
  # README's table of the command line names each of them.
  table=$(grep -E "^\| \`${program}[ \`]" "$source_dir/README.md" || true)
  for option in $from_help; do
    if grep -qE -- "\`($program )?${option}[ =\`]" <<<"$table"; then pass; else
      fail "README's table of $program's command line does not name $option"
    fi
  done
done

# --- The Debian package: the same files under /usr, its version and its dependencies.
shopt -s nullglob
packages=("$build"/package/*.deb)
shopt -u nullglob
if [ "${#packages[@]}" -ne 1 ]; then
  fail "make package left ${#packages[@]} packages in $build/package (want one)"
else
  deb=${packages[0]}
  check "the package's file name" "docs-build_${version}_$(dpkg --print-architecture).deb" "$(basename "$deb")"
  listing=$(dpkg-deb -c "$deb")
  check "the package's files" \
    "$(printf '%s\n' ./usr/ ./usr/bin/ ./usr/share/ ./usr/share/man/ ./usr/share/man/man1/ \
      "$(files_under /usr | sed 's|^|./|')" | LC_ALL=C sort)" \
    "$(awk '{print $6}' <<<"$listing" | LC_ALL=C sort)"
  check "the package's files belong to root, the programs executable" \
    "$(printf '%s\n' '-rwxr-xr-x root/root ./usr/bin/docs-build' '-rwxr-xr-x root/root ./usr/bin/docs-serve')" \
    "$(awk '$6 ~ /\/bin\/./ {print $1, $2, $6}' <<<"$listing" | LC_ALL=C sort)"
  check "the package's name, version and architecture" \
    "docs-build $version $(dpkg --print-architecture)" \
    "$(dpkg-deb -f "$deb" Package Version Architecture | sed 's/^[A-Za-z]*: //' | paste -sd ' ')"
  depends=$(dpkg-deb -f "$deb" Depends)
  for dependency in 'libmicrohttpd12 (>= 0.9.75)' 'libc6 (>= ' 'libstdc++6 (>= '; do
    expect "the package's Depends has $dependency: $depends" grep -qF "$dependency" <<<"$depends"
  done
  check "the package depends on libmicrohttpd12 once" 1 "$(grep -o 'libmicrohttpd12' <<<"$depends" | wc -l)"

  # The packed (stripped) programs build the example to the same bytes as the installed ones.
  dpkg-deb -x "$deb" "$work/deb"
  check "the packed docs-serve --version" "docs-serve $version" "$("$work/deb/usr/bin/docs-serve" --version)"
  project packed
  if (cd "$work/packed" && "$work/deb/usr/bin/docs-build" >/dev/null 2>&1); then
    if diff -r "$work/installed/dist" "$work/packed/dist" >"$work/dist.diff"; then pass; else
      fail "the packed docs-build writes another site: $(head -20 "$work/dist.diff")"
    fi
  else
    fail "the packed docs-build failed on the example"
  fi
fi

echo "install_test: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
