#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Runs a unittest file as its own main program, and exits with 77, which CTest reports as a skip
(SKIP_RETURN_CODE), when it skipped every one of its tests: a suite that checked nothing has not
passed.

Usage: run_unittest.py TEST_FILE [ARGUMENT...]
"""
import os
import runpy
import sys
import unittest

SKIPPED = 77


def main():
    path = sys.argv[1]
    sys.argv = sys.argv[1:]
    if not sys.flags.isolated:
        sys.path[0] = os.path.dirname(os.path.abspath(path))
    run_tests = unittest.main

    def run_noting_skips(*args, **kwargs):
        result = run_tests(*args, **dict(kwargs, exit=False)).result
        # A skipped subtest stands for one case, not for its whole test.
        whole = sum(1 for test, _ in result.skipped if not hasattr(test, "test_case"))
        if result.wasSuccessful() and result.testsRun and whole == result.testsRun:
            sys.exit(SKIPPED)
        sys.exit(0 if result.wasSuccessful() else 1)

    unittest.main = run_noting_skips
    runpy.run_path(path, run_name="__main__")


if __name__ == "__main__":
    main()
