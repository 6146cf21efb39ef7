#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are not installed yet.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/packages.txt"
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another install may hold dpkg's lock (two checkouts building at once): wait for it.
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi
# The German locale, for the tests that run the programs in it (po/): generated once.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the locale de_DE.UTF-8"
  if [[ -w /etc/locale.gen ]]; then
    sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  else
    echo "install-deps.sh: cannot generate de_DE.UTF-8 (run as root, or: sudo locale-gen de_DE.UTF-8)" >&2
  fi
fi
# The npm packages of the browser tests (web/tests/package.json), exactly as their lock file pins
# them, when what is installed differs from it (with npm, which a nodejs package may lack).
tests="$here/../web/tests"
if ! (cd "$tests" && node -e '
  for (const [path, pkg] of Object.entries(require("./package-lock.json").packages))
    if (path && require("./" + path + "/package.json").version !== pkg.version) process.exit(1);') 2>/dev/null; then
  echo "Installing the browser tests' npm packages"
  command -v npm >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends npm
  (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
