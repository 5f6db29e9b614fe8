#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Every piece of third-party code that the release program carries belongs to a component
whose notice THIRD-PARTY-NOTICES.txt gives. The program is linked again with a linker map,
which changes none of its bytes, and the map tells which library files and start-up objects
the linker took members from.

Usage: test_notices.py EXE TOOLCHAIN WINDRES CXX [unittest arguments]

EXE is a release build of this tree; TOOLCHAIN the name of its toolchain file in cmake/, or
"none" for a build on Windows itself, by the resource and C++ compilers WINDRES and CXX.
"""
import os
import re
import sys
import tempfile
import unittest

import release_build

NOTICES = os.path.join(release_build.SOURCE, "THIRD-PARTY-NOTICES.txt")

# The files of the toolchain, by name, and the component of the notices that each is part of.
COMPONENTS = {
    "The mingw-w64 runtime": {
        "crt2.o", "libmingw32.a", "libmingwex.a", "libmoldname.a", "libmsvcrt.a",
        # The import libraries of the system DLLs that the compiler links by default.
        "libkernel32.a", "libuser32.a", "libgdi32.a", "libwinspool.a", "libshell32.a",
        "libole32.a", "liboleaut32.a", "libuuid.a", "libcomdlg32.a", "libadvapi32.a",
    },
    "winpthreads": {"libpthread.a", "libwinpthread.a"},
    "The GCC runtime": {"libstdc++.a", "libsupc++.a", "libgcc.a", "libgcc_eh.a", "crtbegin.o", "crtend.o"},
}
# Members of libmingwex that come from gdtoa, under Lucent's license rather than the runtime's.
GDTOA = {"dmisc", "dtoa", "g__fmt", "g_dfmt", "g_ffmt", "g_xfmt", "gdtoa", "gethex", "gmisc",
         "hd_init", "hexnan", "misc", "smisc", "strtodg", "strtopx", "sum", "ulp", "mingw_pformat"}

exe = compilers = None


def linked_inputs(map_text):
    """(file, member) for each archive member and each object file that the link took in;
    member is None for an object file."""
    members_part, _, rest = map_text.partition("\nDiscarded input sections")
    inputs = {(m.group(1), m.group(2)) for m in re.finditer(r"^(\S.*?\.a)\((.+)\)$", members_part, re.M)}
    for m in re.finditer(r"^LOAD (.+)$", rest, re.M):
        if m.group(1).endswith((".o", ".obj", ".res")):
            inputs.add((m.group(1), None))
    return inputs


def component(path, member):
    """The component of one file of the toolchain, or None when it belongs to none that is known."""
    name = os.path.basename(path)
    if name == "libmingwex.a" and member and re.sub(r"^lib(32|64)_libmingwex_a-|\.o$", "", member) in GDTOA:
        return "gdtoa"
    return next((c for c, files in COMPONENTS.items() if name in files), None)


def noticed_components():
    """The components whose sections the notices hold: each heading stands between two rules."""
    with open(NOTICES, encoding="utf-8") as f:
        return set(re.findall(r"^=+\n\d+\. (.+)\n=+$", f.read(), re.M))


class Notices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="veltrane-notices-")
        map_path = os.path.join(cls.folder.name, "veltrane.map")
        cls.program = release_build.build(cls.folder.name, compilers, "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=" + map_path)
        own = os.path.join(cls.folder.name, "out") + os.sep
        with open(map_path, encoding="utf-8", errors="replace") as f:
            # The build's own objects and libraries: relative to it, or inside it.
            cls.toolchain_inputs = {(path, member) for path, member in linked_inputs(f.read())
                                    if os.path.isabs(path) and not os.path.abspath(path).startswith(own)}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_map_describes_the_release_program(self):
        self.assertEqual(release_build.read(exe), release_build.read(self.program), "the linker map changed the program")
        names = {os.path.basename(path) for path, _ in self.toolchain_inputs}
        self.assertTrue({"crt2.o", "libstdc++.a", "libpthread.a"} <= names, sorted(names))

    def test_every_linked_file_belongs_to_a_component_with_a_notice(self):
        noticed = noticed_components()
        unnoticed = sorted({os.path.normpath(path) + (f"({member})" if member else "")
                            for path, member in self.toolchain_inputs if component(path, member) not in noticed})
        if unnoticed:
            self.fail("linked, but no notice in THIRD-PARTY-NOTICES.txt names its component:\n  "
                      + "\n  ".join(unnoticed))


def main():
    global exe, compilers
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    exe, compilers = sys.argv[1], tuple(sys.argv[2:5])
    unittest.main(argv=[sys.argv[0], *sys.argv[5:]], verbosity=2)


if __name__ == "__main__":
    main()
