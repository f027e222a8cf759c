#!/bin/sh
# Installs the Debian packages that are missing: those of
# scripts/debian-packages.txt, or the packages (names or .deb files) given as
# arguments. Through apt-get as root, through sudo otherwise, or names them and
# stops. A machine an interrupted run left with half-configured packages is
# repaired first, since apt refuses to install anything until it is.
set -eu
here="$(dirname "$0")"
if [ $# -gt 0 ]; then
  wanted="$*"
else
  wanted="$(grep -v '^#' "$here/debian-packages.txt")"
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

missing=""
archive=""  # a package fetched by name needs the package index brought up to date
for pkg in $wanted; do
  installed "$pkg" && continue
  missing="$missing $pkg"
  [ -f "$pkg" ] || archive=yes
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
# Another apt at work (an automatic upgrade) is waited for, not failed on.
wait_lock="-o DPkg::Lock::Timeout=600"
if [ -n "$(dpkg --audit 2>/dev/null)" ]; then
  echo "Repairing the packages an earlier run left unfinished: dpkg --configure -a"
  $run dpkg --configure -a
fi
[ -n "$archive" ] && $run apt-get $wait_lock update -qq
# dpkg's lines become a count, apt's and the maintainer scripts' warnings and
# errors are shown in full. progress.py hands apt a status pipe of its own, so
# the maintainer scripts keep the real standard output and error. On a machine
# still without python3 (it is among the packages) apt-get speaks itself.
if command -v python3 >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  $run env DEBIAN_FRONTEND=noninteractive "$here/progress.py" install "Installing packages" -- \
    apt-get $wait_lock -o Dpkg::Use-Pty=0 install -y -qq $missing
else
  # shellcheck disable=SC2086
  $run apt-get $wait_lock install -y -qq $missing
fi
