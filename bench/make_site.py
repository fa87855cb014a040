#!/usr/bin/env python3
"""make_site.py: writes a complete, deterministic documentation project to build.

    bench/make_site.py OUTDIR --pages N [--seed S] [--sections getting-started,migrate]
                       [--unpublished K] [--body-kb KB] [--force]

The project: content/SECTION/**/SLUG.md for N pages over the sections (about 2:3 with the
default two, a third of them in nested folders), with front matter as people write it
(titles, descriptions, orders with many duplicates and a few odd values, quoted values,
extra keys, a few files with CRLF line ends) and bodies of realistic help-centre articles
(about KB KiB each, one in ten two to three times that) using the whole of the Markdown the
converter knows: headings of both kinds, emphasis, links of every form, code, tables with
alignment and short rows, bullet, ordered, nested and task lists, block quotes, raw HTML,
entities, escapes, images. content/drafts/ holds K pages of an unpublished section (default
N/50) and content/README.md a file that is not a page; templates/page.html is a full docs
page and static/ has a style sheet, a script, two PNG images and robots.txt.

The same arguments give the same bytes: every page draws from a generator of its own, seeded
from the seed and the page's number, and Python's standard library only. Every page carries
the whole sidebar, so the built site grows with the square of N (about 0.5 GB at 2,000
pages): put large projects under /tmp.

Other scripts import it: write_site(outdir, pages, ...) does the same as the command.
"""

import argparse
import os
import random
import re
import shutil
import struct
import sys
import zlib

DEFAULT_SECTIONS = ("getting-started", "migrate")

# ---------------------------------------------------------------------------
# Vocabulary of a web host's help centre

THINGS = ["domain", "mailbox", "email forwarder", "DNS zone", "CNAME record", "MX record",
          "TXT record", "SPF record", "SSL certificate", "database", "FTP account", "SSH key",
          "cron job", "staging site", "backup", "disk quota", "upload limit", "PHP version",
          "error log", "access log", "CDN zone", "spam filter", "password", "billing profile",
          "inode count", "redirect", "subdomain", "API token", "firewall rule", "web server"]
APPS = ["WordPress", "Joomla", "Drupal", "Magento", "Laravel", "Django", "Ruby on Rails",
        "Node.js", "PHP", "MySQL", "MariaDB", "PostgreSQL", "Redis", "Nginx", "Apache",
        "cPanel", "Plesk", "Roundcube", "Thunderbird", "Outlook"]
HOSTS = ["GoDaddy", "Bluehost", "HostGator", "DreamHost", "SiteGround", "Namecheap",
         "A2 Hosting", "InMotion", "IONOS", "a dedicated server", "a VPS", "shared hosting"]
ADJECTIVES = ["custom", "default", "shared", "dedicated", "primary", "secondary", "manual",
              "automatic", "small", "large", "temporary", "legacy"]
VERBS = ["create", "update", "point", "verify", "renew", "restore", "move", "reset",
         "enable", "disable", "check", "schedule", "configure", "test"]
WORDS = """account address after all always any apply are at automatically bandwidth
be because before between button by can change check choose click client code confirm
connection control copy dashboard day directly each enter error every field file finally
find first folder for form from has have hour if in into is it its keep key list login
make manually may menu message might minute must name never next often on once only open
option or our output owner page panel paste plan port propagation protocol quickly record
request reset response safely save secret secure see select server session setting should
site size so some space status step support switch tab take team terminal test that the
then this through ticket to token type under unless until upgrade usage user usually wait
was week when while will with without you your""".split()
FILES = ["wp-config.php", ".htaccess", "public_html", "~/.ssh/authorized_keys", "php.ini",
         "/etc/nginx/nginx.conf", "index.php", "robots.txt", "composer.json", ".env"]
TOKENS = ["MX", "CNAME", "TXT", "A", "AAAA", "443", "22", "8080", "sudo", "--dry-run",
          "chmod 644", "UTF-8", "TTL", "root", "localhost", "127.0.0.1"]
