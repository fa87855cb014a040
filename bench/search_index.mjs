// The full-text search of a published project, measured: docs-build's time beside the
// indexer's, the index's size on disk, the bytes one query fetches, and where each query's
// expected page ranks in the search box.
//
//   node bench/search_index.mjs PROJECT QUERIES.json
//   node bench/search_index.mjs PROJECT --auto 20
//
// PROJECT is a docs-build project that uses the example's theme (bench/book_project.py lays
// out a book; bench/make_site.py's projects need the example's templates/ and static/).
// QUERIES.json is a list of [query, expected page URL]. With --auto N, N queries are made of
// words that only the bodies hold (autoQueries below). The tool is build/release/docs-build (or
// $DOCS_TOOL); the indexer is the example's pinned Pagefind (example/tools/need-pagefind.sh).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startBrowser } from '../browser/lib/chromium.js';
import { startServer } from '../browser/lib/server.js';

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const TOOL = process.env.DOCS_TOOL || path.join(REPO, 'build', 'release', 'docs-build');
const PAGEFIND = path.join(REPO, 'example', 'node_modules', '.bin', 'pagefind');
const RUNS = 3;

function timed(cmd, args, cwd) {
  let best = Infinity;
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    const run = spawnSync(cmd, args, { cwd, encoding: 'utf8', maxBuffer: 1 << 26 });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (run.status !== 0) throw new Error(`${cmd}: status ${run.status}: ${run.stderr}`);
    best = Math.min(best, ms);
  }
  return best;
}

function du(dir) {
  let bytes = 0;
  let files = 0;
  for (const e of fs.readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (e.isFile()) {
      bytes += fs.statSync(path.join(e.parentPath, e.name)).size;
      files++;
    }
  }
  return { bytes, files };
}

