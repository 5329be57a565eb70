#!/bin/sh
# Builds the Debian package of the build, unpacks it into a temporary root and
# uses what it installed as a user would: the programs answer, the manual
# pages are there, and the installed vornrun makes a machine from the
# installed template on which the installed command processor builds and runs
# a program. Exit status 77 (a skip) when the host has no Debian packaging
# tools.
set -e
cpack=$1 build=$2 work=$3 version=$4
for tool in dpkg-deb dpkg-shlibdeps file; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is missing (apt-get install dpkg-dev file)"
    exit 77
  fi
done
fail() { echo "package: $*"; exit 1; }
rm -rf "$work"
mkdir -p "$work"
"$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
set -- "$work"/vorn_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "expected one vorn_*.deb in $work, found: $*"
deb=$1

[ "$(dpkg-deb -f "$deb" Package)" = vorn ] || fail "the package is not named vorn"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version), not $version"
# What the programs link, worked out from them: a package without it installs
# programs that do not start.
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "Depends does not name libc6: $(dpkg-deb -f "$deb" Depends)"

root=$work/root
dpkg-deb -x "$deb" "$root"
for p in vorn dirozo vcom vornrun; do
  [ -x "$root/usr/bin/$p" ] || fail "not installed: /usr/bin/$p"
  page=$root/usr/share/man/man1/$p.1.gz
  [ -f "$page" ] || fail "no manual page /usr/share/man/man1/$p.1.gz"
  title=$(echo "$p" | tr a-z A-Z)
  gzip -dc "$page" | grep -q "^\.TH $title 1 " || fail "$p.1.gz is not the manual page of $p"
  answer=$(env -i PATH="$PATH" "$root/usr/bin/$p" --version) || fail "$p --version failed"
  [ "$answer" = "$p $version" ] || fail "$p --version says '$answer'"
done

# env -i: nothing of the build (or a machine of the caller) may help.
machine=$work/machine
env -i PATH="$PATH" HOME="$work/home" "$root/usr/bin/vornrun" --init "$machine" ||
  fail "the installed vornrun could not make a machine"
template=$root/usr/share/vorn/template
cmp -s "$machine/C/COMMAND.COM" "$template/C/COMMAND.COM" ||
  fail "the machine's COMMAND.COM is not the installed template's"
run() { env -i PATH="$PATH" HOME="$work/home" LANG=C VORN_MACHINE="$machine" "$root/usr/bin/vcom" /C "$1"; }

out=$(run 'CD \LSIC86\SOURCE')
out=$(run 'TYPE HELLO.C') || fail "TYPE HELLO.C failed: $out"
echo "$out" | grep -q 'main' || fail "TYPE HELLO.C showed: $out"
if command -v cc >/dev/null 2>&1 || command -v gcc >/dev/null 2>&1; then
  # The compiler stand-in links the console runtime the template carries
  # beside it; a package that stripped or left it out cannot build.
  out=$(run 'LCC -o HELLO.EXE HELLO.C') || fail "LCC failed: $out"
  out=$(run 'HELLO ONE TWO') || fail "HELLO failed: $out"
  echo "$out" | grep -q '1 : ONE' && echo "$out" | grep -q '2 : TWO' || fail "HELLO ONE TWO printed: $out"
else
  echo "no host C compiler: the installed LCC was not tried"
fi
echo "$(basename "$deb") unpacked into $root; its vornrun made a machine and its vcom ran on it"
