#!/usr/bin/env python3
"""Runs one set-up step (installing, configuring, building, testing or packing) and prints
what matters: every other line in full (warnings, errors, a failing test's output,
the test summary), while the step's chatter (a line per package, per file
compiled, per target, per test passed, per status message) becomes a progress
count. On a terminal the count updates one line in place; elsewhere (a log) it
grows along one line by quarters.

usage: progress.py KIND LABEL -- COMMAND...
  KIND   install, configure, build, test or package: which lines are chatter; for
         install COMMAND is apt-get, given a status pipe of its own
  LABEL  what the progress line says, e.g. "Building build/"
Exit status: the command's.
"""
import os
import re
import selectors
import shutil
import signal
import subprocess
import sys

# The chatter of each kind of step. A pattern with the group `done` (and `total`,
# 100 when absent) also moves the count; its group `what`, when there is one, is
# what the progress line shows of it.
CHATTER = {
    # apt-get: on its status pipe the downloads, then dpkg's count (every line
    # there is chatter); on its output dpkg's line per package and step.
    "install": [
        r"dlstatus:[^:]*:[\d.]+:(?P<what>.*)",
        r"pmstatus:[^:]*:(?P<done>[\d.]+):(?P<what>.*)",
        r"debconf: delaying package configuration",
        r"Selecting previously unselected package ",
        r"\(Reading database \.\.\.",
        r"Preparing to unpack ",
        r"Unpacking ",
        r"Setting up ",
        r"Processing triggers for ",
        # what maintainer scripts say of their routine work
        r"update-alternatives: using ",
        r"Created symlink ",
    ],
    "configure": [
        r"-- ",
        # the variables a preset sets, which cmake lists first
        r"Preset (?:CMake|environment) variables:$",
        r'  [A-Za-z_]\w*(?::[A-Z]+)?="',
    ],
    "build": [
        r"\[ *(?P<done>\d+)%\] (?P<what>.*)",
        r"Consolidate compiler generated dependencies of target ",
        r"g?make\[\d+\]: (?:Entering|Leaving) directory ",
        r"-- ",  # status of a nested project's steps
    ],
    # cpack: its steps; the packages it made are the step's result, shown.
    "package": [r"CPack: (?!- package: )", r"CPackDeb: ", r"-- "],
    "test": [
        r"Internal ctest changing into directory: ",
        r"Test project ",
        r" *Start +\d+: ",
        r" *(?P<done>\d+)/(?P<total>\d+) Test +#\d+: (?P<what>\S+) .* Passed +[\d.]+ sec$",
    ],
}
# Steps whose command ends with a summary of its own, which the progress line leaves
# as the last word.
SUMMARISED = {"test"}

CLEAR = "\r\033[K"
COLOUR = re.compile(r"\x1b\[[0-9;]*m")  # cmake colours its lines when make's output is a terminal


class ProgressLine:
    """The one line that shows how far the step has come; other output goes above it."""

    def __init__(self, label, out, summarised):
        self.label, self.out, self.summarised = label, out, summarised
        self.tty = out.isatty()
        self.open = False  # the progress line is on screen, not yet ended
        self.percent, self.text = None, ""
        self.quarters = 0  # the quarters already printed in a log

    def step(self, percent, text):
        if percent is not None:
            self.percent = max(self.percent or 0, percent)
        self.text = text
        if self.tty:
            self._draw()
        elif self.percent is not None and self.percent >= 25 * (self.quarters + 1):
            self._open()
            while self.percent >= 25 * (self.quarters + 1):
                self.quarters += 1
                self.out.write(" %d%%" % (25 * self.quarters))
            self.out.flush()

    def passthrough(self, raw):
        self._close("")
        self.out.flush()
        sys.stdout.buffer.write(raw)
        sys.stdout.buffer.flush()
        if self.tty and self.percent is not None:
            self._draw()

    def end(self, ok):
        self._close("" if self.summarised else "done" if ok else "failed")

    def _draw(self):
        width = shutil.get_terminal_size().columns - 1
        count = "" if self.percent is None else "%3d%%  " % self.percent
        self.out.write(CLEAR + ("%s: %s%s" % (self.label, count, self.text))[:width])
        self.out.flush()
        self.open = True

    def _open(self):
        if not self.open:
            self.out.write(self.label + ":")
            self.open = True

    def _close(self, word):
        if not self.open:
            if word:
                self.out.write("%s: %s\n" % (self.label, word))
            return
        if self.tty:
            self.out.write(CLEAR + ("%s: %s\n" % (self.label, word) if word else ""))
        else:
            self.out.write(" %s\n" % word if word else "\n")
        self.open = False


def chatter(kind, line):
    """None for a line that is not chatter; else the percentage it reports (or None)
    and the text to show of it."""
    for pattern in CHATTER[kind]:
        m = re.match(pattern, line)
        if m:
            groups = m.groupdict()
            what = COLOUR.sub("", groups.get("what") or line).strip()
            if groups.get("done") is None:
                return None, what
            return int(100 * float(groups["done"]) / float(groups.get("total") or 100)), what
    return None


def lines(streams):
    """The lines of STREAMS (file descriptor -> name) as they come, each as
    (name, raw line), until every stream has ended."""
    selector = selectors.DefaultSelector()
    pending = {}
    for fd, name in streams.items():
        selector.register(fd, selectors.EVENT_READ, name)
        pending[fd] = b""
    while pending:
        for key, _ in selector.select():
            fd, name = key.fd, key.data
            chunk = os.read(fd, 65536)
            if not chunk:
                selector.unregister(fd)
                if pending[fd]:
                    yield name, pending[fd]
                del pending[fd]
                continue
            pending[fd] += chunk
            *complete, pending[fd] = pending[fd].split(b"\n")
            for raw in complete:
                yield name, raw + b"\n"


def main(argv):
    if len(argv) < 4 or argv[0] not in CHATTER or argv[2] != "--":
        print(__doc__.strip(), file=sys.stderr)
        return 2
    kind, label, command = argv[0], argv[1], argv[3:]
    progress = ProgressLine(label, sys.stdout, kind in SUMMARISED)
    # apt's status goes to a pipe of its own: on the output it shares with dpkg,
    # apt would leave the maintainer scripts a closed standard output.
    status_read, status_write = os.pipe() if kind == "install" else (None, None)
    if status_write is not None:
        command = command[:1] + ["-o", "APT::Status-Fd=%d" % status_write] + command[1:]
    try:
        child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 pass_fds=() if status_write is None else (status_write,))
    except OSError as e:
        print("%s: %s: %s" % (label, command[0], e.strerror), file=sys.stderr)
        return 127
    streams = {child.stdout.fileno(): "output"}
    if status_write is not None:
        os.close(status_write)
        streams[status_read] = "status"
    # Ctrl-C reaches the command too; it ends, and its status is passed on.
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    blanks = b""  # empty lines belong to what follows them: shown with output, not with chatter
    for name, raw in lines(streams):
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        seen = chatter(kind, line)
        if seen:
            progress.step(*seen)
            blanks = b""
        elif name != "output":
            pass
        elif not line.strip():
            blanks += raw
        else:
            progress.passthrough(blanks + raw)
            blanks = b""
        # apt's status lines it has no count for (errors, conffile prompts)
        # repeat what dpkg says on the output.
    status = child.wait()
    progress.end(status == 0)
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
