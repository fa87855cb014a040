#!/usr/bin/env python3
"""make_huge_body.py: one huge Markdown body, for the converter's memory figures.

    bench/make_huge_body.py SHAPE MIB FILE [DEPTH]

paragraph: a single paragraph of MIB MiB, lines of links (inline and by reference),
emphasis, strikethrough, code spans, raw HTML and entities. blocks: MIB MiB of small
blocks (headings of one text, paragraphs, lists, quotes, fenced code).

The other shapes are hostile: deep nesting and runs of openers or closers that never
match. A nested shape is one structure as deep as MIB MiB allows, or with DEPTH, copies
of one DEPTH deep until MIB MiB are written (indented lists, whose lines grow with the
depth, are 2,000 deep unless told otherwise). `make_huge_body.py list` names them all.
Measure with

    /usr/bin/time -v build/bench/markdown/docs-md < FILE > /dev/null

against the size of FILE plus that of its HTML (the peak should stay within 64 MiB of it).
"""

import sys

PARAGRAPH = ("Read the *guide* and [the manual](/docs/manual/ \"Manual\") then run `make test` "
             "with **care**; see [ref] and ~~old~~ text, __bold__ _it_ <span>x</span> &amp; more.\n")
BLOCKS = ("# Title\n\nA short *paragraph* with [a link](/a/) and `code`.\n\n- item one\n- item **two**\n\n"
          "> quote\n\n```\ncode\n```\n\n")

# Nested shapes: (opening, middle, closing, separator); a structure of depth d is
# opening * d + middle + closing * d, and copies are joined by the separator.
NESTED = {
    "brackets": ("[", "a", "]", "\n\n"),
    "links": ("[", "a", "](/u)", "\n\n"),
    "images": ("![", "a", "](/u)", "\n\n"),
    "emphasis": ("*a **a ", "b", " a** a*", "\n\n"),
    "strikethrough": ("~~a ", "b", " a~~", "\n\n"),
    "lists": ("- ", "a", "", "\n\n"),
    "ordered-lists": ("1. ", "a", "", "\n\n"),
    "quotes": ("> ", "a", "", "\n\n"),
    "quotes-tight": (">", "a", "", "\n\n"),
    "quoted-lists": ("> - ", "a", "", "\n\n"),
}

# Repeated shapes: one unit over and over, all in one paragraph unless it holds line ends.
REPEATED = {
    "link-openers": "[a ",
    "link-closers": "a] ",
    "emphasis-openers": "_a ",
    "emphasis-closers": "a_ ",
    "emphasis-mismatched": "*a_ ",
    "emphasis-multiple-of-3": "a**b c* ",
    "links-and-emphasis": "[ a_",
    "brackets-and-parens": "[ (](",
    "images-and-brackets": "![[]()",
    "unclosed-links-angle": "[a](<b",
    "unclosed-links": "[a](b",
    "unclosed-titles": "[a](b \"c",
    "html-comments": "<!-- ",
    "html-instructions": "<? ",
    "html-declarations": "<!A ",
    "html-cdata": "<![CDATA[ ",
    "html-tags": "<a b=",
    "autolinks": "<http://a ",
    "code-spans": "`a`` ",
    "entities": "&#123456789",
    "definitions": "[a]: /u\n",
    "quoted-definitions": "> [a]: /u\n",
    "quote-lines": "> a\n",
    "item-lines": "  a\n",
    "list-lines": "- a\n",
    "table-rows": "|a|\n",
    "paragraph-lines": "a\n",
}


# What a repeated shape starts with, when it needs a head.
PREFIX = {"table-rows": "| a | b |\n|:-|-:|\n", "item-lines": "- a\n"}


def indented_lists(depth):
    return "".join("  " * i + "- a\n" for i in range(depth)) + "\n"


def structure(shape, depth):
    opening, middle, closing, _ = NESTED[shape]
    return opening * depth + middle + closing * depth


def write_repeated(f, unit, count):
    chunk = unit * 1000
    for _ in range(count // 1000):
        f.write(chunk)
    f.write(unit * (count % 1000))


def main():
    shapes = ["paragraph", "blocks", "indented-lists"] + list(NESTED) + list(REPEATED)
    if len(sys.argv) == 2 and sys.argv[1] == "list":
        print("\n".join(shapes))
        return
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in shapes:
        sys.exit(__doc__)
    kind, size, path = sys.argv[1], int(sys.argv[2]) << 20, sys.argv[3]
    depth = int(sys.argv[4]) if len(sys.argv) == 5 else 0
    with open(path, "w") as f:
        if kind in ("paragraph", "blocks"):
            unit = PARAGRAPH if kind == "paragraph" else BLOCKS
            if kind == "paragraph":
                f.write("[ref]: /ref/\n\n")
            write_repeated(f, unit, size // len(unit))
        elif kind == "indented-lists":
            depth = depth or 2000
            if depth * (depth + 3) > size:  # each line is indented two columns more
                sys.exit(f"indented lists {depth} deep take {depth * (depth + 3)} bytes, more than {size}")
            unit = indented_lists(depth)
            write_repeated(f, unit, max(1, size // len(unit)))
        elif kind in NESTED:
            opening, middle, closing, separator = NESTED[kind]
            if depth == 0:
                depth = (size - len(middle)) // (len(opening) + len(closing))
            unit = structure(kind, depth) + separator
            write_repeated(f, unit, max(1, size // len(unit)))
        else:
            unit = REPEATED[kind]
            f.write(PREFIX.get(kind, ""))
            write_repeated(f, unit, size // len(unit))


if __name__ == "__main__":
    main()
