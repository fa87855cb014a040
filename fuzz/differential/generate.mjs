// Generated Markdown documents of six shapes for the differential check. Each document is
// lines built from fragments that reach the rules where converters differ: container
// prefixes, blank and white-space lines, block starts, inline delimiters, links and
// definitions. Tables (which the peer does not know) come with what they must become.

export function rng(seed) {
  let s = seed >>> 0;
  const next = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (a, b) => a + Math.floor(next() * (b - a + 1)),
    pick: (xs) => xs[Math.floor(next() * xs.length)],
    chance: (p) => next() < p,
  };
}

// Table cells take the first words and escapes only: the rest start blocks, end a row or
// escape its pipe, and a cell's text is compared with the peer's rendering of it alone.
const cellWords = ['a', 'foo', 'bar', 'Baz', 'x1', 'über', '日本', 'q', 'hello', 'w0rld', 'a_b_c', 'x*y*z', '¡', '€', 'a\u00a0b', '"q"', '«»'];
const words = [...cellWords, 'a\tb', '1.', '2)', '#', '\\'];
// No '|' (tables) and no '~' (strikethrough): the peer knows neither.
const delims = ['*', '**', '***', '_', '__', '`', '``', '!', '[', ']', '(', ')', '<', '>', '"', "'", '&', '#', '-', '+', '.', ':',
  '*_', '_*', '**_', '****', '___', '```'];
const cellEscapes = ['\\*', '\\_', '\\`', '\\\\', '\\[', '\\]', '\\<', '\\!', '\\a', '\\#', '&amp;', '&copy;', '&#35;', '&#x41;', '&#0;', '&bogus;', '&ouml', '&nbsp;',
  '&#X22;', '&#1234567;', '&#xD800;', '&ngE;', '&AMP;', '\\"', '\\~'];
const escapes = [...cellEscapes, '\\\n', '&#9;', '\\|'];
const rawInline = ['<span class="x">', '</span>', '<b>', '</b>', '<!-- c -->', '<!---->', '<?p ?>', '<a href="/h">', '</a>', '<x-y z=\'1\'/>', '<br/>', '<img src=x>', '<!DOCTYPE x>', '<![CDATA[ c ]]>', '<a b="c', '</a b>'];
const autolinks = ['<http://a.b/c?d=e&f>', '<mailto:a@b.c>', '<a@b.c>', '<https://x.y/ü>', '<ftp://a b>', '<HTTP://A.B>'];
export const labels = ['r1', 'R1', 'Foo Bar', 'foo  bar', 'ü', 'Ü', 'ẞ', 'ss', 'r2', '*e*', 'a\\]b', 'SS'];
const dests = ['/u', '/u?x=1&y=2', '<a b>', '<>', 'http://x.y/ä', '/p(q)', '/p\\(q', 'x"y', '/%20', '#frag', 'javascript:void(0)',
  '/a&amp;b', '/\\*x', '/%zz', '<a\\>b>', '/((a))', '<b)c>', '/a`b', "/a'b"];
const cellTitles = ['"t"', "'t'", '(t)', '"a \\" b"', '"&amp; &copy;"', '"multi', "'it''s'", '(a(b)', '"*e* `c`"'];
const titles = [...cellTitles, '"a\nb"'];

function linkFragment(r, cell = false) {
  const title = () => r.pick(cell ? cellTitles : titles);
  const text = r.pick(['t', '*t*', '`c`', 'a [b] c', '![i](/i.png)', '', 'r1', 'Foo Bar', '[x](/y)']);
  switch (r.int(0, 7)) {
    case 0: return `[${text}](${r.pick(dests)})`;
    case 1: return `[${text}](${r.pick(dests)} ${title()})`;
    case 2: return `![${text}](${r.pick(dests)})`;
    case 3: return `[${text}][${r.pick(labels)}]`;
    case 4: return `[${r.pick(labels)}][]`;
    case 5: return `[${r.pick(labels)}]`;
    case 6: return `![${r.pick(labels)}]`;
    default: return `[${text}](${r.pick(['', ' ', '<', '(', ' /u "t" x'])})`;
  }
}

export function inlineText(r, n, { links = true, cell = false } = {}) {
  const ws = cell ? cellWords : words;
  const out = [r.pick(ws)];
  for (let i = 0; i < n; i++) {
    const k = r.int(0, 9);
    let f;
    if (k < 3) f = r.pick(ws);
    else if (k < 6) f = r.pick(delims);
    else if (k < 7) f = r.pick(cell ? cellEscapes : escapes);
    else if (k < 8) f = r.pick(rawInline);
    else if (k < 9) f = links ? linkFragment(r, cell) : r.pick(autolinks);
    else f = r.pick(autolinks);
    out.push(r.chance(0.5) ? ' ' : '', f);
  }
  return out.join('');
}

