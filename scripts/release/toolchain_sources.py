# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Debian's own sources of the installed cross toolchain, fetched with apt-get from the deb-src
and deb twins of the host's Debian sources into build/notices-audit, without touching the
system's apt state: mingw-w64's source package, and the gcc-N-source package whose GCC the
cross compiler is built from, with Debian's patches; and which of those patches change a
notice or a grant.

mingw-w64's tree is read with Debian's patches applied. Where the mirror fails to serve the .dsc
that the index lists, the upstream tarball is read, if it is the one that the release's signed
index lists, and the tree is upstream's, as the reading's name says. GCC's tarball is
unpacked in part, with Debian's patches beside it, from the gcc-N-source that the cross compiler
is built from, or, once the archive serves only another revision of the same GCC, from that
one, saying so. Whatever the archive fails to serve ends the program in one sentence."""
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys

import gcc_closure_files
import gcc_includes
import notice_forms

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WORK = os.path.join(ROOT, "build", "notices-audit")
# Unpacked with the owner and the umask of whoever runs the audit: root's tar would keep the
# archives' owners, and files of another user in build/ stop the Debian runner as root.
UNTAR = ["tar", "--no-same-owner", "--no-same-permissions"]


def say(*words):
    print("notices-table:", *words, file=sys.stderr)


def apt_get():
    """apt-get with a configuration of its own under WORK: the host's Debian sources, as deb-src
    (for mingw-w64) and as deb (for gcc-N-source), read once. VELTRANE_SOURCE_ARCHIVE may name
    a deb822 sources file to take mingw-w64's source package from instead (a mirror of one's own)."""
    for d in ("sources", "lists/partial", "cache/archives/partial"):
        os.makedirs(os.path.join(WORK, d), exist_ok=True)
    for kind, name in (("deb-src", "debian.sources"), ("deb", "debian-binary.sources")):
        with open(os.path.join(WORK, "sources", name), "w") as f:
            if kind == "deb-src" and os.environ.get("VELTRANE_SOURCE_ARCHIVE"):
                with open(os.environ["VELTRANE_SOURCE_ARCHIVE"], encoding="utf-8") as given:
                    f.write(given.read())
                say(f"taking mingw-w64's source package from the archive of {os.environ['VELTRANE_SOURCE_ARCHIVE']}")
            else:
                subprocess.run([os.path.join(ROOT, "scripts", "debian", "apt-sources"), kind], check=True, stdout=f)
    arch = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True, text=True).stdout.strip()
    apt = ["apt-get", "-qq", "-o", "Dir::Etc::SourceList=/dev/null", "-o", "Dir::Etc::SourceParts=" + WORK + "/sources",
           "-o", "Dir::State::Lists=" + WORK + "/lists", "-o", "Dir::Cache=" + WORK + "/cache",
           "-o", "APT::Architectures=" + arch, "-o", "Acquire::Languages=none", "-o", "APT::Sandbox::User=root"]
    subprocess.run([*apt, "update"], check=True)
    return apt


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def unpack(tree, digest, command, into_folder):
    """Unpacks a tree afresh by command (into the folder made first, or by the command itself),
    unless an earlier run unpacked it from the file of this sha256 digest: a tree left from
    another source is not read."""
    stamp = tree + ".sha256"
    if os.path.isdir(tree) and os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as f:
            if f.read() == digest:
                return
    if os.path.exists(stamp):
        os.remove(stamp)
    shutil.rmtree(tree, ignore_errors=True)
    if into_folder:
        os.makedirs(tree)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write(digest)


def fetch_mingw(apt):
    """Unpacks Debian's source package of the installed mingw-w64, patches applied; returns its
    folder and how the table's "read in" column names it."""
    version = subprocess.run(["dpkg-query", "-W", "-f=${source:Version}", "mingw-w64-common"],
                             check=True, capture_output=True, text=True).stdout
    source = os.path.join(WORK, "source")
    os.makedirs(source, exist_ok=True)
    upstream = version.split(":")[-1].rsplit("-", 1)[0]
    # The archive's index must hold the package, or a tarball left by an earlier run would pass.
    listed = subprocess.run([*apt, "source", "--print-uris", "mingw-w64=" + version], capture_output=True, text=True)
    if listed.returncode != 0 or ".dsc'" not in listed.stdout:
        sys.exit(f"notices-table: the archive's index holds no source package mingw-w64 {version}:"
                 f" {listed.stderr.strip()}")
    fetched = subprocess.run([*apt, "source", "--download-only", "mingw-w64=" + version], cwd=source,
                             stderr=subprocess.PIPE, text=True)
    # A mirror that lacks what the index lists answers 404, and the upstream tarball is read
    # instead; any other failure is no reason to read less.
    if fetched.returncode != 0 and " 404 " not in fetched.stderr:
        sys.exit(f"notices-table: apt-get source mingw-w64={version} failed: {fetched.stderr.strip()}")
    unpacked = os.path.join(source, "mingw-w64-" + version)
    read_in = "mingw-w64 " + version.split(":")[-1]
    dsc = os.path.join(source, f"mingw-w64_{version.split(':')[-1]}.dsc")
    # A .dsc that the archive would not serve, left from another archive, is not this one's.
    wanted = re.search(r"\.dsc' \S+ \d+ SHA256:(\w+)", listed.stdout)
    if os.path.exists(dsc) and (not wanted or sha256(dsc) != wanted[1]):
        os.remove(dsc)
    if not os.path.exists(dsc):
        tarball = [t for t in glob.glob(os.path.join(source, f"mingw-w64_{upstream}.orig.tar.*"))
                   if not t.endswith(".asc")]
        if not tarball:
            sys.exit(f"notices-table: could not fetch Debian's source package mingw-w64 {version}")
        # A tarball left from another archive is not the one that this archive's index lists.
        listed_tarball = re.search(rf"' {re.escape(os.path.basename(tarball[0]))} \d+ SHA256:(\w+)", listed.stdout)
        if not listed_tarball or sha256(tarball[0]) != listed_tarball[1]:
            sys.exit(f"notices-table: {os.path.basename(tarball[0])} is not the upstream tarball that the archive's"
                     f" index lists for mingw-w64 {version}")
        say(f"the mirror has no mingw-w64_{version}.dsc: reading the upstream tarball {os.path.basename(tarball[0])},"
            " which apt checked against the release's index, without Debian's patches")
        read_in = f"mingw-w64 {upstream} (upstream tarball)"
        unpack(unpacked, sha256(tarball[0]), UNTAR + ["-xf", tarball[0], "-C", unpacked, "--strip-components=1"], True)
        say(f"checking against mingw-w64 {upstream}'s upstream tarball")
        return unpacked, read_in
    unpack(unpacked, wanted[1], ["dpkg-source", "--no-check", "-x", dsc, unpacked], False)
    say(f"checking against mingw-w64 {version}, with Debian's patches")
    return unpacked, read_in


