#!/bin/sh
# The DOSBox oracle: every case of oracle_cases.txt runs in vcom and in a real
# DOS shell (dosbox, headless), and what each leaves on the drive is compared.
# Its own command, not part of ./test. Installs dosbox when it is missing and
# this is a Debian system run as root; otherwise it says so and skips.
#
#   tests/vcom/dosbox_oracle.sh [VCOM] [CASE-NAME-PART]
#     VCOM            the built vcom (default: build/bin/vcom)
#     CASE-NAME-PART  run only the cases whose name holds this text
set -eu
here=$(cd "$(dirname "$0")" && pwd)
vcom=${1:-$here/../../build/bin/vcom}
only=${2:-}

if ! command -v dosbox >/dev/null 2>&1; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "dosbox_oracle: installing dosbox"
    apt-get install -y dosbox >/dev/null || { echo "dosbox_oracle: dosbox could not be installed; skipping"; exit 0; }
  else
    echo "dosbox_oracle: dosbox is not installed (apt-get install dosbox); skipping"
    exit 0
  fi
fi
if [ ! -x "$vcom" ]; then
  echo "dosbox_oracle: $vcom is not built" >&2
  exit 2
fi
exec python3 "$here/dosbox_oracle.py" "$vcom" "$here/oracle_cases.txt" "$only"
