# The X display of a test run, sourced by scripts/test.sh: start_test_display starts an Xvfb of
# its own, exports DISPLAY and sets test_display_pid; the caller ends the server.
#
# -noreset: otherwise the server resets whenever its last client leaves and drops every
# connection accepted meanwhile. A window test's build then fails to open the display whenever
# another test's short-lived xdotool or xwininfo was the last client to go.
start_test_display() {
  local n ready number status
  for n in $(seq 91 120); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
    # The server claims the number through its lock file, so if another run took it since the
    # check above, this one ends at once. It writes the number to -displayfd once it answers.
    exec {ready}< <(exec Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>&1 >/dev/null 2>&1)
    test_display_pid=$!
    # A busy machine can take a while to bring the server up.
    status=0
    read -r -t 30 -u "$ready" number || status=$?
    exec {ready}<&-
    if ((status > 128)); then
      kill "$test_display_pid" 2>/dev/null || true
      echo "Xvfb on :$n did not answer within 30 s" >&2
      return 1
    fi
    [[ $status == 0 && $number == "$n" ]] && { export DISPLAY=":$n"; return 0; }
  done
  echo "no free display from :91 to :120 for Xvfb" >&2
  return 1
}
