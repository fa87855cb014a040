// The differential check: generated documents through our converter (md-batch) and the
// peer, commonmark.js, compared after normalising the output profile's deliberate
// differences. Tables, which the peer does not know, are checked against the form the
// generator expects, each cell's content against the peer's rendering of its text.
//
//   node check.mjs --tool PATH/md-batch [--seconds 60] [--seed N] [--out DIR]
//   node check.mjs --tool PATH/md-batch --replay FILE   (one document; says how it compares;
//                                                        a table document's diff-N.json)
//
// Prints the documents checked and the differences found; each difference is shrunk to a
// smaller input that still differs and written to DIR. Exit status 1 when any was found.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import * as commonmark from 'commonmark';

import { makeDocument, rng, shapes } from './generate.mjs';
import { normaliseBoth, normaliseOurs, normalisePeer, taskItems } from './normalise.mjs';

function options(argv) {
  const o = { seconds: 60, seed: Date.now() % 1000000, out: 'differential-out', tool: '', batch: 400, replay: '' };
  for (let i = 0; i < argv.length; i += 2) {
    const k = argv[i].replace(/^--/, '');
    if (!(k in o)) throw new Error(`unknown option ${argv[i]}`);
    o[k] = typeof o[k] === 'number' ? Number(argv[i + 1]) : argv[i + 1];
  }
  if (!o.tool) throw new Error('--tool PATH/md-batch is needed');
  return o;
}

const opt = options(process.argv.slice(2));
const parser = new commonmark.Parser();
const renderer = new commonmark.HtmlRenderer();
// The peer's rendering, without the empty paragraphs it leaves where definitions alone
// stood over a setext underline ("[a]: /u" then "---"): a paragraph of definitions only is
// no paragraph, and the underline is then a thematic break, as the peer itself writes
// without the definition.
function dropEmptyParagraphs(tree) {
  const empty = [];
  const walker = tree.walker();
  for (let e; (e = walker.next());) {
    if (e.entering && e.node.type === 'paragraph' && !e.node.firstChild) empty.push(e.node);
  }
  for (const node of empty) node.unlink();
  return tree;
}
const peer = (text) => renderer.render(dropEmptyParagraphs(parser.parse(text)));

// The peer's rendering with the raw HTML inside image descriptions made text, so that its
// alt attribute is escaped.
function peerAltEscaped(text) {
  const tree = parser.parse(text);
  const raw = [];
  const walker = tree.walker();
  let inImage = 0;
  for (let e; (e = walker.next());) {
    if (e.node.type === 'image') inImage += e.entering ? 1 : -1;
    else if (inImage > 0 && e.entering && e.node.type === 'html_inline') raw.push(e.node);
  }
  for (const node of raw) {
    const t = new commonmark.Node('text');
    t.literal = node.literal;
    node.insertBefore(t);
    node.unlink();
  }
  return renderer.render(dropEmptyParagraphs(tree));
}

// Converts every text with one md-batch run.
function ours(texts) {
  const parts = [];
  for (const t of texts) {
    const b = Buffer.from(t, 'utf8');
    const len = Buffer.alloc(4);
    len.writeUInt32LE(b.length);
    parts.push(len, b);
  }
  const res = spawnSync(opt.tool, [], { input: Buffer.concat(parts), maxBuffer: 1 << 30 });
  if (res.status !== 0) {
    const file = path.join(opt.out, `crash-${Date.now()}.bin`);
    fs.writeFileSync(file, Buffer.concat(parts));
    throw new Error(`md-batch failed (status ${res.status}, signal ${res.signal}): ${res.stderr}; input in ${file}`);
  }
  const out = [];
  for (let pos = 0; pos < res.stdout.length;) {
    const n = res.stdout.readUInt32LE(pos);
    out.push(res.stdout.subarray(pos + 4, pos + 4 + n).toString('utf8'));
    pos += 4 + n;
  }
  return out;
}

const escapeHtml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');

// What a generated table must become: the header and every body row cut or filled to the
// header's cells, filler cells unstyled, cell contents as the peer renders the cell text.
function expectedTable(t, defs) {
  const content = (text) => {
    if (text.trim() === '') return '';
    const html = peer(text.replace(/\\\|/g, '|') + '\n\n' + defs.join('\n\n') + '\n');
    const m = /^<p>([\s\S]*?)<\/p>\n/.exec(html);
    return m ? m[1] : `(cell not one paragraph: ${escapeHtml(html)})`;
  };
  const attr = (i) => (t.aligns[i] ? ` style="text-align:${t.aligns[i]}"` : '');
  let s = '<table>\n<thead>\n<tr>\n';
  t.header.forEach((c, i) => { s += `<th${attr(i)}>${content(c)}</th>\n`; });
  s += '</tr>\n</thead>\n';
  if (t.body.length > 0) {
    s += '<tbody>\n';
    for (const row of t.body) {
      s += '<tr>\n';
      for (let i = 0; i < t.cols; i++) s += i < row.length ? `<td${attr(i)}>${content(row[i])}</td>\n` : '<td></td>\n';
      s += '</tr>\n';
    }
    s += '</tbody>\n';
  }
  return s + '</table>\n';
}

