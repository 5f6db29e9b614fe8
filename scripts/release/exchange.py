#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Puts the folder NEW in the place of TARGET in one step, and TARGET, if there was one, in
the place of NEW: no instant, whatever kills the caller, sees no TARGET or half of one.

With --check, before anything is built: prints the folder that a release replaces, TARGET or
the folder that a TARGET link names, once its file system is seen to make that step there;
otherwise it fails with the reason and what to do.

Usage: exchange.py NEW TARGET   (both in one file system)
       exchange.py --check TARGET
"""
import ctypes
import errno
import os
import shutil
import stat
import sys
import tempfile

AT_FDCWD = -100
RENAME_NOREPLACE = 1
RENAME_EXCHANGE = 2
# What a file system answers for a flag of renameat2 that it does not know.
UNSUPPORTED = (errno.EINVAL, errno.ENOSYS, errno.EOPNOTSUPP)


class Refused(Exception):
    pass


def renameat2(old, new, flags):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.renameat2(AT_FDCWD, os.fsencode(old), AT_FDCWD, os.fsencode(new), flags) != 0:
        code = ctypes.get_errno()
        raise OSError(code, os.strerror(code), old, None, new)


def exchange(new, target):
    try:
        renameat2(new, target, RENAME_EXCHANGE)
    except OSError as e:
        if os.path.lexists(target) or e.errno not in (errno.ENOENT, *UNSUPPORTED):
            raise
        # Nothing to replace: a rename that replaces nothing is as whole. Where the file system
        # knows no flags, the lock of make dist keeps others from making TARGET meanwhile.
        try:
            renameat2(new, target, RENAME_NOREPLACE)
        except OSError as e:
            if e.errno not in UNSUPPORTED or os.path.lexists(target):
                raise
            os.rename(new, target)


def place(target):
    """The folder that a release in target replaces, which need not exist yet."""
    if os.path.islink(target):
        real = os.path.realpath(target)
        if not os.path.isdir(real):
            raise Refused(f"{target} is a link to {real}, which is not a folder; a release goes into the folder that "
                          f"a {target} link names: make {real} a folder, or remove the link")
        return real
    if os.path.lexists(target) and not os.path.isdir(target):
        raise Refused(f"{target} is not a folder, and a release is one: rename or remove {target}")
    return os.path.abspath(target)


def why(error, real):
    if error.errno == errno.EXDEV:
        return (f"its file system cannot move {real} ({error.strerror}), as where it lies in a lower layer of an "
                f"overlay file system: remove it, or move it out of the checkout with mv, which copies it, and make "
                "dist again")
    if error.errno in UNSUPPORTED:
        return (f"its file system cannot exchange two folders in one step (renameat2 with RENAME_EXCHANGE: "
                f"{error.strerror}): remove {real} or move it out of the checkout, since a first release needs only a "
                "rename, or make dist a "
                "link to a folder on a file system that can, such as ext4, btrfs, xfs or tmpfs")
    return error.strerror


def check(target):
    """Tries beside the release's folder the one step that will replace it, and returns the
    folder; the folder itself is moved only to a whole copy of it, and back."""
    real = place(target)
    parent = os.path.dirname(real)
    if os.path.isdir(real) and (not os.stat(real).st_mode & stat.S_IWUSR or not os.access(real, os.W_OK)):
        raise Refused(f"{real} is read-only, and stays as it is: to let make dist replace it, chmod u+w {real}")
    prefix = "." + os.path.basename(real) + ".probe-"
    # What a run killed here left: at worst a copy of the release, which is in its place too.
    for stale in os.listdir(parent) if os.path.isdir(parent) else []:
        if stale.startswith(prefix):
            shutil.rmtree(os.path.join(parent, stale), ignore_errors=True)
    try:
        probe = tempfile.mkdtemp(prefix=prefix, dir=parent)
    except OSError as e:
        raise Refused(f"no folder can be made beside {real} for the new release: {e.strerror}") from e
    made = [probe]
    try:
        other = os.path.join(probe, "folder")
        if os.path.isdir(real):
            shutil.copytree(real, other, symlinks=True)
            renameat2(other, real, RENAME_EXCHANGE)
            renameat2(other, real, RENAME_EXCHANGE)
        else:
            os.mkdir(other)
            made.append(tempfile.mkdtemp(prefix=prefix, dir=parent))
            try:
                exchange(other, made[1])
            except OSError as e:
                if e.errno not in UNSUPPORTED:
                    raise
                # A first release needs only the rename that exchange() falls back to.
                os.rmdir(made[1])
                exchange(other, made[1])
    except OSError as e:
        raise Refused(f"{real} cannot be replaced in one step: {why(e, real)}") from e
    finally:
        for folder in made:
            shutil.rmtree(folder, ignore_errors=True)
    return real


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        if sys.argv[1] == "--check":
            print(check(sys.argv[2]))
        else:
            exchange(*sys.argv[1:])
    except Refused as e:
        sys.exit(f"exchange: {e}")
    except OSError as e:
        sys.exit(f"exchange: {sys.argv[2]} was not replaced by {sys.argv[1]}: {why(e, sys.argv[2])}")
