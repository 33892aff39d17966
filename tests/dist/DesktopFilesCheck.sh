#!/usr/bin/env bash
# The desktop integration as the build made it: the desktop entry and the metainfo pass
# Debian's validators (desktop-file-validate, appstreamcli), every icon size is a PNG of that
# size, every screenshot the metainfo names is a picture of the size it gives, and the manual
# pages format without a warning. Exit 77 when a validator is not installed.
#   DesktopFilesCheck.sh <build folder> <app id>
set -u
dist=$1/dist id=$2
missing=""
for program in desktop-file-validate appstreamcli; do
  command -v "$program" >/dev/null || missing="$missing $program"
done
[ -z "$missing" ] || { echo "not installed:$missing (desktop-file-utils, appstream)"; exit 77; }
failed=0
fail() { echo "$*"; failed=1; }

desktop-file-validate "$dist/$id.desktop" || fail "the desktop entry does not validate"
grep -qx "Categories=Game;LogicGame;" "$dist/$id.desktop" || fail "the desktop entry's categories"
appstreamcli validate --no-net "$dist/$id.metainfo.xml" || fail "the metainfo does not validate"

# Width and height of a PNG from its header.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || { echo "not a PNG"; return; }
  echo "$(($(od -An -tu4 --endian=big -j16 -N4 "$1")))x$(($(od -An -tu4 --endian=big -j20 -N4 "$1")))"
}
for size in 48 64 128 256; do
  icon=$dist/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || { fail "no ${size} px icon"; continue; }
  [ "$(png_size "$icon")" = "${size}x$size" ] || fail "the ${size} px icon is $(png_size "$icon")"
done

shots=0
while read -r width height url; do
  file=$dist/screenshots/${url##*/}
  shots=$((shots + 1))
  [ -f "$file" ] || { fail "the metainfo names ${url##*/}, which the build did not take"; continue; }
  [ "$(png_size "$file")" = "${width}x$height" ] || fail "${url##*/} is $(png_size "$file"), not ${width}x$height"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' \
           "$dist/$id.metainfo.xml")
[ "$shots" -gt 0 ] || fail "the metainfo has no screenshots"

if command -v man >/dev/null; then
  for page in "$dist"/man/*.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "${page##*/}: $warnings"
    zcat "$page" | grep -q "^\.SH OPTIONS" || fail "${page##*/} lists no options"
  done
else
  echo "man is not installed: the manual pages are not formatted"
fi
[ "$failed" -eq 0 ] && echo "desktop files valid"
exit "$failed"
