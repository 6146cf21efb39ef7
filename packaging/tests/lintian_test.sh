#!/usr/bin/env bash
# Builds the Debian package in a scratch folder (without the recorded films, which take long to
# record and hold nothing lintian judges) and checks what a Debian maintainer checks: lintian
# finds no error and no warning, every program in usr/bin has a man page that man reads without
# a warning, and each command-line tool answers --help (usage on standard output, status 0) and
# --version, with every option of its usage in its man page.
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The package's own configuration, with the one component that needs no recording.
cp "$build/CPackConfig.cmake" "$scratch/config.cmake"
{
  echo 'set(CPACK_COMPONENTS_ALL suite)'
  echo "set(CPACK_INSTALL_CMAKE_PROJECTS \"$build;md2d_suite;suite;/\")"
  echo 'set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)'
} >>"$scratch/config.cmake"
(cd "$build" && cpack -G DEB --config "$scratch/config.cmake" -B "$scratch/out") >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'md2d-suite_*.deb')
[[ "$(basename "$deb")" == "md2d-suite_${version}-1_$(dpkg --print-architecture).deb" ]] ||
  { echo "unexpected package file: $deb" >&2; exit 1; }

if ! lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$scratch/lintian.log" 2>&1; then
  echo "lintian on $(basename "$deb"):" >&2
  cat "$scratch/lintian.log" >&2
  exit 1
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
failed=0
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  page=$root/usr/share/man/man1/$name.1.gz
  if [[ ! -f "$page" ]]; then
    echo "$name: no man page" >&2; failed=1; continue
  fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$name: man warns: $warnings" >&2; failed=1; }
done
[[ $(ls "$root/usr/bin" | wc -l) -ge 5 ]] || { echo "programs missing from usr/bin: $(ls "$root/usr/bin")" >&2; failed=1; }
# The web edition, where it is built, comes along as the folder a web server serves.
if [[ -f $build/web/index.html ]]; then
  diff -r "$build/web" "$root/usr/share/md2d-suite/web" >&2 || { echo "the package's web folder is not build/web/" >&2; failed=1; }
fi

# The tools run from the package's tree; they need nothing installed to answer these two.
for name in filmrec filmexport filmvideo; do
  program=$root/usr/bin/$name
  if ! help=$("$program" --help 2>"$scratch/err"); then
    echo "$name --help: status $?, $(cat "$scratch/err")" >&2; failed=1; continue
  fi
  [[ "$help" == usage:* && ! -s "$scratch/err" ]] || { echo "$name --help: no usage on standard output" >&2; failed=1; }
  [[ "$("$program" --version)" == "$name (md2d-suite) $version" ]] ||
    { echo "$name --version: $("$program" --version)" >&2; failed=1; }
  manual=$(LC_ALL=C MANWIDTH=200 man -E ascii -l "$root/usr/share/man/man1/$name.1.gz" 2>/dev/null)
  for option in $(grep -o -- '--[a-z]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$manual" || { echo "$name: $option is missing from the man page" >&2; failed=1; }
  done
done
exit "$failed"