EXTERNAL = [("https://letsencrypt.org/docs/", "Let's Encrypt documentation"),
            ("https://www.php.net/manual/en/", "the PHP manual"),
            ("https://dev.mysql.com/doc/", "MySQL reference"),
            ("https://wordpress.org/support/", "WordPress support"),
            ("https://status.pelmora.example/", "Pelmora status"),
            ("https://my.pelmora.example/dashboard?tab=dns&view=all", "the dashboard")]
REPEATED_HEADINGS = ["Overview", "Before you begin", "Troubleshooting", "Next steps",
                     "Requirements", "FAQ", "Step 1: Log in", "What changes", "See also"]
SUBFOLDERS = ["billing", "email", "dns", "databases", "performance", "security",
              "wordpress", "plesk", "cpanel"]


# ---------------------------------------------------------------------------
# Inline text


def words(rng, lo, hi):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(lo, hi)))


def phrase(rng, lo=1, hi=3):
    return words(rng, lo, hi)


class Links:
    """The internal URLs a body may link to; fixed before any body is written."""

    def __init__(self, urls):
        self.urls = urls

    def internal(self, rng):
        url = rng.choice(self.urls)
        if rng.random() < 0.2:
            url += "#" + rng.choice(["overview", "next-steps", "troubleshooting", "faq"])
        return url


def inline_piece(rng, links, refs):
    """One marked-up piece of running text."""
    r = rng.random()
    if r < 0.12:
        return "*%s*" % phrase(rng)
    if r < 0.18:
        return "_%s_" % phrase(rng, 1, 1)
    if r < 0.28:
        return "**%s**" % phrase(rng)
    if r < 0.31:
        return "__%s__" % phrase(rng, 1, 1)
    if r < 0.45:
        return "`%s`" % rng.choice(FILES + TOKENS)
    if r < 0.57:
        return "[%s](%s)" % (phrase(rng, 1, 3), links.internal(rng))
    if r < 0.62:
        url, title = rng.choice(EXTERNAL)
        if rng.random() < 0.5:
            return '[%s](%s "%s")' % (title, url, phrase(rng, 1, 3).capitalize())
        return "[%s](%s)" % (title, url)
    if r < 0.67:
        refs.append(links.internal(rng))
        return "[%s][ref-%d]" % (phrase(rng, 1, 3), len(refs))
    if r < 0.71:
        return "~~%s~~" % phrase(rng, 1, 3)
    if r < 0.75:
        return rng.choice(["&copy;", "&amp;", "&nbsp;", "&#8212;", "&hellip;", "&#x2192;"])
    if r < 0.78:
        return rng.choice(["\\*not emphasis\\*", "1 \\* 2", "\\_draft\\_", "\\[brackets\\]"])
    if r < 0.81:
        return "<%s>" % rng.choice(["https://my.pelmora.example/", "support@pelmora.example",
                                    "https://docs.pelmora.com/migrate/"])
    if r < 0.85:
        return rng.choice(["<kbd>Ctrl</kbd> + <kbd>C</kbd>", '<span class="badge">new</span>',
                           "<abbr title=\"Domain Name System\">DNS</abbr>", "<sup>1</sup>"])
    if r < 0.88:
        return rng.choice(["a < b", "1 + 1", "x > y", "50% off", "It's", "don't", "\"quoted\""])
    if r < 0.92:
        return rng.choice(HOSTS + APPS)
    return phrase(rng, 1, 4)


def sentence(rng, links, refs):
    parts = []
    for _ in range(rng.randint(3, 7)):
        parts.append(words(rng, 1, 4) if rng.random() < 0.55 else inline_piece(rng, links, refs))
    text = " ".join(parts)
    return text[:1].upper() + text[1:] + rng.choice([".", ".", ".", "!", "?", ":"])


def wrap(text, rng):
    """Breaks running text into lines as an editor would (soft line breaks), now and then
    with a hard break, or leaves it one long line."""
    if rng.random() < 0.3:
        return text
    width = rng.choice([72, 80, 100])
    out, line = [], ""
    for w in text.split(" "):
        if line and len(line) + 1 + len(w) > width:
            out.append(line)
            line = w
        else:
            line = line + " " + w if line else w
    out.append(line)
    if len(out) > 1 and rng.random() < 0.15:
        i = rng.randrange(len(out) - 1)
        out[i] += rng.choice(["  ", "\\"])
    return "\n".join(out)


