# SPDX-FileCopyrightText: 2026 the Veltrane developers
# SPDX-License-Identifier: MIT
"""The resources of a Windows program (PE32 or PE32+), read from its file with no other tool.

Reads the resource table named by the optional header's third data directory, walks its
three levels of IMAGE_RESOURCE_DIRECTORY (type, name, language) and maps each
IMAGE_RESOURCE_DATA_ENTRY's address to the file through the section table.
"""
import struct

DATA_DIRECTORIES = {0x10B: 96, 0x20B: 112}  # their offset in a PE32 and a PE32+ optional header
RESOURCE_TABLE = 2
HIGH_BIT = 0x80000000


class FormatError(ValueError):
    """The file is no PE program, or its resource table does not fit in it."""


def unpack(fmt, data, offset, what):
    if not 0 <= offset <= len(data) - struct.calcsize(fmt):
        raise FormatError("%s at 0x%x lies outside the %d bytes read" % (what, offset, len(data)))
    return struct.unpack_from(fmt, data, offset)


def resources(path):
    """{(type, name, language): bytes} for every resource of the program at path. Each key
    part is a number, or a str where the entry is named by a string."""
    with open(path, "rb") as f:
        image = f.read()
    header = int.from_bytes(image[0x3C:0x40], "little")
    if image[:2] != b"MZ" or image[header:header + 4] != b"PE\0\0":
        raise FormatError("%s is no PE program" % path)
    section_count, optional_size = unpack("<2xH12xH", image, header + 4, "the file header")
    optional = header + 24
    magic, = unpack("<H", image, optional, "the optional header")
    if magic not in DATA_DIRECTORIES:
        raise FormatError("%s: optional header magic 0x%x is no PE32 or PE32+" % (path, magic))
    directories = optional + DATA_DIRECTORIES[magic]
    count, = unpack("<I", image, directories - 4, "the number of data directories")
    if count <= RESOURCE_TABLE:
        return {}
    table, table_size = unpack("<II", image, directories + 8 * RESOURCE_TABLE, "the resource entry")
    if table == 0:
        return {}
    sections = [unpack("<12xIII", image, optional + optional_size + 40 * i, "a section header")
                for i in range(section_count)]

    def bytes_at(address, size, what):
        for start, raw_size, raw_start in sections:
            offset = raw_start + address - start
            inside = start <= address and address + size <= start + raw_size
            if inside and offset + size <= len(image):
                return image[offset:offset + size]
        raise FormatError("%s (0x%x, %d bytes) lies in no section's data" % (what, address, size))

    tree = bytes_at(table, table_size, "the resource table")

    def entries(offset, level):
        """(name, offset) of each entry of the directory at offset: the offset of a directory
        on the type and name levels, of a data entry on the language level."""
        named, numbered = unpack("<12xHH", tree, offset, "a %s directory" % level)
        for i in range(named + numbered):
            name, target = unpack("<II", tree, offset + 16 + 8 * i, "a %s entry" % level)
            if name & HIGH_BIT:
                name &= ~HIGH_BIT
                length, = unpack("<H", tree, name, "a %s name" % level)
                text, = unpack("%ds" % (2 * length), tree, name + 2, "a %s name" % level)
                name = text.decode("utf-16-le", "surrogatepass")
            if bool(target & HIGH_BIT) != (level != "language"):
                raise FormatError("%s: a %s entry leads to the wrong kind of node" % (path, level))
            yield name, target & ~HIGH_BIT

    found = {}
    for kind, names in entries(0, "type"):
        for name, languages in entries(names, "name"):
            for language, entry in entries(languages, "language"):
                key = (kind, name, language)
                address, size = unpack("<II", tree, entry, "the data entry of %r" % (key,))
                if key in found:
                    raise FormatError("%s: resource %r appears twice" % (path, key))
                found[key] = bytes_at(address, size, "resource %r" % (key,))
    return found