// Both sides of a comparison, normalised; equal when the converters agree.
function sides(doc, html, render = peer) {
  let peerHtml;
  if (doc.tables) {
    const found = html.match(/<table>\n[\s\S]*?<\/table>\n/g) || [];
    let i = 0;
    html = html.replace(/<table>\n[\s\S]*?<\/table>\n/g, () => `<p>TABLE${i++}</p>\n`);
    const expect = doc.tables.map((t) => expectedTable(t, doc.defs)).join('');
    const peerRest = render(doc.peerText);
    return [normaliseBoth(normaliseOurs(found.join('') + html)), normaliseBoth(normalisePeer(expect + peerRest, taskItems(html)))];
  }
  peerHtml = render(doc.text);
  return [normaliseBoth(normaliseOurs(html)), normaliseBoth(normalisePeer(peerHtml, taskItems(html)))];
}

// The document with f applied to every text of it: the input, and for a table document
// the peer's text, the definitions and the cells the expected tables are made of.
function mapDoc(doc, f) {
  if (!doc.tables) return { text: f(doc.text) };
  return {
    text: f(doc.text),
    peerText: f(doc.peerText),
    defs: doc.defs.map(f),
    tables: doc.tables.map((t) => ({ ...t, header: t.header.map(f), body: t.body.map((row) => row.map(f)) })),
  };
}

// Whether the document, once f is applied to it, compares equal, and (when same is given)
// our normalised output is then still same.
function agreesAfter(doc, f, same) {
  const mapped = mapDoc(doc, f);
  const [a, b] = sides(mapped, ours([mapped.text])[0]);
  return a === b && (same === undefined || a === same);
}

// What the peer lacks and the generator plans only in table documents: strikethrough and
// tables. A document of another shape that reaches them (a line the generator meant as
// text read as a delimiter row, say) is not compared, and a shrunk input may not reach them.
const count = (s, what) => s.split(what).length - 1;
function outOfBounds(text, html) {
  // Raw "<del>" tags are copied through: strikethrough writes more of them than the text has.
  return html.includes('<table>\n<thead>') || count(html, '<del>') > count(text, '<del>');
}

// Shrinks text while it still differs: drops runs of lines, then of characters, halving
// the run from half the text down to one piece, and trying every candidate of a round in
// one md-batch run.
function shrink(text) {
  const differs = (cands) => {
    const outs = ours(cands);
    return cands.findIndex((c, i) => {
      if (outOfBounds(c, outs[i])) return false;
      const [a, b] = sides({ text: c }, outs[i]);
      return a !== b;
    });
  };
  for (const unit of ['line', 'char']) {
    const split = (t) => (unit === 'line' ? t.split(/(?<=\n)/) : [...t]);
    let pieces = split(text);
    let run = Math.max(1, pieces.length >> 1);
    while (pieces.length > 1) {
      const cands = [];
      for (let i = 0; i < pieces.length; i += run) cands.push(pieces.slice(0, i).concat(pieces.slice(i + run)).join(''));
      const hit = differs(cands);
      if (hit >= 0) {
        text = cands[hit];
        pieces = split(text);
        run = Math.max(1, Math.min(run, pieces.length >> 1));
      } else if (run > 1) {
        run >>= 1;
      } else {
        break;
      }
    }
  }
  return text;
}

