#!/usr/bin/python3
"""The real program's system calls while it replaces files, under strace:
for every kind of file it writes (its first run's WIN.INI, then pictures as
LMR, TIFF, bitmap, PNG and netpbm files, cut-outs as LMR, TIFF, bitmap, icon,
PNG and netpbm files, and the palette as a palette file, over files that were
there), the temporary file's bytes are written and flushed (fsync) before it
is renamed over the target, once, and the target's directory is flushed after
the rename.

Usage: durable_saves.py LIMNAR. Exit 77 when strace cannot trace here.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77

# Cut-out files written by Copy To over files that were there: a
# rectangle of the picture, selected with the pick, in each kind.
COPIES = ["d.lmr", "e.tif", "f.bmp", "g.ico", "h.png", "i.pbm"]


def copy_to_steps(path):
    return [
        "use active",
        "use id 2",
        "click 55 22",  # the pick
        "use active",
        "use id 1",
        "drag 10 10 60 40",
        "use active",
        'menu "Edit/Copy To..."',
        'fill 106 "%s"' % path,
        "push 1",
        'expect-message "Overwrite existing *"',
        "push Yes",
        "use active",
        "key ctrl+a",
    ]


def save_as_steps(title):
    return lambda path: [
        'menu "File/Save As..."',
        'fill 106 "%s"' % path,
        "push 1",
        'expect-message "Overwrite existing *"',
        "push Yes",
        'expect title "%s"' % title,
    ]


def save_patterns_steps(path):
    return [
        'menu "Options/Save Patterns..."',
        'fill 106 "%s"' % path,
        "push 1",
        'expect-message "Overwrite existing *"',
        "push Yes",
        'expect title "Limnar - C.BMP"',
    ]


# Each case: the file replaced, and the script steps that replace it (the
# old file is made first). Other savers add their rows here.
SAVES = [
    ("a.lmr", save_as_steps("Limnar - A.LMR")),
    ("b.tif", save_as_steps("Limnar - B.TIF")),
    ("c.bmp", save_as_steps("Limnar - C.BMP")),
    ("d.pal", save_patterns_steps),
    ("e.png", save_as_steps("Limnar - E.PNG")),
    ("f.pbm", save_as_steps("Limnar - F.PBM")),
]


# pid, call, its arguments, its result; -y shows descriptors as N</path>.
LINE = re.compile(r"^(?:\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+)")
FD = re.compile(r"^(\d+)<(.*?)>")


def calls(log):
    out = []
    with open(log, errors="replace") as f:
        for line in f:
            m = LINE.match(line.strip())
            if m:
                out.append((m.group(1), m.group(2), int(m.group(3))))
    return out


def fd_path(args):
    m = FD.match(args)
    return m.group(2) if m else None


def renames(trace):
    """(index, from, to) of every successful rename."""
    out = []
    for i, (call, args, result) in enumerate(trace):
        if call.startswith("rename") and result == 0:
            names = re.findall(r'"((?:[^"\\]|\\.)*)"', args)
            if len(names) == 2:
                out.append((i, names[0], names[1]))
    return out


def check(trace, target):
    """What is wrong with the replacing of target, or None."""
    found = [r for r in renames(trace) if r[2] == target]
    if len(found) != 1:
        return "%d renames onto %s" % (len(found), target)
    at, temp, _ = found[0]
    if os.path.dirname(temp) != os.path.dirname(target):
        return "the temporary file %s is not beside %s" % (temp, target)
    # The temporary file's life: from its making to the rename (the next
    # save may use its name again).
    made = [i for i, (c, a, r) in enumerate(trace[:at]) if c == "openat" and '"%s"' % temp in a and r >= 0]
    if not made:
        return "%s is not made before the rename" % temp
    life = range(made[-1], at)
    writes = [i for i in life if trace[i][0].startswith(("write", "pwrite")) and fd_path(trace[i][1]) == temp]
    flushes = [i for i in life if trace[i][0] in ("fsync", "fdatasync") and fd_path(trace[i][1]) == temp]
    closes = [i for i in life if trace[i][0] == "close" and fd_path(trace[i][1]) == temp]
    if not writes:
        return "nothing written to %s" % temp
    if len(flushes) != 1:
        return "%d flushes of %s (one is wanted)" % (len(flushes), temp)
    if not (writes[-1] < flushes[0] < at):
        return "%s: the flush does not come between the last write and the rename" % temp
    if not closes or closes[-1] < flushes[0]:
        return "%s is not closed after its flush and before the rename" % temp
    directory = os.path.dirname(target)
    after = [i for i, (c, a, r) in enumerate(trace) if i > at and c in ("fsync", "fdatasync")
             and fd_path(a) == directory and r == 0]
    if not after:
        return "the directory %s is not flushed after the rename onto %s" % (directory, target)
    return None


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    strace = shutil.which("strace")
    if not strace:
        print("strace is not installed")
        return SKIP
    if subprocess.run([strace, "-f", "-qq", "-o", os.devnull, "true"], capture_output=True).returncode != 0:
        print("strace cannot trace here (ptrace is not allowed)")
        return SKIP

    work = tempfile.mkdtemp(prefix="limnar-durable-")
    try:
        steps = ['expect title "Limnar - Untitled"']
        for name, save_steps in SAVES:
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(b"the old file")
            steps += save_steps(path)
        for name in COPIES:
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(b"the old file")
            steps += copy_to_steps(path)
        steps.append('menu "File/Exit"')
        script = os.path.join(work, "saves.script")
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        ini = os.path.join(work, "config", "WIN.INI")  # written by this first run
        log = os.path.join(work, "trace.log")
        env = dict(os.environ, LIMNAR_WININI=ini, TMPDIR=work)
        # The leak checker stops the process with ptrace, which it cannot
        # under strace (a sanitizer build); the other checks stay on.
        if "ASAN_OPTIONS" in env:
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        run = subprocess.run(
            [strace, "-f", "-y", "-qq", "-o", log,
             "-e", "trace=openat,write,pwrite64,pwritev,fsync,fdatasync,rename,renameat,renameat2,close",
             program, "--headless", "--script", script],
            env=env, cwd=work, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print("the program failed")
            return 1
        trace = calls(log)
        failures = [f for f in (check(trace, os.path.realpath(os.path.join(work, n)))
                                for n in [os.path.join("config", "WIN.INI")] + [s[0] for s in SAVES] + COPIES) if f]
        for name in [s[0] for s in SAVES] + COPIES:
            with open(os.path.join(work, name), "rb") as f:
                if f.read() == b"the old file":
                    failures.append("%s was not replaced" % name)
        for f in failures:
            print("FAIL:", f)
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
