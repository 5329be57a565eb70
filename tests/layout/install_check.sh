#!/bin/sh
# Installs the build into a fresh prefix and makes a machine with the
# installed vornrun: the programs, the template and the manual must all be
# where it looks for them.
set -e
cmake=$1 build=$2 work=$3
rm -rf "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
for p in vorn dirozo vcom vornrun; do
  [ -x "$work/prefix/bin/$p" ] || { echo "not installed: bin/$p"; exit 1; }
done
env -i PATH="$PATH" HOME="$work/home" "$work/prefix/bin/vornrun" --init "$work/machine"
for f in machine.cfg C/COMMAND.COM C/LSIC86/BIN/LCC.EXE C/LSIC86/BIN/DIROZO.EXE C/LSIC86/MAN/LSIC86.MAN C/LSIC86/KEY.TXT; do
  [ -e "$work/machine/$f" ] || { echo "the installed vornrun made a machine without $f"; exit 1; }
done
echo "installed under $work/prefix; vornrun --init made a machine"
