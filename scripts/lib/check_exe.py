#!/usr/bin/env python3
"""Checks the built programs as Windows will see them before running them.

Usage: check_exe.py EXE ARCH [EXE ARCH ...]   (ARCH: amd64 or x86)

For each program: the PE machine is the architecture's; the image is
large-address-aware (a 32-bit process has 2 GB without it); the manifest
resource names the same processor architecture (a wrong one stops the program
at start with a side-by-side error), asks for asInvoker (no file
virtualisation), depends on the version 6 Common Controls and lists Windows 7,
8, 8.1 and 10/11; and the import table names only DLLs that Windows loads from
its own folder whatever lies beside the program (the known DLLs, and the
Common Controls, which the manifest resolves). Any other DLL would be looked
for beside the program first, where a planted file of that name would be
loaded instead.

Prints one line per check in the test runner's format and the runner's
summary lines, so that scripts/test counts the checks with the other suites;
exits 1 on any failure.
"""
import struct
import sys
import xml.etree.ElementTree as ET

MACHINES = {"amd64": 0x8664, "x86": 0x014C}
LARGE_ADDRESS_AWARE = 0x0020

# Windows' KnownDLLs (the ones a Win32 program may name), loaded from the
# system folder only; and the Common Controls, bound by the manifest.
ALLOWED_IMPORTS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "gdi32.dll", "gdiplus.dll", "imagehlp.dll",
    "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll",
    "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll",
    "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
    "comctl32.dll",
}

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

RT_MANIFEST = 24


class PeError(Exception):
    pass