function definition(r) {
  const label = r.pick(labels);
  const parts = [`[${label}]:`];
  const lines = [];
  const dest = r.pick(dests);
  if (r.chance(0.2)) {
    lines.push(parts[0]);
    parts.length = 0;
  }
  parts.push(dest);
  if (r.chance(0.5)) {
    const t = r.pick(titles);
    if (r.chance(0.3)) {
      lines.push(parts.join(' '));
      lines.push(t);
    } else {
      lines.push(parts.join(' ') + ' ' + t + (r.chance(0.1) ? ' x' : ''));
    }
  } else {
    lines.push(parts.join(' '));
  }
  return lines;
}

const markers = ['- ', '* ', '+ ', '1. ', '2) ', '10. ', '0. ', '-', '1.', '-   ', '-     ', '-\t', '1.  ',
  '123456789. ', '1234567890. ', '*\t', '03. ', '1)\t'];
const indents = ['', ' ', '  ', '   ', '    ', '\t', '      ', ' \t'];

function blockContent(r, shape) {
  const k = r.int(0, shape === 'inline' ? 4 : 19);
  if (k <= 4) return [inlineText(r, shape === 'inline' ? r.int(2, 14) : r.int(0, 5))];
  switch (k) {
    case 5: return [r.pick(['# ', '## ', '###### ', '####### ', '#', '# ']) + inlineText(r, 2) + r.pick(['', ' #', ' ##', '#'])];
    case 6: return [r.pick(['---', '***', '- - -', '___', '===', '--', '= =', '* * *', '-'])];
    case 7: return [r.pick(['```', '```js', '~~~', '````', '``` a`b', '~~~ xy', '``'])];
    case 8: return [r.pick(['<div>', '</div>', '<pre>', '</pre>', '<!--', '-->', '<script>', '</script>', '<?', '?>',
                            '<![CDATA[', ']]>', '<!X', '<custom-tag a="b">', '<table>', '</td>', '<style', '<textarea>', '<del>', '<p/>', '<div'])];
    case 9: case 10: return definition(r);
    case 11: case 12: return [''];
    case 13: return [r.pick(['  ', '\t', '   ', '     '])];
    case 14: return [r.pick(['[ ] ', '[x] ', '[X] ']) + inlineText(r, 2)];
    case 15: return [inlineText(r, 3) + r.pick(['  ', '\\', '   '])];
    // Blocks of several lines under one prefix: closed fences and HTML blocks, setext
    // headings, paragraphs going on.
    case 16: return r.pick([
      ['```', inlineText(r, 2), '```'], ['~~~~ x', '~~~', inlineText(r, 1), '~~~~'], ['<div>', inlineText(r, 2), '</div>'],
      ['<!--', inlineText(r, 1), '-->'], [inlineText(r, 2), r.pick(['===', '---', '-- -'])],
      [inlineText(r, 2), inlineText(r, 2)], ['<del>', '', inlineText(r, 1), '</del>'], ['    ' + inlineText(r, 1), '', '    x'],
    ]);
    default: return [inlineText(r, 3)];
  }
}

function prefix(r, shape) {
  const depth = shape === 'list' ? r.int(0, 3) : r.int(0, 2);
  let p = '';
  for (let i = 0; i < depth; i++) {
    const k = r.int(0, 9);
    if (shape === 'list') {
      p += k < 5 ? r.pick(markers) : k < 8 ? r.pick(['  ', '   ', '    ', '  ', '\t']) : r.pick(['> ', '>']);
    } else {
      p += k < 4 ? r.pick(['> ', '>', '>>', ' > ']) : k < 7 ? r.pick(markers) : r.pick(indents);
    }
  }
  return p;
}

function lineDocument(r, shape) {
  const lines = [];
  // Now and then a long one, for what builds up over many items and blocks.
  const n = r.int(1, shape === 'inline' ? 6 : r.chance(0.05) ? 40 : 14);
  let last = '';
  for (let i = 0; i < n; i++) {
    // Lines often repeat the previous prefix, as continuation lines do.
    const p = i > 0 && r.chance(0.4) ? last : prefix(r, shape);
    last = p;
    for (const c of blockContent(r, shape)) lines.push(p + c);
  }
  return lines.join(r.chance(0.05) ? '\r\n' : '\n') + (r.chance(0.9) ? '\n' : '');
}

function linkDocument(r) {
  const lines = [];
  const n = r.int(1, 10);
  for (let i = 0; i < n; i++) {
    const k = r.int(0, 5);
    const p = r.chance(0.3) ? prefix(r, 'block') : '';
    if (k <= 1) for (const l of definition(r)) lines.push(p + l);
    else if (k <= 3) lines.push(p + inlineText(r, r.int(1, 6)) + ' ' + linkFragment(r));
    else if (k === 4) lines.push('');
    else lines.push(p + r.pick(['===', '---', '# ' + linkFragment(r), '> ' + linkFragment(r)]));
  }
  return lines.join('\n') + '\n';
}

// A cell's text: inline content that starts with a word and has no raw pipe and no
// trailing backslash; "\|" stands for a pipe.
function cellText(r) {
  if (r.chance(0.1)) return '';
  let t = inlineText(r, r.int(0, 4), { cell: true });
  if (r.chance(0.2)) t += ' \\| ' + r.pick(cellWords) + ' `a\\|b`';
  while (t.endsWith('\\')) t += 'z';
  return t;
}

