// docs-serve from a save to the new text in the open page, measured in Chromium: the time
// from writing the Markdown file to the moment the reloaded page's DOM holds the new text,
// beside the build's own time from its summary line; then docs-serve's CPU time while it
// idles with the page open.
//
//   node bench/serve_latency.mjs                 # the example project
//   node bench/serve_latency.mjs --pages 2000    # a generated project (bench/make_site.py)
//   node bench/serve_latency.mjs --edit title    # edit the title (every page's sidebar) instead of the body
//   options: --rounds N (default 20), --idle-seconds S (default 10)
//   DOCS_TOOL=/old/docs-build runs the docs-serve beside that binary instead (an older build)
//
// Needs what the browser tests need (browser/run.sh installs it) and a release build with
// docs-serve (make release).
import fs from 'node:fs';
import path from 'node:path';
import { startBrowser } from '../browser/lib/chromium.js';
import { copyExample, generatedProject, startDocsServe } from '../browser/lib/docs_serve.js';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? Number(args[at + 1]) : fallback;
};
const pages = option('--pages', 0);
const rounds = option('--rounds', 20);
const idleSeconds = option('--idle-seconds', 10);
const editTitle = args.includes('--edit') && args[args.indexOf('--edit') + 1] === 'title';
// The builds' own times, from the first build's summary and each rebuild's line.
const buildLines = (text) => [...text.matchAll(/(?:^Built|: built) [\d,]+ pages in ([\d.]+) ?(ms|s)\b/gm)];
const buildMs = (m) => Number(m[1]) * (m[2] === 's' ? 1000 : 1);

const dir = pages > 0 ? generatedProject(pages) : copyExample();
const section = path.join(dir, 'content', 'getting-started');
const file = path.join(section, fs.readdirSync(section).filter((n) => n.endsWith('.md')).sort()[0]);
const slug = path.basename(file, '.md');
const original = fs.readFileSync(file, 'utf8');

const serve = await startDocsServe(dir);
const browser = await startBrowser();
const page = await browser.context.newPage();
// In every load of the page: note the wall-clock time the marker text first appears.
await page.addInitScript(() => {
  // Only the nodes the parser adds are looked at, so watching costs the page little.
  const want = sessionStorage.getItem('bench-marker');
  if (!want) return;
  const seen = (records) => {
    if (window.benchSeenAt) return;
    for (const r of records) {
      for (const node of r.addedNodes) {
        if (node.textContent && node.textContent.includes(want)) {
          window.benchSeenAt = Date.now();
          window.benchLoadStart = performance.timeOrigin;
          return;
        }
      }
    }
  };
  new MutationObserver(seen).observe(document, { childList: true, subtree: true, characterData: true });
});
await page.goto(`${serve.origin}/getting-started/${encodeURIComponent(slug)}/`);
await page.waitForFunction(() => document.readyState === 'complete');
await new Promise((r) => setTimeout(r, 500));

const latencies = [];
const buildTimes = [];
const overBuild = [];  // each round's time beyond its build's own
const loading = [];  // from the start of the reload to the new text in the DOM
for (let i = 0; i < rounds; i++) {
  const marker = `Saved text number ${i} ${Date.now()}`;
  await page.evaluate((m) => {
    sessionStorage.setItem('bench-marker', m);
    window.benchSeenAt = undefined;
  }, marker);
  const builtBefore = buildLines(serve.output()).length;
  const start = Date.now();
  const edited = editTitle
    ? original.replace(/^title: .*$/m, `title: ${marker}`)
    : original.replace(/\n---\n/, `\n---\n${marker}\n\n`);
  fs.writeFileSync(file, edited);
  await page.waitForFunction(() => window.benchSeenAt !== undefined, null, { timeout: 60_000, polling: 5 });
  const seen = await page.evaluate(() => [window.benchSeenAt, window.benchLoadStart]);
  latencies.push(seen[0] - start);
  loading.push(seen[0] - seen[1]);
  const last = buildLines(serve.output()).slice(builtBefore).at(-1);
  if (last) {
    buildTimes.push(buildMs(last));
    overBuild.push(latencies.at(-1) - buildMs(last));
  }
  await new Promise((r) => setTimeout(r, 200));
}

const stat = () => {
  const fields = fs.readFileSync(`/proc/${serve.pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);  // utime + stime, in clock ticks
};
const ticksBefore = stat();
await new Promise((r) => setTimeout(r, idleSeconds * 1000));
const idleTicks = stat() - ticksBefore;

const peakKiB = Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${serve.pid}/status`, 'utf8'))[1]);
const sorted = (a) => [...a].sort((x, y) => x - y);
const median = (a) => sorted(a)[Math.floor(a.length / 2)];
const p90 = (a) => sorted(a)[Math.min(a.length - 1, Math.ceil(a.length * 0.9) - 1)];
const first = buildLines(serve.output())[0];
const summary = {
  project: pages > 0 ? `${pages} generated pages` : 'the example project',
  edit: editTitle ? 'title' : 'body',
  rounds,
  saveToDomMs: {
    median: median(latencies), p90: p90(latencies), max: Math.max(...latencies), min: Math.min(...latencies),
  },
  buildMs: buildTimes.length ? { median: median(buildTimes), p90: p90(buildTimes), max: Math.max(...buildTimes) } : null,
  firstBuildMs: first ? buildMs(first) : null,
  peakRssMiB: Math.round(peakKiB / 1024),
  reloadToDomMs: { median: median(loading), max: Math.max(...loading) },
  beyondBuildMs: overBuild.length ? { median: median(overBuild), max: Math.max(...overBuild) } : null,
  idle: `${idleTicks} clock ticks of CPU in ${idleSeconds} s with a page open`,
};
console.log(JSON.stringify(summary, null, 2));
await browser.close();
await serve.stop();
fs.rmSync(dir, { recursive: true, force: true });