// Differences of a known kind, each with the rule that makes our output right; a shrunk
// input is matched against them.
// A task marker at the start of a line, after the list and quote markers there, with the
// white space that ends the line after it, if any.
const taskMarkerAtLineStart = /^((?:[ \t>]|[-*+][ \t]|\d{1,9}[.)][ \t])*)(\[[ \txX]\])(?:[ \t]*$)?/gm;
const foldLabel = (l) => l.trim().replace(/\s+/g, ' ').toLowerCase().replace(/ß|ẞ/g, 'ss');
const known = [
  {
    name: 'peer: a definition read at a setext underline replaces an earlier one of its label',
    rule: 'the first definition of a label is the one used',
    test: ({ text }) => {
      const lines = text.split(/\r\n|\r|\n/);
      const seen = new Set();
      for (let i = 0; i < lines.length; i++) {
        const m = /\[((?:\\.|[^\]\\])*)\]:/.exec(lines[i]);
        if (!m) continue;
        const label = foldLabel(m[1].replace(/\\(.)/g, '$1'));
        if (seen.has(label) && lines.slice(i + 1).some((l) => /^[\s>]*(=+|-+)[ \t]*$/.test(l))) return true;
        seen.add(label);
      }
      return false;
    },
  },
  {
    name: 'peer: a tab between the parts of a definition or an inline link makes it none',
    rule: 'spaces or tabs (and one line ending) may stand around the destination and title of a definition or an inline link',
    test: ({ doc, text }) => /(\]:|\]\().*\t/.test(text) &&
      agreesAfter(doc, (t) => t.replace(/^(.*\]:)(.*)$/gm, (_, head, rest) => head + rest.replace(/\t/g, ' '))
        .replace(/\]\([^\n]*/g, (link) => link.replace(/\t/g, ' '))),
  },
  {
    name: 'peer: a no-break space (U+00A0) is read as white space (stripped from the ends of a paragraph or heading, parting the attributes of a tag)',
    rule: 'white space there is spaces, tabs and line endings only; U+00A0 is content, Unicode white space only beside a delimiter run',
    // Written as the reference &nbsp;, which neither reads as white space, the document
    // must compare equal, and ours must not change.
    test: ({ doc, text, ours: a }) => text.includes('\u00a0') && agreesAfter(doc, (t) => t.replace(/\u00a0/g, '&nbsp;'), a),
  },
  {
    name: 'peer: a no-break space (U+00A0) ends the first word of an info string',
    rule: 'the language class is the info string up to its first space, tab or line feed; U+00A0 is none of these',
    test: ({ ours: a, peer: b }) => a.includes('\u00a0') &&
      a.replace(/ class="language-([^"\u00a0]*)\u00a0[^"]*"/g, (_, word) => (word ? ` class="language-${word}"` : '')) === b,
  },
  {
    name: 'profile: a task marker is read before the inlines and takes the white space after it',
    rule: 'an item whose first paragraph begins with "[", one white-space character, "x" or "X", and "]" is a task item, '
      + 'white space after the marker or none, and that white space is the marker\'s (two spaces before the line end make no hard break); '
      + 'the paragraph is what is left once the definitions that open it are taken out',
    // Written "\\[x] " the marker is text to the peer too; with the white space that ends its
    // line taken away, the peer's rendering must be ours. The marker may open the item's
    // line or, after definitions, a later line of its paragraph: all at once and each
    // alone are tried.
    test: ({ doc, text, ours: a }) => {
      if (doc.tables) return false;
      const html = ours([text])[0];
      // A space after it keeps what follows from being read with the marker before it
      // (ours starts the inlines after the marker: a "*" there has nothing before it).
      const escape = (m) => m[1] + '\\' + m[2] + (m[0].length > m[1].length + m[2].length ? '' : ' ');
      const at = [...text.matchAll(taskMarkerAtLineStart)].slice(0, 8);
      const all = text.replace(taskMarkerAtLineStart, (...m) => escape(m));
      const each = at.map((m) => text.slice(0, m.index) + escape(m) + text.slice(m.index + m[0].length));
      return [all, ...each].some((escaped) => sides(doc, html, () => peer(escaped))[1] === a);
    },
  },
  {
    name: 'peer: in an image description a hard line break right after a soft one writes nothing',
    rule: 'each line break of an image description is a line feed in alt',
    test: ({ ours: a, peer: b }) => {
      const squeeze = (h) => h.replace(/ alt="[^"]*"/g, (alt) => alt.replace(/\n+/g, '\n'));
      return a.includes(' alt="') && squeeze(a) === squeeze(b);
    },
  },
  {
    name: 'peer: a document that ends in a lone carriage return gets one more, empty, line',
    rule: 'a carriage return alone is a line ending, as a line feed is; after the last one there is no line',
    test: ({ doc, text, ours: a }) => text.endsWith('\r') && agreesAfter(doc, (t) => t.replace(/\r$/, '\n'), a),
  },
  {
    name: 'ours: an empty link title is written as title=""',
    rule: 'a link or image with a title gets the title attribute, "" and () being titles; the peer leaves an empty one out',
    test: ({ ours, peer }) => ours.includes(' title=""') && ours.replace(/ title=""/g, '') === peer,
  },
  {
    name: 'peer: raw HTML in an image description is copied into alt unescaped',
    rule: 'alt is an attribute value, escaped like every other; unescaped, a quote in the tag ends the attribute',
    test: ({ doc, text, ours: a }) => /!\[[^]*</.test(text) && !doc.tables && sides(doc, ours([text])[0], peerAltEscaped)[1] === a,
  },
];

