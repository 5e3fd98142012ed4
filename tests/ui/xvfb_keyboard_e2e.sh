#!/usr/bin/env bash
# End-to-end test of the keyboard under Xvfb, the X server's layout set with setxkbmap, each
# screen compared with the runner's screenshot after it typed the same characters:
#  - US layout, By label: 'aA1!)' typed with 60 ms between the keys arrives as the TVC's A,
#    Shift+A (letters are matrix keys, the host's Shift as held; the firmware shows capitals
#    without Shift), 1, and the keys that give ! and ); "border 10" gives the border colour of the runner's BORDER 10, and
#    "joy" the JOY screen;
#  - US layout, Typing: 'aA1!' arrives as typed, and a three-line text pasted with F2 shows as
#    three console lines;
#  - Hungarian layout, By label: "border 10" and "joy" as on the US layout;
#  - US, UK, German, French and Hungarian layouts, By label: every printable ASCII character that
#    the layout types and the TVC has (the Hungarian layout's AltGr characters aside, which keep
#    their Hungarian positions) shows on the TVC screen as itself.
#   xvfb_keyboard_e2e.sh BIN_DIR PROGRAM RUNNER SEND_CLOSE
# Exit 77 (skipped) when Xvfb, xdotool, setxkbmap, xclip, ImageMagick or the close helper is
# missing.
set -u
bin_dir=$1
program=$2
runner=$3
send_close=${4:-}

source "$(dirname "$0")/xvfb_support.sh"
require_tools Xvfb xdotool setxkbmap xclip import convert compare
require_close_helper "$send_close"

