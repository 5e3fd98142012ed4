#!/usr/bin/env bash
# `cpack -G DEB` in the build folder gives kestrel8_VERSION_amd64.deb; unpacked with dpkg-deb -x,
# it holds the programs, runners, launcher, firmware, demo media, desktop entries, icon and media
# types, and its Depends name the Debian libraries; the unpacked program starts and the runner
# runs a script on the packaged firmware.
#   install_deb_test.sh BUILD_DIR VERSION
set -u
build_dir=$1
version=$2
source "$(dirname "$0")/install_support.sh"
for tool in dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"

arch=$(dpkg --print-architecture)
deb="$build_dir/kestrel8_${version}_${arch}.deb"
rm -f "$deb"
(cd "$build_dir" && cpack -G DEB > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
[ -f "$deb" ] || fail "cpack wrote no $(basename "$deb"): $(ls "$build_dir"/*.deb 2>/dev/null)"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libsdl2 libpng16 libxkbcommon; do
  echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
done
dpkg-deb -x "$deb" "$work/root"
root="$work/root/usr"
for file in bin/KESTREL8FD bin/KESTREL8 bin/kestrel8fd-run bin/kestrel8-run bin/kestrel8-launch \
  share/kestrel8/TVC12_D4.rom share/kestrel8/demo.cas share/applications/KESTREL8FD.desktop \
  share/applications/KESTREL8.desktop share/mime/packages/kestrel8.xml \
  share/icons/hicolor/128x128/apps/kestrel8.png; do
  [ -e "$root/$file" ] || fail "the package lacks /usr/$file"
done
grep -qx "Exec=/usr/bin/kestrel8-launch %f" "$root/share/applications/KESTREL8FD.desktop" ||
  fail "the packaged entry runs $(grep Exec= "$root/share/applications/KESTREL8FD.desktop")"
[ "$(cd "$root/share/kestrel8" && echo "print pc" | "$root/bin/kestrel8fd-run")" = "pc=0" ] ||
  fail "the packaged runner does not run on the packaged firmware"
cd "$root/share/kestrel8" && runs_for_a_while "$root/bin/KESTREL8FD"
runs_for_a_while "$root/bin/kestrel8-launch"
echo "ok: $(basename "$deb") unpacked; Depends: $depends"
