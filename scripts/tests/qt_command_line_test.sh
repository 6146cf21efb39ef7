#!/usr/bin/env bash
# The command line of a Qt program of the suite (dravik, the launcher): --help and --version
# answer and end without a window and without touching "pv.dat" of the folder; without a
# display the program says so and ends with status 1 instead of aborting.
# Usage: qt_command_line_test.sh PROGRAM NAME
set -uo pipefail
program=$1
name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() { echo "FAIL $*"; status=1; }

# arguments | exit status | what standard output starts with | what standard error holds
cases=(
  "--help|0|usage: $name|"
  "--version|0|$name (md2d-suite) |"
  "log --version|0|$name (md2d-suite) |"
  "|1||$name: no display found"
  "log|1||$name: no display found"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r arguments want_status want_out want_err <<<"$entry"
  printf 'an earlier log\r\n' >pv.dat
  # No display of any kind, on the platform a desktop uses; and a limit, should a window open.
  # shellcheck disable=SC2086  # the arguments are words
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb timeout 20 "$program" $arguments >out.txt 2>err.txt
  got=$?
  [[ $got == "$want_status" ]] || fail "($arguments): status $got, expected $want_status; stderr: $(cat err.txt)"
  [[ -z $want_out || $(head -c ${#want_out} out.txt) == "$want_out" ]] ||
    fail "($arguments): standard output starts $(head -c 60 out.txt)"
  [[ -z $want_err || $(cat err.txt) == *"$want_err"* ]] || fail "($arguments): standard error: $(cat err.txt)"
  [[ $(cat pv.dat) == $'an earlier log\r' ]] || fail "($arguments): pv.dat was changed"
done
exit $status
