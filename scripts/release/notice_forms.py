# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""How a file of the toolchain's sources states its terms: its notice (its copyright lines
whole, and the statements by which it gives up copyright) and its grant, recognized against the
forms in which the toolchain's files carry the texts of release/licenses/. A comment that reads
like a notice or a grant but is none of those is a fault, by its line."""
import bisect
import re

import linked_members

# What reads like a notice or a grant. "(c)" alone is C ("if (c)"): it counts before a year.
NOTICE_WORDS = re.compile(r"copyright|\(c\)\s*\d{4}|©|licen[cs]e|permission|public\s+domain", re.IGNORECASE)

# The standard texts of the table's licenses, as the toolchain's files carry them, each passage
# with its whitespace and comment marks folded away; where a file carries a text of
# release/licenses/ or a statement of the table, that one. A license's file carries all passages
# of one of its forms. A GNU passage starts after its subject, which varies ("GCC", "This file").
GNU_WARRANTY = ("is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even the"
                " implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU General"
                " Public License for more details.")
GPL3_RUNTIME = (
    "is free software; you can redistribute it and/or modify it under the terms of the GNU General Public"
    " License as published by the Free Software Foundation; either version 3, or (at your option) any later version.",
    GNU_WARRANTY,
    "Under Section 7 of GPL version 3, you are granted additional permissions described in the GCC Runtime"
    " Library Exception, version 3.1, as published by the Free Software Foundation.",
    "You should have received a copy of the GNU General Public License and a copy of the GCC Runtime Library"
    " Exception along with this program; see the files COPYING3 and COPYING.RUNTIME respectively. If not, see"
    " <http://www.gnu.org/licenses/>.",
)
GPL2_LINK = (
    "is free software; you can redistribute it and/or modify it under the terms of the GNU General Public"
    " License as published by the Free Software Foundation; either version 2 of the License, or (at your option)"
    " any later version.",
    linked_members.license_text("cp-demangle-link-permission.txt"),
    GNU_WARRANTY,
    "You should have received a copy of the GNU General Public License along with this program; if not, write to"
    " the Free Software Foundation, Inc., 51 Franklin Street - Fifth Floor, Boston, MA 02110-1301, USA.",
)
GPL2_HEADER = (
    "GCC is free software; you can redistribute it and/or modify it under the terms of the GNU General Public"
    " License as published by the Free Software Foundation; either version 2, or (at your option) any later version.",
    "GCC " + GNU_WARRANTY,
    "You should have received a copy of the GNU General Public License along with GCC; see the file COPYING. If not,"
    " write to the Free Software Foundation, 51 Franklin Street, Fifth Floor, Boston, MA 02110-1301, USA.",
    linked_members.license_text("GCC-header-exception.txt"),
)
# GCC's description of its target and libiberty's headers carry the GPL without an exception,
# in the words of the projects that they come from.
GPL3_GRANT = GPL3_RUNTIME[0]
GPL3_RECEIVED = "You should have received a copy of the GNU General Public License along with GCC; see the file"
GPL3 = (
    (GPL3_GRANT, GNU_WARRANTY, GPL3_RECEIVED + " COPYING3. If not see <http://www.gnu.org/licenses/>."),
    (GPL3_GRANT, GNU_WARRANTY, GPL3_RECEIVED + "s COPYING3. If not, see <http://www.gnu.org/licenses/>."),
    # x86-tune.def names the Exception's text, and grants none of it.
    (GPL3_GRANT, GNU_WARRANTY, GPL3_RUNTIME[3]),
)
GPL2_GRANT = GPL2_LINK[0].replace("version 2 of the License,", "version 2,")
GPL2 = (
    (GPL2_LINK[0], GNU_WARRANTY, GPL2_LINK[3]),
    (GPL2_GRANT, GNU_WARRANTY, GPL2_LINK[3]),
    # libiberty.h says which of its declarations are not the Foundation's.
    ("Note - certain prototypes declared in this header file are for functions whoes implementation copyright does"
     " not belong to the FSF. Those prototypes are present in this file for reference purposes only and their"
     " presence in this file should not construed as an indication of ownership by the FSF of the implementation of"
     " those functions in any way or form whatsoever.", GPL2_GRANT, GNU_WARRANTY, GPL2_LINK[3]),
    (GPL2_GRANT, "GCC " + GNU_WARRANTY,
     "You should have received a copy of the GNU General Public License along with GCC; see the file COPYING. If not,"
     " write to the Free Software Foundation, 51 Franklin Street - Fifth Floor, Boston, MA 02110-1301, USA."),
)
LGPL21_LINK = (
    "is free software; you can redistribute it and/or modify it under the terms of the GNU Lesser General Public"
    " License as published by the Free Software Foundation; either version 2.1 of the License, or (at your option)"
    " any later version.",
    linked_members.license_text("longlong-link-permission.txt"),
    GNU_WARRANTY.replace("GNU General", "GNU Lesser General"),
    "You should have received a copy of the GNU Lesser General Public License along with the GNU C Library; if not,"
    " see <http://www.gnu.org/licenses/>.",
)
LGPL2_LINK = (
    "is free software; you can redistribute it and/or modify it under the terms of the GNU Library General Public"
    " License as published by the Free Software Foundation; either version 2, or (at your option) any later version.",
    linked_members.license_text("demangle-link-permission.txt"),
    GNU_WARRANTY.replace("GNU General", "GNU Library General"),
    "You should have received a copy of the GNU Library General Public License along with this program; if not,"
    " write to the Free Software Foundation, Inc., 51 Franklin Street - Fifth Floor, Boston, MA 02110-1301, USA.",
)
# libstdc++'s parallel algorithms come from LLVM, whose files name their license and its text.
LLVM = ("Part of the LLVM Project, under the Apache License v2.0 with LLVM Exceptions. See https://llvm.org/LICENSE.txt"
        " for license information. SPDX-License-Identifier: Apache-2.0 WITH LLVM-exception",)
MINGW_PUBLIC_DOMAIN = (
    linked_members.PUBLIC_DOMAIN[0] + " This file is part of the mingw-w64 runtime package. No warranty is given;"
    " refer to the file DISCLAIMER.PD within this package.",
)
# The same, as winpthreads' older files name the package.
W64_PUBLIC_DOMAIN = (MINGW_PUBLIC_DOMAIN[0].replace("the mingw-w64 runtime package", "the w64 mingw-runtime package"),)
# Its two sentences, which a header may part by the name of its contributor.
NOT_COPYRIGHTED = tuple(" ".join(part.split()) for part in linked_members.NOT_COPYRIGHTED.split("\n\n"))
# The runtime's headers that carry no notice say only this, and are under its ZPL 2.1.
MINGW_DISCLAIMER = ("This file is part of the mingw-w64 runtime package. No warranty is given; refer to the file"
                    " DISCLAIMER within this package.",)
# Each license of the table (linked_members.LICENSES): the forms in which its files carry it.
# The runtime's ZPL 2.1 stands in the package's COPYING, not in its files, which carry nothing,
# as GCC's GPL 3 stands in its copyright file (GCC-GPL-3.txt) for the files that say nothing;
# gdtoa's files carry Lucent's text after their copyright line's "All Rights Reserved".
FORMS = {
    "GPL 3 or later, with the GCC Runtime Library Exception 3.1": (GPL3_RUNTIME,),
    "GPL 2 or later, with unlimited permission to link": (GPL2_LINK,),
    "GPL 2 or later, with the exception for a header that a program includes": (GPL2_HEADER,),
    "public domain": (MINGW_PUBLIC_DOMAIN, W64_PUBLIC_DOMAIN, NOT_COPYRIGHTED),
    "free, without restriction of copyright": ((linked_members.license_text("Keith-Marshall.txt"),),),
    "Lucent's gdtoa license": (("All Rights Reserved", linked_members.license_text("Lucent.txt")),),
    "MIT": ((linked_members.license_text("MIT.txt"),),),
    "Lockless Inc.'s BSD license": ((linked_members.license_text("Lockless-BSD-3.txt"),),),
    "ZPL 2.1": ((), MINGW_DISCLAIMER),
    "GPL 3 or later": GPL3 + ((),),
    "GPL 2 or later": GPL2,
    "LGPL 2.1 or later, with unlimited permission to link": (LGPL21_LINK,),
    "LGPL 2 or later, with unlimited permission to link": (LGPL2_LINK,),
    "Hewlett-Packard's STL license": ((linked_members.license_text("HP-STL.txt"),),),
    "Silicon Graphics' STL license": ((linked_members.license_text("SGI-STL.txt"),),),
    "Jeremy Siek's license": ((linked_members.license_text("Siek.txt"),),),
    "Apache 2.0 with the LLVM exception": (LLVM,),
}
# The license of a package's files that carry no notice and no grant.
UNMARKED = {"mingw-w64": "ZPL 2.1", "gcc": "GPL 3 or later"}


def _sentences():
    """Each sentence of a license's texts (release/licenses/ and FORMS) that no other license's
    texts hold, and that license."""
    owners = {}
    for name, forms in FORMS.items():
        texts = [p for form in forms for p in form]
        texts += [linked_members.license_text(f) for f in linked_members.LICENSES[name][1]]
        for text in texts:
            for sentence in re.split(r"(?<=[.;:])\s+", text):
                if len(sentence) >= 25:
                    owners.setdefault(sentence, set()).add(name)
    return {sentence: names.pop() for sentence, names in owners.items() if len(names) == 1}


SENTENCES = _sentences()


def folded(text):
    """The file's text with comment marks and whitespace folded to single spaces, and the line
    that each character of it comes from."""
    parts, starts, at = [], [], 0
    for number, line in enumerate(text.splitlines(), 1):
        words = linked_members.uncommented(line)
        if words:
            starts.append((at, number, line.strip()))
            parts.append(words)
            at += len(words) + 1
    return " ".join(parts), starts


def license_faults(text, row):
    """The row's license texts missing from the file, and each line of the file that reads like a
    notice or a grant but is neither one of the row's notice lines nor its licenses' texts."""
    names = linked_members.licenses(row)
    if names is None or any(name not in FORMS for name in names):
        return [f"the license {row['license']!r} is none that this program knows"]
    flat, starts = folded(text)
    faults = [f"does not carry the text of {name}" for name in names
              if not any(all(passage in flat for passage in form) for form in FORMS[name])]
    # A license's text counts only whole: part of one that the row does not name is a fault too.
    faults += [f"carries part of the text of {name!r}, which the row does not name" for name in
               sorted({name for sentence, name in SENTENCES.items() if sentence in flat} - set(names))]
    known = [] if row["notice"] == "none" else row["notice"].split(" | ")
    return faults + stray_lines(flat, starts, known + [p for name in names for form in FORMS[name] for p in form])


def stray_lines(flat, starts, passages):
    """Each line of a folded file that reads like a notice or a grant outside the passages given."""
    covered = []
    for passage in passages:
        covered += [(m.start(), m.start() + len(passage)) for m in re.finditer(re.escape(passage), flat)]
    offsets = [at for at, _, _ in starts]
    lines = {starts[bisect.bisect_right(offsets, m.start()) - 1] for m in NOTICE_WORDS.finditer(flat)
             if not any(a <= m.start() and m.end() <= b for a, b in covered)}
    return [f"its line {number} reads like a notice or grant of no known form: {line!r}"
            for _, number, line in sorted(lines)]


def comments(text):
    """A header's comments, each where it stands, and blank lines for its code: a header's
    declarations may hold the words of a notice (PRODUCT_UNLICENSED), never one."""
    kept = (m.group() for m in re.finditer(r"(?s)/\*.*?(?:\*/|\Z)|//[^\n]*|\n", text))
    return "".join(kept)


def terms(text, package, header):
    """A file's notice and its license column, as a row of the table gives them; a header (header)
    is read by its comments alone. A file that gives up copyright is in the public domain; one
    that carries no notice and no grant is under its package's license (UNMARKED). Raises
    ValueError with each fault: a notice without a grant of a known form, or a line that reads
    like a notice or a grant and is neither."""
    if header:
        text = comments(text)
    notice = linked_members.notice(text)
    flat, starts = folded(text)
    carried = {name: [set(form) for form in forms if form and all(p in flat for p in form)]
               for name, forms in FORMS.items()}
    # A form that is part of another's (the GPL's grant, in a file that adds an exception) is that one.
    names = [name for name, forms in carried.items()
             if forms and not all(any(form < other for n, others in carried.items() if n != name for other in others)
                                  for form in forms)]
    if any(part in linked_members.PUBLIC_DOMAIN for part in notice.split(" | ")) and "public domain" not in names:
        names.append("public domain")
    if not names and notice == "none" and package in UNMARKED:
        names = [UNMARKED[package]]
    if not names:
        stray = stray_lines(flat, starts, [] if notice == "none" else notice.split(" | "))
        raise ValueError([f"carries {'no notice' if notice == 'none' else repr(notice)} and no grant of a known"
                          " form", *stray])
    row = {"notice": notice, "license": ", ".join(names)}
    faults = license_faults(text, row)
    if faults:
        raise ValueError(faults)
    return row
