# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Each text of release/licenses/ against the same text where the toolchain's own sources carry
it, both with comment marks and whitespace folded: mingw-w64's COPYING files, its source files
and Debian's copyright file of it; GCC's COPYING.RUNTIME and its demangler's source; and the
copyright file of Debian's cross compiler, which gives GCC's grant in those words. Imported by
scripts/release/notices-table, which puts linked_members on the path."""
import os
import re

import linked_members

STL = "libstdc++-v3/include/bits/stl_algobase.h"
# Where each text stands: a tree ("mingw", "gcc" or "compiler-copyright", the installed copyright
# file of the cross compiler), a file in it, and the first and last words of the text there, the
# first after other words where given; or,
# in a Debian copyright file, the name of its License: paragraph. A file that the tree lacks (the
# debian/ folder of an upstream tarball) is left out.
WHERE = {
    "ZPL-2.1.txt": [("mingw", "COPYING", "Redistribution and use", "OF SUCH DAMAGE."),
                    ("mingw", "debian/copyright", "ZPL-2.1")],
    "MIT.txt": [("mingw", "mingw-w64-libraries/winpthreads/COPYING", "Permission is hereby granted",
                 "OTHER DEALINGS IN THE SOFTWARE.")],
    "Lockless-BSD-3.txt": [("mingw", "mingw-w64-libraries/winpthreads/include/pthread.h", "Redistribution and use",
                            "OF SUCH DAMAGE.")],
    "Lucent.txt": [("mingw", "mingw-w64-crt/gdtoa/gdtoa.c", "Permission to use", "PERFORMANCE OF THIS SOFTWARE."),
                   ("mingw", "debian/copyright", "Lucent")],
    "Keith-Marshall.txt": [("mingw", "mingw-w64-crt/stdio/mingw_pformat.c", "This is free software.",
                            "resulting from the use of this software."),
                           ("mingw", "debian/copyright", "Keith-Marshall")],
    "GCC-GPL-3.txt": [("compiler-copyright", "copyright", "GCC is free software;",
                       "Files that have exception clauses are licensed under the terms of the GNU General Public"
                       " License; either version 3, or (at your option) any later version.")],
    "GCC-exception-3.1.txt": [("gcc", "COPYING.RUNTIME", "GCC RUNTIME LIBRARY EXCEPTION",
                               "requirements of the license of GCC.")],
    "GCC-header-exception.txt": [("mingw", "mingw-w64-headers/crt/stdarg.h", "As a special exception",
                                  "might be covered by the GNU General Public License.")],
    "cp-demangle-link-permission.txt": [("gcc", "libiberty/cp-demangle.c", "In addition to the permissions",
                                         "linked into a combined executable.)")],
    "GPL-3.0.txt": [("gcc", "COPYING3", "GNU GENERAL PUBLIC LICENSE", "philosophy/why-not-lgpl.html>.")],
    "GPL-2.0.txt": [("gcc", "COPYING", "GNU GENERAL PUBLIC LICENSE", "Public License instead of this License.")],
    "longlong-link-permission.txt": [("gcc", "include/longlong.h", "In addition to the permissions",
                                      "linked into a combine executable.)")],
    "demangle-link-permission.txt": [("gcc", "include/demangle.h", "In addition to the permissions",
                                      "linked into a combined executable.)")],
    "HP-STL.txt": [("gcc", STL, "Permission to use", "without express or implied warranty.")],
    # The same words again, after Silicon Graphics' copyright line.
    "SGI-STL.txt": [("gcc", STL, "Permission to use", "without express or implied warranty.",
                     "Silicon Graphics Computer Systems, Inc.")],
    "Siek.txt": [("gcc", "libstdc++-v3/include/bits/boost_concept_check.h", "Permission to copy",
                  "to its suitability for any purpose.")],
    "LLVM-exception.txt": [("gcc", "libstdc++-v3/include/pstl/LICENSE.txt", "As an exception, if",
                            "with respect to the Combined Software.")],
}
# Where the cross compiler's Debian copyright file is installed.
COMPILER_COPYRIGHT = "/usr/share/doc/gcc-mingw-w64-base"


def debian_paragraph(text, name):
    """The text of a Debian copyright file's "License: name" paragraph, folded; None when it has none."""
    found = re.search(rf"^License: {re.escape(name)}\n((?:[ \t].*\n?)+)", text, re.M)
    if not found:
        return None
    return " ".join(w for line in found[1].splitlines() if line.strip() != "." for w in line.split())


def stretch(text, first, last, after=""):
    """The folded text from the first words (those after the words given) to the last words after
    them; None when any is missing."""
    flat = " ".join(filter(None, map(linked_members.uncommented, text.splitlines())))
    anchor = flat.find(after)
    start = flat.find(first, anchor) if anchor >= 0 else -1
    end = flat.find(last, start)
    return flat[start:end + len(last)] if start >= 0 and end >= 0 else None


def differences(release_licenses, trees):
    """For each text of release/licenses/ that differs from where the sources carry it, what differs."""
    faults = []
    for file_name, places in sorted(WHERE.items()):
        with open(os.path.join(release_licenses, file_name), encoding="utf-8") as f:
            ours = " ".join(f.read().split())
        for tree, path, *words in places:
            full = os.path.join(trees[tree], path)
            if not os.path.exists(full):
                if not path.startswith("debian/"):
                    faults.append(f"release/licenses/{file_name}: {tree}'s {path} is not in the sources read")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
            theirs = debian_paragraph(text, words[0]) if len(words) == 1 else stretch(text, *words)
            if theirs is None:
                faults.append(f"release/licenses/{file_name}: {tree}'s {path} no longer holds the text where it did")
            elif theirs != ours:
                at = next((i for i, (a, b) in enumerate(zip(ours, theirs)) if a != b), min(len(ours), len(theirs)))
                faults.append(f"release/licenses/{file_name} differs from {tree}'s {path} at"
                              f" {ours[max(0, at - 30):at + 40]!r}, where the sources say"
                              f" {theirs[max(0, at - 30):at + 40]!r}")
    return faults


def accompanying_notice(mingw, line):
    """Faults in the runtime's copyright line, against the "Files: *" paragraph of Debian's copyright
    file of mingw-w64, or where the sources are an upstream tarball, the holder that its COPYING names."""
    copyright_file = os.path.join(mingw, "debian", "copyright")
    if os.path.exists(copyright_file):
        with open(copyright_file, encoding="utf-8") as f:
            found = re.search(r"^Files: \*\n(Copyright: .*)$", f.read(), re.M)
        theirs = found[1] if found else None
        if theirs == line:
            return []
        return [f"the runtime's copyright line is {line!r}, Debian's copyright file says {theirs!r}"]
    with open(os.path.join(mingw, "COPYING"), encoding="utf-8", errors="replace") as f:
        found = re.search(r"^Copyright \([cC]\) [\d, -]+ (by )?(.+)$", f.read(), re.M)
    holder = re.sub(r"^Copyright:? [\d, -]+", "", line)
    if not found or found[2].strip() != holder:
        return [f"the runtime's copyright line names {holder!r}, mingw-w64's COPYING {found and found[2]!r}"]
    return []