def fetch_gcc(apt, paths):
    """Takes the listed files, and Debian's patches, out of the gcc-N-source package that the
    installed cross compiler is built from; returns their folder, how the table names it, and
    the patches' folder."""
    built_using = subprocess.run(["dpkg-query", "-W", "-f=${Built-Using}", "gcc-mingw-w64-base"],
                                 check=True, capture_output=True, text=True).stdout
    found = re.search(r"\b(gcc-\d+) \(= ([^)\s]+)\)", built_using)
    if not found:
        sys.exit(f"notices-table: gcc-mingw-w64-base names no GCC that it is built from: {built_using!r}")
    package, version = found[1] + "-source", served(apt, found[1] + "-source", found[2])
    folder = os.path.join(WORK, f"{package}_{version}")
    tree = os.path.join(folder, "tree")
    # Another revision's folder, which a point release leaves, is read no more.
    for old in glob.glob(os.path.join(WORK, "gcc-*-source_*")):
        if old != folder:
            shutil.rmtree(old)
    src = f"./usr/src/{found[1]}/"
    # The tree is unpacked again only for other paths: one that the tarball lacks is no reason.
    stamp = tree + ".paths"
    unpacked = False
    if os.path.isdir(tree) and os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as f:
            unpacked = f.read() == "\n".join(paths)
    if not unpacked:
        os.makedirs(folder, exist_ok=True)
        subprocess.run([*apt, "download", f"{package}={version}"], cwd=folder, check=True)
        debs = glob.glob(os.path.join(folder, package + "_*.deb"))
        if len(debs) != 1:
            sys.exit(f"notices-table: apt-get download left {len(debs)} packages {package}_*.deb in {folder}, not one")
        deb = debs[0]
        members = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], check=True, capture_output=True).stdout
        names = subprocess.run(["tar", "-t"], input=members, check=True, capture_output=True).stdout.decode().split("\n")
        upstream = version.split(":")[-1].split("-")[0]
        tarball = [n for n in names if re.fullmatch(re.escape(src + "gcc-" + upstream) + r"[^/]*\.tar\.\w+", n)]
        if len(tarball) != 1:
            sys.exit(f"notices-table: {package} {version} holds no single GCC tarball under {src}: {tarball}")
        subprocess.run(UNTAR + ["-x", "-C", folder, tarball[0], src + "debian/patches"], input=members, check=True)
        # Its one folder at the top, then the listed paths: xz reads the whole tarball once. A path
        # that the tarball lacks is left out (tar's exit 2), and its row says so. The tree takes
        # its place only whole: a tar that failed or was stopped leaves none for the next run.
        part = tree + ".part"
        shutil.rmtree(part, ignore_errors=True)
        os.makedirs(part)
        untar = subprocess.run(UNTAR + ["-xf", os.path.join(folder, tarball[0]), "-C", part, "--strip-components=1",
                                "--wildcards", "--no-wildcards-match-slash", *("*/" + p for p in paths)],
                               stderr=subprocess.PIPE, text=True, env=dict(os.environ, LC_ALL="C"))
        errors = [line for line in untar.stderr.splitlines()
                  if not line.endswith(("Not found in archive", "Exiting with failure status due to previous errors"))]
        if untar.returncode not in (0, 2) or errors:
            sys.exit(f"notices-table: tar could not unpack {tarball[0]}: {' '.join(errors) or untar.returncode}")
        shutil.rmtree(tree, ignore_errors=True)
        os.replace(part, tree)
        with open(stamp, "w", encoding="utf-8") as f:
            f.write("\n".join(paths))
        os.remove(os.path.join(folder, tarball[0]))
        os.remove(deb)
    say(f"checking against {package} {version}, with Debian's patches")
    return tree, f"{package} {version}", os.path.join(folder, src, "debian", "patches")


