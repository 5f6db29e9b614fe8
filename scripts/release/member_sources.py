# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The archive members of the installed cross toolchain, and the files that each one's debug
information names: the source file that it was compiled from, and every file that this one
included."""
import functools
import os
import re
import subprocess
import tempfile

TRIPLETS = {"x64": "x86_64-w64-mingw32", "x86": "i686-w64-mingw32"}


@functools.lru_cache(maxsize=None)
def library(arch, name):
    """The installed file of a library or object file, as the cross compiler finds it; None when it finds none."""
    found = subprocess.run([f"{TRIPLETS[arch]}-gcc-posix", f"-print-file-name={name}"],
                           check=True, capture_output=True, text=True).stdout.strip()
    return found if os.path.isabs(found) and os.path.exists(found) else None


def table_name(member):
    """A member's name as the table writes it: without the lib32_/lib64_ prefix of the two targets."""
    return re.sub(r"^lib(32|64)_", "", member)


def _tables(dump):
    """The compile unit's name and the files of its line table, from objdump's raw line dump of one object."""
    dirs, files, part = {}, [], None
    for line in dump.splitlines():
        if "The Directory Table" in line:
            part = dirs
        elif "The File Name Table" in line:
            part = files
        elif "Line Number Statements" in line:
            part = None
        elif part is dirs and (m := re.match(r"^\s+(\d+)\t(?:\([^)]*\): )?(.+)$", line)):
            dirs[m[1]] = m[2]
        elif part is files and (m := re.match(r"^\s+\d+\t(\d+)\t(?:\([^)]*\): )?(.+)$", line)):
            files.append(os.path.normpath(os.path.join(dirs.get(m[1], ""), m[2])))
    return files


@functools.lru_cache(maxsize=None)
def member_names(path):
    """The names of an archive's members, as ar lists them."""
    return tuple(subprocess.run(["ar", "t", path], check=True, capture_output=True, text=True).stdout.split())


def debug_files(arch, path, members):
    """For each of the named members of the archive at path (or for the object file itself, by the
    name None), the files that its debug information names, the compile unit's own first; an empty
    list for a member without any: one ar and one objdump for all of them."""
    objdump = [f"{TRIPLETS[arch]}-objdump", "--dwarf=info", "--dwarf=rawline"]
    with tempfile.TemporaryDirectory(prefix="veltrane-members-") as folder:
        if path.endswith(".a"):
            # ar x takes a name given twice once: the names are the archive's own, each once.
            subprocess.run(["ar", "x", path, *sorted(set(members))], cwd=folder, check=True)
            names = {os.path.join(".", n): n for n in members}
        else:
            names = {path: None}
        dump = subprocess.run([*objdump, *names], cwd=folder, check=True, capture_output=True, text=True).stdout
    # objdump heads each file's part with "NAME:     file format ...".
    parts = re.split(r"^(\S.*):\s+file format .*$", dump, flags=re.M)
    found = {name: [] for name in names.values()}
    for name, part in zip(parts[1::2], parts[2::2]):
        unit = re.search(r"DW_TAG_compile_unit\)\n(?:.*\n)*?\s*<\w+>\s+DW_AT_name\s*:\s*(?:\([^)]*\):\s*)?(.+)", part)
        if unit and name in names:
            first = os.path.normpath(unit[1].strip())
            found[names[name]] = [first] + [f for f in dict.fromkeys(_tables(part)) if f != first]
    return found
