#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""Compares a stripped program with the stripped floors: its size against the empty window
and against the window that grows one std::vector; then, against the empty window, the
sections and, from the link maps of the same links, which libraries and archive members
make up the difference.

    size_report.py LABEL OBJDUMP FLOOR_EXE FLOOR_MAP VECTOR_FLOOR_EXE PROGRAM_EXE PROGRAM_MAP
"""
import collections
import os
import re
import subprocess
import sys

CODE_AND_DATA = ('.text', '.rdata', '.data', '.pdata', '.xdata')
GOAL_BYTES = {'x64': 150_000, 'x86': 190_000}


def sections(objdump, exe):
    out = subprocess.run([objdump, '-h', exe], check=True, capture_output=True, text=True).stdout
    sizes = collections.OrderedDict()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 7 and parts[0].isdigit():
            sizes[parts[1]] = int(parts[2], 16)
    return sizes


def members(map_path):
    """Bytes of code and data per input file (archive member or object) in a GNU ld map."""
    head = re.compile(r'^ (\.\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)')
    tail = re.compile(r'^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)')
    sizes = collections.Counter()
    pending = None
    for line in open(map_path, encoding='utf-8', errors='replace'):
        match = head.match(line)
        if match:
            section, size, source = match.group(1), int(match.group(2), 16), match.group(3)
        elif re.match(r'^ \.\S+\s*$', line):
            pending = line.strip()
            continue
        elif pending and tail.match(line):
            match = tail.match(line)
            section, size, source = pending, int(match.group(1), 16), match.group(2)
        else:
            pending = None
            continue
        pending = None
        if section.startswith(CODE_AND_DATA) and size:
            sizes[os.path.basename(source)] += size
    return sizes


def library(member):
    return member.split('(')[0]


def main():
    label, objdump, floor_exe, floor_map, vector_floor_exe, program_exe, program_map = sys.argv[1:8]
    program_size = os.path.getsize(program_exe)
    print(f'Size, stripped {label}: {os.path.basename(program_exe)} {program_size} bytes '
          f'(goal: at most {GOAL_BYTES[label]} bytes)')
    for name, exe in (('empty window', floor_exe), ('window growing a std::vector', vector_floor_exe)):
        floor_size = os.path.getsize(exe)
        print(f'  against the {name}, {floor_size} bytes: {program_size / floor_size:.2f}x '
              f'({program_size - floor_size:+} bytes)')

    floor_sections, program_sections = sections(objdump, floor_exe), sections(objdump, program_exe)
    print('  section     program     floor   difference')
    for name in list(program_sections) + [n for n in floor_sections if n not in program_sections]:
        p, f = program_sections.get(name, 0), floor_sections.get(name, 0)
        print(f'  {name:<8} {p:>10} {f:>9} {p - f:>+12}')

    floor_members, program_members = members(floor_map), members(program_map)
    floor_libs, program_libs = collections.Counter(), collections.Counter()
    for member, size in floor_members.items():
        floor_libs[library(member)] += size
    for member, size in program_members.items():
        program_libs[library(member)] += size
    print('  code and data by library (unstripped link map of the same link)')
    for lib, size in sorted(program_libs.items(), key=lambda item: item[1] - floor_libs[item[0]], reverse=True):
        extra = size - floor_libs[lib]
        if extra >= 512:
            print(f'    {lib:<28} {size:>8} {floor_libs[lib]:>8} {extra:>+9}')
    print('  largest members that only the program pulls in')
    only = [(size, member) for member, size in program_members.items() if member not in floor_members]
    for size, member in sorted(only, reverse=True)[:12]:
        print(f'    {size:>8}  {member}')


if __name__ == '__main__':
    main()
