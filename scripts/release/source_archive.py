#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Writes the source release of COMMIT (HEAD by default) of the checkout here,
veltrane-VERSION-src.tar.gz in FOLDER: the commit's tracked files under one folder
veltrane-VERSION/, as git archive makes them by the commit's own .gitattributes alone. The same
commit gives the same bytes in any clone, at any time, whatever git's settings.

Usage: source_archive.py VERSION FOLDER [COMMIT]
"""
import gzip
import os
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def refuse_local_attributes(root):
    """Exits, naming the file, when the checkout's own attributes file, which git archive
    would apply and no setting turns off, holds a rule."""
    path = subprocess.run(["git", "-C", root, "rev-parse", "--path-format=absolute", "--git-path", "info/attributes"],
                          check=True, capture_output=True, text=True).stdout.removesuffix("\n")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            rules = [line for line in f if line.strip() and not line.lstrip().startswith("#")]
    except FileNotFoundError:
        return
    if rules:
        sys.exit(f"source_archive: {path} sets attributes that the commit does not hold, and git archive "
                 "would apply them; a source release applies only the commit's own .gitattributes: "
                 "empty or remove that file")


def write(version, folder, root=ROOT, commit="HEAD"):
    """Writes the archive of root's commit and returns its path."""
    # A folder inside another checkout (an unpacked source release under build/, say) must not
    # pack that checkout's commit. git ends its answer with a newline, and a folder's name may
    # too.
    top = subprocess.run(["git", "-C", root, "rev-parse", "--show-toplevel"], capture_output=True, text=True)
    if top.returncode != 0 or os.path.realpath(top.stdout.removesuffix("\n")) != os.path.realpath(root):
        sys.exit(f"source_archive: {root} is not a git checkout, and a source release packs a commit")
    refuse_local_attributes(root)
    name = "veltrane-" + version
    # Files and folders get git's usual modes, not the ones that the user's tar.umask asks for;
    # and only the commit's own attributes apply, none from the system's or a user's file.
    tar = subprocess.run(["git", "-C", root, "-c", "tar.umask=0022", "-c", "core.attributesFile=" + os.devnull,
                          "archive", "--format=tar", "--prefix=" + name + "/", commit],
                         check=True, stdout=subprocess.PIPE, env=dict(os.environ, GIT_ATTR_NOSYSTEM="1")).stdout
    path = os.path.join(folder, name + "-src.tar.gz")
    # No file name and no time in the gzip header: the tar's times are the commit's.
    with open(path, "wb") as f, gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0) as packed:
        packed.write(tar)
    return path


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    print(write(*sys.argv[1:3], commit=(sys.argv[3:] or ["HEAD"])[0]))
