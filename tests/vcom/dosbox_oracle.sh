#!/bin/sh
# Runs the same batch file in vcom and in a real DOS shell (dosbox, headless)
# and compares the files each leaves on disk: names (case-insensitively) and
# bytes. Not part of ./test; it skips when dosbox is not installed.
#
#   tests/vcom/dosbox_oracle.sh [VCOM] [BATCH]
#     VCOM   the built vcom (default: build/bin/vcom)
#     BATCH  a batch file to run (default: the one below)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
vcom=${1:-$here/../../build/bin/vcom}
batch=${2:-}

if ! command -v dosbox >/dev/null 2>&1; then
  echo "dosbox_oracle: dosbox is not installed; skipping"
  exit 0
fi
if [ ! -x "$vcom" ]; then
  echo "dosbox_oracle: $vcom is not built" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/fixture/SRC" "$work/fixture/OUT"
printf 'int a;\r\n' > "$work/fixture/SRC/A.C"
printf 'int b;\r\n' > "$work/fixture/SRC/B.C"
printf 'obj' > "$work/fixture/SRC/A.OBJ"
printf 'obj' > "$work/fixture/SRC/B.OBJ"
if [ -n "$batch" ]; then
  cp "$batch" "$work/fixture/T.BAT"
else
  # No blank before ">" in ECHO lines: dosbox drops it where MS-DOS keeps it.
  # No joined COPY: DOS joins in text mode and ends the file with Ctrl-Z,
  # vcom joins bytes as they are.
  printf '%s\r\n' \
    '@ECHO OFF' \
    'CD \SRC' \
    'DEL *.OBJ' \
    'COPY A.C \OUT' \
    'COPY *.C \OUT\*.BAK' \
    'REN B.C B.TXT' \
    'MD \NEW' \
    'ECHO first>\NEW\LOG.TXT' \
    'ECHO second>>\NEW\LOG.TXT' \
    'IF EXIST A.C ECHO a-exists>>\NEW\LOG.TXT' \
    'IF NOT EXIST Z.C ECHO z-missing>>\NEW\LOG.TXT' \
    'IF EXIST \NEW\NUL ECHO dir-exists>>\NEW\LOG.TXT' \
    'CD \' \
    > "$work/fixture/T.BAT"
fi

mkdir -p "$work/vcom" "$work/dosbox"
cp -R "$work/fixture" "$work/vcom/C"
cp -R "$work/fixture" "$work/dosbox/C"
printf 'set COMSPEC=C:\\COMMAND.COM\nset PATH=C:\\\n' > "$work/vcom/machine.cfg"

VORN_MACHINE="$work/vcom" LANG=C "$vcom" /C 'C:\T.BAT' > "$work/vcom.out" 2>&1 || true
SDL_VIDEODRIVER=dummy dosbox -c "mount c $work/dosbox/C" -c "c:" -c "CALL T.BAT" -c exit \
  > "$work/dosbox.out" 2>&1 || true

# One line per file: upper-case path and a checksum of its bytes.
listing() {
  (cd "$1" && find . -type f | sort | while read -r f; do
     printf '%s %s\n' "$(printf '%s' "$f" | tr a-z A-Z)" "$(cksum < "$f" | cut -d' ' -f1,2)"
   done) | sort
}
listing "$work/vcom/C" > "$work/vcom.files"
listing "$work/dosbox/C" > "$work/dosbox.files"
if diff -u "$work/dosbox.files" "$work/vcom.files"; then
  echo "dosbox_oracle: the same files"
else
  echo "dosbox_oracle: the files differ (- dosbox, + vcom)" >&2
  exit 1
fi
