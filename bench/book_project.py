#!/usr/bin/env python3
"""book_project.py: lays out a book's Markdown chapters as a docs-build project.

    bench/book_project.py CHAPTERS_DIR OUTDIR [--theme example]

Every CHAPTERS_DIR/*.md but SUMMARY.md becomes a page: the first half of the chapters in
reading order (by file name) goes to getting-started, the rest to migrate. A chapter's first
heading (of any level) becomes its title (and leaves the body, since the template shows the title),
its place in the order its `order`. templates/ and static/ are copied from the theme folder
(the example project by default). Used by the search benchmark on a real book
(the Rust book of the shared corpus): long prose chapters full of code.
"""

import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def chapter(text):
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if line.startswith("#"):
            title = line.lstrip("#")
            if title.startswith(" "):
                return title.strip(), "\n".join(lines[:i] + lines[i + 1 :])
    return "", text


def quoted(value):
    return '"' + value.replace("\\", "\\\\").replace('"', "'") + '"'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("chapters")
    ap.add_argument("outdir")
    ap.add_argument("--theme", default=os.path.join(HERE, "..", "example"))
    args = ap.parse_args()
    names = sorted(n for n in os.listdir(args.chapters) if n.endswith(".md") and n != "SUMMARY.md")
    if not names:
        sys.exit("book_project.py: no chapters in " + args.chapters)
    if os.path.exists(args.outdir):
        shutil.rmtree(args.outdir)
    for part in ("templates", "static"):
        shutil.copytree(os.path.join(args.theme, part), os.path.join(args.outdir, part))
    half = (len(names) + 1) // 2
    for i, name in enumerate(names):
        section = "getting-started" if i < half else "migrate"
        with open(os.path.join(args.chapters, name), encoding="utf-8") as f:
            title, body = chapter(f.read())
        folder = os.path.join(args.outdir, "content", section)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write("---\ntitle: %s\norder: %d\n---\n%s" % (quoted(title or name[:-3]), i, body))
    print("%d chapters -> %s" % (len(names), args.outdir))


if __name__ == "__main__":
    main()
