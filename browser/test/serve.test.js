// docs-serve in the browser: a saved page shows its new text by itself, a broken template
// shows the build's fatal line over the page until it is mended, a page shows its own
// warnings in a panel that closes, and while a large site rebuilds no request gets a 404
// or a partial file.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startBrowser } from '../lib/chromium.js';
import {
  copyExample,
  endServeSuite,
  generatedProject,
  openServedPage,
  saveByRename,
  startDocsServe,
} from '../lib/docs_serve.js';
import { FILE_TIMEOUT } from '../lib/harness.js';

const WELCOME = '/getting-started/welcome/';
// The rebuilds told on the terminal: one line each, "12:03:04 content/a.md: built 13 pages in 4 ms, …".
const rebuilds = (output) => (output.match(/^\d\d:\d\d:\d\d .*: built \d/gm) || []).length;
const overlayText = (page) =>
  page.evaluate(() => document.getElementById('docs-serve-overlay')?.shadowRoot.textContent ?? null);
const panelText = (page) =>
  page.evaluate(() => document.getElementById('docs-serve-warnings')?.shadowRoot.textContent ?? null);

describe('docs-serve on the example project', { timeout: FILE_TIMEOUT }, () => {
  let dir;
  let serve;
  let browser;
  before(async () => {
    dir = copyExample();
    fs.writeFileSync(
      path.join(dir, 'content', 'getting-started', 'dead-link.md'),
      '---\ntitle: A page with a dead link\norder: 99\n---\nFirst line.\n\nSee [the old guide](/getting-started/gone/).\n',
    );
    serve = await startDocsServe(dir);
    browser = await startBrowser();
  });
  after(() => endServeSuite({ browser, serve, dir }));

  const open = (sitePath) => openServedPage(browser, serve, sitePath);

  test('a saved page shows its new text without a reload by hand, at the same scroll position', async () => {
    const { page, problems } = await open(WELCOME);
    await page.setViewportSize({ width: 1280, height: 400 });
    await page.evaluate(() => window.scrollTo(0, 300));
    await page.evaluate(() => (window.markOfThisLoad = true));
    const file = path.join(dir, 'content', 'getting-started', 'welcome.md');
    const text = fs.readFileSync(file, 'utf8');
    fs.writeFileSync(file, text.replace('Welcome to Pelmora.', 'Welcome to Pelmora, freshly saved.'));
    await page.waitForFunction(() => document.body.innerText.includes('Welcome to Pelmora, freshly saved.'));
    assert.equal(await page.evaluate(() => window.markOfThisLoad), undefined, 'the page was reloaded');
    await page.waitForFunction(() => Math.abs(window.scrollY - 300) < 2);
    // An editor that saves by renaming a new file over the old one.
    saveByRename(file, text.replace('Welcome to Pelmora.', 'Welcome to Pelmora, renamed over.'));
    await page.waitForFunction(() => document.body.innerText.includes('Welcome to Pelmora, renamed over.'));
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a broken template shows the fatal line over the page; mended, the page reloads', async () => {
    const { page, problems } = await open(WELCOME);
    const template = path.join(dir, 'templates', 'page.html');
    const good = fs.readFileSync(template, 'utf8');
    await page.evaluate(() => (window.markOfThisLoad = true));
    fs.writeFileSync(template, good.replace('{{.Content}}', '{{.Contnt}}'));
    await page.waitForFunction(() => document.getElementById('docs-serve-overlay') !== null);
    const shown = await overlayText(page);
    const fatal = serve
      .output()
      .split('\n')
      .filter((l) => l.includes('error: '))
      .map((l) => l.slice(l.indexOf('error: ')))
      .at(-1);
    assert.ok(fatal && fatal.includes('Contnt'), `the terminal has the fatal line: ${serve.output()}`);
    assert.ok(shown.includes(fatal), `the overlay shows ${JSON.stringify(fatal)}: ${JSON.stringify(shown)}`);
    assert.equal(await page.evaluate(() => window.markOfThisLoad), true, 'a failed build does not reload');

    fs.writeFileSync(template, good);
    await page.waitForFunction(() => window.markOfThisLoad === undefined);
    await page.waitForFunction(() => document.readyState === 'complete');
    assert.equal(await overlayText(page), null, 'no overlay after the good build');
    assert.ok((await page.textContent('main')).includes('Welcome to Pelmora'));
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('a page shows its own warnings in a panel that can be closed', async () => {
    const { page } = await open('/getting-started/dead-link/');
    await page.waitForFunction(() => document.getElementById('docs-serve-warnings') !== null);
    const shown = await panelText(page);
    assert.ok(
      shown.includes('warn: content/getting-started/dead-link.md:7: link to /getting-started/gone/ leads to no page'),
      shown,
    );
    assert.ok(serve.output().includes('warn: content/getting-started/dead-link.md:7:'), 'the terminal has it too');
    await page.locator('#docs-serve-warnings button[aria-label="Close the warnings"]').click();
    assert.equal(await panelText(page), null);
    await page.reload();
    await page.waitForFunction(() => document.readyState === 'complete');
    assert.equal(await panelText(page), null, 'closed stays closed for the same warnings');

    const other = await open(WELCOME);
    assert.equal(await panelText(other.page), null, 'another page has no panel');
    await other.page.close();
    await page.close();
  });

  test('many open tabs share one event stream and still load pages', async () => {
    const pages = [];
    for (let i = 0; i < 8; i++) pages.push((await open(WELCOME)).page);
    const last = await open('/migrate/');
    assert.ok((await last.page.textContent('main')).length > 0);
    for (const p of [...pages, last.page]) await p.close();
  });
});

describe('docs-serve on 2,000 pages', { timeout: FILE_TIMEOUT * 2 }, () => {
  let dir;
  let serve;
  before(async () => {
    dir = generatedProject(2000);
    serve = await startDocsServe(dir);
  });
  after(async () => {
    try {
      if (serve) await serve.stop();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test('during rebuilds no request gets a 404 or a partial file', async () => {
    const sitemap = await (await fetch(serve.origin + '/sitemap.xml')).text();
    const paths = [...sitemap.matchAll(/<loc>https?:\/\/[^/]+(\/[^<]*)<\/loc>/g)].map((m) => m[1]);
    assert.ok(paths.length > 2000, `sitemap lists the pages (${paths.length})`);
    const css = fs.readFileSync(path.join(dir, 'static', 'assets', 'docs.css'), 'utf8');
    const touched = path.join(dir, 'content', 'getting-started', fs.readdirSync(path.join(dir, 'content', 'getting-started')).find((n) => n.endsWith('.md')));
    const original = fs.readFileSync(touched, 'utf8');

    let stop = false;
    const failures = [];
    let answered = 0;
    const worker = async (n) => {
      for (let i = n; !stop; i += 7) {
        const p = i % 5 === 0 ? '/assets/docs.css' : paths[i % paths.length];
        const res = await fetch(serve.origin + p);
        const body = await res.text();
        answered++;
        if (res.status !== 200) failures.push(`${p}: ${res.status}`);
        else if (p.endsWith('.css') ? body !== css : !body.includes('</html>') || !body.includes('/__docs-serve/client.js')) {
          failures.push(`${p}: partial (${body.length} bytes)`);
        }
      }
    };
    const workers = Array.from({ length: 6 }, (_, n) => worker(n));
    for (let round = 0; round < 4; round++) {
      fs.writeFileSync(touched, original + `\nRound ${round}.\n`);
      const builds = rebuilds(serve.output());
      const end = Date.now() + 60_000;
      while (rebuilds(serve.output()) === builds && Date.now() < end) {
        await new Promise((r) => setTimeout(r, 20));
      }
      // A rebuild takes milliseconds: requests go on for a while around each.
      await new Promise((r) => setTimeout(r, 100));
    }
    stop = true;
    await Promise.all(workers);
    assert.ok(rebuilds(serve.output()) >= 4, serve.output());
    assert.ok(answered > 50, `requests answered during the builds: ${answered}`);
    assert.deepEqual(failures.slice(0, 10), []);
  });
});
