#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Bare make and make help list every target of the Makefile, and install nothing: the tools
that install or query packages are stand-ins on PATH here, which note every call. The tables of
docs/developing.md name every target, and every suite that a CMakeLists.txt adds.

Usage: test_make_help.py [unittest arguments]
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PACKAGE_TOOLS = ("apt-get", "apt", "dpkg", "dpkg-query", "sudo", "npm")


class MakeHelp(unittest.TestCase):
    def test_bare_make_and_help_list_every_target_and_install_nothing(self):
        with open(os.path.join(SOURCE, "Makefile"), encoding="utf-8") as f:
            targets = set(re.findall(r"^([a-z][a-z-]*):", f.read(), re.M))
        with tempfile.TemporaryDirectory() as stand_ins:
            calls = os.path.join(stand_ins, "calls")
            for tool in PACKAGE_TOOLS:
                path = os.path.join(stand_ins, tool)
                with open(path, "w") as f:
                    f.write(f'#!/bin/sh\necho {tool} "$@" >>"{calls}"\nexit 1\n')
                os.chmod(path, 0o755)
            env = dict(os.environ, PATH=stand_ins + os.pathsep + os.environ["PATH"])
            for goal in ([], ["help"]):
                with self.subTest(make=" ".join(["make", *goal])):
                    if os.path.exists(calls):
                        os.remove(calls)
                    run = subprocess.run(["make", "--no-print-directory", "-C", SOURCE, *goal],
                                         env=env, capture_output=True, text=True)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    listed = set(re.findall(r"^  ([a-z][a-z-]*) ", run.stdout, re.M))
                    self.assertEqual(listed, targets)
                    self.assertFalse(os.path.exists(calls), "make ran a package tool")

    def test_the_developers_tables_name_every_target_and_every_suite(self):
        def read(*path):
            with open(os.path.join(SOURCE, *path), encoding="utf-8") as f:
                return f.read()
        targets = set(re.findall(r"^([a-z][a-z-]*):", read("Makefile"), re.M))
        suites = set()
        for folder, _, files in os.walk(os.path.join(SOURCE, "tests")):
            if "CMakeLists.txt" in files:
                suites.update(re.findall(r"\b(?:add_test\(NAME|veltrane_add_gtest\()\s*(\w+)",
                                         read(folder, "CMakeLists.txt")))
        document = read("docs", "developing.md")
        for heading, names in ("## The make targets", targets), ("## The test suites", suites):
            with self.subTest(heading):
                section = document.split("\n" + heading + "\n", 1)[1].split("\n## ", 1)[0]
                self.assertTrue(names)
                self.assertEqual(sorted(n for n in names if f"`{n}`" not in section), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
