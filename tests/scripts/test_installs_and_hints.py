#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""What root runs and what the hints say to run as root, and make lint on a Node.js too old.
scripts/install-deps as root, through a sudo that drops the environment as env_reset does, and
with neither; while another process holds apt's locks; where there is no apt; Wine's packages
left out where apt lacks them, and i386's Wine added only where the installed Wine has no 32-bit
kernel32.dll. apt-get, dpkg and the rest are stand-ins on a PATH of their own, which note every
call; the locks are real, on sample files.
The Debian runner's hints: the range of subordinate ids that it offers overlaps no line of
sample /etc/subuid and /etc/subgid files, nor of this machine's, and is the lowest such from
100000; what only root may do it puts through sudo where there is one, as the installs do.

Usage: test_installs_and_hints.py [unittest arguments]
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
SCRIPT = os.path.join(SCRIPTS, "install-deps")
TOOLS = ("bash", "env", "grep", "stat", "awk", "head", "dirname", "cat", "sleep", "tr")
PACKAGES = ["hello", "wine32:i386"]
# Holds the lock of each file named after the first argument, from the moment it prints "held"
# until it has noted the second argument in the calls.
HOLDER = """import fcntl, sys, time
files = [open(path, "a") for path in sys.argv[3:]]
for f in files:
    fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
time.sleep(float(sys.argv[1]))
with open(sys.argv[2], "a") as calls:
    calls.write("released\\n")
"""


