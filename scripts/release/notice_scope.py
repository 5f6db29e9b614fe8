# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""What THIRD-PARTY-NOTICES.txt says each license and component covers, made from the rows of
release/linked-members.tsv, so that no sentence of the template restates the table: the linked
files under a license, library by library, each marked with its Debian where not every Debian
of the table links it; and the libraries of a component."""
import re
import textwrap

import linked_members

WIDTH = 78


def member_name(member):
    """A member as the notices name it: libmingwex_a-strnlen.o is strnlen."""
    return re.sub(r"\.o$", "", re.sub(r"^lib\w*?_l?a-", "", member))


def _joined(words):
    return words[0] if len(words) == 1 else ", ".join(words[:-1]) + " and " + words[-1]


def members(table, license_name, notice_part=None):
    """The linked files whose rows are under a license (and whose notice holds notice_part, when
    given), as a paragraph: "crt2.o; cinitexe of libmingw32; strnlen (Debian 13) and the imports
    of libmingwex"; None when no row is."""
    debians = {d for row in table for d in row["debian"]}
    found = {}
    for row in table:
        if license_name not in (linked_members.licenses(row) or ()):
            continue
        if notice_part and notice_part not in row["notice"].split(" | "):
            continue
        imports = row["package"] == "mingw-w64" and row["source"].endswith((".def", ".def.in"))
        library = re.sub(r"\.a$", "", row["library"])
        # A header's row names each member of its library that includes it.
        for member in row["member"].split():
            name = "" if member == "-" else "the imports" if imports else member_name(member)
            found.setdefault(library, {}).setdefault(name, set()).update(row["debian"])
    if not found:
        return None
    parts = []
    for library, names in found.items():
        marked = [name + ("" if debians <= seen else f" (Debian {' and '.join(sorted(seen))})")
                  for name, seen in sorted(names.items(), key=lambda item: (item[0] == "the imports", item[0]))]
        parts.append(library + marked[0] if list(names) == [""] else f"{_joined(marked)} of {library}")
    return textwrap.fill("; ".join(parts) + ".", WIDTH, break_on_hyphens=False)


def libraries(table, component):
    """The libraries and object files that a component's rows come from, as a paragraph, each
    marked with its Debian where not every Debian of the table has such a row."""
    debians = {d for row in table for d in row["debian"]}
    found = {}
    for row in table:
        names = linked_members.licenses(row) or ()
        if any(linked_members.LICENSES[name][0] == component for name in names):
            found.setdefault(row["library"], set()).update(row["debian"])
    marked = [library + ("" if debians <= seen else f" (Debian {' and '.join(sorted(seen))})")
              for library, seen in sorted(found.items())]
    return textwrap.fill(_joined(marked) + ".", WIDTH, break_on_hyphens=False) if found else None