if (opt.replay) {
  // A Markdown file, or the .json a table document's difference is written with.
  const doc = opt.replay.endsWith('.json') ? JSON.parse(fs.readFileSync(opt.replay, 'utf8'))
    : { text: fs.readFileSync(opt.replay, 'utf8') };
  const text = doc.text;
  const [a, b] = sides(doc, ours([text])[0]);
  const kind = a === b ? null : known.find((k) => k.test({ doc, text, ours: a, peer: b }));
  console.log(a === b ? 'same' : kind ? `known: ${kind.name}` : `differs\n--- ours\n${a}\n--- peer\n${b}`);
  process.exit(a === b || kind ? 0 : 1);
}

fs.mkdirSync(opt.out, { recursive: true });
const knownCounts = new Map(known.map((k) => [k.name, 0]));
const start = Date.now();
let lastReport = start;
let checked = 0;
let differing = 0;
let skipped = 0;
const kinds = new Map();
const perShape = Object.fromEntries(shapes.map((s) => [s, 0]));
while ((Date.now() - start) / 1000 < opt.seconds) {
  const docs = [];
  for (let i = 0; i < opt.batch; i++) {
    const index = checked + i;
    const shape = shapes[index % shapes.length];
    const doc = makeDocument(rng(opt.seed * 7919 + index * 104729), shape);
    doc.shape = shape;
    doc.index = index;
    docs.push(doc);
  }
  const outs = ours(docs.map((d) => d.text));
  docs.forEach((doc, i) => {
    if (!doc.tables && outOfBounds(doc.text, outs[i])) {
      skipped++;
      return;
    }
    const [a, b] = sides(doc, outs[i]);
    if (a === b) return;
    const small = doc.tables ? doc.text : shrink(doc.text);
    const [sa, sb] = doc.tables ? [a, b] : sides({ text: small }, ours([small])[0]);
    const kind = known.find((k) => k.test({ doc: doc.tables ? doc : { text: small }, text: small, ours: sa, peer: sb }));
    if (kind) {
      knownCounts.set(kind.name, knownCounts.get(kind.name) + 1);
      return;
    }
    differing++;
    const key = JSON.stringify(small);
    if (kinds.has(key)) {
      kinds.get(key).count++;
      return;
    }
    kinds.set(key, { count: 1, shape: doc.shape, index: doc.index });
    let at = 0;
    while (at < sa.length && sa[at] === sb[at]) at++;
    const from = Math.max(0, at - 80);
    fs.writeFileSync(path.join(opt.out, `diff-${kinds.size}.txt`),
      `shape ${doc.shape}, seed ${opt.seed}, document ${doc.index}\n--- input (shrunk)\n${small}\n` +
      `--- first difference, ours\n${sa.slice(from, at + 120)}\n--- first difference, peer\n${sb.slice(from, at + 120)}\n` +
      `--- ours (normalised)\n${sa}\n--- peer (normalised)\n${sb}\n--- original input\n${doc.text}\n`);
    if (doc.tables) {
      const { text, peerText, tables, defs } = doc;
      fs.writeFileSync(path.join(opt.out, `diff-${kinds.size}.json`), JSON.stringify({ text, peerText, tables, defs }));
    }
  });
  checked += docs.length;
  for (const d of docs) perShape[d.shape]++;
  // A long run reports how it stands every ten minutes, on standard error.
  if (Date.now() - lastReport > 600000) {
    lastReport = Date.now();
    console.error(summary());
  }
}
function summary() {
  const secs = ((Date.now() - start) / 1000).toFixed(0);
  const lines = [`differential: ${checked} documents in ${secs} s (seed ${opt.seed}; ${shapes.map((s) => `${s} ${perShape[s]}`).join(', ')}): ` +
    `${skipped} not compared (a table or strikethrough outside table documents), ` +
    `${differing} differ, ${kinds.size} distinct after shrinking${kinds.size ? `, written to ${opt.out}` : ''}`];
  for (const k of known) {
    if (knownCounts.get(k.name) > 0) lines.push(`  known, not counted: ${knownCounts.get(k.name)} x ${k.name} (ours: ${k.rule})`);
  }
  return lines.join('\n');
}
console.log(summary());
process.exit(kinds.size > 0 ? 1 : 0);
