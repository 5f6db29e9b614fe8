#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Makes THIRD-PARTY-NOTICES.txt from release/third-party-notices.in, release/linked-members.tsv,
release/licenses/ and the Debian of release/toolchain.txt; tests/release/test_notices.py checks
that the committed file is its output, and make dist refuses a commit where it is not.

Usage: scripts/release/third_party_notices.py > THIRD-PARTY-NOTICES.txt
"""
import os
import re
import sys

sys.path.append(os.path.dirname(os.path.abspath(__file__)))
import linked_members  # noqa: E402
import notice_scope  # noqa: E402

TEMPLATE = os.path.join(linked_members.RELEASE, "third-party-notices.in")
TOOLCHAIN = os.path.join(linked_members.RELEASE, "toolchain.txt")
RULE = "=" * 78


def copyright_lines(table, claims, license_name, holder=None):
    """The copyright lines of the rows under a license, in the order of their holders' first row,
    each holder's lines sorted: those of the holder given, or else those of every holder that no
    part of the template under another of the row's licenses gives (claims: the template's
    (license, holder) pairs). Two lists: the lines of the release's Debian, and those only of
    another's."""
    found = {}
    for row in table:
        names = linked_members.licenses(row) or ()
        for part in row["notice"].split(" | ") if license_name in names else ():
            owner = linked_members.holder(part)
            if linked_members.COPYRIGHT_LINE.match(part) and (
                    owner == holder if holder else not any((name, owner) in claims for name in names)):
                found.setdefault(owner, {}).setdefault(part, set()).update(row["debian"])
    ordered = [(line, debians) for lines in found.values() for line, debians in sorted(lines.items())]
    debian = release_debian()
    return ([line for line, debians in ordered if debian in debians],
            [line for line, debians in ordered if debian not in debians])


def release_debian():
    """The Debian whose toolchain makes the release, as release/toolchain.txt records it."""
    with open(TOOLCHAIN, encoding="utf-8") as f:
        found = re.search(r"^Debian (\S+)$", f.read(), re.M)
    if not found:
        sys.exit("third_party_notices: release/toolchain.txt names no Debian (scripts/release/toolchain record)")
    return found[1]


def others(table):
    """The Debian releases of the table other than the release's, as the notices name them."""
    return " and ".join(f"Debian {d}'s" for d in sorted({d for row in table for d in row["debian"]} - {release_debian()}))


def directive(line, table, claims):
    """The text for which a line of the template stands: itself, or what it names."""
    found = DIRECTIVE.fullmatch(line)
    if not found:
        return line
    kind, name, holder = found.groups()
    if kind == "text":
        return linked_members.license_file(name).rstrip("\n")
    if kind == "accompanying":
        return linked_members.ACCOMPANYING[name]
    if kind == "public domain":
        return linked_members.PUBLIC_DOMAIN[0]
    if kind == "not copyrighted":
        return linked_members.NOT_COPYRIGHTED
    if kind == "statement":
        if not any(holder in row["notice"].split(" | ") for row in table if name in (linked_members.licenses(row) or ())):
            sys.exit(f"third_party_notices: no row of release/linked-members.tsv under {name!r} states {holder!r}")
        return holder
    if kind in ("members", "libraries"):
        made = (notice_scope.members(table, name, holder) if kind == "members"
                else notice_scope.libraries(table, name))
        if made is None:
            sys.exit(f"third_party_notices: no row of release/linked-members.tsv is under {name!r}"
                     f"{'; ' + holder if holder else ''}, which {line!r} lists")
        return made
    if kind == "copyright":
        ours, theirs = copyright_lines(table, claims, name, holder)
        if not ours and not theirs:
            sys.exit(f"third_party_notices: no row of release/linked-members.tsv has a copyright line under {name!r}")
        if ours and theirs:
            theirs = ["", f"Built by {others(table)} toolchain, the same files say:", ""] + theirs
        return "\n".join(ours + theirs)
    sys.exit(f"third_party_notices: {TEMPLATE} has a line {line!r} that names nothing known")


# The one field that prose may hold: the Debian of release/toolchain.txt, "Debian 12".
RELEASE_FIELD = "{release debian}"
DIRECTIVE = re.compile(r"\{(\w[\w ]*)(?:: (.+?))?(?:; (.+))?\}")


def template_name():
    """The template's path, as the checkout names it."""
    root = os.path.abspath(os.path.join(linked_members.RELEASE, ".."))
    return os.path.relpath(TEMPLATE, root) if os.path.abspath(TEMPLATE).startswith(root + os.sep) else TEMPLATE


def template_lines():
    """The template's lines without its comments. A byte order mark, or a line that reads like a
    comment, a heading or a directive but is not written as one, ends the program, naming the
    line: each would come out as prose, or hide some. So does a line that names a Debian
    release, a fact that the template leaves to release/toolchain.txt and the table."""
    with open(TEMPLATE, encoding="utf-8", newline="") as f:
        text = f.read()
    name = template_name()
    if "\ufeff" in text or "\r" in text:
        sys.exit(f"third_party_notices: {name} holds a byte order mark or a carriage return; save it as UTF-8"
                 " without either")
    lines = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("#"):
            continue
        if (re.match(r"\s+[#§{]", line) or ("§" in line and not line.startswith("§ "))
                or (("{" in line or "}" in line) and not DIRECTIVE.fullmatch(line)
                    and re.search(r"[{}]", line.replace(RELEASE_FIELD, "")))):
            sys.exit(f"third_party_notices: {name}, line {number}, reads like a comment, a heading or a directive"
                     f" but is not written as one: {line!r}")
        if re.search(r"\bDebian \d", line):
            sys.exit(f"third_party_notices: {name}, line {number}, names a Debian release, which release/toolchain.txt"
                     f" and the table hold: write {RELEASE_FIELD} or list the rows with a directive: {line!r}")
        lines.append(line)
    return lines


def generate(table):
    """The notices, from the template and the table's rows."""
    lines = template_lines()
    headings = [line[2:] for line in lines if line.startswith("§ ")]
    claim = re.compile(r"\{copyright: (.+); (.+)\}")
    claims = {found.groups() for found in map(claim.fullmatch, lines) if found}
    # What each license covers is the table's to say: the template lists it for every one.
    listed = {found[1] for found in map(re.compile(r"\{members: (.+?)(?:; .+)?\}").fullmatch, lines) if found}
    unlisted = sorted({name for row in table for name in linked_members.licenses(row) or ()} - listed)
    if unlisted:
        sys.exit(f"third_party_notices: {template_name()} lists no members under {unlisted[0]!r}, which rows of"
                 f" release/linked-members.tsv name: add a line {{members: {unlisted[0]}}}")
    out = []
    for line in lines:
        if line == "{contents}":
            out += [f"{n}. {heading}" for n, heading in enumerate(headings, 1)]
        elif line.startswith("§ "):
            out += [RULE, f"{headings.index(line[2:]) + 1}. {line[2:]}", RULE]
        elif RELEASE_FIELD in line:
            out.append(line.replace(RELEASE_FIELD, f"Debian {release_debian()}"))
        else:
            out.append(directive(line, table, claims))
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    if len(sys.argv) > 1:
        sys.exit(__doc__)
    try:
        sys.stdout.write(generate(linked_members.rows()))
    except OSError as e:
        sys.exit(f"third_party_notices: {e.filename}: {e.strerror}")
