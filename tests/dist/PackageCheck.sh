#!/usr/bin/env bash
# Makes the Debian package from the built tree (cpack -G DEB into a folder of its own; nothing
# is built) and checks it: its control fields and the dependencies dpkg-shlibdeps found, the
# files it carries, and lintian's verdict (no error, no warning). With a chroot folder the
# package is also installed into a clean Debian 12 tree there (made by debootstrap when the
# folder is empty, kept for the next check) and its player plays the episodes headless.
# Exit 77 when dpkg-deb is missing; lintian is skipped with a line when it is not installed.
#   PackageCheck.sh <build folder> [--chroot <folder>] [--keep <folder for the .deb>]
set -u
build=$1
shift
chroot_root="" keep=""
while [ $# -gt 0 ]; do
  case "$1" in
    --chroot) chroot_root=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) echo "unknown argument $1"; exit 2 ;;
  esac
done
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null ||
  { echo "dpkg-deb or dpkg-shlibdeps missing (dpkg-dev)"; exit 77; }
work=$(mktemp -d)
mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
fail() { echo "$*"; failed=1; }

(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 </dev/null ||
  { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
deb=$(ls "$work"/package/zozez_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "cpack made no package"; exit 1; }
echo "package: ${deb##*/}"
[ -z "$keep" ] || { mkdir -p "$keep" && cp "$deb" "$keep/"; }

for field in Package Version Architecture Section Maintainer Description Depends; do
  dpkg-deb --field "$deb" "$field" | grep -q . || fail "no $field field"
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "depends: $depends"
# The libraries the player opens by name at run time, and some it links, as dpkg-shlibdeps
# must have found them.
for library in libc6 libstdc++6 libsdl2-2.0-0 libegl1 libgles2 libbox2d2 libgc1 libvorbisfile3 libcurl4 libssl3; do
  case ", $depends," in
    *", $library "* | *", $library,"*) ;;
    *) fail "Depends lacks $library" ;;
  esac
done
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
for file in /usr/bin/zozez /usr/bin/zozez-data /usr/bin/zozez-levelc /usr/share/zozez/mainData \
  /usr/share/zozez/Raw/Solutions/episode.json /usr/share/applications/example.zozez.Zozez.desktop \
  /usr/share/metainfo/example.zozez.Zozez.metainfo.xml /usr/share/icons/hicolor/256x256/apps/example.zozez.Zozez.png \
  /usr/share/icons/hicolor/48x48/apps/example.zozez.Zozez.png /usr/share/man/man6/zozez.6.gz \
  /usr/share/man/man1/zozez-data.1.gz /usr/share/man/man1/zozez-levelc.1.gz /usr/share/doc/zozez/copyright \
  /usr/share/doc/zozez/changelog.gz; do
  grep -qx "$file" "$work/files" || fail "the package lacks $file"
done
grep -vE '^/usr/(bin|share)/' "$work/files" | grep -vxE '/|/usr/' && fail "files outside /usr/bin and /usr/share"

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
  grep -E "^[EW]: " "$work/lintian.log" && fail "lintian reports the errors and warnings above"
  echo "lintian: $(grep -cE '^[EW]: ' "$work/lintian.log") errors and warnings"
else
  echo "lintian is not installed: the package is not checked by it"
fi

if [ -n "$chroot_root" ]; then
  if [ ! -x "$chroot_root/usr/bin/apt-get" ]; then
    command -v debootstrap >/dev/null || { echo "debootstrap is not installed"; exit 1; }
    echo "making a clean Debian 12 tree in $chroot_root"
    debootstrap --variant=minbase bookworm "$chroot_root" http://deb.debian.org/debian >"$work/debootstrap.log" 2>&1 ||
      { tail -n 20 "$work/debootstrap.log"; echo "debootstrap failed"; exit 1; }
  fi
  cp /etc/resolv.conf "$chroot_root/etc/resolv.conf"
  for folder in proc dev; do
    mount --bind "/$folder" "$chroot_root/$folder" && mounted+=("$chroot_root/$folder") ||
      { echo "cannot mount /$folder into the chroot"; exit 1; }
  done
  cp "$deb" "$chroot_root/tmp/"
  in_chroot() { chroot "$chroot_root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
  in_chroot apt-get update -qq >"$work/apt.log" 2>&1 &&
    in_chroot apt-get install -y -qq "/tmp/${deb##*/}" >>"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; echo "the package did not install in the chroot"; exit 1; }
  echo "installed in the chroot"
  in_chroot sh -c 'cd /tmp && LANGUAGE=en zozez -batchmode -automated' >"$work/chroot-play.log" 2>&1 ||
    { tail -n 30 "$work/chroot-play.log"; fail "the installed player failed in the chroot"; }
  grep "^episode=" "$work/chroot-play.log"
  grep "^level=" "$work/chroot-play.log" | grep -v " outcome=completed " && fail "a level was not completed in the chroot"
  in_chroot apt-get remove -y -qq zozez >>"$work/apt.log" 2>&1 || fail "the package did not remove"
  [ ! -e "$chroot_root/usr/share/zozez" ] || fail "the data stayed after the package was removed"
  rm -f "$chroot_root/tmp/${deb##*/}"
fi
[ "$failed" -eq 0 ] && echo "package checked"
exit "$failed"
