#!/usr/bin/env python3
"""The set-up's install path, for real: throwaway packages whose maintainer scripts
talk are installed through scripts/install-deps.sh itself, and a package an
interrupted run left half-configured is repaired on the way. Needs root (dpkg
installs into the machine); skipped elsewhere."""
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

INSTALL_DEPS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                            "install-deps.sh")
SKIP = 77  # ctest's SKIP_RETURN_CODE for this test

TALKING, UNFINISHED = "jww-setup-test-talking", "jww-setup-test-unfinished"
# The unfinished package's configuration fails until this file exists, as a
# package's does when a run is interrupted.
READY = "/tmp/jww-setup-test-ready"


def build_deb(folder, name, postinst):
    """A .deb of no files but a maintainer script, built in FOLDER."""
    control = os.path.join(folder, name, "DEBIAN")
    os.makedirs(control)
    with open(os.path.join(control, "control"), "w") as f:
        f.write("Package: %s\nVersion: 1.0\nArchitecture: all\n"
                "Maintainer: Set-up test <setup-test@example.invalid>\n"
                "Description: throwaway package of the set-up's test\n" % name)
    with open(os.path.join(control, "postinst"), "w") as f:
        f.write("#!/bin/sh\nset -e\n" + postinst)
    os.chmod(os.path.join(control, "postinst"), 0o755)
    deb = os.path.join(folder, name + ".deb")
    subprocess.run(["dpkg-deb", "--build", os.path.join(folder, name), deb], check=True,
                   stdout=subprocess.DEVNULL)
    return deb


def status(name):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", name], capture_output=True,
                       text=True)
    return r.stdout if r.returncode == 0 else "not installed"


class InstallPath(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One machine, one package database: runs from other build trees wait.
        cls.lock = open("/tmp/jww-setup-test.lock", "w")
        fcntl.flock(cls.lock, fcntl.LOCK_EX)

    @classmethod
    def tearDownClass(cls):
        cls.lock.close()

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.talking = build_deb(self.tmp, TALKING, "echo 'talking: said on stdout'\n"
                                                    "echo 'talking: said on stderr' >&2\n")
        self.unfinished = build_deb(self.tmp, UNFINISHED, "test -e %s\n" % READY)

    def tearDown(self):
        subprocess.run(["dpkg", "--purge", TALKING, UNFINISHED], capture_output=True)
        if os.path.exists(READY):
            os.remove(READY)
        shutil.rmtree(self.tmp)

    def install(self, *packages):
        r = subprocess.run(["sh", INSTALL_DEPS, *packages], capture_output=True, text=True,
                           timeout=600)
        return r.returncode, r.stdout + r.stderr

    def test_talking_maintainer_script(self):
        code, out = self.install(self.talking)
        self.assertEqual((code, status(TALKING)), (0, "install ok installed"), out)
        self.assertIn("talking: said on stdout", out)
        self.assertIn("talking: said on stderr", out)
        self.assertNotIn("Setting up", out)  # dpkg's chatter became the count

    def test_half_configured_package_is_repaired(self):
        subprocess.run(["dpkg", "-i", self.unfinished], capture_output=True)
        self.assertEqual(status(UNFINISHED), "install ok half-configured")
        open(READY, "w").close()
        code, out = self.install(self.talking)
        self.assertEqual((code, status(UNFINISHED), status(TALKING)),
                         (0, "install ok installed", "install ok installed"), out)
        self.assertIn("dpkg --configure -a", out)


if __name__ == "__main__":
    if os.geteuid() != 0 or not shutil.which("dpkg-deb"):
        print("skipped: installing packages needs root and dpkg-deb")
        sys.exit(SKIP)
    unittest.main()
