#!/bin/bash
# Damaged and awkward files on the real program: every malformed sample, an
# empty x.jpg, a directory named trip.jpg, a directory link that leads back
# to its parent, a link to itself named knot.jpg, a folder the user may
# not read, the hostile names and files of the block below, and pictures of
# other formats whose headers give sizes too large to decode. The program
# lists what it should, Enter moves through every entry, and it never
# crashes. Started by root it runs as the unprivileged user nobody, since
# root reads a folder of mode 000.
. "$(dirname "$0")/lib.sh"
e2e_setup
cp "$PICSCRIBER_SAMPLES"/malformed/*.jpg "$E2E_TREE/" || e2e_fail "no malformed samples"
: > "$E2E_TREE/x.jpg"
e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg trip.jpg/inner.jpg
e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg cycle/a.jpg
ln -s . "$E2E_TREE/cycle/again"
ln -s knot.jpg "$E2E_TREE/knot.jpg"
e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg locked/secret.jpg
chmod 000 "$E2E_TREE/locked"

# Hostile names and files, in a folder of their own: a tree about 1,950
# folders deep with a picture at the bottom (made level by level from
# inside, so no path argument grows), a named pipe called pipe.jpg, a clip
# whose thumbnail has an upper-case extension, and names holding
# backslashes (back\slash.jpg beside backslash.jpg, and in.jpg in a folder
# named dir\). Each must get its own row; nothing may block, crash or be
# reported.
H=hostile
mkdir -p "$E2E_TREE/$H"
( cd "$E2E_TREE/$H" && mkdir deep && cd deep &&
  for i in $(seq 1 1950); do mkdir d && cd d || exit 1; done &&
  cp "$PICSCRIBER_SAMPLES/cameras/ianare__Konica_Minolta_DiMAGE_Z3.jpg" bottom.jpg ) ||
  e2e_fail "cannot make the deep tree"
mkfifo "$E2E_TREE/$H/pipe.jpg" || e2e_fail "cannot make the pipe"
printf 'RIFF\0\0\0\0AVI LIST' > "$E2E_TREE/$H/MVI_0001.AVI"
e2e_camera mei__Casio_EX-S1.jpg "$H/MVI_0001.THM"
e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg "$H/back\\slash.jpg"
e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg "$H/backslash.jpg"
e2e_camera ianare__Konica_Minolta_DiMAGE_Z3.jpg "$H/dir\\/in.jpg"
HOSTILE_LIST=("/$H/MVI_0001.AVI" "/$H/back\\slash.jpg" "/$H/backslash.jpg"
              "/$H/deep$(printf '/d%.0s' $(seq 1 1950))/bottom.jpg" "/$H/dir\\/in.jpg"
              "/$H/pipe.jpg")

# Pictures of other formats named .jpg (the cache picks the reader by the
# bytes) whose headers give sizes the toolkit's readers cannot allocate: a
# PNG of 65536 x 21846 with two rows of pixel data, a BMP of 50000 x 50000,
# a GIF of 65535 x 65535, and a GIF that ends before its image.
hex() { printf "$(tr -d ' ' <<<"$*" | sed 's/../\\x&/g')"; }
{ hex 89504e470d0a1a0a0000000d494844520001000000005556080200000084768ad0
  hex 0000019449444154 78daedc18100000000c3a0f9539fe0065501
  head -c 380 /dev/zero
  hex 3c03005c00013cf997ee; } > "$E2E_TREE/oversized_png.jpg"
{ hex 424d36000000000000003600000028000000 50c3000050c3000001001800
  head -c 24 /dev/zero; } > "$E2E_TREE/oversized_bmp.jpg"
hex 474946383961ffffffff0000002c00000000ffffffff0002024401003b > "$E2E_TREE/oversized_gif.jpg"
hex 474946383961 02000200 000000 3b > "$E2E_TREE/unended_gif.jpg"
e2e_write_prefs lastdir "$E2E_TREE"
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$HOME"
  PRIV="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi

# What the list must hold apart from the loop, in byte order.
expected=$( { cd "$PICSCRIBER_SAMPLES/malformed" && ls ./*.jpg | sed 's|^\./|/|'
              printf '%s\n' /knot.jpg /trip.jpg/inner.jpg /x.jpg "${HOSTILE_LIST[@]}"
              printf '%s\n' /oversized_bmp.jpg /oversized_gif.jpg /oversized_png.jpg /unended_gif.jpg; } | LC_ALL=C sort)
e2e_start
e2e_main_window
e2e_walk_with_enter 500
e2e_alive "after the walk"

files=$(e2e_sql "SELECT file FROM captions ORDER BY rowid")
loop=$(grep '^/cycle/' <<<"$files")
rest=$(grep -v '^/cycle/' <<<"$files")
[ "$rest" = "$expected" ] || e2e_fail "the list differs from the expected entries:
$(diff <(echo "$expected") <(echo "$rest"))"
# The loop is walked depth first until paths get too long, and ends.
[ "$(head -1 <<<"$loop")" = /cycle/a.jpg ] || e2e_fail "the linked folder's picture is not first: $(head -1 <<<"$loop")"
[ "$(head -1 <<<"$files")" = /cycle/a.jpg ] || e2e_fail "the list does not start with /cycle/a.jpg"
depth=0 prefix=/cycle/
while read -r f; do
  [ "$f" = "${prefix}a.jpg" ] || e2e_fail "unexpected loop entry $f at depth $depth"
  depth=$((depth + 1)) prefix=${prefix}again/
done <<<"$loop"
e2e_log "walked $E2E_WALKED entries, the folder loop $depth levels deep"

# The last entry, the empty x.jpg, cannot be read or shown.
e2e_expect_facts /x.jpg "(no EXIF info)" "" "Couldn't load image."
e2e_quit_escape
echo PASS
