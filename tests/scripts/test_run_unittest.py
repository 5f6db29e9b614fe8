#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""tests/run_unittest.py on sample suites: it exits with 77, a skip for CTest, only when the suite
skipped every one of its tests, and passes on a failure.

Usage: test_run_unittest.py [unittest arguments]
"""
import os
import subprocess
import sys
import tempfile
import unittest

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "run_unittest.py")
SUITE = """import sys, unittest
class Sample(unittest.TestCase):
{}
if __name__ == "__main__":
    unittest.main(argv=sys.argv)
"""
SKIP = "    def test_skipped(self):\n        self.skipTest('not here')\n"
PASS = "    def test_passes(self):\n        pass\n"
FAIL = "    def test_fails(self):\n        self.fail()\n"
SKIPPED_CASE = ("    def test_one_case_skipped(self):\n"
                "        for case in (1, 2):\n"
                "            with self.subTest(case):\n"
                "                if case == 2:\n"
                "                    self.skipTest('not here')\n")


class RunUnittest(unittest.TestCase):
    def test_exit_codes_of_sample_suites(self):
        cases = [
            ("every test skipped", [SKIP], 77),
            ("one test skipped, one passed", [SKIP, PASS], 0),
            ("one case of a test skipped", [SKIPPED_CASE], 0),
            ("a test failed beside a skipped one", [SKIP, FAIL], 1),
            ("every test passed", [PASS], 0),
        ]
        for name, tests, code in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "test_sample.py")
                with open(path, "w") as f:
                    f.write(SUITE.format("".join(tests)))
                run = subprocess.run([sys.executable, "-E", "-s", "-B", RUNNER, path], capture_output=True, text=True)
                self.assertEqual(run.returncode, code, run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
