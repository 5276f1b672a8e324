"""check-kit --link: links the Windows objects of the shipping units as a DLL
against the kit's libraries, with no default library, and fails on every
undefined symbol that is not the MSVC runtime's or the standard library's.

    python3 link-windows.py KIT_DIR OBJ_DIR LLD_LINK LLVM_UNDNAME LLVM_NM
"""
import collections
import glob
import os
import re
import subprocess
import sys

# What only Visual Studio and the Windows SDK ship, and so stays undefined
# here: the names, and where the real link finds them.
RUNTIME = {
    # vcruntime140: C++ exceptions, RTTI, thread-safe statics, pure calls.
    "vcruntime140 (C++ support)": """
        _CxxThrowException __CxxFrameHandler3 __CxxFrameHandler4 __std_terminate
        _purecall _Init_thread_header _Init_thread_footer _Init_thread_abort
        _Init_thread_epoch ??_7type_info@@6B@
    """,
    # vcruntime140 too: the memory and string functions the compiler may call.
    "vcruntime140 (memory, strings)": """
        memchr memcmp memcpy memmove memset strchr strrchr strstr
    """,
    # msvcrt.lib, linked into every DLL: the stack probe, the floating point
    # marker, the thread-local index, atexit, and the DLL start-up that the
    # kit's DllMain calls.
    "msvcrt.lib (start-up, compiler helpers)": """
        __chkstk _fltused _tls_index atexit _CRT_INIT
        __security_check_cookie __security_cookie __GSHandlerCheck
    """,
    # ucrtbase (the Universal CRT): the C library the add-on calls.
    "ucrtbase (the C library)": """
        strlen strtod snprintf _errno localeconv _wassert
        abort free malloc
        sin cos tan asin acos atan atan2 hypot sqrt pow exp log fmod
        remainder floor ceil trunc round fabs nan
    """,
    # kernel32 and user32 of the Windows SDK, which the kit's DllMain calls.
    "Windows (kernel32, user32)": """
        GetModuleFileNameW RegisterWindowMessageW
    """,
    # shell32 of the Windows SDK (in CMake's default libraries for MSVC): the
    # update notice opens its page with it.
    "Windows (shell32)": """
        ShellExecuteW
    """,
}
# operator new and delete (and their array forms) of every kind: vcruntime.
RUNTIME_PREFIXES = ("??2@", "??3@", "??_U@", "??_V@")
# A C function not listed above counts as the Universal CRT's when ucrtbase
# exports it, as mingw-w64's import library of ucrtbase.dll says; it is
# shown, so that it can join the list.
UCRTBASE = "/usr/x86_64-w64-mingw32/lib/libucrtbase.a"


def demangle(undname, names):
    """Each MSVC name with its demangled form (C names stay as they are)."""
    mangled = [n for n in names if n.startswith("?")]
    out = {n: n for n in names}
    if mangled:
        text = subprocess.run([undname], input="\n".join(mangled) + "\n", capture_output=True,
                              text=True, check=False).stdout
        blocks = [b.split("\n") for b in text.strip("\n").split("\n\n")]
        for block in blocks:
            if len(block) >= 2 and not block[1].startswith("error:"):
                out[block[0]] = block[1]
    return out


# An operator's name, longest first; a template's arguments may follow it.
OPERATOR = re.compile(r"operator\s*(" + "|".join(re.escape(op) for op in (
    "<=>", "<<=", ">>=", "->*", "()", "[]", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||", "++",
    "--", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "->", "+", "-", "*", "/", "%", "^", "&",
    "|", "~", "!", "=", "<", ">", ",")) + r"|\s\w+)")


def qualified(text):
    """The qualified name a demangled symbol defines: std::__1::mutex::lock
    for 'public: void __cdecl std::__1::mutex::lock(void)'."""
    # An operator's own brackets and angles are not the name's.
    text = OPERATOR.sub("operator@", text)
    angle = 0
    end = len(text)
    for i, c in enumerate(text):
        if c == "<":
            angle += 1
        elif c == ">":
            angle -= 1
        elif c == "(" and angle == 0:
            end = i
            break
    angle = 0
    start = end
    while start > 0:
        c = text[start - 1]
        if c == ">":
            angle += 1
        elif c == "<":
            angle -= 1
        elif c == " " and angle == 0:
            break
        start -= 1
    return text[start:end]


