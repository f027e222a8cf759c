#!/bin/sh
# `make run`: the host's part of a run of the rectangle tool, played by
# `exchange host` (sample drawing handed over in CP932, the tool started, what it
# wrote back printed, before.svg and after.svg previews beside the tool).
# Without a display, exchange host says so in one line.
# usage: scripts/run-host.sh BUILD_DIR
set -eu
build=${1:-build}
bin="$build/bin"
for program in exchange rectangle; do
  if [ ! -x "$bin/$program" ]; then
    echo "make run: $bin/$program is missing; build it first (make)." >&2
    exit 1
  fi
done
exec "$bin/exchange" host  # the default tool: the rectangle tool beside it
