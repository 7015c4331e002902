#!/usr/bin/env python3
"""Writes app/main/startorder.ld: the functions the program runs while it
starts, which its link places side by side ahead of the rest of its code, so
the start touches a few megabytes of the program file rather than pages all
over its ten.

    python3 scripts/start-order.py BUILD_DIR

BUILD_DIR is a Release build with the benchmarks (build-release/, say): the
start-up benchmark's single start (startup_benchmark --once, the program's
own start to the end of its start-up) runs under valgrind's callgrind, which
lists every function run. The functions run up to the main window's first
paint come first, those the start-up runs after it (the database, the report
library) next, so the first paint touches as few pages as it can. Needs
valgrind. Run it again when the start changes much: a function the list misses
only stays where the linker puts it, and a name that no longer exists matches
nothing.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "app", "main", "startorder.ld")

# The main window's start-up after its first paint: the profile is cut where
# it begins.
AFTER_FIRST_PAINT = "_ZN3app14TVudeZezADIzor13FinishStartupEv"

HEADER = """\
/* The functions the program runs while it starts, written by
   scripts/start-order.py from one start of the program. The program's link
   includes this list at the head of its code section, so they lie side by
   side (cmake/programlink.cmake). */
"""


def functions_run(profile, program):
    """The mangled names of the functions of `program` in a callgrind
    profile, in the order the profile first names them."""
    names, seen = [], set()
    objects = {}  # callgrind's compressed object and function names
    functions = {}
    current = None
    with open(profile, errors="replace") as lines:
        for line in lines:
            if line.startswith(("ob=", "cob=")):
                value = line.split("=", 1)[1].strip()
                if value.startswith("("):
                    number, _, name = value.partition(" ")
                    if name:
                        objects[number] = name
                    value = objects.get(number, "")
                if line.startswith("ob="):
                    current = value
            elif line.startswith(("fn=", "cfn=")):
                value = line.split("=", 1)[1].strip()
                if value.startswith("("):
                    number, _, name = value.partition(" ")
                    if name:
                        functions[number] = name
                    value = functions.get(number, "")
                if line.startswith("cfn="):
                    continue  # a call's target, named here, listed where it runs
                if current and os.path.basename(current) == program and value not in seen:
                    seen.add(value)
                    names.append(value)
    return names


def objects_defining(build, names):
    """The archive members of the build's libraries that define one of
    `names` in their plain code section (not in a section of its own, as
    inline and template functions are), as (archive, member) pairs."""
    wanted = set(names)
    found = set()
    for archive in sorted(glob.glob(os.path.join(build, "**", "*.a"), recursive=True)):
        listing = subprocess.run(["nm", "-A", "--defined-only", archive], capture_output=True,
                                 text=True, check=True).stdout
        for line in listing.splitlines():
            # archive:member:value type name
            where, _, symbol = line.partition(" ")
            kind, _, name = symbol.partition(" ")
            if kind in ("T", "t") and name in wanted:
                member = where.rsplit(":", 1)[0].rpartition(":")[2]
                found.add((os.path.basename(archive), member))
    return sorted(found)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    benchmark = os.path.join(build, "tests", "startup_benchmark")
    if not os.path.exists(benchmark):
        sys.exit(f"no {benchmark}: build the target startup_benchmark in a Release build")
    with tempfile.TemporaryDirectory() as folder:
        # The program's companions in a folder of their own, as the benchmark
        # gives them.
        for name in ("QMbase.fb", "GatunkiQMM.txt"):
            shutil.copy(os.path.join(build, "bin", name), folder)
        profile = os.path.join(folder, "callgrind.out")
        env = dict(os.environ, KORVI_PROGRAM_DIR=folder, QT_QPA_PLATFORM="offscreen")
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                        f"--dump-before={AFTER_FIRST_PAINT}",
                        f"--callgrind-out-file={profile}", benchmark, "--once"],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        # The dump at the cut first, then the rest of the run.
        parts = sorted(glob.glob(profile + "*"), key=lambda p: (p != profile, p))
        parts = parts[1:] + parts[:1]
        if len(parts) < 2:
            sys.exit(f"the profile was not cut at {AFTER_FIRST_PAINT}")
        first = functions_run(parts[0], os.path.basename(benchmark))
        names, seen = list(first), set(first)
        for part in parts[1:]:
            for n in functions_run(part, os.path.basename(benchmark)):
                if n not in seen:
                    seen.add(n)
                    names.append(n)
    # Symbols only (not valgrind's "(below main)" or bare addresses); static
    # constructors and main already sit together in .text.startup.
    def symbols(listed):
        return [n for n in listed if re.fullmatch(r"[A-Za-z_][\w.$]*", n) and
                not n.startswith("_GLOBAL__sub_I") and n != "main"]
    names, first = symbols(names), set(symbols(first))
    objects = objects_defining(build, [n for n in names if n in first])
    objects += [o for o in objects_defining(build, names) if o not in objects]
    # Of the functions, those in sections of their own: inline and template
    # functions, weak symbols in the program; the rest move with their
    # source's code.
    listing = subprocess.run(["nm", "--defined-only", benchmark], capture_output=True, text=True,
                             check=True).stdout
    weak = {fields[2] for fields in (line.split() for line in listing.splitlines())
            if len(fields) == 3 and fields[1] == "W"}
    # A build that compiles each function into a section of its own
    # (-ffunction-sections) places every function by name.
    with open(os.path.join(build, "build.ninja"), errors="replace") as ninja:
        own_sections = "-ffunction-sections" in ninja.read()
    if not own_sections:
        names = [n for n in names if n in weak]
    first = {n for n in names if n in first}
    # A complete-object constructor or destructor (C1, D1) shares the code,
    # and the section, of the base-object one (C2, D2): the profile may name
    # either.
    twins = {"C1E": "C2E", "C2E": "C1E", "D1E": "D2E", "D2E": "D1E"}
    def with_twins(listed):
        return {twin for n in listed for twin in [n] + [
            n.replace(k, v, 1) for k, v in twins.items() if k in n]}
    first = with_twins(first)
    later = with_twins(names) - first
    names = sorted(first) + sorted(later)
    with open(OUTPUT, "w") as out:
        out.write(HEADER)
        # Functions in sections of their own, those before the first paint
        # first; then the code of the sources whose functions run, whole,
        # those with a function before the first paint first.
        for name in names:
            out.write(f"*(.text.{name})\n")
        for archive, member in objects:
            out.write(f"*{archive}:{member}(.text)\n")
    print(f"{OUTPUT}: {len(names)} functions ({len(first)} before the first paint), "
          f"{len(objects)} sources")


if __name__ == "__main__":
    main()
