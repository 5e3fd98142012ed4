# Sourced by the installation tests: the private working directory, the cleanup and fail of the
# end-to-end tests (tests/ui/xvfb_support.sh, no X server here), and a desktop program started
# on the offscreen platform that must still run after a few seconds (the free firmware found and
# booted).

source "$(dirname "${BASH_SOURCE[0]}")/../ui/xvfb_support.sh"

# runs_for_a_while COMMAND...: COMMAND started offscreen with its own settings and data homes;
# fails when it ends within 3 s.
runs_for_a_while() {
  env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
    XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" "$@" 2> "$work/stderr" > /dev/null &
  program_pid=$!
  sleep 3
  kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid"; fail "$* ended with status $?"; }
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=""
}
