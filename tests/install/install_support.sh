# Sourced by the installation tests: a private working directory removed at the end with the
# program, failing with a message, and a desktop program started on the offscreen platform
# that must still run after a few seconds (the free firmware found and booted).

work=$(mktemp -d)
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/stderr" ] && { echo "--- error output:"; cat "$work/stderr"; }
  exit 1
}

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