def main():
    kit, objdir, lld_link, undname, llvm_nm = sys.argv[1:6]
    support = os.path.join(kit, "Support")
    objects = sorted(glob.glob(os.path.join(objdir, "*.obj")))
    libraries = [os.path.join(support, "Lib", "ACAP_STAT.lib")] + sorted(
        p for p in glob.glob(os.path.join(support, "Modules", "*", "Win", "*"))
        if p.lower().endswith(".lib"))
    # As the platform maker's tools link the .apx, less the runtime; the C
    # runtime's DLL start-up calls the kit's DllMain, which the entry point
    # pulls in: here it is asked for by name.
    command = [lld_link, "/dll", "/noentry", "/nodefaultlib", "/include:DllMain", "/demangle:no",
               "/errorlimit:0", "/out:" + os.path.join(objdir, "Azimora.apx")] + objects + libraries
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    with open(os.path.join(objdir, "link.log"), "w") as log:
        log.write(" ".join(command) + "\n" + result.stdout + result.stderr)

    undefined = collections.OrderedDict()
    other_errors = []
    current = None
    for line in (result.stdout + result.stderr).splitlines():
        m = re.match(r".*error: undefined symbol: (.*)$", line)
        if m:
            current = m.group(1)
            undefined.setdefault(current, [])
        elif line.startswith(">>> referenced by") and current:
            undefined[current].append(line[len(">>> referenced by "):])
        elif line.startswith(">>>") and current:
            continue
        elif "error:" in line:
            other_errors.append(line)
            current = None
        elif line.strip():
            print(line)
            current = None

    listed = {}
    for group, names in RUNTIME.items():
        for name in names.split():
            listed[name] = group
    plain = {name: (name[len("__imp_"):] if name.startswith("__imp_") else name) for name in undefined}
    shown = demangle(undname, list(set(plain.values())))

    # The kit's names that carry the standard library, demangled: libc++ puts
    # its names into std::__1, MSVC's library into std.
    kit_std = set()
    nm = subprocess.run([llvm_nm, "--defined-only", "--format=just-symbols"] + libraries,
                        capture_output=True, text=True, check=False).stdout
    with_std = sorted({s[len("__imp_"):] if s.startswith("__imp_") else s
                       for s in nm.split() if "@std@@" in s})
    kit_std = set(demangle(undname, with_std).values())

    ucrt = set()
    if os.path.exists(UCRTBASE):
        ucrt_nm = subprocess.run([llvm_nm, "--defined-only", "--format=just-symbols", UCRTBASE],
                                 capture_output=True, text=True, check=False).stdout
        ucrt = {s[len("__imp_"):] if s.startswith("__imp_") else s for s in ucrt_nm.split()}

    groups = collections.Counter()
    by_msvc_name = []
    by_ucrt = []
    failures = []
    for name, refs in undefined.items():
        raw = plain[name]
        text = shown.get(raw, raw)
        if raw in listed:
            groups[listed[raw]] += 1
        elif raw.startswith(RUNTIME_PREFIXES):
            groups["vcruntime140 (C++ support)"] += 1
        elif qualified(text).startswith("std::"):
            # libc++'s here, Microsoft's standard library in the real build.
            groups["the standard library"] += 1
        elif "std::__1::" in text and text.replace("std::__1::", "std::") in kit_std:
            by_msvc_name.append(text)
        elif not raw.startswith("?") and raw in ucrt:
            groups["ucrtbase (the C library)"] += 1
            by_ucrt.append(raw)
        else:
            failures.append((text, raw, refs))

    # What the kit's libraries resolved: the objects' references to names
    # they do not define, less what stayed undefined.
    refs_out = subprocess.run([llvm_nm, "--undefined-only", "--format=just-symbols"] + objects,
                              capture_output=True, text=True, check=False).stdout.split()
    defs = set(subprocess.run([llvm_nm, "--defined-only", "--format=just-symbols"] + objects,
                              capture_output=True, text=True, check=False).stdout.split())
    wanted = {r[len("__imp_"):] if r.startswith("__imp_") else r for r in refs_out} - defs
    resolved = len(wanted - set(plain.values()))

    for text in by_msvc_name:
        print("  the kit's by its MSVC name (libc++'s std::__1 read as std): " + text)
    for name in by_ucrt:
        print("  ucrtbase's by mingw-w64's import library, not on the list: " + name)
    for text, raw, refs in failures:
        print("UNDEFINED " + text + ("" if text == raw else "  [" + raw + "]"))
        for ref in refs[:3]:
            print("    referenced by " + ref)
    for line in other_errors:
        print(line)
    print("check-kit windows link: %d objects against %d kit libraries: %d of the add-on's "
          "external names resolved by the kit" % (len(objects), len(libraries), resolved))
    for group in list(RUNTIME) + ["the standard library"]:
        if groups[group]:
            print("  left to the real link: %3d %s" % (groups[group], group))
    print("check-kit windows link: %d undefined, %d resolved by MSVC name, %d neither the kit's "
          "nor the runtime's, %d other errors" % (len(undefined), len(by_msvc_name), len(failures),
                                                  len(other_errors)))
    return 1 if failures or other_errors or (result.returncode != 0 and not undefined) else 0


sys.exit(main())