def paragraph(rng, links, refs):
    return wrap(" ".join(sentence(rng, links, refs) for _ in range(rng.randint(1, 4))), rng)


# ---------------------------------------------------------------------------
# Blocks


def heading(rng, level=None):
    level = level or rng.choice([2, 2, 2, 3, 3, 4])
    if rng.random() < 0.4:
        text = rng.choice(REPEATED_HEADINGS)
    elif rng.random() < 0.2:
        text = "Configure `%s`" % rng.choice(FILES)
    else:
        text = "%s the %s" % (rng.choice(VERBS).capitalize(), rng.choice(THINGS))
    if level <= 2 and rng.random() < 0.15:
        return "%s\n%s" % (text, ("=" if level == 1 else "-") * rng.randint(3, len(text)))
    closing = " " + "#" * level if rng.random() < 0.1 else ""
    return "#" * level + " " + text + closing


def list_block(rng, links, refs, depth=0):
    kind = rng.random()
    ordered = kind < 0.35
    task = not ordered and kind < 0.45
    start = rng.choice([1, 1, 1, 1, 3, 10]) if ordered else 1
    delim = rng.choice([".", ".", ")"])
    bullet = rng.choice(["-", "-", "*", "+"])
    loose = rng.random() < 0.2
    items = []
    for n in range(rng.randint(2, 6)):
        if ordered:
            marker = "%d%s " % (start + n, delim)
        elif task:
            marker = bullet + " [%s] " % rng.choice([" ", " ", "x", "X"])
        else:
            marker = bullet + " "
        indent = " " * len(marker.split("[")[0]) if task else " " * len(marker)
        text = sentence(rng, links, refs) if rng.random() < 0.6 else phrase(rng, 2, 6).capitalize()
        item = marker + text
        if rng.random() < 0.15:
            item += "\n\n" + indent + sentence(rng, links, refs)
        if depth < 2 and rng.random() < 0.15:
            nested = list_block(rng, links, refs, depth + 1)
            item += "\n" + "\n".join(indent + line if line else "" for line in nested.split("\n"))
        items.append(item)
    return ("\n\n" if loose else "\n").join(items)


CODE = {
    "bash": ["ssh user@server.pelmora.example", "rsync -avz public_html/ user@host:~/public_html/",
             "mysql -u root -p wordpress < backup.sql", "dig +short MX example.com",
             "chmod 644 wp-config.php", "curl -I https://example.com/ | grep -i location",
             "tar -czf site-$(date +%F).tar.gz public_html"],
    "yaml": ["server:", "  name: example.com", "  ttl: 3600", "records:", "  - type: MX",
             "    priority: 10", "    value: mx1.pelmora.example."],
    "php": ["<?php", "define('DB_NAME', 'wordpress');", "define('DB_HOST', 'localhost');",
            "$table_prefix = 'wp_';", "if ($a < $b && $c > 0) { echo \"ok\"; }"],
    "nginx": ["server {", "    listen 443 ssl;", "    server_name example.com;",
              "    root /var/www/html;", "    location / { try_files $uri $uri/ =404; }", "}"],
    "json": ["{", "  \"name\": \"example\",", "  \"records\": [\"A\", \"MX\"],",
             "  \"ttl\": 3600", "}"],
    "": ["Host: example.com", "Status: 301 Moved Permanently", "Location: https://example.com/"],
}


def code_block(rng):
    lang = rng.choice(sorted(CODE))
    lines = CODE[lang][:]
    n = rng.randint(2, len(lines))
    start = rng.randrange(len(lines) - n + 1)
    body = "\n".join(lines[start:start + n])
    if rng.random() < 0.15:
        return "\n".join("    " + line for line in body.split("\n"))  # indented code
    fence = rng.choice(["```", "```", "~~~"])
    return "%s%s\n%s\n%s" % (fence, lang, body, fence)


