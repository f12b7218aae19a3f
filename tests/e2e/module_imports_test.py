#!/usr/bin/env python3
"""What only some commands need is loaded when they run, not imported: under Wine every
program that the host starts forks the host, and each library mapped makes every launch
slower. Read from the modules' import tables, so that a new call that imports such a library
is caught here rather than in a benchmark."""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import host_exe  # noqa: E402

# The file dialog's library and what it brings, and COM's.
ON_DEMAND = {"comdlg32.dll", "shell32.dll", "winspool.drv", "ole32.dll", "oleaut32.dll", "combase.dll"}


def imported_libraries(path):
    """The lower-case names of the libraries that a PE file imports."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError(path + " is not a PE file")
    section_count, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (96 if struct.unpack_from("<H", data, optional)[0] == 0x10B else 112)
    import_rva = struct.unpack_from("<I", data, directories + 8)[0]
    sections = [struct.unpack_from("<IIII", data, optional + optional_size + 40 * i + 8) for i in range(section_count)]

    def offset(rva):
        for size, address, raw_size, raw_pointer in sections:
            if address <= rva < address + max(size, raw_size):
                return raw_pointer + rva - address
        raise ValueError("address %#x is in no section of %s" % (rva, path))

    names = set()
    if not import_rva:
        return names
    descriptor = offset(import_rva)
    while True:
        fields = struct.unpack_from("<IIIII", data, descriptor)
        if not any(fields):
            return names
        name = offset(fields[3])
        names.add(data[name:data.index(b"\0", name)].decode("ascii").lower())
        descriptor += 20


class ModuleImports(unittest.TestCase):
    def test_the_host_and_the_component_import_nothing_that_only_some_commands_need(self):
        for module in ("host.exe", "shared.dll", "quillet.dll"):
            with self.subTest(module=module):
                imports = imported_libraries(os.path.join(host_exe.BUILD, "bin", module))
                self.assertIn("kernel32.dll", imports)  # the table was read
                self.assertEqual(imports & ON_DEMAND, set())


if __name__ == "__main__":
    host_exe.main()
