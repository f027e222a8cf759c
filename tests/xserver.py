"""An Xvfb of its own for a test driver: a free display number chosen by the
server itself (-displayfd), so drivers can run side by side.

The server never resets (-noreset): by default an X server starts afresh each
time its last client leaves, which between two xdotool calls and the start of a
program makes it drop or refuse the program's connection now and then. What it
says goes to a file, so that a driver can tell why it is gone."""
import os
import subprocess
import tempfile

STARTS = 3  # a server that fails to come up on a loaded machine is tried again


class XServer:
    """Started on construction; stop() ends it. Raises RuntimeError when Xvfb does
    not start."""

    def __init__(self):
        self.log = tempfile.NamedTemporaryFile(prefix="xvfb-", suffix=".log")
        for _ in range(STARTS):
            number = self._start()
            if number:
                self.display = ":" + number
                return
            self.stop()
        raise RuntimeError("Xvfb did not start: %s" % self.said())

    def _start(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
            stdout=subprocess.DEVNULL, stderr=self.log)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as r:
            return r.readline().strip().decode()

    def running(self):
        return self.proc.poll() is None

    def said(self, lines=5):
        """The last lines the server wrote, on one line."""
        with open(self.log.name, "rb") as f:
            text = f.read().decode(errors="replace").splitlines()
        return " / ".join(line.strip() for line in text[-lines:] if line.strip()) or "nothing"

    def state(self):
        """For a failure message: whether the server still runs, and what it said."""
        if self.running():
            return "the X server on %s still runs" % self.display
        return "the X server ended (exit status %s), saying: %s" % (self.proc.returncode,
                                                                    self.said())

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
