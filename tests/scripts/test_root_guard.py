#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""scripts/debian/in-debian run by root: on another user's checkout it goes on as that user, and on
its own it stops where another user could change the checkout. Sample checkouts hold the
runner and, in place of its check of the host, a stand-in that tells who ran it.

Runs only as root, who may give the samples to another user.
Usage: test_root_guard.py [unittest arguments]
"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "debian")
# Stands in for the check of the host, which comes right after the guard.
STAND_IN = 'echo "went on as uid $(id -u)"; exit 3\n'
NOBODY = pwd.getpwnam("nobody")
NO_ACCOUNT = 4242


def checkout(folder):
    """A sample checkout in folder: the runner, the guard and the stand-in."""
    os.makedirs(os.path.join(folder, "scripts", "debian"))
    for name in ("in-debian", "root-guard"):
        shutil.copyfile(os.path.join(SCRIPTS, name), os.path.join(folder, "scripts", "debian", name))
        os.chmod(os.path.join(folder, "scripts", "debian", name), 0o755)
    with open(os.path.join(folder, "scripts", "debian", "in-debian-needs"), "w") as f:
        f.write(STAND_IN)
    os.makedirs(os.path.join(folder, "build"))
    return folder


def text_of(path):
    with open(path) as f:
        return f.read()


def give(path, uid, gid):
    for top, folders, files in os.walk(path):
        for name in [top] + [os.path.join(top, n) for n in folders + files]:
            os.lchown(name, uid, gid)


@unittest.skipUnless(os.geteuid() == 0, "only root may hand the samples to another user")
class RootGuard(unittest.TestCase):
    def setUp(self):
        # The samples' modes are the test's, not the caller's umask.
        self.addCleanup(os.umask, os.umask(0o022))
        self.tmp = tempfile.mkdtemp()
        os.chmod(self.tmp, 0o755)
        self.addCleanup(shutil.rmtree, self.tmp)
        # Root's own file outside the checkout, which a symlink of the owner's names.
        self.outside = os.path.join(self.tmp, "root-only")
        with open(self.outside, "w") as f:
            f.write("root's\n")
        os.chmod(self.outside, 0o600)

    def run_as_root(self, top):
        return subprocess.run([os.path.join(top, "scripts", "debian", "in-debian"), "bookworm", "true"],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def test_another_users_checkout_runs_as_that_user(self):
        top = checkout(os.path.join(self.tmp, "theirs"))
        os.symlink(self.outside, os.path.join(top, "build", "debian-bookworm.lock"))
        give(top, NOBODY.pw_uid, NOBODY.pw_gid)
        run = self.run_as_root(top)
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertEqual(run.stdout, f"went on as uid {NOBODY.pw_uid}\n", run.stderr)
        self.assertIn("running as nobody, without root", run.stderr)
        self.assertEqual(text_of(self.outside), "root's\n")

    def test_a_checkout_of_no_account_is_refused(self):
        top = checkout(os.path.join(self.tmp, "theirs"))
        give(top, NO_ACCOUNT, NO_ACCOUNT)
        run = self.run_as_root(top)
        self.assertEqual((run.returncode, run.stdout), (2, ""), run.stderr)
        self.assertIn(f"uid {NO_ACCOUNT}, who has no account here: run it as that user", run.stderr)

    def test_roots_own_checkout_goes_on_only_where_no_other_user_can_change_it(self):
        def owned_by_nobody(top, path):
            os.lchown(os.path.join(top, path), NOBODY.pw_uid, NOBODY.pw_gid)

        def symlink_of_nobody(top, path):
            os.symlink(self.outside, os.path.join(top, path))
            owned_by_nobody(top, path)

        def writable_by(mode, group):
            def change(top, path):
                os.chown(os.path.join(top, path), 0, group)
                os.chmod(os.path.join(top, path), mode)
            return change

        cases = [
            # what is done to which path, relative to the checkout, and whether root goes on
            ("nothing", None, "", True),
            ("build/ is another user's", owned_by_nobody, "build", False),
            ("the log is another user's symlink", symlink_of_nobody, "build/debian-bookworm.log", False),
            ("a file that anyone may write", writable_by(0o666, 0), "scripts/debian/root-guard", False),
            ("a folder that another group may write", writable_by(0o775, NOBODY.pw_gid), "scripts", False),
            ("a folder that root's group may write", writable_by(0o775, 0), "scripts", True),
            ("the folder above is another user's", owned_by_nobody, "..", False),
            ("the folder above may be written by anyone", writable_by(0o777, 0), "..", False),
            ("the folder above is sticky, as /tmp is", writable_by(0o1777, 0), "..", True),
            ("what a chroot holds is its own", owned_by_nobody, "build/debian-bookworm/tmp", True),
        ]
        for name, change, path, goes_on in cases:
            with self.subTest(name):
                above = tempfile.mkdtemp(dir=self.tmp)
                os.chmod(above, 0o755)
                top = checkout(os.path.join(above, "ours"))
                os.makedirs(os.path.join(top, "build", "debian-bookworm", "tmp"))
                if change:
                    change(top, path)
                run = self.run_as_root(top)
                if goes_on:
                    self.assertEqual((run.returncode, run.stdout), (3, "went on as uid 0\n"), run.stderr)
                else:
                    self.assertEqual((run.returncode, run.stdout), (2, ""), run.stderr)
                    self.assertIn("run this as the user who owns it", run.stderr)
                self.assertEqual(text_of(self.outside), "root's\n")


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
