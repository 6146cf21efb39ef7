#!/usr/bin/env bash
# run_fuzz.sh TARGET SEEDS SECONDS: runs one fuzz target for a bounded time from its seeds.
# The growing corpus lives in a temporary folder; a crashing input is kept in /tmp and named.
set -euo pipefail
target=$1 seeds=$2 seconds=$3
work=$(mktemp -d /tmp/md2d-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cd "$work"
status=0
"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$seeds" || status=$?
if ((status != 0)); then
  echo "fuzz target failed; the input that shows it stays in $work" >&2
  trap - EXIT
fi
exit $status
