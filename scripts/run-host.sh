#!/bin/sh
# `make run`: the host's part of a run of the rectangle tool, played by
# `exchange host` (sample drawing handed over in CP932, the tool started, what it
# wrote back printed, before.svg and after.svg previews beside the tool).
# With a display the dialog waits for you; without one, or with DEMO=1, the run is
# shown on a private virtual display with the sizes typed in (scripts/demo.py).
# usage: [DEMO=1] scripts/run-host.sh BUILD_DIR
set -eu
build=${1:-build}
bin="$build/bin"
for program in exchange rectangle grab_screen; do
  if [ ! -x "$bin/$program" ]; then
    echo "make run: $bin/$program is missing; build it first (make)." >&2
    exit 1
  fi
done
demo="$(dirname "$0")/demo.py"
case "${DEMO:-0}" in
  ""|0) ;;
  *) exec "$demo" "$build" ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "make run: no display (DISPLAY is not set); showing the run on a private virtual display"
  exec "$demo" "$build"
fi
exec "$bin/exchange" host --tool "$bin/rectangle"
