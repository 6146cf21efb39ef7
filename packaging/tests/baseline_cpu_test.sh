#!/usr/bin/env bash
# Every program runs on any x86-64 machine: no instruction beyond the baseline (no VEX or EVEX
# encoded instruction, whose mnemonics start with "v") outside the pair kernel's AVX2 and
# AVX-512 versions, which are picked only on machines that have them.
# usage: baseline_cpu_test.sh PROGRAM...
set -euo pipefail
status=0
for program in "$@"; do
  count=$(objdump -d --no-show-raw-insn "$program" | awk '
    /^[0-9a-f]+ <.*>:$/ { function_name = $2 }
    /^ +[0-9a-f]+:\tv[a-z]/ && function_name !~ /pair_rows_avx(2|512)/ { n++ }
    END { print n + 0 }')
  if [[ "$count" -ne 0 ]]; then
    echo "$program: $count instructions beyond baseline x86-64 outside the dispatched kernel"
    status=1
  fi
done
exit "$status"