const textOf = (html) =>
  html
    .replace(/<[^>]+>/g, ' ')
    .replace(/&[a-z0-9#]+;?/gi, ' ')
    .toLowerCase();

const wordsOf = (text) => text.toLowerCase().split(/[^\p{L}\p{N}_]+/u).filter(Boolean);

// Each published page's body (the article) as the set of its words.
function readBodies(dist, pages) {
  const bodies = new Map();
  for (const r of pages) {
    const html = fs.readFileSync(path.join(dist, decodeURI(r.url), 'index.html'), 'utf8');
    bodies.set(r.url, new Set(wordsOf(textOf(html.slice(html.indexOf('<article'), html.indexOf('</article>'))))));
  }
  return bodies;
}

// Whether search.json's own search finds the page: every word in its title, section or excerpt.
function shallowFinds(record, query) {
  const text = `${record.title} ${record.section} ${record.excerpt}`.toLowerCase();
  return query.toLowerCase().split(/\s+/).every((w) => text.includes(w));
}

// Queries of the words that only the bodies hold: for n pages spread over the site, the
// rarest words of the page's body that its record in search.json (title, section, excerpt)
// does not hold, as few as no other page's body holds together (two to four), expecting that
// page. A generated site draws its words from one vocabulary, so a single word is on hundreds
// of pages.
function autoQueries(pages, bodies, n) {
  const df = new Map(); // word -> pages whose body holds it
  for (const words of bodies.values()) for (const w of words) df.set(w, (df.get(w) || 0) + 1);
  const holding = (words) => pages.filter((p) => words.every((w) => bodies.get(p.url).has(w))).length;
  const picked = [];
  const stride = Math.max(1, Math.floor(pages.length / n));
  for (let j = 0; picked.length < n && j < pages.length; j++) {
    // Page 0, stride, 2 * stride…, then 1, stride + 1…: spread over the site.
    const r = pages[((j % n) * stride + Math.floor(j / n)) % pages.length];
    if (picked.some((q) => q[1] === r.url)) continue;
    const shallow = new Set(wordsOf(`${r.title} ${r.section} ${r.excerpt}`));
    const rare = [...bodies.get(r.url)]
      .filter((w) => w.length >= 5 && /^\p{L}+$/u.test(w) && !shallow.has(w))
      .sort((a, b) => df.get(a) - df.get(b) || a.localeCompare(b));
    // The fewest of its rarest words that no other page's body holds together.
    const words = [];
    for (const w of rare) {
      words.push(w);
      if (words.length >= 2 && holding(words) === 1) break;
      if (words.length === 4) break;
    }
    if (holding(words) === 1) picked.push([words.join(' '), r.url]);
  }
  return picked;
}

async function ask(browser, origin, query) {
  const page = await browser.context.newPage();
  let bytes = 0;
  let requests = 0;
  page.on('response', async (res) => {
    if (!new URL(res.url()).pathname.includes('/pagefind/')) return;
    try {
      bytes += (await res.body()).length;
      requests++;
    } catch {}
  });
  try {
    await page.goto(origin + '/', { waitUntil: 'networkidle' });
    await page.locator('form.docs-search').waitFor({ state: 'visible' });
    await page.locator('input.docs-search__input').fill(query);
    await page.locator('#docs_search_results > li').first().waitFor({ state: 'attached', timeout: 20_000 });
    await page.waitForLoadState('networkidle');
    const urls = await page.locator('#docs_search_results a[role="option"]').evaluateAll((as) => as.map((a) => new URL(a.href).pathname));
    return { urls, bytes, requests };
  } finally {
    await page.close();
  }
}

const [project, queriesArg, autoCount] = process.argv.slice(2);
if (!project || !queriesArg) {
  console.error('usage: node bench/search_index.mjs PROJECT (QUERIES.json | --auto N)');
  process.exit(2);
}
const dist = path.join(project, 'dist');
const buildMs = timed(TOOL, [], project);
const indexMs = timed(PAGEFIND, ['--site', 'dist', '--quiet'], project);
const records = JSON.parse(fs.readFileSync(path.join(dist, 'search.json'), 'utf8'));
const pages = records.filter((r) => r.section);
const index = du(path.join(dist, 'pagefind'));
const bodies = readBodies(dist, pages);
const queries = queriesArg === '--auto' ? autoQueries(pages, bodies, Number(autoCount || 20)) : JSON.parse(fs.readFileSync(queriesArg, 'utf8'));

const server = await startServer(dist);
const browser = await startBrowser();
const rows = [];
try {
  for (const [query, expected] of queries) {
    const record = pages.find((r) => r.url === expected);
    if (!record) throw new Error(`${expected} is no page of the site`);
    const words = wordsOf(query);
    const pagesWithIt = pages.filter((p) => words.every((w) => bodies.get(p.url).has(w))).length;
    const { urls, bytes, requests } = await ask(browser, server.origin, query);
    const rank = urls.indexOf(expected) + 1;
    rows.push({ query, expected, pagesWithIt, shallow: shallowFinds(record, query), rank: rank || `>${urls.length}`, bytes, requests });
  }
} finally {
  await browser.close();
  await server.close();
}
const kb = (b) => (b / 1024).toFixed(0);
console.log(`pages: ${pages.length}; docs-build: ${buildMs.toFixed(0)} ms; index: ${indexMs.toFixed(0)} ms (best of ${RUNS})`);
console.log(`index on disk: ${(index.bytes / 1048576).toFixed(1)} MiB in ${index.files} files`);
console.log('| query | expected page | search.json finds it there | pages whose body holds it | rank | kB fetched | requests |');
console.log('|---|---|---|---|---|---|---|');
for (const r of rows) {
  console.log(`| ${r.query} | ${r.expected} | ${r.shallow ? 'yes' : 'no'} | ${r.pagesWithIt} | ${r.rank} | ${kb(r.bytes)} | ${r.requests} |`);
}
const top3 = rows.filter((r) => typeof r.rank === 'number' && r.rank <= 3).length;
console.log(`in the top 3: ${top3} of ${rows.length}; most fetched by one query: ${kb(Math.max(...rows.map((r) => r.bytes)))} kB`);