class PeFile:
    """The few parts of a PE image the checks read, every offset bounds-checked."""

    def __init__(self, data):
        self.data = data
        if self.u16(0) != 0x5A4D:
            raise PeError("no MZ header")
        pe = self.u32(0x3C)
        if self.bytes(pe, 4) != b"PE\0\0":
            raise PeError("no PE signature")
        self.machine = self.u16(pe + 4)
        sections = self.u16(pe + 6)
        optional_size = self.u16(pe + 20)
        self.characteristics = self.u16(pe + 22)
        opt = pe + 24
        magic = self.u16(opt)
        if magic == 0x10B:
            dirs = opt + 96
        elif magic == 0x20B:
            dirs = opt + 112
        else:
            raise PeError("unknown optional header 0x%x" % magic)
        self.directories = [(self.u32(dirs + 8 * i), self.u32(dirs + 8 * i + 4)) for i in range(16)]
        self.sections = []
        table = opt + optional_size
        for i in range(sections):
            s = table + 40 * i
            self.sections.append((self.u32(s + 12), max(self.u32(s + 8), self.u32(s + 16)), self.u32(s + 20)))

    def bytes(self, offset, n):
        if offset < 0 or offset + n > len(self.data):
            raise PeError("read past the end at 0x%x" % offset)
        return self.data[offset:offset + n]

    def u16(self, offset):
        return struct.unpack("<H", self.bytes(offset, 2))[0]

    def u32(self, offset):
        return struct.unpack("<I", self.bytes(offset, 4))[0]

    def offset_of(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise PeError("address 0x%x in no section" % rva)

    def text_at(self, rva):
        start = self.offset_of(rva)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise PeError("unterminated name")
        return self.data[start:end].decode("ascii", "replace")

    def imports(self):
        rva, size = self.directories[1]
        names = []
        if not rva:
            return names
        at = self.offset_of(rva)
        while True:
            name_rva = self.u32(at + 12)
            if name_rva == 0:
                break
            names.append(self.text_at(name_rva))
            at += 20
        return names

    def resource(self, type_id):
        """The first resource of a numeric type (any name, any language)."""
        rva, _ = self.directories[2]
        if not rva:
            return None
        base = self.offset_of(rva)

        def entries(directory):
            named = self.u16(directory + 12)
            numbered = self.u16(directory + 14)
            for i in range(named + numbered):
                e = directory + 16 + 8 * i
                yield self.u32(e), self.u32(e + 4)

        def first_leaf(offset):
            for _, target in entries(offset):
                if target & 0x80000000:
                    return first_leaf(base + (target & 0x7FFFFFFF))
                return base + target
            return None

        for ident, target in entries(base):
            if ident == type_id and target & 0x80000000:
                leaf = first_leaf(base + (target & 0x7FFFFFFF))
                if leaf is None:
                    return None
                data_rva, data_size = self.u32(leaf), self.u32(leaf + 4)
                return self.bytes(self.offset_of(data_rva), data_size)
        return None


def local(tag):
    return tag.rsplit("}", 1)[-1]


def manifest_problems(text, arch):
    problems = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return ["the manifest is no well-formed XML: %s" % e]
    own = [el for el in root if local(el.tag) == "assemblyIdentity"]
    if not own:
        problems.append("the manifest has no assemblyIdentity of its own")
    elif own[0].get("processorArchitecture") not in (arch, "*"):
        problems.append("the manifest says processorArchitecture=%r, the program is %s"
                        % (own[0].get("processorArchitecture"), arch))
    levels = [el.get("level") for el in root.iter() if local(el.tag) == "requestedExecutionLevel"]
    if levels != ["asInvoker"]:
        problems.append("requestedExecutionLevel is %r, not asInvoker" % levels)
    controls = [el for el in root.iter() if local(el.tag) == "assemblyIdentity"
                and el.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        problems.append("no dependency on the version 6 Common Controls")
    listed = {el.get("Id", "").lower() for el in root.iter() if local(el.tag) == "supportedOS"}
    for ident, name in SUPPORTED_OS.items():
        if ident not in listed:
            problems.append("supportedOS lacks %s %s" % (name, ident))
    return problems


def check(exe, arch):
    """(name, problems) for each check of one program."""
    label = "BuiltProgram_%s" % arch
    try:
        with open(exe, "rb") as f:
            pe = PeFile(f.read())
    except (OSError, PeError) as e:
        return [(label + ".Readable", [str(e)])]
    results = []
    want = MACHINES[arch]
    results.append((label + ".Machine", [] if pe.machine == want else
                    ["machine 0x%04x, expected 0x%04x" % (pe.machine, want)]))
    results.append((label + ".LargeAddressAware", [] if pe.characteristics & LARGE_ADDRESS_AWARE else
                    ["not linked large-address-aware"]))
    try:
        manifest = pe.resource(RT_MANIFEST)
        problems = ["no manifest resource"] if manifest is None else manifest_problems(manifest, arch)
    except PeError as e:
        problems = [str(e)]
    results.append((label + ".Manifest", problems))
    try:
        imports = pe.imports()
        problems = ["imports %s, which Windows would look for beside the program first" % name
                    for name in imports if name.lower() not in ALLOWED_IMPORTS]
        if not imports:
            problems.append("no import table")
    except PeError as e:
        problems = [str(e)]
    results.append((label + ".ImportsOnlySystemDlls", problems))
    return results


def main(args):
    if len(args) < 2 or len(args) % 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    results = []
    for exe, arch in zip(args[0::2], args[1::2]):
        if arch not in MACHINES:
            print("unknown architecture %s" % arch, file=sys.stderr)
            return 2
        results.extend(check(exe, arch))
    failed = []
    print("[==========] Running %d tests of the built programs: %s." % (len(results), ", ".join(args[0::2])))
    for name, problems in results:
        print("[ RUN      ] %s" % name)
        for p in problems:
            print("  %s" % p)
        if problems:
            failed.append(name)
            print("[  FAILED  ] %s" % name)
        else:
            print("[       OK ] %s" % name)
    print("[==========] %d tests ran." % len(results))
    print("[  PASSED  ] %d tests." % (len(results) - len(failed)))
    if failed:
        print("[  FAILED  ] %d tests, listed below:" % len(failed))
        for name in failed:
            print("[  FAILED  ] %s" % name)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
