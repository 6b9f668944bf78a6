#!/usr/bin/env python3
"""Makes the manual page limnar.1 from the user manual:

    mkman.py MANUAL.md VERSION OUT.1

The page's NAME and SYNOPSIS come first; the manual follows, its sections
as the page's sections (upper case) and its subsections as subsections.
Paragraphs, lists (nested too), tables (through tbl), indented examples,
`code`, **bold** and *italic* are kept; pictures and the list of the
manual's own sections are left out, links keep their words. Needs only
Python's standard library."""

import re
import sys


def escape(text):
    """Roff's special characters in running text."""
    text = text.replace("\\", "\\e")
    text = text.replace("-", "\\-")
    return text


def inline(text):
    """Markdown's inline marks as roff fonts."""
    text = re.sub(r"!\[[^\]]*\]\([^)]*\)", "", text)            # pictures
    text = re.sub(r"\[([^\]]+)\]\([^)]*\)", r"\1", text)          # links: their words
    out, pos = [], 0
    for m in re.finditer(r"`([^`]+)`|\*\*([^*]+)\*\*|\*([^*\s][^*]*)\*", text):
        out.append(escape(text[pos:m.start()]))
        if m.group(1) is not None:
            # Code (paths, settings) may break after its separators.
            code = escape(m.group(1)).replace("\\e", "\\e\\:").replace("/", "/\\:").replace("_", "_\\:")
            out.append("\\fB" + code + "\\fR")
        elif m.group(2) is not None:
            out.append("\\fB" + escape(m.group(2)) + "\\fR")
        else:
            out.append("\\fI" + escape(m.group(3)) + "\\fR")
        pos = m.end()
    out.append(escape(text[pos:]))
    return "".join(out)


def line_out(text):
    """A line of running text: one that roff would take for a request is
    guarded."""
    text = text.strip()
    if text.startswith(".") or text.startswith("'"):
        text = "\\&" + text
    return text


def table(rows):
    cells = [[c.strip() for c in r.strip().strip("|").split("|")] for r in rows]
    head, body = cells[0], [r for r in cells[2:]]
    n = len(head)
    cells = [(r + [""] * n)[:n] for r in [head] + body]
    # Short columns take the width they need; the others share the rest and
    # fill their cells as text blocks.
    short = [max(len(r[k]) for r in cells) <= 24 for k in range(n)]
    short[-1] = short[-1] and all(short)
    out = [".ad l", ".TS", "allbox tab(\t);", " ".join(["lb"] * n),
           " ".join("l" if short[k] else "lx" for k in range(n)) + "."]
    for r in cells:
        out.append("\t".join(line_out(inline(c)) if short[k] else "T{\n" + line_out(inline(c)) + "\nT}"
                             for k, c in enumerate(r)))
    out.append(".TE")
    out.append(".ad b")
    return out


def convert(md, version):
    lines = md.split("\n")
    out = [
        "'\\\" t",
        f'.TH LIMNAR 1 "" "Limnar {version}" "User Commands"',
        ".SH NAME",
        "limnar \\- a paint program for black\\-and\\-white pictures",
        ".SH SYNOPSIS",
        ".B limnar",
        "[\\fIOPTION\\fR]... [\\fB\\-\\-\\fR] [\\fIPICTURE\\fR]",
        ".SH DESCRIPTION",
    ]
    i = 0
    para = []

    def flush():
        if para:
            out.append(".PP")
            out.append(line_out(inline(" ".join(para))))
            para.clear()

    while i < len(lines):
        raw = lines[i]
        s = raw.rstrip()
        if s.startswith("# "):  # the manual's title: the page has its own
            i += 1
            continue
        m = re.match(r"(#{2,3}) (.*)", s)
        if m:
            flush()
            title = m.group(2)
            out.append((".SH " if len(m.group(1)) == 2 else ".SS ") + escape(title.upper() if len(m.group(1)) == 2 else title))
            i += 1
            continue
        if not s:
            flush()
            i += 1
            continue
        if s.startswith("!["):  # a picture on its own
            flush()
            i += 1
            continue
        if s.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(lines[i])
                i += 1
            out.extend(table(rows))
            continue
        if s.startswith("    ") and not para:
            # An example, as it is typed.
            flush()
            out.append(".PP")
            out.append(".nf")
            out.append(".RS 4")
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i].strip()):
                if not lines[i].strip():
                    if i + 1 < len(lines) and lines[i + 1].startswith("    "):
                        out.append("")
                        i += 1
                        continue
                    break
                out.append("\\&" + lines[i][4:].replace("\\", "\\e").replace("-", "\\-"))
                i += 1
            out.append(".RE")
            out.append(".fi")
            continue
        m = re.match(r"( *)([-*]|\d+\.) (.*)", s)
        if m and not para:
            flush()
            items = []  # (depth, text)
            while i < len(lines):
                t = lines[i].rstrip()
                m = re.match(r"( *)([-*]|\d+\.) (.*)", t)
                if m:
                    items.append([len(m.group(1)) // 2, m.group(3)])
                elif t.startswith("  ") and items:
                    items[-1][1] += " " + t.strip()
                else:
                    break
                i += 1
            # The manual's list of its own sections says nothing on a page.
            if all(re.fullmatch(r"\[[^\]]+\]\(#[^)]*\)", text) for _, text in items):
                continue
            for depth, text in items:
                if depth:
                    out.append(".RS 2")
                out.append('.IP "\\(bu" 2')
                out.append(line_out(inline(text)))
                if depth:
                    out.append(".RE")
            continue
        para.append(s)
        i += 1
    flush()
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        md = f.read()
    with open(sys.argv[3], "w", encoding="utf-8") as f:
        f.write(convert(md, sys.argv[2]))


if __name__ == "__main__":
    main()