def table(rng, links, refs):
    cols = rng.randint(2, 5)
    head = ["Setting", "Value", "Notes", "Type", "Price", "Limit", "Record"]
    rng.shuffle(head)
    aligns = [rng.choice(["---", "---", ":---", "---:", ":---:"]) for _ in range(cols)]
    lines = ["| " + " | ".join(head[:cols]) + " |", "| " + " | ".join(aligns) + " |"]

    def cell():
        r = rng.random()
        if r < 0.2:
            return str(rng.randint(1, 9999))
        if r < 0.35:
            return "`%s`" % rng.choice(TOKENS + ["a\\|b"])
        if r < 0.5:
            return inline_piece(rng, links, refs)
        return phrase(rng, 1, 4)

    for _ in range(rng.randint(2, 8)):
        n = cols if rng.random() < 0.85 else rng.randint(1, cols - 1)
        lines.append("| " + " | ".join(cell() for _ in range(n)) + " |")
    return "\n".join(lines)


def block_quote(rng, links, refs):
    r = rng.random()
    if r < 0.4:
        return "> **Note:** " + sentence(rng, links, refs)
    if r < 0.6:  # a lazy continuation line
        return "> %s\n%s" % (sentence(rng, links, refs), sentence(rng, links, refs))
    if r < 0.8:
        return "> %s\n>\n> > %s" % (sentence(rng, links, refs), sentence(rng, links, refs))
    return "> %s\n>\n> - %s\n> - %s" % (sentence(rng, links, refs), phrase(rng, 2, 5), phrase(rng, 2, 5))


def html_block(rng, links, refs):
    r = rng.random()
    if r < 0.4:
        return '<div class="note">\n<p>%s</p>\n</div>' % words(rng, 5, 15).capitalize()
    if r < 0.7:
        return "<details>\n<summary>%s</summary>\n\n%s\n\n</details>" % (
            phrase(rng, 2, 5).capitalize(), sentence(rng, links, refs))
    return "<!-- %s -->" % phrase(rng, 2, 6)


def image(rng):
    name = rng.choice(["img/dashboard.png", "logo.png"])
    if rng.random() < 0.5:
        return '![%s](/assets/%s "%s")' % (phrase(rng, 1, 3).capitalize(), name, phrase(rng, 1, 3))
    return "![%s](/assets/%s)" % (phrase(rng, 1, 3).capitalize(), name)


def body(rng, links, target):
    refs = []
    blocks = [paragraph(rng, links, refs)]
    size = len(blocks[0])
    while size < target:
        r = rng.random()
        if r < 0.14:
            b = heading(rng)
        elif r < 0.45:
            b = paragraph(rng, links, refs)
        elif r < 0.60:
            b = list_block(rng, links, refs)
        elif r < 0.70:
            b = code_block(rng)
        elif r < 0.77:
            b = table(rng, links, refs)
        elif r < 0.84:
            b = block_quote(rng, links, refs)
        elif r < 0.88:
            b = html_block(rng, links, refs)
        elif r < 0.91:
            b = rng.choice(["---", "***", "* * *", "___"])
        elif r < 0.95:
            b = image(rng)
        else:
            b = paragraph(rng, links, refs)
        blocks.append(b)
        size += len(b) + 2
    for i, url in enumerate(refs):
        title = ' "%s"' % phrase(rng, 1, 3).capitalize() if rng.random() < 0.3 else ""
        blocks.append("[ref-%d]: %s%s" % (i + 1, url, title))
    return "\n\n".join(blocks) + "\n"


# ---------------------------------------------------------------------------
# Pages


