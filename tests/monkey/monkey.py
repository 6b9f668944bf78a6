#!/usr/bin/env python3
"""A monkey over the real program.

Each script is made from a seed: random clicks, double clicks, drags, keys,
menu commands (by their mnemonics and shortcuts), typed names and numbers
for the dialogs, and waits, at a random screen size, over copies of real
pictures, with a small global-memory budget, a swap folder on a small disk
and (in some runs) expanded memory. The script runner plays it headless.

A run fails on a crash (a signal), a sanitizer report, a hang past the
time limit, an exit code other than 0 or 1, or a swap file, a save's
temporary file or a record of held files left after the program ended. The
monkey then prints the seed and the script shrunk to the fewest steps that
still fail the same way, with the settings to reproduce it.

    monkey.py LIMNAR --seed N [--seconds S | --scripts K] [--jobs J]
                     [--timeout T] [--fixtures DIR]
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREENS = [(320, 240), (640, 480), (800, 600), (1024, 768), (1280, 400)]
KEYS = ("enter esc tab shift+tab space backspace delete insert home end pageup pagedown "
        "up down left right shift+up shift+down f1 f2 f5 f6 f7 f8 f10 alt alt+space "
        "ctrl+n ctrl+s ctrl+c ctrl+a ctrl+z ctrl+o ctrl+x alt+backspace shift+delete "
        "ctrl+insert shift+insert alt+y alt+n alt+o alt+c a b n o x y 1 5 9").split()
# The menu bar by mnemonics: popup letter, then the letters of its items.
MENUS = {"f": "cnosaitprh", "e": "utcptf", "d": "iotpanm", "n": "12abc", "s": "nbiuos",
         "z": "", "p": "hvistc", "o": "begs", "h": "hib"}
NAMES = ["cat.lmr", "dog.lmr", "house.tif", "sign.bmp", "tree.lmr", "new.lmr", "out.tif", "out.bmp",
         "photo.pgm", "out.png", "out.pbm",
         "pictures\\tree.lmr", "nosuch.lmr", "a b.lmr", "..\\up.lmr", "x" * 40 + ".lmr",
         "*.tif", "", "pictures", "bad:name.lmr"]
NUMBERS = ["0", "1", "7", "50", "300", "640", "1000", "2500", "4000", "65535", "-3", "2.5"]
BUTTONS = ["left"] * 6 + ["right"]


def make_steps(rng, width, height):
    """A random script of steps for a screen of this size."""
    def point():
        # Mostly anywhere; often the left column (the toolbox and sizes) and
        # the top (the menu bar).
        r = rng.random()
        if r < 0.2:
            return rng.randrange(0, min(90, width)), rng.randrange(0, height)
        if r < 0.3:
            return rng.randrange(0, width), rng.randrange(0, min(60, height))
        return rng.randrange(0, width), rng.randrange(0, height)

    steps = []
    for _ in range(rng.randrange(30, 150)):
        r = rng.random()
        if r < 0.22:
            x, y = point()
            steps.append(f"click {x} {y} {rng.choice(BUTTONS)}")
        elif r < 0.27:
            x, y = point()
            steps.append(f"dblclick {x} {y}")
        elif r < 0.45:
            (x1, y1), (x2, y2) = point(), point()
            steps.append(f"drag {x1} {y1} {x2} {y2} {rng.choice(BUTTONS)}")
        elif r < 0.62:
            steps.append("key " + " ".join(rng.choice(KEYS) for _ in range(rng.randrange(1, 4))))
        elif r < 0.77:
            popup = rng.choice(list(MENUS))
            items = MENUS[popup] or "x"
            steps.append(f"key alt+{popup} {rng.choice(items)}")
        elif r < 0.85:
            steps.append(f'type "{rng.choice(NAMES)}"')
        elif r < 0.92:
            steps.append(f'type "{rng.choice(NUMBERS)}"')
        elif r < 0.985:
            steps.append(f"wait {rng.choice([10, 300, 600, 2000])}")
        else:  # the ways out, seldom: the rest of the script answers the question
            steps.append(rng.choice(["close", "key alt+f x", "key alt+f4"]))
    return steps


def make_setup(rng):
    """The run's settings: screen, budget, disk, expanded memory, picture."""
    w, h = rng.choice(SCREENS)
    return {
        "screen": f"{w}x{h}",
        "budget": rng.choice(["192K", "512K", "2M", "16M"]),
        "disk": rng.choice([2, 6, 64]) << 20,
        "ems": rng.choice([0, 0, 12, 40]),
        "open": rng.choice(["", "", "cat.lmr", "dog.lmr", "house.tif", "pictures\\tree.lmr", "photo.pgm"]),
    }


