#!/usr/bin/env bash
# Builds the Debian source and binary packages from this tree in a scratch folder, as
# dpkg-buildpackage does for an upload, and checks what a Debian maintainer checks:
# - lintian at the pedantic level on the .changes (the .dsc and every .deb): no error and no
#   warning (what remains, and every override with its reason, is printed);
# - every program in usr/bin has a man page that man reads without a warning, and each
#   command-line tool answers --help (usage on standard output, status 0, where to report bugs)
#   and --version, with every option of its usage in its man page;
# - the packages install into a scratch root (dpkg --root: the packages' own files, links and
#   paths, with the libraries of this machine) and filmrec, filmcheck and dravik (offscreen)
#   run from there on the installed films.
# The tests are not run again inside the package build (DEB_BUILD_OPTIONS=nocheck): the test
# command runs them on its own build.
# usage: debian_package_test.sh SOURCE_FOLDER [OUTPUT_FOLDER]  (the packages stay in OUTPUT_FOLDER)
set -euo pipefail
source_tree=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
out=${2:-$scratch/out}
mkdir -p "$out"

name=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Version)
upstream=${version%-*}

# The tree as a fresh clone has it (what git tracks, and new files it does not ignore), and the
# upstream tarball of it without debian/.
tree=$scratch/$name-$upstream
mkdir "$tree"
(cd "$source_tree" && git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
  tar --null -T - -cf -) | tar -xf - -C "$tree"
tar -C "$scratch" --exclude="$name-$upstream/debian" --sort=name --owner=0 --group=0 --numeric-owner \
  -cJf "$scratch/${name}_$upstream.orig.tar.xz" "$name-$upstream"

# A cache the caller's builds use (ccache through CMAKE_*_COMPILER_LAUNCHER) is found by its
# folder: debhelper gives the build a HOME of its own.
if [[ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]] && command -v ccache >/dev/null; then
  export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
fi
start=$SECONDS
if ! (cd "$tree" && DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" dpkg-buildpackage -us -uc) >"$scratch/build.log" 2>&1; then
  tail -n 60 "$scratch/build.log" >&2
  echo "dpkg-buildpackage failed (the last lines of its log above)" >&2
  exit 1
fi
echo "The packages were built in $((SECONDS - start)) s:"
changes=$scratch/${name}_${version}_$(dpkg --print-architecture).changes
debs=()
for f in $(sed -n '/^Files:/,/^[^ ]/s/^ .* \([^ ]*\.deb\)$/\1/p' "$changes"); do debs+=("$scratch/$f"); done
for deb in "${debs[@]}"; do
  echo "  $(basename "$deb"): $(du -k "$deb" | cut -f1) kB, $(dpkg-deb -f "$deb" Installed-Size) kB installed"
done
cp "$changes" "${changes%.changes}.buildinfo" "$scratch"/*.dsc "$scratch"/*.tar.* "${debs[@]}" "$out/"

# The verdict is read from the tags lintian prints, not from its status: with --show-overrides
# (so that every override's reason is printed) lintian counts the overridden tags too when it
# sets its status. Status 1 is its own failure (a file it could not read, say).
failed=0
echo "lintian --pedantic -I -E --show-overrides:"
lintian_status=0
lintian --pedantic -I -E --show-overrides --fail-on none "$changes" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
sed 's/^/  /' "$scratch/lintian.log"
if ((lintian_status != 0)); then
  echo "lintian could not check the packages (status $lintian_status, its output above)" >&2
  failed=1
elif grep -q '^[EW]: ' "$scratch/lintian.log"; then
  echo "lintian found an error or a warning (above)" >&2
  failed=1
fi

# The scratch root: a dpkg database of its own; what the packages depend on is this machine's
# (checked to be installable here by apt below).
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless -i "${debs[@]}" >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log" >&2; echo "the packages do not install into a scratch root" >&2; exit 1; }
apt-get -s -o Debug::NoLocking=1 install "${debs[@]}" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; echo "the packages' dependencies cannot be met from Debian" >&2; failed=1; }

# Man pages, --help and --version.
for program in "$root"/usr/bin/*; do
  name=$(basename "$program")
  page=$root/usr/share/man/man1/$name.1.gz
  if [[ ! -f "$page" ]]; then
    echo "$name: no man page" >&2; failed=1; continue
  fi
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [[ -z "$warnings" ]] || { echo "$name: man warns: $warnings" >&2; failed=1; }
  manual=$(LC_ALL=C MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null)
  for section in "REPORTING BUGS" AUTHOR; do
    grep -q "^$section" <<<"$manual" || { echo "$name: the man page has no $section" >&2; failed=1; }
  done
  if ! help=$("$program" --help 2>"$scratch/err"); then
    echo "$name --help: status $?, $(cat "$scratch/err")" >&2; failed=1; continue
  fi
  [[ "$help" == usage:* && ! -s "$scratch/err" ]] || { echo "$name --help: no usage on standard output" >&2; failed=1; }
  grep -q "^Report bugs to <.*@.*>\.$" <<<"$help" || { echo "$name --help: does not say where to report bugs" >&2; failed=1; }
  [[ "$("$program" --version)" == "$name (md2d-suite) $upstream" ]] ||
    { echo "$name --version: $("$program" --version)" >&2; failed=1; }
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$manual" || { echo "$name: $option is missing from the man page" >&2; failed=1; }
  done
done

# The installed programs on the installed films, from an unrelated folder.
films=$root/usr/share/md2d-suite/films
work=$scratch/work
mkdir -p "$work/data"
for film in quenby tovik marlo sadrel pembly; do
  [[ -x "$films/$film/$film" && -s "$films/$film/film.dat" ]] ||
    { echo "film $film: no program or no recorded film in $films/$film" >&2; failed=1; }
done
(cd "$work" && XDG_DATA_HOME=$work/data "$root/usr/bin/filmrec" --film marlo) >"$scratch/run.log" 2>&1 &&
  [[ -s "$work/data/md2d-suite/films/marlo/film.dat" ]] ||
  { cat "$scratch/run.log" >&2; echo "the installed filmrec --film marlo did not record" >&2; failed=1; }
(cd "$work" && "$root/usr/bin/filmcheck" --recipe "$films/tovik/recipe" "$films/tovik") >"$scratch/run.log" 2>&1 ||
  { cat "$scratch/run.log" >&2; echo "the installed filmcheck failed on the installed tovik" >&2; failed=1; }
(cd "$work" && QT_QPA_PLATFORM=offscreen timeout 10 "$root/usr/bin/dravik") >"$scratch/run.log" 2>&1 ||
  [[ $? == 124 ]] || { cat "$scratch/run.log" >&2; echo "the installed dravik did not start" >&2; failed=1; }
exit "$failed"
