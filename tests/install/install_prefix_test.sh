#!/usr/bin/env bash
# `cmake --install BUILD --prefix P` into a temporary P, then P/bin/kestrel8-launch: the launcher
# finds the free firmware under P/share/kestrel8, copies it into the user's KESTREL8 directory and
# starts KESTREL8FD there; the desktop entries run P/bin/kestrel8-launch.
#   install_prefix_test.sh BUILD_DIR
set -u
build_dir=$1
source "$(dirname "$0")/install_support.sh"
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"

prefix="$work/some where/prefix"
cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install failed"; }
for file in bin/KESTREL8FD bin/KESTREL8 bin/kestrel8fd-run bin/kestrel8-run bin/kestrel8-launch \
  share/kestrel8/TVC12_D4.rom share/kestrel8/demo.cas share/applications/KESTREL8FD.desktop \
  share/mime/packages/kestrel8.xml share/icons/hicolor/128x128/apps/kestrel8.png; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done
grep -qx "Exec=$prefix/bin/kestrel8-launch %f" "$prefix/share/applications/KESTREL8FD.desktop" ||
  fail "the KESTREL8FD entry does not run the installed launcher: $(grep Exec= "$prefix/share/applications/KESTREL8FD.desktop")"
grep -qx "Exec=$prefix/bin/kestrel8-launch small %f" "$prefix/share/applications/KESTREL8.desktop" ||
  fail "the KESTREL8 entry does not run the installed launcher"
grep -q 'glob pattern="\*.k8r"' "$prefix/share/mime/packages/kestrel8.xml" || fail "no .k8r media type"

runs_for_a_while "$prefix/bin/kestrel8-launch"
[ -e "$work/data/kestrel8/TVC12_D4.rom" ] || fail "the launcher did not copy the firmware"
runs_for_a_while "$prefix/bin/kestrel8-launch" small
echo "ok: installed into a prefix with a blank in its path; the launcher started both programs"
