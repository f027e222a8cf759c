#!/bin/sh
# Installs the Debian packages of scripts/debian-packages.txt that are missing:
# through apt-get as root, through sudo otherwise, or names them and stops.
set -eu
list="$(dirname "$0")/debian-packages.txt"
missing=""
for pkg in $(grep -v '^#' "$list"); do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $pkg"
  fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "These Debian packages are missing; install them as root:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -qq
# dpkg's lines become a count, apt's warnings and errors are shown in full; on a
# machine still without python3 (it is among the packages) apt-get speaks itself.
if command -v python3 >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  "$(dirname "$0")/progress.py" install "Installing packages" -- \
    $run apt-get -o APT::Status-Fd=1 -o Dpkg::Use-Pty=0 install -y -qq $missing
else
  # shellcheck disable=SC2086
  $run apt-get install -y -qq $missing
fi