def write_tool(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


class InstallDeps(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.bin = os.path.join(self.folder, "bin")
        self.calls = os.path.join(self.folder, "calls")
        self.admin = os.path.join(self.folder, "dpkg")
        self.lists = os.path.join(self.folder, "lists")
        for folder in (self.bin, self.admin, self.lists):
            os.makedirs(folder)
        for name in ("lock-frontend", "lock"):
            open(os.path.join(self.admin, name), "w").close()
        open(os.path.join(self.lists, "lock"), "w").close()
        for tool in TOOLS:
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        note = f'echo "$(basename "$0") DEBIAN_FRONTEND=${{DEBIAN_FRONTEND-}} $*" >>"{self.calls}"\n'
        write_tool(self.bin, "apt-get", note)
        write_tool(self.bin, "dpkg", "[ \"$1\" = --print-foreign-architectures ] && exit 0\n" + note)
        write_tool(self.bin, "dpkg-query", "exit 1\n")
        write_tool(self.bin, "apt-config", f"echo \"admin='{self.admin}/status' lists='{self.lists}/'\"\n")
        write_tool(self.bin, "basename", 'echo "${1##*/}"\n')
        self.uid("0")

    def uid(self, uid):
        write_tool(self.bin, "id", f'[ "$1" = -u ] && echo {uid} || echo someone\n')

    def sudo(self):
        write_tool(self.bin, "sudo", f'echo sudo >>"{self.calls}"\nexec env -i PATH="$PATH" "$@"\n')

    def run_script(self, packages=PACKAGES, **env):
        env["PATH"] = self.bin
        return subprocess.run([SCRIPT, *packages], env=env, capture_output=True, text=True, timeout=120)

    def noted(self):
        if not os.path.exists(self.calls):
            return []
        with open(self.calls) as f:
            return f.read().splitlines()

    def test_every_step_as_root_takes_its_settings_with_it(self):
        for name, uid, sudo in (("as root", "0", False), ("through sudo", "1000", True)):
            with self.subTest(name):
                self.uid(uid)
                if sudo:
                    self.sudo()
                # sudo drops what the caller set; root's own environment lacks it.
                run = self.run_script(**({"DEBIAN_FRONTEND": "noninteractive"} if sudo else {}))
                self.assertEqual(run.returncode, 0, run.stderr)
                calls = self.noted()
                steps = [c for c in calls if c != "sudo"]
                self.assertEqual([s.split()[0] for s in steps], ["dpkg", "apt-get", "apt-get"])
                self.assertIn("--add-architecture i386", steps[0])
                self.assertEqual(calls.count("sudo"), 3 if sudo else 0)
                for step in steps[1:]:
                    self.assertIn("DEBIAN_FRONTEND=noninteractive ", step)
                    self.assertIn("-o DPkg::Lock::Timeout=", step)
                    self.assertIn("-o Dpkg::Options::=--force-confold", step)
                self.assertTrue(steps[2].endswith("install -y --no-install-recommends hello wine32:i386"), steps[2])
                os.remove(self.calls)

    def test_without_root_or_sudo_it_says_what_root_should_run_and_stops(self):
        self.uid("1000")
        run = self.run_script()
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("as root, run:\n  dpkg --add-architecture i386 && apt-get update && "
                      "apt-get install --no-install-recommends hello wine32:i386\n", run.stderr)
        self.assertEqual(self.noted(), [])

    def test_without_apt_it_says_once_that_this_is_not_debian_and_gives_the_runners_command(self):
        for tool in ("apt-get", "apt-config", "dpkg", "dpkg-query"):
            os.remove(os.path.join(self.bin, tool))
        for tool in ("make", "nproc"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        # Through make, which names its own command; and called alone, by a user without sudo.
        for name, command, uid, runner in (
                ("make deps as root", ["make", "-s", "-C", os.path.join(SCRIPTS, ".."), "deps"], "0", "make deps"),
                ("alone, without sudo", [SCRIPT, *PACKAGES], "1000", "COMMAND")):
            with self.subTest(name):
                self.uid(uid)
                run = subprocess.run(command, env={"PATH": self.bin}, capture_output=True, text=True, timeout=120)
                self.assertNotEqual(run.returncode, 0)
                self.assertEqual(run.stderr.count("this is not Debian"), 1, run.stderr)
                self.assertIn("\n  scripts/debian/in-debian bookworm %s\n" % runner, run.stderr)
                self.assertNotIn("apt-get install", run.stderr)
                self.assertEqual(self.noted(), [])

    def test_wine_only_where_this_debian_packages_it_and_i386_only_where_its_wine_needs_it(self):
        # dpkg knows all but wine32:i386, or nothing; apt's lists lack the packages of "unpackaged".
        write_tool(self.bin, "dpkg-query", f'''for p; do :; done
case "$1" in
    -S) [ -e "{self.folder}/kernel32" ]; exit ;;
    -W) [ "$(cat "{self.folder}/installed")" = all ] && [ "$p" != wine32:i386 ] && echo "install ok installed" ;;
esac
''')
        write_tool(self.bin, "apt-cache", f'''grep -qx "$2" "{self.folder}/unpackaged" && echo "  Candidate: (none)" || echo "  Candidate: 1.0"\n''')
        open(os.path.join(self.lists, "deb.debian.org_debian_dists_forky_main_binary-amd64_Packages"), "w").close()
        cases = [
            # name, what dpkg has, Wine's packages that apt lacks, a 32-bit kernel32.dll installed,
            # words of each step noted
            ("a Debian without Wine", "none", ["wine", "wine64", "fonts-wine"], False,
             ["update", "imagemagick python3-pefile"]),
            ("a Wine that needs i386's", "all", [], False, ["--add-architecture i386", "update", "recommends wine32:i386"]),
            ("a Wine that runs 32-bit programs itself", "all", [], True, []),
        ]
        for name, installed, unpackaged, kernel32, steps in cases:
            with self.subTest(name):
                for file, text in (("installed", installed), ("unpackaged", "\n".join(unpackaged) + "\n")):
                    with open(os.path.join(self.folder, file), "w") as f:
                        f.write(text)
                if kernel32:
                    open(os.path.join(self.folder, "kernel32"), "w").close()
                if os.path.exists(self.calls):
                    os.remove(self.calls)
                run = self.run_script(packages=[])
                self.assertEqual(run.returncode, 0, run.stderr)
                noted = self.noted()
                self.assertEqual(len(noted), len(steps), noted)
                for call, words in zip(noted, steps):
                    self.assertIn(words, call)
                self.assertFalse(unpackaged and any(" wine" in call for call in noted), noted)
                self.assertEqual("packages none of wine wine64 fonts-wine" in run.stdout, bool(unpackaged), run.stdout)

    def test_it_waits_for_each_lock_and_says_so_once(self):
        # The lists' lock and dpkg's are held when it starts; dpkg's is taken again while
        # apt-get update runs.
        holder = [sys.executable, "-I", "-c", HOLDER]
        write_tool(self.bin, "apt-get", f'''echo "apt-get $*" >>"{self.calls}"
case "$*" in *" update")
    "{sys.executable}" -I -c '{HOLDER}' 1 "{self.calls}" "{self.admin}/lock-frontend" >"{self.folder}/held" &
    until grep -q held "{self.folder}/held"; do sleep 0.1; done ;;
esac
''')
        locks = [os.path.join(self.lists, "lock"), os.path.join(self.admin, "lock-frontend")]
        with subprocess.Popen([*holder, "2", self.calls, *locks],
                              stdout=subprocess.PIPE, text=True) as first:
            self.assertEqual(first.stdout.readline(), "held\n")
            run = self.run_script()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.count("waiting"), 1, run.stdout)
        order = [c.split()[-1] if c.startswith("apt-get") else c.split()[0] for c in self.noted()]
        self.assertEqual(order, ["dpkg", "released", "update", "released", "wine32:i386"])


FREE_SUBIDS = os.path.join(SCRIPTS, "debian", "free-subids")
COUNT = 65536


def taken(lines):
    """The ranges that sample lines hold, as (first, end) pairs."""
    ranges = []
    for line in lines:
        fields = line.split(":")
        if len(fields) == 3 and fields[1].isdigit() and fields[2].isdigit() and int(fields[2]):
            ranges.append((int(fields[1]), int(fields[1]) + int(fields[2])))
    return ranges


def is_free(first, ranges):
    return all(first + COUNT <= start or end <= first for start, end in ranges)


def offered(*files):
    run = subprocess.run([FREE_SUBIDS, *files], capture_output=True, text=True, check=True)
    first, last = map(int, run.stdout.strip().split("-"))
    return first, last


class FreeSubids(unittest.TestCase):
    def check(self, subuid, subgid):
        with tempfile.TemporaryDirectory() as folder:
            files = []
            for name, lines in (("subuid", subuid), ("subgid", subgid)):
                files.append(os.path.join(folder, name))
                with open(files[-1], "w") as f:
                    f.write("".join(line + "\n" for line in lines))
            first, last = offered(*files)
        ranges = taken(subuid + subgid)
        self.assertEqual(last - first + 1, COUNT)
        self.assertTrue(is_free(first, ranges), (first, ranges))
        # The lowest free start is 100000 or the end of a taken range.
        lower = [c for c in [100000] + [end for _, end in ranges] if 100000 <= c < first]
        self.assertFalse([c for c in lower if is_free(c, ranges)], (first, ranges))

    def test_samples(self):
        cases = {
            "none": ([], []),
            "the usual range taken": (["alice:100000:65536"], ["alice:100000:65536"]),
            "taken in one file only": (["alice:100000:65536"], ["bob:165536:65536"]),
            "out of order, with a gap too small": (["c:300000:65536", "a:100000:65536"], ["b:165537:65536"]),
            "a gap of exactly one range": (["a:100000:65536", "b:231072:65536"], []),
            "one that starts below and reaches in": (["a:50000:60000"], []),
            "numeric users, junk and an empty range": (["1000:100000:1", "# note", "x:y:z", "e:165536:0"], []),
            "ranges beyond 2^31": (["a:100000:4294000000"], []),
        }
        for name, (subuid, subgid) in cases.items():
            with self.subTest(name):
                self.check(subuid, subgid)

    def test_random_files(self):
        rng = random.Random(34)
        for case in range(200):
            lines = [f"u{i}:{rng.randrange(0, 600000)}:{rng.choice([1, 1000, 65536, 131072])}"
                     for i in range(rng.randrange(0, 8))]
            cut = rng.randrange(0, len(lines) + 1)
            with self.subTest(case=case, lines=lines):
                self.check(lines[:cut], lines[cut:])

    def test_this_machine(self):
        lines = []
        for path in ("/etc/subuid", "/etc/subgid"):
            if os.path.exists(path):
                with open(path) as f:
                    lines += f.read().splitlines()
        first, _ = offered("/etc/subuid", "/etc/subgid")
        self.assertTrue(is_free(first, taken(lines)))


class RootSteps(unittest.TestCase):
    """scripts/debian/in-debian-needs, sourced as the runner sources it, on a PATH of stand-ins."""

    def hint(self, uid, sudo, tools=()):
        with tempfile.TemporaryDirectory() as folder:
            for tool in ("bash", "cat", "grep", "awk", "sort"):
                os.symlink(shutil.which(tool), os.path.join(folder, tool))
            write_tool(folder, "id", f'case "$1" in -u) echo {uid} ;; *) echo no-such-user ;; esac\n')
            if sudo:
                write_tool(folder, "sudo", "exit 1\n")
            for tool in tools:
                write_tool(folder, tool, "echo --map-auto\n")
            harness = ('remove=no; root=$1; userns=(); fail() { echo "$*"; exit 2; }; '
                       'source "$root/scripts/debian/in-debian-needs"')
            run = subprocess.run([shutil.which("bash"), "-c", harness, "bash", os.path.join(SCRIPTS, "..")],
                                 env={"PATH": folder}, capture_output=True, text=True)
        self.assertEqual(run.returncode, 2, run.stderr)
        return run.stdout

    def test_missing_tools(self):
        packages = "apt-get install mmdebstrap uidmap util-linux tar"
        cases = (
            ("a user with sudo", "1000", True, f"with sudo, sudo {packages};"),
            ("a user without sudo", "1000", False, f"as root, {packages};"),
            ("root without apt-get", "0", True, "as root, apt-get install mmdebstrap util-linux tar;"),
        )
        for name, uid, sudo, expected in cases:
            with self.subTest(name):
                self.assertIn(expected, self.hint(uid, sudo))

    def test_subordinate_ids_through_sudo_and_free_here(self):
        said = self.hint("4242", True, ("unshare", "tar", "mmdebstrap", "newuidmap", "newgidmap"))
        first, last = offered("/etc/subuid", "/etc/subgid")
        self.assertIn(f"with sudo, sudo usermod --add-subuids {first}-{last} --add-subgids {first}-{last} no-such-user",
                      said)


class LintNode(unittest.TestCase):
    def test_a_node_too_old_is_named_before_anything_installs(self):
        with tempfile.TemporaryDirectory() as folder:
            for tool in ("bash", "env", "dirname"):
                os.symlink(shutil.which(tool), os.path.join(folder, tool))
            calls = os.path.join(folder, "calls")
            write_tool(folder, "node", '[ "$1" = --version ] && echo v16.20.2 || echo 16\n')
            for tool in ("npm", "reuse", "sudo", "apt-get"):
                write_tool(folder, tool, f'echo {tool} >>"{calls}"\n')
            run = subprocess.run([os.path.join(SCRIPTS, "checks", "lint")], env={"PATH": folder},
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1, run.stderr)
            self.assertEqual(run.stderr, "lint: needs Node.js 18 or later, and node is v16.20.2\n")
            self.assertFalse(os.path.exists(calls))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