def title_of(rng):
    t = rng.randrange(11)
    thing, app = rng.choice(THINGS), rng.choice(APPS)
    if t == 0:
        return "Move your %s to Pelmora" % thing
    if t == 1:
        return "How to set up a %s in %s" % (thing, app)
    if t == 2:
        return "Troubleshooting %s %s errors" % (app, thing)
    if t == 3:
        return "Why isn't my %s working?" % thing
    if t == 4:
        return "Using %s with %s" % (app, rng.choice(APPS))
    if t == 5:
        return "%s + %s on Pelmora Cloud" % (app, rng.choice(APPS))
    if t == 6:
        return "Migrating %s from %s" % (app, rng.choice(HOSTS))
    if t == 7:
        return "Understanding %s %ss" % (rng.choice(ADJECTIVES), thing)
    if t == 8:
        return "Step %d: %s your %s" % (rng.randint(1, 9), rng.choice(VERBS).capitalize(), thing)
    if t == 9:
        return "%s & %s: best practices" % (thing.capitalize(), rng.choice(THINGS))
    return "%s %s reference" % (rng.choice(ADJECTIVES).capitalize(), thing)


def slug_of(title):
    return re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-") or "page"


def description_of(rng, title):
    r = rng.random()
    if r < 0.4:
        return "Learn how to %s your %s without downtime." % (rng.choice(VERBS), rng.choice(THINGS))
    if r < 0.7:
        return "What to check when your %s stops working, and how to fix it." % rng.choice(THINGS)
    return words(rng, 6, 14).capitalize() + "."


def order_of(rng):
    r = rng.random()
    if r < 0.03:
        return str(-rng.randint(1, 3))
    if r < 0.05:
        return "%02d" % rng.randint(1, 9)
    if r < 0.07:
        return rng.choice(["3.5", "2a", "first", "+4"])
    return str(rng.randint(1, 6))