def script_of(seed, index):
    rng = random.Random(seed * 1000003 + index)
    setup = make_setup(rng)
    w, h = map(int, setup["screen"].split("x"))
    return setup, make_steps(rng, w, h)


class Sandbox:
    """A folder of the run's own: pictures, swap folder, temporary folder,
    state folder, WIN.INI."""

    def __init__(self, setup, fixtures, helpdir):
        self.root = tempfile.mkdtemp(prefix="monkey-")
        self.pics = os.path.join(self.root, "pics")
        self.swap = os.path.join(self.root, "swap")
        self.tmp = os.path.join(self.root, "tmp")
        self.state = os.path.join(self.root, "state")
        self.sane = os.path.join(self.root, "sane")
        for d in (self.pics, self.swap, self.tmp, self.state, self.sane):
            os.makedirs(d)
        # File > Scan Image starts the scanner program on SANE's test device.
        with open(os.path.join(self.sane, "dll.conf"), "w") as f:
            f.write("test\n")
        shutil.copytree(fixtures, self.pics, dirs_exist_ok=True)
        ini = ("[windows]\ndevice=PDF Printer,PDF,S:\\printed\n"
               "[devices]\nPDF Printer=PDF,S:\\printed\n"
               "[Limnar]\nPictures=S:\\pics\nscan=yes\n"
               # The help file beside the program (drive C: is the root).
               "help=C:" + helpdir.replace("/", "\\") + "\n"
               "[KLVLIB]\nlntemp=S:\\swap\n"
               f"[kernel]\nGlobalBudget={setup['budget']}\nEMSPages={setup['ems']}\n"
               f"[drives]\nS={self.root}\n")
        with open(os.path.join(self.root, "WIN.INI"), "w") as f:
            f.write(ini)
        self.env = dict(os.environ, LIMNAR_WININI=os.path.join(self.root, "WIN.INI"),
                        TMPDIR=self.tmp, XDG_STATE_HOME=self.state, SANE_CONFIG_DIR=self.sane,
                        LIMNAR_DISK_FREE=f"S:{setup['disk']}")
        self.env.pop("LIMNAR_GLOBAL_BUDGET", None)
        self.env.pop("LIMNAR_EMS_PAGES", None)

    def leftovers(self):
        found = []
        for top, _, files in os.walk(self.root):
            for name in files:
                path = os.path.join(top, name)
                # The held files' records, not whatever a script saved in
                # the state folder through the file dialog.
                if re.fullmatch(r"~(vme|ln).*\.tmp", name, re.I) or \
                        path.startswith(os.path.join(self.state, "limnar", "held") + os.sep):
                    found.append(os.path.relpath(path, self.root))
        return sorted(found)

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def picture_rows(width, height, seed):
    """Rows of a picture with shapes on it (bytes, 1 bits white, rows even)."""
    rng = random.Random(seed)
    stride = (width + 15) // 16 * 2
    rows = [bytearray(b"\xff" * stride) for _ in range(height)]
    for _ in range(12):
        x0, y0 = rng.randrange(width), rng.randrange(height)
        w, h = rng.randrange(1, width // 2 + 2), rng.randrange(1, height // 2 + 2)
        for y in range(y0, min(height, y0 + h)):
            for x in range(x0, min(width, x0 + w), rng.choice([1, 2, 3])):
                rows[y][x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
    return stride, rows


def write_lmr(path, width, height, seed):
    stride, rows = picture_rows(width, height, seed)
    head = bytearray(128)
    head[0:4] = bytes([0x0A, 3, 1, 1])
    head[8:12] = (width - 1).to_bytes(2, "little") + (height - 1).to_bytes(2, "little")
    head[12:16] = (1024).to_bytes(2, "little") + (768).to_bytes(2, "little")
    head[65] = 1
    head[66:68] = stride.to_bytes(2, "little")
    body = bytearray()
    for row in rows:
        i = 0
        while i < len(row):
            n = 1
            while i + n < len(row) and row[i + n] == row[i] and n < 63:
                n += 1
            if n > 1 or row[i] >= 0xC0:
                body += bytes([0xC0 | n, row[i]])
            else:
                body.append(row[i])
            i += n
    with open(path, "wb") as f:
        f.write(head + body)


def write_tiff(path, width, height, seed):
    """Uncompressed, one strip, white is 0."""
    stride, rows = picture_rows(width, height, seed)
    line = (width + 7) // 8
    data = b"".join(bytes(~b & 0xFF for b in row[:line]) for row in rows)
    tags = [(256, 3, width), (257, 3, height), (258, 3, 1), (259, 3, 1), (262, 3, 0),
            (273, 4, 8), (277, 3, 1), (278, 3, height), (279, 4, len(data))]
    ifd_at = 8 + len(data)
    out = bytearray(b"II*\0" + ifd_at.to_bytes(4, "little") + data)
    out += len(tags).to_bytes(2, "little")
    for tag, kind, value in tags:
        out += tag.to_bytes(2, "little") + kind.to_bytes(2, "little") + (1).to_bytes(4, "little")
        out += value.to_bytes(4, "little") if kind == 4 else value.to_bytes(2, "little") + b"\0\0"
    out += b"\0\0\0\0"
    with open(path, "wb") as f:
        f.write(out)


def write_bmp(path, width, height, seed):
    """One bit per pixel, bottom row first, rows of 4 bytes."""
    _, rows = picture_rows(width, height, seed)
    line = (width + 31) // 32 * 4
    data = b"".join(bytes(row[:line].ljust(line, b"\xff")) for row in reversed(rows))
    offset = 14 + 40 + 8
    out = b"BM" + (offset + len(data)).to_bytes(4, "little") + b"\0\0\0\0" + \
        offset.to_bytes(4, "little")
    out += (40).to_bytes(4, "little") + width.to_bytes(4, "little") + height.to_bytes(4, "little")
    out += (1).to_bytes(2, "little") + (1).to_bytes(2, "little") + bytes(24)
    out += b"\0\0\0\0" + b"\xff\xff\xff\0"
    with open(path, "wb") as f:
        f.write(out + data)


def write_pgm(path, width, height):
    """Greys, which ask how to become black and white."""
    data = bytes((x * 255 // max(1, width - 1) + y) % 256 for y in range(height) for x in range(width))
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (width, height) + data)


def make_pictures(folder):
    """The real pictures that every run starts with."""
    os.makedirs(os.path.join(folder, "pictures"), exist_ok=True)
    write_lmr(os.path.join(folder, "cat.lmr"), 120, 80, 1)
    write_lmr(os.path.join(folder, "dog.lmr"), 1000, 700, 2)
    write_lmr(os.path.join(folder, "pictures", "tree.lmr"), 3000, 2000, 3)
    write_tiff(os.path.join(folder, "house.tif"), 640, 480, 4)
    write_bmp(os.path.join(folder, "sign.bmp"), 333, 97, 5)
    write_pgm(os.path.join(folder, "photo.pgm"), 200, 150)


SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|"
                       r"SUMMARY: UndefinedBehaviorSanitizer")


def run(limnar, setup, steps, fixtures, timeout, keep=None):
    """Plays the script: None when all is well, else (kind, detail)."""
    box = Sandbox(setup, fixtures, os.path.dirname(limnar))
    try:
        script = os.path.join(box.root, "monkey.script")
        with open(script, "w") as f:
            f.write("\n".join(steps) + "\n")
        cmd = [limnar, "--headless", "--screen", setup["screen"], "--script", script]
        if setup["open"]:
            cmd += ["S:\\pics\\" + setup["open"]]
        try:
            p = subprocess.run(cmd, cwd=box.pics, env=box.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               timeout=timeout, start_new_session=True)
        except subprocess.TimeoutExpired as e:
            return ("hang", f"still running after {timeout} s")
        err = p.stderr.decode("utf-8", "replace")
        m = SANITIZER.search(err)
        if m:
            return ("sanitizer", err[max(0, m.start() - 200):m.start() + 3000])
        if p.returncode < 0:
            return ("crash", f"killed by {signal.Signals(-p.returncode).name}\n{err[-2000:]}")
        if p.returncode not in (0, 1):
            return ("exit", f"exit code {p.returncode}\n{err[-2000:]}")
        left = box.leftovers()
        if left:
            return ("leftover", "left after the end: " + ", ".join(left))
        return None
    finally:
        if keep:
            shutil.copytree(box.root, keep, dirs_exist_ok=True)
        box.remove()


def shrink(limnar, setup, steps, fixtures, timeout, kind, deadline):
    """The fewest steps (by delta debugging) that still fail the same way."""
    def fails(candidate):
        if time.monotonic() > deadline:
            return False
        got = run(limnar, setup, candidate, fixtures, timeout)
        return got is not None and got[0] == kind

    n = 2
    while len(steps) >= 2 and time.monotonic() < deadline:
        chunk = max(1, len(steps) // n)
        reduced = False
        for start in range(0, len(steps), chunk):
            candidate = steps[:start] + steps[start + chunk:]
            if candidate and fails(candidate):
                steps, n, reduced = candidate, max(n - 1, 2), True
                break
        if not reduced:
            if chunk == 1:
                break
            n = min(len(steps), n * 2)
    return steps


def report(seed, index, setup, steps, failure, out):
    kind, detail = failure
    out.write(f"\nMONKEY FAILURE ({kind}): seed {seed}, script {index}\n")
    out.write(f"settings: screen {setup['screen']}, [kernel] GlobalBudget={setup['budget']} "
              f"EMSPages={setup['ems']}, swap disk {setup['disk']} bytes, "
              f"opens {setup['open'] or 'nothing'}\n")
    out.write("minimal script:\n")
    for s in steps:
        out.write(f"    {s}\n")
    out.write(detail.rstrip() + "\n")


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("limnar")
    a.add_argument("--seed", type=int, default=int(os.environ.get("MONKEY_SEED", "1")))
    a.add_argument("--seconds", type=float, default=60)
    a.add_argument("--scripts", type=int, default=0, help="this many scripts (no time budget)")
    a.add_argument("--jobs", type=int, default=2)
    a.add_argument("--timeout", type=float, default=60, help="seconds one script may take")
    a.add_argument("--shrink-seconds", type=float, default=600)
    a.add_argument("--fixtures", default="")
    a.add_argument("--only", type=int, default=-1, help="play this one script of the seed")
    a.add_argument("--keep-going", action="store_true",
                   help="go on after a failure, reporting each distinct one")
    args = a.parse_args()
    args.limnar = os.path.abspath(args.limnar)
    own = tempfile.mkdtemp(prefix="monkey-pictures-")
    make_pictures(own)
    if args.fixtures:
        shutil.copytree(args.fixtures, own, dirs_exist_ok=True)
    args.fixtures = own
    try:
        return play(args)
    finally:
        shutil.rmtree(own, ignore_errors=True)


def signature(failure):
    """What tells one fault from another: the kind and the first place the
    report names in the program."""
    kind, detail = failure
    m = re.search(r"\.\./([\w/]+\.cpp):\d+", detail) or re.search(r"in (\S+)", detail)
    return kind, m.group(1) if m else detail.splitlines()[0] if detail else ""


def play(args):
    start = time.monotonic()
    indexes = [args.only] if args.only >= 0 else None
    done = failed = 0
    found = {}  # signature -> the first failure with it

    def more(i):
        if not args.keep_going and found:
            return False
        if indexes is not None:
            return i < len(indexes)
        if args.scripts:
            return i < args.scripts
        return time.monotonic() - start < args.seconds

    def settle(index, setup, steps, got):
        small = shrink(args.limnar, setup, steps, args.fixtures, args.timeout, got[0],
                       time.monotonic() + args.shrink_seconds)
        again = run(args.limnar, setup, small, args.fixtures, args.timeout) or got
        report(args.seed, index, setup, small, again, sys.stdout)
        print(f"replay: {sys.argv[0]} {args.limnar} --seed {args.seed} --only {index}",
              flush=True)

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = {}
        i = 0
        while more(i) or pending:
            while more(i) and len(pending) < args.jobs:
                index = indexes[i] if indexes is not None else i
                setup, steps = script_of(args.seed, index)
                fut = pool.submit(run, args.limnar, setup, steps, args.fixtures, args.timeout)
                pending[fut] = (index, setup, steps)
                i += 1
            finished, _ = concurrent.futures.wait(pending, return_when="FIRST_COMPLETED")
            for fut in finished:
                index, setup, steps = pending.pop(fut)
                done += 1
                got = fut.result()
                failed += got is not None
                if got and signature(got) not in found:
                    found[signature(got)] = index
                    settle(index, setup, steps, got)

    took = time.monotonic() - start
    print(f"monkey: {done} scripts of seed {args.seed} in {took:.0f} s, "
          f"{len(found)} distinct failures")
    print(f"{done - failed} passed, {failed} failed")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