function tableSource(r) {
  const cols = r.int(1, 5);
  const aligns = [];
  for (let i = 0; i < cols; i++) aligns.push(r.pick(['', 'left', 'right', 'center']));
  const edge = r.chance(0.7);
  // A row's last cell is not empty: after it a pipe ends the row, and "a|" has one cell.
  const row = (cells) => {
    cells = cells.slice();
    if (cells[cells.length - 1] === '') cells[cells.length - 1] = 'z';
    const s = cells.map((c) => (r.chance(0.3) ? ' ' + c + ' ' : c)).join('|');
    if (edge) return '|' + s + (r.chance(0.8) ? '|' : '');
    return cells.length === 1 ? s + '|' : s;
  };
  const header = [];
  for (let i = 0; i < cols; i++) header.push(cellText(r) || 'h');
  if (header[cols - 1] === '') header[cols - 1] = 'z';
  const delimiter = aligns.map((a) => {
    const dashes = '-'.repeat(r.int(1, 3));
    return a === 'left' ? ':' + dashes : a === 'right' ? dashes + ':' : a === 'center' ? ':' + dashes + ':' : dashes;
  });
  const body = [];
  const rows = r.int(0, 4);
  for (let i = 0; i < rows; i++) {
    const n = r.int(1, cols + 1);
    const cells = [];
    for (let j = 0; j < n; j++) cells.push(cellText(r));
    if (!edge && cells[0] === '') cells[0] = 'c';
    if (cells[cells.length - 1] === '') cells[cells.length - 1] = 'z';
    body.push(cells);
  }
  // Dashes alone under a line are a setext underline, not a delimiter row.
  const delimiterRow = edge ? '|' + delimiter.join('|') + '|' : delimiter.join('|') + (cols === 1 ? '|' : '');
  const lines = [row(header), delimiterRow, ...body.map(row)];
  return { lines, cols, aligns, header, body };
}

function tableDocument(r) {
  const parts = [];
  const tables = [];
  const defs = [];
  const n = r.int(1, 5);
  for (let i = 0; i < n; i++) {
    const k = r.int(0, 4);
    if (k <= 1) {
      const t = tableSource(r);
      t.placeholder = `TABLE${tables.length}`;
      tables.push(t);
      parts.push(t);
    } else if (k === 2) {
      const d = definition(r);
      defs.push(d.join('\n'));
      parts.push(d.join('\n'));
    } else {
      // One line each (cell text holds no line break), so that no fence or HTML block runs on
      // into the tables after it.
      const line = (n) => inlineText(r, n, { cell: true });
      parts.push(r.pick(['# ' + line(2), line(4), '> ' + line(2), '- ' + line(2), '```\nx | y\n```']));
    }
  }
  const text = parts.map((p) => (typeof p === 'string' ? p : p.lines.join('\n'))).join('\n\n') + '\n';
  const peerText = parts.map((p) => (typeof p === 'string' ? p : p.placeholder)).join('\n\n') + '\n';
  return { text, peerText, tables, defs };
}

// Up to 80 pieces drawn from the characters and short runs that mean something to one
// rule or another, in any order: it reaches the corners that the fragments above step
// around (a tab in a link, raw HTML a paragraph goes on into). One set of pieces of three
// per document: all kinds, the characters of links and emphasis, or container and block
// starts.
const pieceSets = [
  [' ', ' ', '\t', '\n', '\n', '\n\n', '*', '_', '`', '[', ']', '(', ')', '<', '>', '!', '\\', '#', '-', '=', '+', '1',
    '.', ':', '"', "'", '&', ';', 'a', 'x', 'b', '/', 'p', '?', 'h', 'tt', 'amp', '    ', '- ',
    '](', ']:', '<a', '-->', '```', '~~~', '<!--', '<div>', '> ', '1. ', '*a*', '[x]', '\\\n', '&#', 'http://', '@', '  \n'],
  ['[', '[', ']', ']', '(', ')', '<', '>', '"', "'", '\\', ' ', '\n', 'a', ':', '!', '*', '`', '_', 'x', '/', '&', ';', '\t', '#', '-'],
  ['>', '> ', '- ', '1. ', '2) ', ' ', '  ', '   ', '    ', '\t', '\n', '\n', '\n\n', 'a', 'b c', '```', '~~~', '<div>', '</div>',
    '<!--', '-->', '<pre>', '</pre>', '[x]: /u', '[x]', '---', '===', '#', '# ', '* ', '+ ', '-', '*', '<a>', '\\'],
];
function characterDocument(r) {
  const pieces = r.pick(pieceSets);
  let text = '';
  for (let i = r.int(1, 80); i > 0; i--) text += r.pick(pieces);
  return text;
}

export const shapes = ['block', 'inline', 'link', 'table', 'list', 'characters'];

export function makeDocument(r, shape) {
  switch (shape) {
    case 'link': return { text: linkDocument(r) };
    case 'characters': return { text: characterDocument(r) };
    case 'table': return tableDocument(r);
    default: return { text: lineDocument(r, shape) };
  }
}