mkdir "$work/run" "$work/ref"
cp "$bin_dir"/*.rom "$bin_dir"/*.dsk "$work/run"/ 2>/dev/null
[ -x "$bin_dir/$program" ] || fail "$bin_dir/$program does not exist"
[ -x "$bin_dir/$runner" ] || fail "$bin_dir/$runner does not exist"

start_xvfb 1024x768
mkdir -p "$XDG_CONFIG_HOME/kestrel8"
export SDL_AUDIODRIVER=dummy

# start LAYOUT MODE: the X server's layout, the remembered keyboard mode, and the program.
start() {
  setxkbmap "$1" || fail "setxkbmap $1"
  printf '[keyboard]\nmode=%s\n' "$2" > "$XDG_CONFIG_HOME/kestrel8/$program.conf"
  (cd "$work/run" && exec "$bin_dir/$program" 2>> "$work/stderr" >> "$work/stdout") &
  program_pid=$!
  await_window
  xdotool windowfocus --sync "$window"
}
close_and_check() {
  close_and_wait
  [ -s "$work/stderr" ] && fail "error output"
}
# shot NAME: F12 writes the picture with its border; it is kept as NAME.png.
shot() {
  xdotool key F12
  local file=""
  for _ in $(seq 30); do
    sleep 0.2
    file=$(cd "$work/run" && ls -t kestrel8-*.png 2>/dev/null | head -n1)
    [ -n "$file" ] && break
  done
  [ -n "$file" ] || fail "F12 wrote no screenshot"
  mv "$work/run/$file" "$work/$1.png"
}
# reference NAME SCRIPT: the runner's screenshot with border after the script (its backslash
# escapes taken as printf's %b does), from the prompt on.
reference() {
  (cd "$work/ref" && printf 'run 8\n%brun 6\nscreenshot %s border\n' "$2" "$work/$1.png" |
    "$bin_dir/$runner" --dir "$work/run" > "$work/runner.out" 2>&1) ||
    fail "the runner: $(cat "$work/runner.out")"
}
# The border colour beside the picture (the full build's client area, the small build's strip).
border() { pixel "$1" 20 200; }
# differing A B ROWS: how many pixels of the first ROWS text rows (16 pixels each) differ; the
# rows below hold the prompt with its blinking cursor.
differing() {
  local height=$(($3 * 16))
  convert "$work/$1.png" -crop "512x${height}+32+32" +repage "$work/$1.rows.png"
  convert "$work/$2.png" -crop "512x${height}+32+32" +repage "$work/$2.rows.png"
  compare -metric AE "$work/$1.rows.png" "$work/$2.rows.png" null: 2>&1
}
# expect_screen NAME REF ROWS: screenshots until the first ROWS rows and the border are those of
# the runner's REF (the machine may still be typing), for at most 15 seconds.
expect_screen() {
  local count
  for _ in $(seq 15); do
    sleep 1
    shot "$1"
    count=$(differing "$1" "$2" "$3")
    [ "$count" = "0" ] && [ "$(border "$1")" = "$(border "$2")" ] && return 0
  done
  fail "$1 differs from $2 in $count pixels of the first $3 rows; border $(border "$1"), the runner's $(border "$2")"
}

reference ref_boot ""
reference ref_label_border "type \"Aa1!)\\\\r\"\ntype \"BORDER 10\\\\r\"\n"
reference ref_label_joy "type \"Aa1!)\\\\r\"\ntype \"BORDER 10\\\\r\"\ntype \"JOY\\\\r\"\n"
[ "$(border ref_boot)" != "$(border ref_label_border)" ] || fail "BORDER 10 left the border as it was"
reference ref_typing "type \"aA1!\\\\r\"\ntype \"line one\\\\rLine 2!\\\\r\\\\x22third\\\\x22\\\\r\"\n"
reference ref_hu_border "type \"BORDER 10\\\\r\"\n"
reference ref_hu_joy "type \"BORDER 10\\\\r\"\ntype \"JOY\\\\r\"\n"

# US layout, By label: the host's Shift goes to the TVC with each letter; ! and ) are the TVC
# keys that give them (Shift and 4, Shift and 9), whatever key the layout has them on.
start us label
xdotool type --delay 60 'aA1!)'
xdotool key Return
xdotool type --delay 60 'border 10'
xdotool key Return
expect_screen us_label_border ref_label_border 7
xdotool type --delay 60 'joy'
xdotool key Return
expect_screen us_label_joy ref_label_joy 30
close_and_check

# US layout, Typing: the characters as typed, and a pasted text.
start us typing
xdotool type --delay 60 'aA1!'
xdotool key Return
printf 'line one\nLine 2!\n"third"\n' | xclip -selection clipboard 2>/dev/null
xdotool key F2
expect_screen us_typing ref_typing 12
close_and_check

# Hungarian layout, By label: the same keys give the same screen.
start hu label
xdotool type --delay 60 'border 10'
xdotool key Return
expect_screen hu_label_border ref_hu_border 5
xdotool type --delay 60 'joy'
xdotool key Return
expect_screen hu_label_joy ref_hu_joy 30
close_and_check

# Every printable ASCII character the layout types (through xdotool, which finds the key and its
# Shift or AltGr in the X server's keymap) and the TVC has: by label it shows as itself, as the
# runner's `type` of the same characters shows it. The letters are matrix keys (the firmware
# shows a letter typed without Shift as a capital); the digits are typed too (the French layout
# types them with Shift, which the TVC must not get). No TVC key gives $ & ; and `; \ and | are on F9, which the small build lacks;
# the German and French ^ and the French ~ are dead keys.
punctuation_of() {
  local base="0123456789'\"+!%/=()#*@[{]}<>,?.:-_"
  [ "$program" = KESTREL8FD ] && base="$base\\|"
  case "$1" in
    us | gb) printf '%s^~' "$base" ;;
    de) printf '%s~' "$base" ;;
    fr) printf '%s' "$base" ;;
    # The Hungarian layout keeps its positions: what it types without AltGr, but for - and _,
    # whose key is the TVC's u with diaeresis (the TVC's - is keypad -).
    hu) printf '%s' "0123456789'\"+!%/=()?.:," ;;
  esac
}
# The runner's `type` words for a text: every character as \xHH.
runner_text() {
  local text=$1 out="" k
  for ((k = 0; k < ${#text}; ++k)); do
    out+=$(printf '\\\\x%02X' "'${text:k:1}")
  done
  printf '%s' "$out"
}
for layout in us gb de fr hu; do
  text=$(punctuation_of "$layout")
  reference "ref_chars_$layout" "type \"$(runner_text "$text")\\\\r\"\n"
  start "$layout" label
  xdotool type --delay 80 "$text"
  xdotool key Return
  expect_screen "chars_$layout" "ref_chars_$layout" 6
  close_and_check
done

echo "ok: $program typed by label and by character on five layouts, and pasted"
