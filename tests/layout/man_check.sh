#!/bin/sh
# The manual pages render without a warning, and each one documents every
# long option its program's --help names. Exit status 77 (a skip) without
# groff.
set -e
bin=$1 pages=$2
command -v groff >/dev/null 2>&1 || { echo "skipped: groff is missing (apt-get install groff-base)"; exit 77; }
status=0
for p in vorn dirozo vcom vornrun; do
  page=$pages/$p.1
  warnings=$(groff -man -Tascii -ww -z "$page" 2>&1) || true
  if [ -n "$warnings" ]; then echo "$p.1: $warnings"; status=1; fi
  text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
  for option in $(env -u VORN_MACHINE "$bin/$p" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    echo "$text" | grep -q -- "$option" || { echo "$p.1 does not document $option"; status=1; }
  done
done
[ $status -eq 0 ] && echo "the manual pages render cleanly and document every option"
exit $status
