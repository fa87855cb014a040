#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Sources: the converter's example suites (markdown/conformance/*.json), the files
of the example project (example/), a few pages of the benchmark's site generator
(bench/make_site.py), and hand-made seeds below. Generated files carry the
prefixes cm-, gfm-, ex-, gen- and seed-; the script replaces exactly those, so that it can be run
again after the example project changes. Run from anywhere: python3 fuzz/make_corpus.py
"""
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, 'bench'))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import make_site  # noqa: E402  (bench/make_site.py)
CONFORMANCE = os.path.join(ROOT, 'markdown', 'conformance')
PER_SECTION = 12  # CommonMark examples kept per section: enough variety, small corpus
PREFIXES = ('cm-', 'gfm-', 'ex-', 'gen-', 'seed-')
GENERATED_PAGES = 6  # pages of bench/make_site.py, about 1 KiB of body each


def reset(target):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    for name in os.listdir(d):
        if name.startswith(PREFIXES):
            os.remove(os.path.join(d, name))
    return d


def put(d, name, data):
    if isinstance(data, str):
        data = data.encode('utf-8', 'surrogateescape')
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


def load_examples(name):
    path = os.path.join(CONFORMANCE, name)
    try:
        with open(path, encoding='utf-8') as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        sys.exit('make_corpus.py: cannot read the example suite %s: %s' % (path, e))


def conformance():
    """(name, markdown, html) of a spread of the conformance examples."""
    out = []
    per = {}
    for ex in load_examples('commonmark-0.31.2.json'):
        n = per.get(ex['section'], 0)
        if n < PER_SECTION:
            per[ex['section']] = n + 1
            out.append(('cm-%04d' % ex['example'], ex['markdown'], ex['html']))
    for ex in load_examples('gfm-extensions.json'):
        out.append(('gfm-%04d' % ex['example'], ex['markdown'], ex['html']))
    return out


def generated_pages():
    """(name, file bytes) of a few generated articles: front matter and a realistic body."""
    plan = make_site.Plan(seed=1, pages=GENERATED_PAGES, sections=list(make_site.DEFAULT_SECTIONS), unpublished=0)
    links = make_site.Links(plan.urls)
    return [('gen-%02d.md' % i, make_site.page_file(1, entry, links, body_kb=1))
            for i, entry in enumerate(plan.entries)]


def example_files(sub, suffix):
    base = os.path.join(ROOT, 'example', sub)
    found = []
    for dirpath, _, files in os.walk(base):
        for f in sorted(files):
            if f.endswith(suffix):
                p = os.path.join(dirpath, f)
                found.append((os.path.relpath(p, base).replace('/', '_'), open(p, 'rb').read()))
    return sorted(found)


def split_front_matter(raw):
    if raw.startswith(b'---'):
        rest = raw[3:]
        if rest.startswith(b'\n'):
            rest = rest[1:]
        i = rest.find(b'---')
        if i >= 0:
            body = rest[i + 3:]
            return body[1:] if body.startswith(b'\n') else body
    return raw


MARKDOWN_SEEDS = [
    '# Title\n\nSome *emphasis*, **strong**, ~~gone~~ and `code`.\n',
    '> quote\n> > nested\n> > > deeper\n\n- a\n  - b\n    - c\n      1. d\n',
    '| a | b |\n|:-|-:|\n| 1 | 2 |\n| 3 |\n',
    '- [ ] open\n- [x] done\n- [X]tight\n',
    '```js\nlet a = 1 < 2;\n```\n\n    indented\n',
    '[link](/a "title") ![img](b.png "t") <https://x.example> <me@x.example>\n',
    '[ref]\n\n[ref]: /dest "Title"\n',
    '## FAQ\n## FAQ\n## FAQ-1\nSetext\n===\n',
    '*a **b** c*** ***x*** _y_ __z__\n',
    'line  \nbreak\\\nhard\n',
    '&amp; &copy; &#35; &#x1F600; &#0; &bogus;\n',
    '1. one\n2. two\n\n3) three\n\n* * *\n',
    '>' * 60 + ' deep\n',
    '- ' * 40 + 'deep list\n',
    '[' * 50 + 'x' + ']' * 50 + '(y)\n',
    '*' * 80 + 'a' + '*' * 80 + '\n',
    'a\x00b\r\nc\rd\te\n',
    '\xff\xfe invalid \xc3 bytes \xe2\x82\n',
]

TEMPLATE_SEEDS = [
    '<p>{{.Title}}</p>',
    '<a href="{{.URL}}" title="{{.Title}}">{{.Title}}</a>',
    '{{range $i, $e := .Nav}}{{$i}}{{$e.Title}}{{else}}none{{end}}',
    '{{if and .Prev (not .Next)}}x{{else if .Next}}y{{else}}z{{end}}',
    '{{with .Prev}}{{.Title}}{{end}}{{- /* comment */ -}}',
    '{{define "a"}}<b>{{.}}</b>{{end}}{{template "a" .Title}}',
    '{{$x := 1}}{{$x = 2}}{{$x}}{{-3}}',
    '<script>var a = {{.Title}}; var b = "{{.Title}}";</script>',
    '<img srcset="{{.URL}} 2x" src={{.URL}}>',
    '<div onclick="f({{.Title}})" data-href="{{.URL}}"></div>',
    '{{range .Nav}}{{if eq .Title "a" "b"}}{{break}}{{end}}{{continue}}{{end}}',
    '{{.Title | len}} {{len .Nav}} {{lt 1 2}} {{ge "a" "b"}} {{or 0 "" .Title}}',
    '<title>{{.Title}}</title><textarea>{{.Title}}</textarea>',
    '<style>{{.Title}}</style>',
    '<!-- {{.Title}} -->',
    '<a {{.Title}}>',
    '<script>`${{{.Title}}}`</script>',
    '{{if .Title}}<a href="{{else}}<b>{{end}}',
    '{{end}}',
    '{{"unterminated',
    '{{`raw` | printf}}',
    '{{.A.B.C.D.E.F}}{{$.Root}}',
]


def order_seeds():
    return ['3', '+3', '007', '-2', '3.5', '1e3', '1_000', '0x10', 'III', '', '+', '-',
            ' 4', '9' * 20, '-' + '9' * 20, '9' * 20 + 'a', '12a', '9223372036854775807',
            '9223372036854775808', '-9223372036854775808', '-9223372036854775809',
            '18446744073709551615', '18446744073709551616', '-18446744073709551616x',
            '0' * 40 + '1', '+-1', '--1', '\xd9\xa3']


FRONTMATTER_SEEDS = [
    '---\ntitle: Hello\ndescription: World\norder: 3\n---\nBody\n',
    '---\n---\nparagraph\n',
    '---\n---\n\nparagraph\n',
    '------',
    '----\ntitle: a\n----\nbody',
    '---\ntitle: A---B\nmore: x\n---\nbody',
    '---title: same line\n---\n',
    '---\r\ntitle: crlf\r\n---\r\nbody\r\n',
    '---\rtitle: a\rorder: 2\r---\n',
    '---\ntitle: "Say \'hi\'"\na: " Hello "\nb: ""\nc:\nd: Part 1: Intro\ne:\t\xc2\xa0Hello\t\nf: Hello\xe2\x80\x8b\n---\n',
    '---\nTitle: x\n"title": y\n: empty key\n- item\nword\ntitle: one\ntitle:\n---\n',
    '\xef\xbb\xbf---\ntitle: bom\n---\n',
    ' ---\ntitle: space\n---\n',
    '---\ntitle: no close\n',
    '---\n\xe2\x80\xa8title\xe3\x80\x80: \xc2\x85v\xe2\x80\xaf\n---\n',
]

EXCERPT_SEEDS = [
    '<p>Hello, <strong>world</strong>.</p>',
    '<p><img src="a" alt="b"></p>',
    '',
    'x' * 220,
    'x' * 221,
    'x' * 219 + ' y',
    'a' * 218 + '&amp;b',
    '<!-- a > b -->c',
    '<<a>b> <> <\n> < x',
    '\xff' * 230,
    '\xe2\x80\x83word\xc2\xa0word\xe3\x80\x80',
    '<script>var x = 1;</script><style>p{}</style>',
]

JSON_SEEDS = [
    'Backups & restores', '', '"quoted" \\ back\\slash', '\b\t\n\f\r\x00\x01\x1b\x1f\x7f',
    '<script></script>', '\u2028\u2029', 'caf\xc3\xa9 \xe2\x80\xa6 \xf0\x9f\x98\x80',
    '\xff\xfe\xc3\x28\xe2\x82\xed\xa0\x80\xf4\x90\x80\x80\xc0\xaf', '/ \' `',
]


def exec_seed(texts, flags=3, year=2026, sections=2, pages=2, crumbs=2):
    """An input for the executor target, laid out as its reader takes it: flags, year,
    section and crumb counts, the five page texts, per section its title, URL, page count
    and per page an active byte, title and URL; per crumb label and URL; prev and next title
    and URL. Texts are length-prefixed and taken from texts in turn."""
    pool = iter(texts * 20)

    def text():
        b = next(pool)
        b = b.encode('utf-8', 'surrogateescape') if isinstance(b, str) else b
        return bytes([min(len(b), 255)]) + b[:255]

    out = bytes([flags, (year >> 8) & 255, year & 255, sections, crumbs])
    out += b''.join(text() for _ in range(5))
    for s in range(sections):
        out += text() + text() + bytes([pages])
        for p in range(pages):
            out += bytes([p == 0]) + text() + text()
    for c in range(crumbs):
        out += text() + text()
    out += text() + text() + text() + text()
    return out


def main():
    examples = conformance()
    content = example_files('content', '.md')
    generated = generated_pages()
    templates = example_files('templates', '.html')

    d = reset('markdown')
    for name, md, _ in examples:
        put(d, name + '.md', md)
    for name, raw in content:
        put(d, 'ex-' + name, split_front_matter(raw))
    for name, raw in generated:
        put(d, name, split_front_matter(raw))
    for i, s in enumerate(MARKDOWN_SEEDS):
        put(d, 'seed-%02d.md' % i, s)

    d = reset('frontmatter')
    for name, raw in content:
        put(d, 'ex-' + name, raw)
    for name, raw in generated:
        put(d, name, raw)
    for i, s in enumerate(FRONTMATTER_SEEDS):
        put(d, 'seed-%02d' % i, s)

    d = reset('order')
    for i, s in enumerate(order_seeds()):
        put(d, 'seed-%02d' % i, s)

    d = reset('excerpt')
    # The first byte picks maxLen (below 0x80: 220; else byte - 0x80).
    for name, _, html in examples[::3]:
        put(d, name, '\x00' + html)
    for i, s in enumerate(EXCERPT_SEEDS):
        put(d, 'seed-%02d' % i, '\x00' + s)
        put(d, 'seed-%02d-short' % i, '\x85' + s)

    d = reset('json')
    for i, s in enumerate(JSON_SEEDS):
        put(d, 'seed-%02d' % i, s)

    d = reset('tmpl_load')
    for name, raw in templates:
        put(d, 'ex-' + name, raw)
    for i, s in enumerate(TEMPLATE_SEEDS):
        put(d, 'seed-%02d.html' % i, s)

    d = reset('tmpl_exec')
    hostile = ['</title><script>alert(1)</script>', '" onmouseover="x', "' autofocus '",
               'javascript:alert(1)', ' JaVaScRiPt:x', '&#106;avascript:x', '\x00+ADw-',
               '\u2028\u2029</script><!--', 'a b?c=d&e=f#g%41%zz\xff\xc3', 'https://x.example/a b',
               'mailto:me@x.example', '../../', '']
    put(d, 'seed-00', exec_seed(['Title', 'Desc', '<p>c</p>', '../../', 'https://docs.pelmora.com/a/b/',
                                 'S', '/s/', 'P', '/s/p/', 'Q', '/s/q/', 'Prev', '/s/a/', 'Next', '/s/c/']))
    put(d, 'seed-01', exec_seed([''], flags=0, sections=0, crumbs=0))
    for i in range(len(hostile)):
        texts = [hostile[(i + k) % len(hostile)] for k in range(len(hostile))]
        put(d, 'seed-%02d' % (i + 2), exec_seed(texts, flags=i % 4, sections=1 + i % 3, pages=i % 4, crumbs=i % 3))

    d = reset('tmpl_kept')
    # template byte, entry count, per entry title and URL (length-prefixed), page count,
    # then six bytes per page: field copy, active, turn, cut, unnumbered, shared.
    def kept_seed(template, entries, pages):
        out = bytes([template, len(entries) - 1])
        for title, url in entries:
            for t in (title, url):
                b = t.encode('utf-8', 'surrogateescape')
                out += bytes([len(b)]) + b
        out += bytes([len(pages) - 1])
        for p in pages:
            out += bytes(p)
        return out
    kept_entries = [('Move email', '/migrate/move-email/'), ('DNS & you', '/dns/you/'),
                    ('<b>"q"</b>', "/a'b/?x=1&y=2"), ('caf\u00e9 \u2028', 'javascript:alert(1)'),
                    ('', ''), ('Last', '/last/')]
    kept_pages = [(0, 0, 0, 2, 0, 0), (0, 1, 0, 2, 0, 0), (0, 3, 2, 2, 0, 0), (1, 6, 1, 0, 0, 0),
                  (0, 2, 5, 6, 0x05, 0x22), (1, 4, 3, 3, 0x80, 0x41), (0, 0, 0, 2, 0, 0)]
    for i in range(12):
        put(d, 'seed-%02d' % i, kept_seed(i, kept_entries, kept_pages))
    put(d, 'seed-12', kept_seed(0x80, [('x', '/x/')], [(0, 0, 0, 0, 0, 0)]))
    own = '{{range .Sections}}{{.Title}}{{range .Pages}}<p title="{{.Title}}">{{.URL}}</p>{{end}}{{end}}'
    put(d, 'seed-13', bytes([0x80, len(own)]) + own.encode() + kept_seed(0, kept_entries, kept_pages)[1:])

    d = reset('site')
    # count, then per page: section byte, order byte, title, slug and excerpt (length-prefixed).
    def site_page(section, order, title, slug, excerpt):
        out = bytes([section, order & 255])
        for t in (title, slug, excerpt):
            b = t.encode('utf-8', 'surrogateescape')
            out += bytes([len(b)]) + b
        return out
    put(d, 'seed-00', bytes([0]))
    put(d, 'seed-01', bytes([4]) + site_page(0, 16, 'Banana', 'b', 'x') + site_page(0, 16, 'Apple', 'a', 'y') +
        site_page(1, 0, 'apple', 'c', 'z') + site_page(2, 0, 'Draft', 'd', 'w'))
    put(d, 'seed-02', bytes([3]) + site_page(1, 240, '<T> & "q"', "a'b", '\u2028 \xff') +
        site_page(1, 240, '', '', '') + site_page(0, 127, 'Z', '<>&', '\x00\x1f'))

    for t in sorted(os.listdir(os.path.join(HERE, 'corpus'))):
        print('%-12s %4d files' % (t, len(os.listdir(os.path.join(HERE, 'corpus', t)))))


if __name__ == '__main__':
    main()
