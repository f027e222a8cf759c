#!/bin/sh
# Stands in for the host for `make run`: writes a sample exchange file beside the
# rectangle tool, runs the tool, then shows what the tool wrote back.
# usage: scripts/run-host.sh BUILD_DIR
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
bin="$build/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "make run: no display (DISPLAY is not set), so the rectangle dialog cannot be shown." >&2
  exit 1
fi
if [ ! -x "$bin/rectangle" ]; then
  echo "make run: $bin/rectangle is missing; build it first (make)." >&2
  exit 1
fi
sample="$root/tool/sample/JWC_TEMP.TXT"
temp="$bin/JWC_TEMP.TXT"
cp "$sample" "$temp"
echo "Host: wrote $temp (ANSI, $(wc -l <"$temp") lines); starting the rectangle tool."
"$bin/rectangle" || true
if [ ! -f "$temp" ]; then
  echo "Host: $temp is gone: the tool could not write it."
elif cmp -s "$sample" "$temp"; then
  echo "Host: $temp is unchanged (Cancel or closed): nothing to draw."
else
  echo "Host: the tool wrote back:"
  # A UTF-8 file starts with its byte-order mark; without one it is CP932.
  if [ "$(head -c 3 "$temp" | od -An -tx1 | tr -d ' \n')" = "efbbbf" ]; then
    tail -c +4 "$temp" | tr -d '\r' | sed 's/^/  /'
  else
    iconv -f CP932 -t UTF-8 "$temp" | tr -d '\r' | sed 's/^/  /'
  fi
fi
