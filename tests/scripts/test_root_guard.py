#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""scripts/debian/in-debian run by root: on another user's checkout it refuses, unless that user ran
sudo, when it goes on as that user on a terminal of its own; on its own checkout it keeps its rules
(the top folder, the git data and build/ root's, which no other user may write or lead elsewhere);
what it runs for root has none of root's terminal. Sample checkouts hold the runner and, in place
of its check of the host, a stand-in that tells who ran it.

The samples live in folders that only root may enter. Those that the runner goes on with as
another user belong to a uid that no account of this host has, in a folder of root's that others
may pass through but not read: no other user can change what root runs. Those cases see accounts
of the test's own, where a mount namespace can put its own /etc/passwd and /etc/group in place of
the host's (not in a chroot whose / is no mount point).

Runs only as root.
Usage: test_root_guard.py [unittest arguments]
"""
import os
import pty
import pwd
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "debian")
# Stands in for the check of the host, which comes right after the guard.
STAND_IN = 'echo "went on as uid $(id -u) in $build"; exit 3\n'
# An account of the runs' own, and a uid of no account; neither is a uid of this host's users.
OWNER, NO_ACCOUNT = 4242, 4243
NOBODY = pwd.getpwnam("nobody").pw_uid
PASSWD = ["root:x:0:0:root:/root:/bin/sh", f"sample:x:{OWNER}:{OWNER}::/nonexistent:/bin/sh"]
GROUP = ["root:x:0:", f"sample:x:{OWNER}:"]
# Types into the terminal of each of its streams and of /dev/tty, as far as the kernel lets it.
TYPIST = r'''python3 -c '
import fcntl, os, termios
for fd in [0, 1, 2] + [os.open("/dev/tty", os.O_RDWR)] * os.path.exists("/dev/tty"):
    try:
        for c in b"typed\n":
            fcntl.ioctl(fd, termios.TIOCSTI, bytes([c]))
    except OSError:
        pass
' 2>/dev/null
'''


# An ACL entry's id where its tag names none.
NO_ID = 0xFFFFFFFF


def uid_of_no_one(uid):
    """Whether no account of this host, nor any range of subordinate ids, holds uid."""
    for path in ("/etc/passwd", "/etc/subuid", "/etc/subgid"):
        if not os.path.exists(path):
            continue
        with open(path) as f:
            for fields in (line.strip().split(":") for line in f):
                if path == "/etc/passwd":
                    if fields[2:3] == [str(uid)]:
                        return False
                elif len(fields) == 3 and fields[1].isdigit() and fields[2].isdigit() and \
                        int(fields[1]) <= uid < int(fields[1]) + int(fields[2]):
                    return False
    return True


def write(path, text, mode=0o644):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, mode)


def checkout(folder, stand_in=STAND_IN):
    """A sample checkout in folder: the runner, the guard, the stand-in and git data."""
    os.makedirs(os.path.join(folder, "scripts", "debian"))
    for name in ("in-debian", "root-guard"):
        shutil.copyfile(os.path.join(SCRIPTS, name), os.path.join(folder, "scripts", "debian", name))
        os.chmod(os.path.join(folder, "scripts", "debian", name), 0o755)
    write(os.path.join(folder, "scripts", "debian", "in-debian-needs"), stand_in)
    os.makedirs(os.path.join(folder, ".git"))
    os.makedirs(os.path.join(folder, "build"))
    return folder


def give(path, uid):
    for top, folders, files in os.walk(path):
        for name in [top] + [os.path.join(top, n) for n in folders + files]:
            os.lchown(name, uid, uid)


@unittest.skipUnless(os.geteuid() == 0, "only root runs the runner's guard")
def all_of(pid, terminal):
    """All that the child pid wrote to its terminal, once it has ended."""
    said = b""
    while True:
        try:
            said += os.read(terminal, 4096)
        except OSError:
            break
    os.waitpid(pid, 0)
    os.close(terminal)
    return said


class RootGuard(unittest.TestCase):
    def setUp(self):
        if not (uid_of_no_one(OWNER) and uid_of_no_one(NO_ACCOUNT)):
            self.skipTest(f"uids {OWNER} and {NO_ACCOUNT} are this host's")
        # The samples' modes are the test's, not the caller's umask.
        self.addCleanup(os.umask, os.umask(0o022))
        self.tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.tmp)
        # Root's own file outside the checkout, which the owner's links name.
        self.outside = os.path.join(self.tmp, "root-only")
        write(self.outside, "root's\n", 0o600)

    def need_accounts(self):
        if subprocess.run(self.accounts(["true"]), stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("cannot put accounts of the test's own in a mount namespace here")

    def accounts(self, command, group=()):
        """command, with the test's accounts, and group's lines besides theirs."""
        files = tempfile.mkdtemp(dir=self.tmp)
        write(os.path.join(files, "passwd"), "\n".join(PASSWD) + "\n")
        write(os.path.join(files, "group"), "\n".join(GROUP + list(group)) + "\n")
        os.chmod(files, 0o755)
        return ["unshare", "--mount", "--propagation", "private", "/bin/sh", "-c",
                'mount --bind "$1/passwd" /etc/passwd && mount --bind "$1/group" /etc/group && shift && exec "$@"',
                "sh", files] + command

    def sample(self, owner=0, stand_in=STAND_IN):
        """A checkout of owner's in a folder that only root may enter, but OWNER's in one of root's that
        others may pass through, not read."""
        above = tempfile.mkdtemp(dir=self.tmp)
        if owner == OWNER:
            os.chmod(self.tmp, 0o711)
            os.chmod(above, 0o711)
        top = checkout(os.path.join(above, "a=b"), stand_in)
        give(top, owner)
        return top

    def run_as_root(self, top, *arguments, sudo_uid=None, group=None):
        """The runner, with the test's accounts and group's lines where group is given."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("SUDO_")}
        if sudo_uid is not None:
            env["SUDO_UID"] = str(sudo_uid)
        command = [os.path.join(top, "scripts", "debian", "in-debian")] + list(arguments or ["bookworm", "true"])
        return subprocess.run(command if group is None else self.accounts(command, group), capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, env=env)

    def assertRefused(self, run, said):
        self.assertEqual((run.returncode, run.stdout), (2, ""), run.stderr)
        self.assertIn(said, run.stderr)
        with open(self.outside) as f:
            self.assertEqual(f.read(), "root's\n")

    def test_another_users_checkout_is_refused(self):
        for name, sudo_uid in (("root itself", None), ("another user ran sudo", NO_ACCOUNT)):
            with self.subTest(name):
                top = self.sample(NOBODY)
                os.symlink(self.outside, os.path.join(top, "build", "debian-bookworm.lock"))
                self.assertRefused(self.run_as_root(top, sudo_uid=sudo_uid),
                                   "root runs it only as nobody, from root's own shell: runuser --pty -u nobody --"
                                   f" {top}/scripts/debian/in-debian bookworm true\n")
        with self.subTest("a uid of no account"):
            self.assertRefused(self.run_as_root(self.sample(NO_ACCOUNT)),
                               f"uid {NO_ACCOUNT}, who has no account here: run it as that user")

    def test_under_the_owners_sudo_it_goes_on_as_the_owner(self):
        self.need_accounts()
        run = self.run_as_root(self.sample(OWNER), sudo_uid=OWNER, group=())
        self.assertEqual(run.returncode, 3, run.stderr)
        self.assertRegex(run.stdout, f"^went on as uid {OWNER} in .*/build\r?\n$")

    def test_the_owners_run_under_sudo_cannot_type_into_roots_shell(self):
        self.need_accounts()
        top = self.sample(OWNER, TYPIST + STAND_IN)
        env = dict(os.environ, SUDO_UID=str(OWNER))
        # Root's shell at its terminal runs the runner, then reads what came to the terminal.
        shell = ["/bin/bash", "-c", '"$@"; IFS= read -r -t 3 line && echo "root read: $line"; exit 0', "bash",
                 os.path.join(top, "scripts", "debian", "in-debian"), "bookworm", "true"]
        pid, terminal = pty.fork()
        if pid == 0:
            os.execve("/usr/bin/unshare", self.accounts(shell), env)
        said = all_of(pid, terminal)
        self.assertIn(f"went on as uid {OWNER}".encode(), said)
        self.assertNotIn(b"root read:", said)

    def test_roots_own_checkout_keeps_the_rules(self):
        def mode(path, bits, group=0):
            def change(top):
                os.lchown(os.path.join(top, path), 0, group)
                os.chmod(os.path.join(top, path), bits)
            return change

        def owned(path, uid=OWNER):
            return lambda top: os.lchown(os.path.join(top, path), uid, uid)

        def link(path, *owners):
            """path a link through a link of each owner's in turn to a folder of root's beside the checkout."""
            def change(top):
                real = tempfile.mkdtemp(dir=self.tmp)
                os.chmod(real, 0o755)
                os.makedirs(os.path.join(real, "debian-bookworm", "system"))
                shutil.rmtree(os.path.join(top, path))
                target = real
                for owner in reversed(owners[1:]):
                    hop = os.path.join(tempfile.mkdtemp(dir=self.tmp), "hop")
                    os.chmod(os.path.dirname(hop), 0o755)
                    os.symlink(target, hop)
                    os.lchown(hop, owner, owner)
                    target = hop
                os.symlink(target, os.path.join(top, path))
                os.lchown(os.path.join(top, path), owners[0], owners[0])
            return change

        def worktree(which, bits):
            """The checkout a worktree of a repository beside it, whose worktree or common git data has bits."""
            def change(top):
                common = os.path.join(os.path.dirname(top), "repository", ".git")
                data = os.path.join(common, "worktrees", "ours")
                os.makedirs(data)
                os.rmdir(os.path.join(top, ".git"))
                write(os.path.join(top, ".git"), f"gitdir: {os.path.relpath(data, top)}\n")
                write(os.path.join(data, "commondir"), "../..\n")
                os.chmod({"worktree": data, "common": common}[which], bits)
            return change

        def acl(path):
            """Write on path for the owner's uid through an ACL, as the kernel stores one: version 2,
            then (tag, permissions, id) for the owner, that user, the group, the mask and others."""
            def change(top):
                entries = [(0x01, 7, NO_ID), (0x02, 7, OWNER), (0x04, 5, NO_ID), (0x10, 7, NO_ID), (0x20, 5, NO_ID)]
                os.setxattr(os.path.join(top, path), "system.posix_acl_access",
                            struct.pack("<I", 2) + b"".join(struct.pack("<HHI", *e) for e in entries))
            return change

        def no_git(top):
            os.rmdir(os.path.join(top, ".git"))

        cases = [
            # what is done, and what the runner says: the rule that it refuses by, or None where it goes on
            ("nothing", None, None),
            ("the top folder may be written by anyone", mode(".", 0o757), "{top} may be written by any user"),
            ("the top folder may be written by another group", mode(".", 0o775, OWNER),
             f"{{top}} may be written by group {OWNER}"),
            ("the git data is another user's", owned(".git"), f"{{top}}/.git belongs to uid {OWNER}"),
            ("the git data may be written by anyone", mode(".git", 0o777), "{top}/.git may be written"),
            ("the git data gives another user write by an ACL", acl(".git"), "{top}/.git has an ACL"),
            ("a worktree's git data is root's alone", worktree("worktree", 0o755), None),
            ("a worktree's own git data may be written by anyone", worktree("worktree", 0o777),
             "repository/.git/worktrees/ours may be written"),
            ("a worktree's common git data may be written by anyone", worktree("common", 0o777),
             "repository/.git may be written"),
            ("no git data, as in an unpacked source archive", no_git, "holds no git repository"),
            ("build/ is another user's", owned("build"), f"{{top}}/build belongs to uid {OWNER}"),
            ("build/ may be written by anyone", mode("build", 0o777), "{top}/build may be written"),
            ("build/ a link of root's to root's folder", link("build", 0), None),
            ("build/ a link of root's through root's own", link("build", 0, 0), None),
            ("build/ a link of another user's", link("build", OWNER), f"{{top}}/build is a link of uid {OWNER}"),
            ("build/ a link of root's through another user's", link("build", 0, OWNER),
             f"/hop is a link of uid {OWNER}"),
            ("the chroot's folder a link", link("build/debian-bookworm", 0), "build/debian-bookworm is a link"),
            ("the chroot's folder another user's", owned("build/debian-bookworm"),
             f"build/debian-bookworm belongs to uid {OWNER}"),
            ("what the chroot holds is its own", owned("build/debian-bookworm/system"), None),
        ]
        for name, change, refusal in cases:
            with self.subTest(name):
                top = self.sample()
                os.makedirs(os.path.join(top, "build", "debian-bookworm", "system"))
                if change:
                    change(top)
                run = self.run_as_root(top)
                if refusal is None:
                    self.assertEqual(run.returncode, 3, run.stderr)
                    build = os.path.realpath(os.path.join(top, "build"))
                    self.assertEqual(run.stdout, f"went on as uid 0 in {build}\n")
                else:
                    self.assertRefused(run, refusal.format(top=top))

    def test_group_write_is_roots_own_only_where_group_0_is(self):
        self.need_accounts()
        cases = [
            # the groups besides the test's own, and what the runner says
            ("root's alone", (), None),
            ("another group of gid 0 has a member", ("wheel:x:0:sample",), "may be written by group 0"),
        ]
        for name, groups, refusal in cases:
            with self.subTest(name):
                top = self.sample()
                os.chmod(top, 0o775)
                run = self.run_as_root(top, group=groups)
                if refusal is None:
                    self.assertEqual((run.returncode, run.stdout), (3, f"went on as uid 0 in {top}/build\n"), run.stderr)
                else:
                    self.assertRefused(run, f"{top} {refusal}")

    def test_remove_in_a_folder_named_with_brackets(self):
        # The namespaces' unshare, in place of the real one, which cannot work in a chroot, runs the command.
        top = self.sample(stand_in='PATH=$root/fake:$PATH\n')
        os.makedirs(os.path.join(top, "fake"))
        write(os.path.join(top, "fake", "unshare"),
              '#!/bin/sh\nwhile [ "$1" != --kill-child ]; do shift; done\nshift\nexec "$@"\n', 0o755)
        os.rename(os.path.dirname(top), os.path.join(self.tmp, "a[b]*"))
        top = os.path.join(self.tmp, "a[b]*", "a=b")
        made = [os.path.join(top, "build", "debian-bookworm" + suffix) for suffix in ("", ".log", ".lock", ".tmp")]
        os.makedirs(os.path.join(made[0], "system", "tmp"))
        os.makedirs(made[3])
        write(made[1], "")
        write(made[2], "")
        run = self.run_as_root(top, "--remove", "bookworm")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual([p for p in made if os.path.lexists(p)], [])

    def test_what_runs_for_root_has_none_of_its_terminal(self):
        # The namespace's unshare, in place of the real one, tells what it was given.
        stand_in = 'PATH=$root/fake:$PATH\n'
        fake = ('#!/bin/sh\n{ [ -t 0 ] && echo "input: a terminal" || echo "input: none";'
                ' (exec 3</dev/tty) 2>/dev/null && echo "terminal: yes" || echo "terminal: none"; }'
                ' >"$(dirname "$0")/report"\n')
        cases = [
            # whose checkout, who runs it, and what the command gets
            ("root's", 0, "input: none\nterminal: none\n"),
            ("an ordinary user's", OWNER, "input: a terminal\nterminal: yes\n"),
        ]
        for name, uid, told in cases:
            with self.subTest(name):
                top = self.sample(uid, stand_in)
                os.makedirs(os.path.join(top, "fake"))
                os.makedirs(os.path.join(top, "build", "debian-bookworm"))
                write(os.path.join(top, "fake", "unshare"), fake, 0o755)
                give(top, uid)
                # At a terminal of its own, as from an interactive shell.
                pid, terminal = pty.fork()
                if pid == 0:
                    os.setgroups([])
                    os.setgid(uid)
                    os.setuid(uid)
                    os.execv(os.path.join(top, "scripts", "debian", "in-debian"), ["in-debian", "--remove", "bookworm"])
                said = all_of(pid, terminal)
                with open(os.path.join(top, "fake", "report")) as f:
                    self.assertEqual(f.read(), told, said)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
