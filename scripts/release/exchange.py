#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Puts the folder NEW in the place of TARGET in one step, and TARGET, if there was one, in
the place of NEW: no instant, whatever kills the caller, sees no TARGET or half of one.

Usage: exchange.py NEW TARGET   (both in one file system)
"""
import ctypes
import errno
import os
import sys

AT_FDCWD = -100
RENAME_NOREPLACE = 1
RENAME_EXCHANGE = 2


def renameat2(old, new, flags):
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.renameat2(AT_FDCWD, os.fsencode(old), AT_FDCWD, os.fsencode(new), flags) != 0:
        code = ctypes.get_errno()
        raise OSError(code, os.strerror(code), old, None, new)


def exchange(new, target):
    try:
        renameat2(new, target, RENAME_EXCHANGE)
    except FileNotFoundError:
        if os.path.lexists(target):
            raise
        renameat2(new, target, RENAME_NOREPLACE)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        exchange(*sys.argv[1:])
    except OSError as e:
        reason = ("its file system cannot exchange two folders in one step (renameat2 with RENAME_EXCHANGE)"
                  if e.errno == errno.EINVAL else e.strerror)
        sys.exit(f"exchange: {sys.argv[2]} was not replaced by {sys.argv[1]}: {reason}")
