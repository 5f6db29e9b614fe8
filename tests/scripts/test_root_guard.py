#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""scripts/debian/in-debian run by root: on another user's checkout it refuses, unless that user ran
sudo, and on its own it stops where another user could change the checkout; what it runs for
root has none of root's terminal. Sample checkouts hold the runner and, in place of its check of
the host, a stand-in that tells who ran it.

Runs only as root, who may give the samples to another user.
Usage: test_root_guard.py [unittest arguments]
"""
import os
import pty
import pwd
import struct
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
# A POSIX ACL as the kernel stores it in an extended attribute: version 2, then (tag, perm, id).
UNDEFINED = 0xFFFFFFFF


def acl_of_nobody(path, attribute):
    """Gives nobody read and write on path, through its ACL or (on a folder) its default ACL."""
    entries = [(0x01, 7, UNDEFINED), (0x02, 6, NOBODY.pw_uid), (0x04, 5, UNDEFINED), (0x10, 7, UNDEFINED),
               (0x20, 5, UNDEFINED)]
    os.setxattr(path, attribute, struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))


def checkout(folder, stand_in=STAND_IN):
    """A sample checkout in folder: the runner, the guard and the stand-in."""
    os.makedirs(os.path.join(folder, "scripts", "debian"))
    for name in ("in-debian", "root-guard"):
        shutil.copyfile(os.path.join(SCRIPTS, name), os.path.join(folder, "scripts", "debian", name))
        os.chmod(os.path.join(folder, "scripts", "debian", name), 0o755)
    with open(os.path.join(folder, "scripts", "debian", "in-debian-needs"), "w") as f:
        f.write(stand_in)
    os.makedirs(os.path.join(folder, "build"), exist_ok=True)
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

    def run_as_root(self, top, sudo_uid=None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("SUDO_")}
        if sudo_uid is not None:
            env["SUDO_UID"] = str(sudo_uid)
        return subprocess.run([os.path.join(top, "scripts", "debian", "in-debian"), "bookworm", "true"],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL, env=env)

    def test_another_users_checkout_goes_on_only_for_that_user_under_sudo(self):
        cases = [
            # who ran sudo, and the uid that the run goes on as, if it does
            ("root itself", None, None),
            ("the checkout's owner", NOBODY.pw_uid, NOBODY.pw_uid),
            ("another user", NO_ACCOUNT, None),
        ]
        for name, sudo_uid, goes_on_as in cases:
            with self.subTest(name):
                # An '=' in the path, which env would read as one more variable.
                top = checkout(tempfile.mkdtemp(dir=self.tmp, prefix="a=b"))
                os.symlink(self.outside, os.path.join(top, "build", "debian-bookworm.lock"))
                give(top, NOBODY.pw_uid, NOBODY.pw_gid)
                run = self.run_as_root(top, sudo_uid)
                if goes_on_as is None:
                    self.assertEqual((run.returncode, run.stdout), (2, ""), run.stderr)
                    self.assertIn("root runs it only as nobody, from root's own shell: runuser --pty -u nobody --"
                                  f" {top}/scripts/debian/in-debian bookworm true\n", run.stderr)
                else:
                    self.assertEqual((run.returncode, run.stdout), (3, f"went on as uid {goes_on_as}\n"), run.stderr)
                self.assertEqual(text_of(self.outside), "root's\n")

    def test_what_runs_for_root_has_none_of_its_terminal(self):
        # The namespace's unshare, in place of the real one, tells what it was given.
        stand_in = 'PATH=$root/fake:$PATH\n'
        fake = ('#!/bin/sh\n{ [ -t 0 ] && echo "input: a terminal" || echo "input: none";'
                ' (exec 3</dev/tty) 2>/dev/null && echo "terminal: yes" || echo "terminal: none"; }'
                ' >"$(dirname "$0")/report"\n')
        cases = [
            # whose checkout, who runs it, and what the command gets
            ("root's", 0, "input: none\nterminal: none\n"),
            ("an ordinary user's", NOBODY.pw_uid, "input: a terminal\nterminal: yes\n"),
        ]
        for name, uid, told in cases:
            with self.subTest(name):
                top = checkout(tempfile.mkdtemp(dir=self.tmp), stand_in)
                os.makedirs(os.path.join(top, "fake"))
                os.makedirs(os.path.join(top, "build", "debian-bookworm"))
                with open(os.path.join(top, "fake", "unshare"), "w") as f:
                    f.write(fake)
                os.chmod(os.path.join(top, "fake", "unshare"), 0o755)
                give(top, uid, uid and NOBODY.pw_gid)
                # At a terminal of its own, as from an interactive shell.
                pid, terminal = pty.fork()
                if pid == 0:
                    os.setgroups([])
                    os.setgid(uid and NOBODY.pw_gid)
                    os.setuid(uid)
                    os.execv(os.path.join(top, "scripts", "debian", "in-debian"), ["in-debian", "--remove", "bookworm"])
                said = b""
                while True:
                    try:
                        said += os.read(terminal, 4096)
                    except OSError:
                        break
                os.waitpid(pid, 0)
                os.close(terminal)
                self.assertEqual(text_of(os.path.join(top, "fake", "report")), told, said)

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

        def with_acl(attribute):
            return lambda top, path: acl_of_nobody(os.path.join(top, path), attribute)

        def symlinked_into(mode, owner):
            """path a symlink to a folder of owner's in a folder of that mode beside the checkout."""
            def change(top, path):
                shared = tempfile.mkdtemp(dir=self.tmp)
                os.chmod(shared, mode)
                target = os.path.join(shared, "build")
                shutil.move(os.path.join(top, path), target)
                os.chown(target, owner, owner and NOBODY.pw_gid)
                os.symlink(target, os.path.join(top, path))
            return change

        def worktree(mode, group):
            """The checkout a worktree of a repository beside it, whose HEAD has that mode and group."""
            def change(top, path):
                common = os.path.join(os.path.dirname(top), "repository", ".git")
                worktree_data = os.path.join(common, "worktrees", "ours")
                os.makedirs(worktree_data)
                os.makedirs(os.path.join(common, "objects", "info"))
                with open(os.path.join(top, ".git"), "w") as f:
                    f.write(f"gitdir: {os.path.relpath(worktree_data, top)}\n")
                for name, text in (("commondir", "../..\n"), ("HEAD", "ref: refs/heads/ours\n")):
                    with open(os.path.join(worktree_data, name), "w") as f:
                        f.write(text)
                with open(os.path.join(common, "HEAD"), "w") as f:
                    f.write("ref: refs/heads/main\n")
                writable_by(mode, group)(common, path)
            return change

        def mounted_with_folder_of_nobody(top, path):
            folder = os.path.join(top, path)
            os.makedirs(folder)
            if subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=755", "sample", folder]).returncode != 0:
                self.skipTest("cannot mount here")
            self.addCleanup(subprocess.run, ["umount", folder])
            os.makedirs(os.path.join(folder, "theirs"))
            os.chown(os.path.join(folder, "theirs"), NOBODY.pw_uid, NOBODY.pw_gid)

        def alternates_of_nobody(top, path):
            theirs = os.path.join(os.path.dirname(top), "their-objects")
            os.makedirs(theirs)
            os.chown(theirs, NOBODY.pw_uid, NOBODY.pw_gid)
            os.makedirs(os.path.join(top, ".git", "objects", "info"))
            with open(os.path.join(top, ".git", "objects", "info", "alternates"), "w") as f:
                f.write("# theirs\n../../../their-objects\n")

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
            ("a file with an ACL for another user", with_acl("system.posix_acl_access"),
             "scripts/debian/in-debian-needs", False),
            ("the folder above with an ACL for another user", with_acl("system.posix_acl_access"), "..", False),
            ("the folder above with a default ACL for another user", with_acl("system.posix_acl_default"), "..",
             False),
            ("build/ a symlink to root's folder in a sticky one", symlinked_into(0o1777, 0), "build", True),
            ("build/ a symlink to another user's folder in a sticky one", symlinked_into(0o1777, NOBODY.pw_uid),
             "build", False),
            ("dist/ a symlink into a folder that anyone may write", symlinked_into(0o777, 0), "dist", False),
            ("a symlink in build/ to /, as a Wine prefix's z:", lambda top, path: os.symlink("/", os.path.join(top, path)),
             "build/z:", True),
            ("a worktree whose git data is root's alone", worktree(0o644, 0), "HEAD", True),
            ("a worktree whose shared git data another group may write", worktree(0o664, NOBODY.pw_gid),
             "worktrees/ours/HEAD", False),
            ("a worktree whose common git data another group may write", worktree(0o664, NOBODY.pw_gid), "HEAD",
             False),
            ("objects/info/alternates names another user's objects", alternates_of_nobody, None, False),
            ("another user's folder in a mount under the checkout", mounted_with_folder_of_nobody, "build/m", False),
        ]
        for name, change, path, goes_on in cases:
            with self.subTest(name):
                above = tempfile.mkdtemp(dir=self.tmp)
                os.chmod(above, 0o755)
                top = checkout(os.path.join(above, "ours"))
                os.makedirs(os.path.join(top, "build", "debian-bookworm", "tmp"))
                os.makedirs(os.path.join(top, "dist"))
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