def front_matter(rng, title, description_ok=True):
    lines = ["---"]
    quote = rng.random() < 0.15

    def value(v):
        return '"%s"' % v if quote and '"' not in v else v

    if rng.random() >= 0.005:
        lines.append("title: " + value(title))
    if description_ok and rng.random() >= 0.10:
        lines.append("description: " + value(description_of(rng, title)))
    if rng.random() >= 0.15:
        lines.append("order: " + order_of(rng))
    if rng.random() < 0.4:
        lines.append("updated: 2024-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28)))
    if rng.random() < 0.3:
        lines.append("tags: " + rng.choice(["dns", "email", "ftp", "billing", "security", "domains"]))
    lines.append("---")
    return "\n".join(lines) + "\n"


class Plan:
    """Which page goes where, decided before any body is written."""

    def __init__(self, seed, pages, sections, unpublished):
        self.entries = []  # (section, folder, slug, title, page number)
        weights = [2] + [3] * (len(sections) - 1)
        taken = set()
        for i in range(pages + unpublished):
            rng = random.Random("%d:plan:%d" % (seed, i))
            if i < pages:
                section = rng.choices(sections, weights)[0]
            else:
                section = "drafts"
            title = title_of(rng)
            slug = base = slug_of(title)
            n = 2
            while slug in taken:
                slug = "%s-%d" % (base, n)
                n += 1
            taken.add(slug)
            folder = ""
            if rng.random() < 1 / 3:
                folder = rng.choice(SUBFOLDERS)
                if rng.random() < 0.25:
                    folder += "/" + rng.choice(SUBFOLDERS)
            self.entries.append((section, folder, slug, title, i))
        self.urls = ["/%s/%s/" % (e[0], e[2]) for e in self.entries[:pages]] or ["/"]


def page_file(seed, entry, links, body_kb):
    """The bytes of one page's Markdown file."""
    section, _, _, title, i = entry
    rng = random.Random("%d:page:%d" % (seed, i))
    factor = rng.uniform(1.8, 3.1) if rng.random() < 0.1 else rng.uniform(0.4, 1.2)
    text = front_matter(rng, title) + body(rng, links, int(body_kb * 1024 * factor))
    if rng.random() < 0.02:
        text = text.replace("\n", "\r\n")
    return text.encode("utf-8")


# ---------------------------------------------------------------------------
# Template and static files

TEMPLATE = """\
{{- /* One template for article pages, section indexes and the home page. */ -}}
<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{{.Title}}</title>
{{- if .Description}}
<meta name="description" content="{{.Description}}">
{{- end}}
<link rel="canonical" href="{{.Canonical}}">
<link rel="stylesheet" href="{{.Root}}assets/docs.css">
<link rel="icon" href="{{.Root}}assets/logo.png">
<script>var docsRoot = {{.Root}}; var docsTitle = {{.Title}};</script>
<script src="{{.Root}}assets/docs.js" defer></script>
</head>
<body>
<header class="top">
  <a class="brand" href="{{if .Root}}{{.Root}}{{else}}./{{end}}"><img src="{{.Root}}assets/logo.png" alt="" width="24" height="24"> Pelmora Docs</a>
  <input class="search" type="search" placeholder="Search" aria-label="Search the documentation">
</header>
<div class="layout">
<nav class="sidebar" aria-label="Documentation">
{{- range .Nav}}
  <h2 class="sidebar-section"><a href="{{.URL}}">{{.Title}}</a></h2>
  <ul class="sidebar-pages">
  {{- range .Pages}}
    <li class="sidebar-page{{if .Active}} is-current{{end}}"><a href="{{.URL}}"{{if .Active}} aria-current="page"{{end}}>{{.Title}}</a></li>
  {{- end}}
  </ul>
{{- else}}
  <p>Nothing published yet.</p>
{{- end}}
</nav>
<main class="main">
{{- with .Breadcrumbs}}
  <ol class="crumbs">
    <li><a href="{{$.Root}}">Home</a></li>
  {{- range .}}
    <li>{{if .URL}}<a href="{{.URL}}">{{.Label}}</a>{{else}}{{.Label}}{{end}}</li>
  {{- end}}
  </ol>
{{- end}}
  <article class="content">
{{.Content}}
  </article>
{{- if or .Prev .Next}}
  <nav class="pager">
  {{- with .Prev}}
    <a rel="prev" href="{{.URL}}">&larr; {{.Title}}</a>
  {{- end}}
  {{- with .Next}}
    <a rel="next" href="{{.URL}}">{{.Title}} &rarr;</a>
  {{- end}}
  </nav>
{{- end}}
</main>
</div>
<footer class="bottom">&copy; {{.Year}} Pelmora Hosting &middot; <a href="{{.Root}}sitemap.xml">Sitemap</a></footer>
</body>
</html>
"""

CSS = """\
:root { --ink: #1d2330; --muted: #5b6475; --line: #dde1e8; --accent: #1a5fd0; }
* { box-sizing: border-box; }
body { margin: 0; font: 16px/1.6 system-ui, sans-serif; color: var(--ink); }
a { color: var(--accent); }
.top { display: flex; gap: 1rem; align-items: center; padding: .75rem 1.5rem; border-bottom: 1px solid var(--line); }
.brand { display: flex; gap: .5rem; align-items: center; font-weight: 600; text-decoration: none; color: inherit; }
.search { margin-left: auto; padding: .4rem .6rem; border: 1px solid var(--line); border-radius: 4px; }
.layout { display: grid; grid-template-columns: 18rem 1fr; }
.sidebar { padding: 1rem 1.5rem; border-right: 1px solid var(--line); font-size: .9rem; }
.sidebar-section { font-size: .8rem; text-transform: uppercase; letter-spacing: .05em; color: var(--muted); }
.sidebar-pages { list-style: none; margin: 0; padding: 0; }
.sidebar-page.is-current a { font-weight: 600; color: var(--ink); }
.main { padding: 1.5rem 2rem; max-width: 50rem; }
.crumbs { display: flex; gap: .5rem; list-style: none; padding: 0; color: var(--muted); font-size: .9rem; }
.crumbs li + li::before { content: "/"; margin-right: .5rem; }
.content pre { background: #f5f7fa; padding: .75rem 1rem; overflow-x: auto; }
.content table { border-collapse: collapse; }
.content th, .content td { border: 1px solid var(--line); padding: .3rem .6rem; }
.content blockquote { margin: 0; padding-left: 1rem; border-left: 3px solid var(--line); color: var(--muted); }
.pager { display: flex; justify-content: space-between; margin-top: 2rem; }
.bottom { padding: 1rem 1.5rem; border-top: 1px solid var(--line); color: var(--muted); font-size: .85rem; }
@media (max-width: 48rem) { .layout { grid-template-columns: 1fr; } .sidebar { border-right: 0; } }
"""

JS = """\
// Filters the search index as the reader types.
(function () {
  var input = document.querySelector('.search');
  if (!input) return;
  var pages = null;
  input.addEventListener('input', function () {
    var q = input.value.trim().toLowerCase();
    if (!q) return;
    if (pages === null) {
      pages = [];
      fetch(docsRoot + 'search.json').then(function (r) { return r.json(); })
        .then(function (list) { pages = list; });
      return;
    }
    var hits = pages.filter(function (p) {
      return (p.title + ' ' + p.excerpt).toLowerCase().indexOf(q) >= 0;
    });
    input.title = hits.length + ' pages';
  });
})();
"""


def png(width, height, colour):
    """A small solid-colour RGB PNG with a one-pixel darker frame."""
    dark = tuple(c // 2 for c in colour)
    rows = b""
    for y in range(height):
        row = b"\x00"
        for x in range(width):
            edge = x in (0, width - 1) or y in (0, height - 1)
            row += bytes(dark if edge else colour)
        rows += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# Writing


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def write_site(outdir, pages, seed=1, sections=DEFAULT_SECTIONS, unpublished=None, body_kb=4.0,
               force=False):
    """Writes the project; returns (page files written, bytes of Markdown)."""
    if unpublished is None:
        unpublished = pages // 50
    if os.path.exists(outdir) and os.listdir(outdir):
        if not force:
            raise SystemExit("make_site.py: %s is not empty (use --force to replace it)" % outdir)
        shutil.rmtree(outdir)
    plan = Plan(seed, pages, list(sections), unpublished)
    links = Links(plan.urls)
    content = os.path.join(outdir, "content")
    markdown_bytes = 0
    for entry in plan.entries:
        section, folder, slug = entry[:3]
        data = page_file(seed, entry, links, body_kb)
        markdown_bytes += len(data)
        write(os.path.join(content, section, folder, slug + ".md"), data)
    write(os.path.join(content, "README.md"),
          "# Content\n\nOne Markdown file per page, in a folder per section.\n"
          "Files directly in this folder are not pages.\n")
    write(os.path.join(outdir, "templates", "page.html"), TEMPLATE)
    static = os.path.join(outdir, "static")
    write(os.path.join(static, "assets", "docs.css"), CSS)
    write(os.path.join(static, "assets", "docs.js"), JS)
    write(os.path.join(static, "assets", "logo.png"), png(32, 32, (26, 95, 208)))
    write(os.path.join(static, "assets", "img", "dashboard.png"), png(120, 72, (236, 240, 246)))
    write(os.path.join(static, "robots.txt"), "User-agent: *\nAllow: /\n"
          "Sitemap: https://docs.pelmora.com/sitemap.xml\n")
    return len(plan.entries), markdown_bytes


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("outdir")
    ap.add_argument("--pages", type=int, required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--sections", default=",".join(DEFAULT_SECTIONS))
    ap.add_argument("--unpublished", type=int)
    ap.add_argument("--body-kb", type=float, default=4.0)
    ap.add_argument("--force", action="store_true")
    a = ap.parse_args(argv)
    if a.pages < 0 or (a.unpublished is not None and a.unpublished < 0) or a.body_kb < 0:
        ap.error("--pages, --unpublished and --body-kb take numbers of 0 or more")
    sections = [s for s in a.sections.split(",") if s]
    if not sections or any(not re.fullmatch(r"[a-z0-9][a-z0-9-]*", s) or s == "drafts" for s in sections):
        ap.error("--sections takes folder names such as getting-started,migrate (drafts is taken)")
    files, size = write_site(a.outdir, a.pages, a.seed, sections, a.unpublished, a.body_kb, a.force)
    print("%s: %d page files, %.1f MB of Markdown" % (a.outdir, files, size / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
