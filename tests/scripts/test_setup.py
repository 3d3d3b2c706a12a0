"""scripts/setup as a user who is not root, with something to install: with no sudo, or with a sudo that
refuses them, it says that installing needs root and how to get it, and exits 1 without reaching apt-get.
Run by CTest (ScriptsTest); as root the script runs as the user nobody."""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# What the script runs besides the package tools, which the test stands in for.
TOOLS = ("bash", "dirname", "id", "grep", "nproc")
REFUSING_SUDO = "#!/bin/sh\necho 'sudo: a password is required' >&2\nexit 1\n"


def write_program(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, 0o755)


class SetupWithoutRootTest(unittest.TestCase):
    def run_setup(self, sudo):
        with tempfile.TemporaryDirectory() as tmp:
            os.chmod(tmp, 0o755)
            tools = os.path.join(tmp, "bin")
            os.mkdir(tools)
            for tool in TOOLS:
                os.symlink(shutil.which(tool), os.path.join(tools, tool))
            # No package is installed, so there is something to install; apt-get leaves a mark if reached.
            write_program(os.path.join(tools, "dpkg-query"), "#!/bin/sh\nexit 1\n")
            mark = os.path.join(tmp, "apt-get-ran")
            write_program(os.path.join(tools, "apt-get"), f"#!/bin/sh\ntouch {mark}\n")
            if sudo:
                write_program(os.path.join(tools, "sudo"), sudo)
            scripts = os.path.join(tmp, "scripts")
            os.mkdir(scripts)
            for name in ("setup", "common.sh"):
                shutil.copy2(os.path.join(ROOT, "scripts", name), scripts)
            command = [os.path.join(scripts, "setup")]
            if os.geteuid() == 0:
                command = [shutil.which("setpriv"), "--reuid=65534", "--regid=65534", "--clear-groups"] + command
            run = subprocess.run(command, env={"PATH": tools, "HOME": tmp}, capture_output=True, text=True,
                                 timeout=60)
            return run, os.path.exists(mark)

    def test_without_a_working_sudo_it_says_installing_needs_root(self):
        cases = [("no sudo", None, "and this system has no sudo"),
                 ("a sudo that refuses", REFUSING_SUDO, "and sudo does not work for ")]
        for name, sudo, reason in cases:
            with self.subTest(name):
                run, reached = self.run_setup(sudo)
                self.assertEqual(run.returncode, 1, run.stderr)
                self.assertIn("setup: installing the missing packages (build-essential cmake", run.stderr)
                self.assertIn(") needs root, " + reason, run.stderr)
                self.assertIn("run it as root ('su -c ./scripts/setup')", run.stderr)
                self.assertFalse(reached, "apt-get ran")


if __name__ == "__main__":
    unittest.main()
