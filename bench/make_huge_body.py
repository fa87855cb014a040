#!/usr/bin/env python3
"""make_huge_body.py: one huge Markdown body, for the converter's memory figures.

    bench/make_huge_body.py paragraph|blocks MIB FILE

paragraph: a single paragraph of MIB MiB, lines of links (inline and by reference),
emphasis, strikethrough, code spans, raw HTML and entities. blocks: MIB MiB of small
blocks (headings of one text, paragraphs, lists, quotes, fenced code). Measure with

    /usr/bin/time -v build/bench/markdown/docs-md < FILE > /dev/null

against the size of FILE plus that of its HTML (the peak should stay within 64 MiB of it).
"""

import sys

PARAGRAPH = ("Read the *guide* and [the manual](/docs/manual/ \"Manual\") then run `make test` "
             "with **care**; see [ref] and ~~old~~ text, __bold__ _it_ <span>x</span> &amp; more.\n")
BLOCKS = ("# Title\n\nA short *paragraph* with [a link](/a/) and `code`.\n\n- item one\n- item **two**\n\n"
          "> quote\n\n```\ncode\n```\n\n")


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("paragraph", "blocks"):
        sys.exit(__doc__)
    kind, size, path = sys.argv[1], int(sys.argv[2]) << 20, sys.argv[3]
    unit = PARAGRAPH if kind == "paragraph" else BLOCKS
    with open(path, "w") as f:
        if kind == "paragraph":
            f.write("[ref]: /ref/\n\n")
        n = size // len(unit)
        chunk = unit * 1000
        for _ in range(n // 1000):
            f.write(chunk)
        f.write(unit * (n % 1000))


if __name__ == "__main__":
    main()
