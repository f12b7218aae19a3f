#!/usr/bin/env python3
"""Writes the seeds of the storage fuzz targets into DIR/stored_list and DIR/configuration: the
stored samples that the tests read (the 58-byte example record, the empty list, the example in
version 1 and 7, a string holding a NUL, a string read in steps, a count beyond memory, the
records of tests/support's three_services(), the profiles of the host's tests), as the stored
format writes them, with the tests' own helpers (tests/support/host_exe.py).
    fuzz/seeds.py DIR"""
import os
import struct
import sys
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from host_exe import config_entry, stored_list, stored_service, stored_string  # noqa: E402

LIST_GUID = uuid.UUID("3a0c3c1c-23a7-4bd9-87e1-7f2fb4f703ae")
NEIGHBOUR = uuid.UUID("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")
EXAMPLE = bytes.fromhex("01000000 02000000 D4C3B2A1 F6E5 B8A7 C9D0E1F2A3B4C5D6 01000000 41 00000000 00000000"
                        " 00000000 01000000 01000000 78 00000000 00000000".replace(" ", ""))


def record(guid, label, path, minimize, wait, threads, pattern, query, reload):
    return (guid.bytes_le + stored_string(label) + stored_string(path) + struct.pack("<III", minimize, wait, threads)
            + stored_string(pattern) + stored_string(query) + struct.pack("<I", reload))


def three_services():
    """tests/support/stored_list_samples.cpp's three_services(), stored."""
    def service(n, label, path):
        guid = uuid.UUID(bytes_le=struct.pack("<IHH", 0x10203040 + n, 0x5060, 0x7080)
                         + bytes([0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, n]))
        return record(guid, label, path, n & 1, 1, n + 2, "%album%|%date%", "genre HAS rock", 1)
    return [service(1, "Encode", '"C:\\Tools\\enc.exe" %path_group%'),
            service(2, "Zw\u00f6lf \u20ac", "probe.exe --exit 3 %group_index%"), service(3, "", "x")]


def stored_list_seeds():
    v1 = bytearray(EXAMPLE[:-4])
    v1[4] = 1
    v7 = bytearray(EXAMPLE)
    v7[4] = 7
    nul = struct.pack("<II", 1, 2) + uuid.UUID(int=0x11).bytes_le + struct.pack("<I", 5) + b"ab\0cd" + EXAMPLE[29:]
    long_label = struct.pack("<II", 1, 2) + uuid.UUID(int=0x22).bytes_le + stored_string("x" * 70000) + EXAMPLE[29:]
    three = three_services()
    return {
        "example": EXAMPLE,
        "empty": struct.pack("<II", 0, 2),
        "version-1": bytes(v1),
        "version-7": bytes(v7),
        "nul-in-a-string": nul,
        "string-in-steps": long_label,
        "count-beyond-memory": struct.pack("<II", 0xFFFFFFFF, 2) + EXAMPLE[8:],
        "three-services": struct.pack("<II", 3, 2) + b"".join(three),
        "cut-in-the-second": (struct.pack("<II", 3, 2) + b"".join(three))[:8 + len(three[0]) + 20],
        "host-tests-services": stored_list([stored_service(uuid.UUID(int=1), "Album probe", "probe.exe %path_group%", 1),
                                            stored_service(uuid.UUID(int=2), "Old", "x", version=1)]),
    }


def configuration_seeds():
    values = stored_list_seeds()
    return {
        "list-alone": config_entry(LIST_GUID, values["three-services"]),
        "list-between-neighbours": config_entry(NEIGHBOUR, b"before") + config_entry(LIST_GUID, values["example"])
        + config_entry(uuid.UUID(int=3), b"nobody reads this"),
        "damaged-list-then-neighbour": config_entry(LIST_GUID, values["cut-in-the-second"])
        + config_entry(NEIGHBOUR, b"after"),
        "cut-envelope": config_entry(LIST_GUID, values["example"])[:30],
    }


def main():
    folder = sys.argv[1]
    for target, seeds in (("stored_list", stored_list_seeds()), ("configuration", configuration_seeds())):
        os.makedirs(os.path.join(folder, target), exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, target, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