def served(apt, package, built_from):
    """The version of a binary package that the archive serves: the one that the cross compiler
    is built from, or else the newest of the same upstream version, said as a notice."""
    listing = subprocess.run(["apt-cache", *apt[1:], "madison", package], capture_output=True, text=True)
    versions = [fields[1] for fields in (line.split(" | ") for line in listing.stdout.splitlines())
                if len(fields) == 3 and not fields[2].strip().endswith("Sources")]
    versions = [v.strip() for v in versions]
    if built_from in versions:
        return built_from
    upstream = built_from.split(":")[-1].split("-")[0]
    same = [v for v in versions if v.split(":")[-1].split("-")[0] == upstream]
    if not same:
        sys.exit(f"notices-table: the archive serves no {package} of GCC {upstream}, which the cross compiler is"
                 f" built from ({built_from}); it serves {', '.join(versions) or 'none'}")
    say(f"the archive no longer serves {package} {built_from}, which the cross compiler is built from:"
        f" reading {same[0]}, with its patches")
    return same[0]


def notice_blocks(text):
    """The first and last line numbers of each comment of a file that holds a notice or a grant
    (a line that reads like one, outside any comment, is a block of its own), 1-based."""
    spans = [(text.count("\n", 0, m.start()) + 1, text.count("\n", 0, m.end() - 1) + 1)
             for m in re.finditer(r"(?s:/\*.*?(\*/|\Z))|(^[ \t]*//.*\n?)+", text, re.M)]
    blocks = set()
    for m in notice_forms.NOTICE_WORDS.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        blocks.add(next(((a, b) for a, b in spans if a <= line <= b), (line, line)))
    # Comments apart only by blank lines are one block: "//" runs that a blank line parts.
    lines, merged = text.splitlines(), []
    for a, b in sorted(blocks):
        if merged and all(not lines[n - 1].strip() for n in range(merged[-1][1] + 1, a)):
            merged[-1] = (merged[-1][0], max(b, merged[-1][1]))
        else:
            merged.append((a, b))
    return merged


