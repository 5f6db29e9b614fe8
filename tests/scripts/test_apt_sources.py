#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""scripts/debian/apt-sources on sample hosts: which of the host's apt sources it takes for a chroot
of another release, and the suites that it names there. apt itself reads what the script
prints: the entries are the ones that apt finds in it, and apt has no complaint about it. Each
case runs in the caller's locale and in Turkish, whose lower case of "I" is not "i".

Usage: test_apt_sources.py [unittest arguments]
"""
import itertools
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "debian", "apt-sources")
BOOKWORM = 'ID=debian\nVERSION_CODENAME=bookworm\n'
DEBIAN = "http://deb.debian.org/debian"
SECURITY = "http://deb.debian.org/debian-security"
DOCKER = "https://download.docker.com/linux/debian"
MAIN_AND_UPDATES = f"""Types: deb
URIs: {DEBIAN}
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"""
SECURITY_STANZA = f"""Types: deb
URIs: {SECURITY}
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
"""
DOCKER_STANZA = f"""Types: deb
URIs: {DOCKER}
Suites: bookworm
Components: stable
Signed-By: /etc/apt/keyrings/docker.asc
"""
DEBIAN_HOST = {
    # The main archive's stanza ends its file without a blank line; the next file begins with
    # the security archive.
    "etc/apt/sources.list.d/debian.sources": MAIN_AND_UPDATES,
    "etc/apt/sources.list.d/security.sources": SECURITY_STANZA,
}
THIRD_PARTY = {
    "etc/apt/sources.list.d/docker.sources": DOCKER_STANZA,
    # One line with no Signed-By; apt's record of it names its own origin.
    "etc/apt/sources.list.d/docker.list": f"deb {DOCKER} bookworm stable\n",
    "var/lib/apt/lists/download.docker.com_linux_debian_dists_bookworm_InRelease":
        "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA512\n\nOrigin: Docker\nLabel: Docker CE\nSuite: bookworm\n",
}
DISABLED = {
    "etc/apt/sources.list.d/backports.sources": f"""# A Debian mirror, turned off.
Types: deb deb-src
URIs: http://ftp.de.debian.org/debian
Suites: bookworm bookworm-backports
Components: main
Enabled: no
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
""",
}
ONE_LINE = {
    "etc/apt/sources.list": """# Debian's archive through a mirror of its own name
deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://mirror.example.net/debian bookworm main contrib
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example.net/debian bookworm main
deb http://mirror.example.org/debian bookworm-updates main  # known to apt as Debian's
""",
    "var/lib/apt/lists/mirror.example.org_debian_dists_bookworm-updates_InRelease":
        "Origin: Debian\nLabel: Debian\nSuite: stable-updates\nCodename: bookworm-updates\n",
}
NO_APT = {"etc/os-release": 'ID=fedora\nVERSION_ID=41\n'}
# Testing and unstable alike give testing's code name, and no VERSION_ID.
FORKY = {"etc/os-release": 'ID=debian\nVERSION_CODENAME=forky\n'}


def unstable_host(suite):
    return {**FORKY, "etc/apt/sources.list.d/debian.sources": MAIN_AND_UPDATES.replace(
        "bookworm bookworm-updates", suite)}


def host(*parts):
    files = {"etc/os-release": BOOKWORM}
    for part in parts:
        files.update(part)
    return files


def trixie_of(main):
    return {("deb", main, "trixie"), ("deb", main, "trixie-updates"), ("deb", SECURITY, "trixie-security")}


def apt_reads(sources):
    """The (type, URI, suite) entries that apt finds in a deb822 sources file, and apt's
    complaints about it."""
    with tempfile.TemporaryDirectory() as folder:
        parts = os.path.join(folder, "sources.list.d")
        os.mkdir(parts)
        with open(os.path.join(parts, "chroot.sources"), "w") as f:
            f.write(sources)
        run = subprocess.run(["apt-get", "-o", "Dir::Etc::SourceList=" + os.path.join(folder, "none"),
                              "-o", "Dir::Etc::SourceParts=" + parts, "-o", "Dir::State::Lists=" + folder,
                              "indextargets", "--no-release-info",
                              "--format", "$(TARGET_OF) $(REPO_URI) $(RELEASE)"],
                             capture_output=True, text=True, check=True)
    entries = {tuple(line.split()) for line in run.stdout.splitlines() if line.strip()}
    return {(kind, uri.rstrip("/"), suite) for kind, uri, suite in entries}, run.stderr


def turkish(folder):
    """The environment of a Turkish user, with the locale made in folder; None where this host
    cannot make it."""
    made = subprocess.run(["localedef", "-i", "tr_TR", "-f", "UTF-8", os.path.join(folder, "tr_TR.UTF-8")],
                          capture_output=True)
    return dict(LOCPATH=folder, LC_ALL="tr_TR.UTF-8") if made.returncode == 0 else None


class AptSources(unittest.TestCase):
    def test_the_archives_and_suites_taken_from_sample_hosts(self):
        cases = [
            # what the host has, TYPE and RELEASE, the entries printed
            ("two files one after another, for trixie", host(DEBIAN_HOST), ["deb", "trixie"],
             trixie_of(DEBIAN)),
            ("sid has neither -updates nor -security", host(DEBIAN_HOST), ["deb", "sid"],
             {("deb", DEBIAN, "sid")}),
            ("third-party archives are not Debian's", host(DEBIAN_HOST, THIRD_PARTY), ["deb", "trixie"],
             trixie_of(DEBIAN)),
            ("a disabled stanza stays out", host(DEBIAN_HOST, DISABLED), ["deb", "trixie"],
             trixie_of(DEBIAN)),
            ("one-line entries with options and apt's record", host(ONE_LINE, {
                "etc/apt/sources.list.d/security.sources": SECURITY_STANZA}), ["deb", "trixie"],
             {("deb", "http://mirror.example.net/debian", "trixie"),
              ("deb", "http://mirror.example.org/debian", "trixie-updates"),
              ("deb", SECURITY, "trixie-security")}),
            ("the host's own release, as sources", host(DEBIAN_HOST, THIRD_PARTY, DISABLED), ["deb-src"],
             {("deb-src", DEBIAN, "bookworm"), ("deb-src", DEBIAN, "bookworm-updates"),
              ("deb-src", SECURITY, "bookworm-security")}),
            ("only a third-party archive: debootstrap's default", host(THIRD_PARTY), ["deb", "trixie"],
             trixie_of(DEBIAN)),
            ("no apt at all: debootstrap's default", NO_APT, ["deb", "trixie"], trixie_of(DEBIAN)),
            ("debootstrap's default for sid", NO_APT, ["deb", "sid"], {("deb", DEBIAN, "sid")}),
            ("a sid host, whose os-release names forky", unstable_host("sid"), ["deb"], {("deb", DEBIAN, "sid")}),
            ("a host of unstable", unstable_host("unstable"), ["deb", "trixie"], {("deb", DEBIAN, "trixie")}),
            ("a testing host that also takes sid", unstable_host("forky forky-updates sid"), ["deb"],
             {("deb", DEBIAN, "forky"), ("deb", DEBIAN, "forky-updates")}),
        ]
        if not shutil.which("apt-get"):
            self.skipTest("apt-get, which reads what the script prints, is not installed")
        locales = tempfile.TemporaryDirectory()
        self.addCleanup(locales.cleanup)
        in_turkish = turkish(locales.name)
        for (name, files, args, expected), locale in itertools.product(cases, ("the caller's", "Turkish")):
            with self.subTest(name, locale=locale), tempfile.TemporaryDirectory() as root:
                if locale == "Turkish" and not in_turkish:
                    self.skipTest("localedef cannot make tr_TR.UTF-8 here")
                env = dict(os.environ, VELTRANE_HOST_ROOT=root, **(in_turkish if locale == "Turkish" else {}))
                for path, text in files.items():
                    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                run = subprocess.run([SCRIPT, *args], capture_output=True, text=True, env=env)
                self.assertEqual(run.returncode, 0, run.stderr)
                entries, complaints = apt_reads(run.stdout)
                self.assertEqual(entries, expected, run.stdout)
                self.assertEqual(complaints, "", run.stdout)
                self.assertEqual("default archive" in run.stderr, "default" in name, run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
