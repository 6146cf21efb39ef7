#!/usr/bin/env bash
# dravikrun natively and under Node refuses settings that cannot give a finite run, checks its
# log before it runs, and stops with status 1 and a message, keeping the finite points, when a
# run stops being finite; both builds answer alike. Usage: dravikrun_test.sh NATIVE [NODE_JS]
set -uo pipefail
native=$1
node_js=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
status=0
fail() { echo "FAIL $*"; status=1; }

# settings (OUT is the log) | exit status | what standard error holds
cases=(
  "--temperature 1e308 OUT|2|--temperature must not be negative, nor so large that twice it is no finite number"
  "--pressure 1e308 OUT|2|--pressure must not be negative, nor so large that the piston's load is no finite number"
  "--dp -1e308 OUT|2|--dp: the pressure after one decrease would be no finite number in the log"
  "--pressure 1e300 --steps 20000 OUT|1|stopped being a finite number, or a particle left the box; the run stops, and the log ends with the last finite point"
  "--steps 2000000000 $work/folder|1|\"$work/folder\": not a regular file; the log cannot be written there"
  "--particles 20 --dp 0.5 --threshold 50 --steps 30000 OUT|0|"
  "--temperature 1e154 --steps 20000 OUT|1|or a particle left the box; the run stops, and the log ends with the last finite point"
  "--particles 20 --dp 1e-320 --threshold 50 --steps 30000 OUT|0|"
  "--steps 10 $work/none/x.pv|1|\"$work/none/x.pv\": cannot create the file: No such file or directory"
)
run() { # NAME COMMAND...: runs with the settings, leaves status, log and messages in $work/NAME.*
  local name=$1
  shift
  rm -f "$work/$name.dat"
  # shellcheck disable=SC2086  # the settings are words
  timeout 60 "$@" ${settings//OUT/$work/$name.dat} >/dev/null 2>"$work/$name.err"
  echo $? >"$work/$name.status"
}
for entry in "${cases[@]}"; do
  IFS='|' read -r settings want_status want_err <<<"$entry"
  run native "$native"
  [[ -n $node_js ]] && run node node "$node_js"
  for build in native ${node_js:+node}; do
    got=$(cat "$work/$build.status")
    [[ $got == "$want_status" ]] || fail "$build ($settings): status $got, expected $want_status: $(cat "$work/$build.err")"
    [[ -z $want_err || $(cat "$work/$build.err") == *"$want_err"* ]] ||
      fail "$build ($settings): standard error: $(cat "$work/$build.err")"
    if [[ -f $work/$build.dat ]] && grep -qiE 'inf|nan' "$work/$build.dat"; then
      fail "$build ($settings): the log holds a number that is not finite"
    fi
    [[ $want_status != 2 || ! -e $work/$build.dat ]] || fail "$build ($settings): a refused run wrote a log"
  done
  if [[ -n $node_js ]]; then
    cmp -s "$work/native.err" "$work/node.err" || fail "($settings): the builds say different things"
    [[ ! -f $work/native.dat ]] || cmp -s "$work/native.dat" "$work/node.dat" || fail "($settings): the logs differ"
  fi
  [[ $want_status != 0 ]] || (($(grep -c $'\r$' "$work/native.dat") > 0)) || fail "($settings): no log lines"
done
exit $status
