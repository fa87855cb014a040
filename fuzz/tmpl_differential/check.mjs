// Runs generated templates through tmpl-batch and checks, for each print action of a
// template the engine loads, that its marker lands wholly in a token of the kind the engine
// escaped it for, as parse5 (a WHATWG HTML parser, with scripting on and off) and acorn
// (an ECMAScript parser) read the page. Differences are written to --out, one file each.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parse } from 'parse5';
import * as acorn from 'acorn';
import { generate, rng } from './generate.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((acc, a, i, all) => (a.startsWith('--') ? [...acc, [a.slice(2), all[i + 1]]] : acc), []),
);
const tool = args.tool;
const seconds = Number(args.seconds || 60);
const seed = Number(args.seed || Date.now() % 1e9);
const out = args.out;
const BATCH = 300;
const maxDifferences = Number(args.max || 20);

const RAW = new Set(['script', 'style', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext']);
const HTML_NS = 'http://www.w3.org/1999/xhtml';
const MARKER = /zqv(?:\d+|La|Lb)k/g;

function record(buf) {
  const len = Buffer.alloc(4);
  len.writeUInt32LE(buf.length);
  return [len, buf];
}

function runBatch(templates) {
  const input = Buffer.concat(templates.flatMap((t) => record(Buffer.from(t, 'utf8'))));
  const r = spawnSync(tool, [], { input, maxBuffer: 1 << 30 });
  if (r.status !== 0) throw new Error(`tmpl-batch failed: ${r.stderr}`);
  const results = [];
  for (let pos = 0; pos < r.stdout.length; ) {
    const n = r.stdout.readUInt32LE(pos);
    results.push(r.stdout.subarray(pos + 4, pos + 4 + n).toString('utf8'));
    pos += 4 + n;
  }
  return results;
}

// The JavaScript tokens of src holding each marker: "string", "template", "regexp",
// "comment", "code"; null when the script is no valid script (the browser runs none of it).
function jsKinds(src, found) {
  const spans = [];
  const opts = { ecmaVersion: 'latest', allowReturnOutsideFunction: true, allowHashBang: true,
    onToken: (t) => spans.push([t.start, t.end, t.type.label]),
    onComment: (_b, _t, s, e) => spans.push([s, e, 'comment']) };
  try {
    acorn.parse(src, { ...opts, sourceType: 'script' });
  } catch {
    return null;
  }
  for (const m of src.matchAll(MARKER)) {
    const s = m.index, e = s + m[0].length;
    const sp = spans.find(([a, b]) => a <= s && e <= b);
    const label = sp ? sp[2] : 'none';
    found.push([m[0], label === 'string' ? 'js:string' : label === 'template' ? 'js:template' : label === 'regexp' ? 'js:regexp' : label === 'comment' ? 'js:comment' : 'js:code']);
  }
  return true;
}

// Attribute kinds, from the tables of the HTML and SVG standards: the value of each kind is
// read by another reader (URL parser, CSS, JavaScript, an inner page).
const URL_ATTRS = new Set(['href', 'src', 'action', 'formaction', 'cite', 'poster', 'data', 'background', 'longdesc',
  'manifest', 'codebase', 'classid', 'usemap', 'icon', 'profile', 'lowsrc', 'dynsrc', 'itemtype', 'xmlns']);
const URL_LIST_ATTRS = new Set(['ping', 'archive']);
const SRCSET_ATTRS = new Set(['srcset', 'imagesrcset']);
// SVG presentation attributes whose CSS value can hold url(...).
const CSS_URL_ATTRS = new Set(['fill', 'stroke', 'mask', 'filter', 'clip-path', 'marker', 'marker-start',
  'marker-mid', 'marker-end', 'cursor']);
const SVG_NS = 'http://www.w3.org/2000/svg';
const ANIMATIONS = new Set(['set', 'animate', 'animateTransform', 'animateMotion', 'animateColor']);

function nameKind(name, prefix, svg) {
  if (prefix === 'xlink' && name === 'href') return 'url';
  if (name.startsWith('on') && !prefix) return 'js';
  if (name === 'style') return 'css';
  if (SRCSET_ATTRS.has(name)) return 'srcset';
  if (URL_ATTRS.has(name)) return 'url';
  if (URL_LIST_ATTRS.has(name)) return 'url-list';
  if (svg && CSS_URL_ATTRS.has(name)) return 'css';
  return 'plain';
}

function attrKind(node, a) {
  const svg = node.namespaceURI === SVG_NS;
  const lower = a.name.toLowerCase();
  if (a.name === 'srcdoc' && node.tagName === 'iframe' && node.namespaceURI === HTML_NS) return 'srcdoc';
  if (node.tagName === 'meta' && node.namespaceURI === HTML_NS && a.name === 'content') {
    const eq = (node.attrs || []).find((x) => x.name === 'http-equiv');
    if (eq && eq.value.trim().toLowerCase() === 'refresh') return 'refresh';
  }
  if (svg && ANIMATIONS.has(node.tagName) && ['to', 'from', 'by', 'values'].includes(lower)) {
    // The first attributeName is the one the element keeps.
    const target = (node.attrs || []).find((x) => x.name === 'attributeName');
    if (target) {
      const [pre, local] = target.value.includes(':') ? target.value.split(':', 2) : [null, target.value];
      const k = nameKind(local.trim(), pre, true);
      if (k !== 'plain') return lower === 'values' && k === 'url' ? 'url-list' : k;
    }
  }
  return nameKind(a.name, a.prefix, svg);
}

// A refresh: "N; url=U", read as the browser reads it. The markers of U are in a URL, those
// before it in its time; without a time the browser does not refresh, and all is text.
function refreshPlaces(v, found) {
  const m = /^[\t\n\f\r ]*[\d.]+(?:$|[;,\t\n\f\r ])[\t\n\f\r ]*[;,]?[\t\n\f\r ]*(?:url[\t\n\f\r ]*=[\t\n\f\r ]*)?['"]?/i.exec(v);
  if (!m || !/^[\t\n\f\r ]*\d*\.?/.test(v) || !/\d|\./.test(m[0])) {
    markersIn(v, 'attr:plain', found);
    return;
  }
  const at = m[0].length;
  markersIn(v.slice(0, at), 'attr:refresh-time', found);
  markersIn(v.slice(at), 'attr:url', found);
}

// The script types a browser runs (and JSON, which the engine reads as JavaScript too).
function isScriptType(el) {
  const t = (el.attrs || []).find((x) => x.name === 'type');
  if (!t) return true;
  const v = t.value.trim().toLowerCase();
  return v === '' || v === 'module' || v === 'importmap' || v === 'speculationrules' || v.endsWith('json') ||
    /^(text|application)\/(x-)?(javascript|ecmascript|jscript|livescript)(1\.[0-5])?$/.test(v);
}

class PeerDeviation extends Error {}

function markersIn(s, kind, found) {
  for (const m of s.matchAll(MARKER)) found.push([m[0], kind]);
}

// Every marker in the page read with the given scripting, with the kind of place it is in.
function placesOf(html, scripting) {
  const found = [];
  const doc = parse(html, { scriptingEnabled: scripting });
  const stack = [doc];
  while (stack.length) {
    const node = stack.pop();
    if (node.content) stack.push(node.content);
    for (const c of node.childNodes || []) stack.push(c);
    if (node.nodeName === '#comment') {
      // parse5 reads "<![CDATA[" as a comment at SVG's and MathML's integration points;
      // the browser (and the HTML standard) reads a CDATA section there.
      if (node.data.startsWith('[CDATA[') && node.parentNode && node.parentNode.namespaceURI !== HTML_NS) {
        throw new PeerDeviation();
      }
      markersIn(node.data, 'comment', found);
    }
    if (node.nodeName === '#text') {
      const p = node.parentNode;
      const html5 = p && p.namespaceURI === HTML_NS;
      const tag = p && p.tagName;
      if (html5 && tag === 'script' && !isScriptType(p)) {
        // A data block: the page's own script reads it as HTML (a template for innerHTML).
        found.push(...placesOf(node.value, scripting));
      } else if (html5 && tag === 'script') {
        if (jsKinds(node.value, found) === null) markersIn(node.value, 'js:invalid', found);
      } else if (html5 && RAW.has(tag) && (scripting || tag !== 'noscript')) markersIn(node.value, `raw:${tag}`, found);
      else if (html5 && (tag === 'title' || tag === 'textarea')) markersIn(node.value, 'rcdata', found);
      else markersIn(node.value, 'text', found);
    }
    if (node.tagName) markersIn(node.tagName, 'tag-name', found);
    for (const a of node.attrs || []) {
      markersIn(a.name, 'attribute-name', found);
      const kind = attrKind(node, a);
      if (kind === 'js') {
        if (jsKinds(a.value, found) === null) markersIn(a.value, 'js:invalid', found);
      } else if (kind === 'srcdoc') {
        const inner = placesOf(a.value, scripting).map(([m, k]) => [m, `srcdoc:${k}`]);
        found.push(...inner);
      } else if (kind === 'refresh') {
        refreshPlaces(a.value, found);
      } else {
        markersIn(a.value, `attr:${kind}`, found);
      }
    }
  }
  return found;
}

const FITS = {
  text: (k) => k === 'text',
  html: (k) => k === 'rcdata' || k === 'attr:plain',
  url: (k) => k === 'attr:url' || k === 'attr:url-list',
  'url-part': (k) => k === 'attr:url' || k === 'attr:url-list',
  srcset: (k) => k === 'attr:srcset',
  'js-value': (k) => k === 'js:string',
  'js-string': (k) => k === 'js:string',
  srcdoc: (k) => k === 'srcdoc:text',
};

function markerOf(field) {
  if (field === '{{.}}') return ['zqvLak', 'zqvLbk'];
  const m = /^M(\d+)$/.exec(field);
  return m ? [`zqv${m[1]}k`] : [];
}

// The differences of one template's result, [] when it was refused or reads as chosen.
function check(result) {
  if (!result.startsWith('ok\n')) return [];
  const cut = result.indexOf('\n\n');
  const lines = result.slice(3, cut).split('\n').filter(Boolean);
  const html = result.slice(cut + 2);
  const chosen = new Map();
  for (const l of lines) {
    const [field, esc] = l.split(' ');
    for (const m of markerOf(field)) chosen.set(m, [...(chosen.get(m) || []), esc]);
  }
  const problems = [];
  const written = [...html.matchAll(MARKER)].map((m) => m[0]);
  for (const scripting of [true, false]) {
    let places;
    try {
      places = placesOf(html, scripting);
    } catch (e) {
      if (e instanceof PeerDeviation) return null;
      throw e;
    }
    for (const m of new Set(written)) {
      const want = written.filter((w) => w === m).length;
      const got = places.filter(([x]) => x === m);
      const esc = chosen.get(m);
      // With scripts on, <noscript> is raw text the browser neither shows nor runs.
      const fits = (k) => (esc || []).some((e) => FITS[e](k)) || (scripting && k === 'raw:noscript') || k === 'js:invalid';
      // Text stays in the page; a tag can be dropped whole (a <td> outside a table, an end
      // tag's attributes, a repeated attribute), and its values with it.
      const textOnly = (esc || []).every((e) => e === 'text');
      if (textOnly && got.length < want) problems.push(`${m} (${esc}): written ${want} times, found ${got.length} (scripting ${scripting})`);
      for (const [, k] of got) {
        if (!fits(k)) problems.push(`${m} (${esc}) lands in ${k} (scripting ${scripting})`);
      }
    }
  }
  return problems;
}

// A rough name for what a difference is about, for the summary line.
function familyOf(d) {
  const t = d.template, p = d.problems.join('\n');
  if (/lands in attr:css/.test(p)) return 'CSS value attribute';
  if (/<select>/.test(t) && /<select>[^]*<(title|style|textarea|xmp|noscript|iframe|noembed)/.test(t)) return 'raw text inside <select>';
  if (/<script type=/.test(t) && /lands in (text|attr|rcdata)/.test(p)) return 'script type';
  if (/<font [^>]*\{\{(if|with|template)/.test(t)) return '<font> attributes in a branch';
  if (/\d\.\//.test(t)) return "number ending in '.' before '/'";
  if (/lands in attr:url-list|lands in attr:srcset/.test(p) || (/http-equiv/.test(t) && /attr:(url|refresh)/.test(p))) return 'URL attribute read as text';
  if (/attributeName="[^"]*" attributeName|(\s[\w-]+)=[^ >]*\1=/.test(t)) return 'repeated attribute';
  return 'other';
}

const random = rng(seed);
const start = Date.now();
let count = 0, loaded = 0, prints = 0, skipped = 0;
const differences = [];
while ((Date.now() - start) / 1000 < seconds) {
  const templates = Array.from({ length: BATCH }, () => generate(random));
  const results = runBatch(templates);
  results.forEach((r, i) => {
    count++;
    if (r.startsWith('ok\n')) {
      loaded++;
      prints += r.slice(3, r.indexOf('\n\n')).split('\n').filter(Boolean).length;
    }
    const p = check(r);
    if (p === null) skipped++;
    else if (p.length) differences.push({ template: templates[i], problems: p, result: r });
  });
  if (differences.length >= maxDifferences) break;
}
const secs = ((Date.now() - start) / 1000).toFixed(1);
if (out) {
  fs.mkdirSync(out, { recursive: true });
  differences.forEach((d, i) => {
    fs.writeFileSync(path.join(out, `diff-${i}.txt`), `${d.problems.join('\n')}\n--- template\n${d.template}\n--- result\n${d.result}\n`);
  });
}
console.log(`template differential: seed ${seed}, ${count} templates (${loaded} loaded, ${prints} print actions, ${skipped} skipped where parse5 reads CDATA as a comment) in ${secs}s, ${differences.length} differences`);
if (differences.length) {
  const byFamily = new Map();
  for (const d of differences) {
    const f = familyOf(d);
    byFamily.set(f, (byFamily.get(f) || 0) + 1);
  }
  console.log([...byFamily].sort((a, b) => b[1] - a[1]).map(([f, n]) => `  ${n} ${f}`).join('\n'));
}
process.exit(differences.length ? 1 : 0);