def hunks(patch):
    """Each changed line of a unified diff: the file that it changes, its line number in the
    patch, whether it is added, where it stands in the file before the patch, its text, and its
    hunk as (old start, old count, new start, new count). A removed line stands at its number;
    an added one at that of the removed line that it follows, else at that of the old line after it."""
    with open(patch, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    name, old, left, hunk, removed = None, 0, (0, 0), None, None
    for number, line in enumerate(lines, 1):
        if left != (0, 0):
            kind = line[:1]
            if kind == "\\":  # "\ No newline at end of file"
                continue
            if kind in "-+":
                yield name, number, kind == "+", removed if kind == "+" and removed else old, line[1:], hunk
            removed = old if kind == "-" else removed if kind == "+" else None
            old, left = (old + 1, (left[0] - 1, left[1])) if kind != "+" else (old, left)
            left = (left[0], left[1] - 1) if kind != "-" else left
        elif line.startswith("+++ "):
            name = line[4:].split("\t")[0].split(" ")[0].strip()
        elif found := re.match(r"@@ -(\d+)(?:,(\d+))? \+(\d+)(?:,(\d+))? @@", line):
            old, left, removed = int(found[1]), (int(found[2] or 1), int(found[4] or 1)), None
            # A hunk that only adds names the old line before it.
            old += left[0] == 0
            hunk = (old, left[0], int(found[3]), left[1])


def unpatched(line, earlier):
    """The number in the file before all patches of a line numbered as the earlier patches
    (each a sorted list of its hunks, in the order applied) left the file; a line that one of
    them made stands at the start of its hunk."""
    for hunks_of_patch in reversed(earlier):
        shift = 0
        for old_start, old_count, new_start, new_count in hunks_of_patch:
            if line < new_start:
                break
            if line < new_start + new_count:
                line, shift = old_start, 0
                break
            shift = new_count - old_count + shift
        line -= shift
    return line


def patched_notices(patches, tree, paths, created=()):
    """For each listed file, each line that one of Debian's patches adds or removes in a comment
    that holds the file's notice or grant, or that reads like a notice itself. The tree holds the
    files before the patches (GCC's tarball): each changed line counts where it stands there,
    past the lines that earlier hunks and patches moved. A listed file that the patches create
    (created) has no notice before them: each of its lines that reads like one counts."""
    blocks = {path: [] for path in paths if path in created}
    paths = [path for path in paths if os.path.isfile(os.path.join(tree, path)) or path in created]
    for path in paths:
        if path in blocks:
            continue
        with open(os.path.join(tree, path), encoding="utf-8", errors="replace") as f:
            blocks[path] = notice_blocks(f.read())
    faults = {path: [] for path in paths}
    # The hunks of the patches before this one, for each file: they move its lines.
    earlier = {path: [] for path in paths}
    for patch in sorted(glob.glob(os.path.join(patches, "*"))):
        moved = {}
        for name, number, added, at, text, hunk in hunks(patch):
            path = patched_path(name)
            if path not in faults:
                continue
            moved.setdefault(path, set()).add(hunk)
            at = unpatched(at, earlier[path])
            if notice_forms.NOTICE_WORDS.search(text) or any(a <= at <= b for a, b in blocks[path]):
                faults[path].append(f"Debian's {os.path.basename(patch)}, its line {number}, changes the notice or"
                                    f" grant at line {at}: {'+' if added else '-'}{text.strip()!r}")
        for path, found in moved.items():
            earlier[path].append(sorted(found))
    return faults


def patched_path(name):
    """A patch's name for a file (b/src/libgcc/emutls.c) as the tree's path (libgcc/emutls.c)."""
    return re.sub(r"^[ab]/", "", re.sub(r"^(?:[^/]+/)?src/", "", name))


def included_files(patches, tree, members):
    """Every file of the GCC tree whose text may reach the members, each (arch, member, its
    source), by the include lines of the files and those that Debian's patches add, and the
    files that the patches create."""
    added, created = {}, set()
    for patch in sorted(glob.glob(os.path.join(patches, "*"))):
        for name, _, is_added, _, text, _ in hunks(patch):
            path = patched_path(name)
            if not os.path.isfile(os.path.join(tree, path)):
                created.add(path)
            if is_added:
                added.setdefault(path, []).extend(gcc_includes.includes(text))
    files = {f for arch, member, source in members
             for f in gcc_closure_files.files(tree, arch, member, source, added, created)}
    return sorted(files), created


