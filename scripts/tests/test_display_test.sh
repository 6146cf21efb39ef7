#!/usr/bin/env bash
# The test run's own X display (scripts/test-display.sh): it must not reset when its last client
# leaves, and two runs starting at once must each get a display of their own.
set -euo pipefail
source "$(dirname "$0")/../test-display.sh"
scratch=$(mktemp -d)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

# Two runs at once: each starts its display in the background and names it with its server.
for run in a b; do
  (start_test_display && echo "$DISPLAY $test_display_pid" >"$scratch/$run") &
done
wait
read -r display_a pid_a <"$scratch/a" || fail "the first of two runs started no display"
read -r display_b pid_b <"$scratch/b" || fail "the second of two runs started no display"
servers+=("$pid_a" "$pid_b")
[[ $display_a != "$display_b" ]] || fail "two runs started at once share the display $display_a"

# Alone on its display, a client that sets a property on the root window and leaves is the last
# client: a server that resets then forgets the property (and drops connections meanwhile).
xprop -display "$display_a" -root -f MD2D_TEST_MARK 8s -set MD2D_TEST_MARK kept
sleep 0.5
mark=$(xprop -display "$display_a" -root MD2D_TEST_MARK) || fail "$display_a: cannot connect after the last client left"
[[ $mark == *'"kept"'* ]] || fail "$display_a reset when its last client left: $mark"
