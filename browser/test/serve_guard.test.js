// docs-serve in the browser against what wore it down or turned it off: a tab that views
// thousands of pages (each view opened an event stream the server kept), and pages whose own
// content swallowed or shadowed the injected script (<img name="currentScript">, an unclosed
// <textarea>, <title> or comment).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startBrowser } from '../lib/chromium.js';
import { copyExample, endServeSuite, startDocsServe } from '../lib/docs_serve.js';
import { ACTION_TIMEOUT, FILE_TIMEOUT } from '../lib/harness.js';

// More views than the connection table of the server before the fix held (1,020), where
// every view after that timed out; DOCS_SERVE_VIEWS=10000 runs the long form by hand.
const VIEWS = Number(process.env.DOCS_SERVE_VIEWS || 1_200);

// Pages of the site's static files (served with the script like any page), each with markup
// that swallowed the script at the end of the page or shadowed what it read.
const HOSTILE = {
  'shadowing.html':
    '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Shadowing</title></head><body>\n' +
    '<img name="currentScript" alt=""><img name="createElement" alt=""><img name="addEventListener" alt="">' +
    '<img name="readyState" alt=""><img name="documentElement" alt=""><form name="dataset"></form>\n<p>Shadowing.</p>\n</body></html>\n',
  'textarea.html': '<!DOCTYPE html>\n<html lang="en"><head><title>Textarea</title></head><body><p>Textarea.</p><textarea>\n',
  'title.html': '<!DOCTYPE html>\n<html lang="en"><head><title>Never closed\n',
  'comment.html': '<!DOCTYPE html>\n<html lang="en"><head><title>Comment</title></head><body><p>Comment.</p><!-- never closed\n',
};

// A page that views itself again as soon as its stream is open (it joins the worker that the
// injected client shares, so it hears the state the stream brings), until the count is reached.
const LOOP_PAGE =
  '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>Loop</title></head><body><p>Loop.</p>\n<script>\n' +
  `const views = Number(sessionStorage.getItem('views') || 0) + 1;\nsessionStorage.setItem('views', String(views));\n` +
  `if (views < ${VIEWS}) {\n  const w = new SharedWorker(location.origin + '/__docs-serve/worker.js');\n` +
  '  w.port.onmessage = () => location.replace(location.pathname);\n  w.port.start();\n}\n</script>\n</body></html>\n';

describe('docs-serve against pages that wore it down or turned it off', { timeout: FILE_TIMEOUT * 3 + VIEWS * 100 }, () => {
  let dir;
  let serve;
  let browser;
  let page;
  const welcome = () => path.join(dir, 'content', 'getting-started', 'welcome.md');
  before(async () => {
    dir = copyExample();
    for (const [name, html] of Object.entries(HOSTILE)) fs.writeFileSync(path.join(dir, 'static', name), html);
    fs.writeFileSync(path.join(dir, 'static', 'loop.html'), LOOP_PAGE);
    fs.writeFileSync(
      path.join(dir, 'content', 'getting-started', 'shadowed.md'),
      '---\ntitle: Shadowed\norder: 99\n---\nAn image: <img name="currentScript" alt="">\n\n' +
        'See [the old guide](/getting-started/gone/).\n',
    );
    serve = await startDocsServe(dir);
    browser = await startBrowser();
    page = await browser.context.newPage();
    page.setDefaultTimeout(ACTION_TIMEOUT);
  });
  after(() => endServeSuite({ browser, serve, dir }));

  // The page is loaded; read through the prototype, since a test page shadows readyState.
  const complete = () => Object.getOwnPropertyDescriptor(Document.prototype, 'readyState').get.call(document) === 'complete';

  // Saves a page of the site and waits until the page in view was reloaded.
  async function saveAndSeeReload() {
    await page.evaluate(() => (window.markOfThisLoad = true));
    const text = fs.readFileSync(welcome(), 'utf8');
    fs.writeFileSync(welcome(), text + `\nSaved at ${Date.now()}.\n`);
    await page.waitForFunction(() => window.markOfThisLoad === undefined);
    await page.waitForFunction(complete);
  }

  test(`${VIEWS.toLocaleString('en')} page views in one tab, and a save still reloads it`, async () => {
    await page.goto(serve.origin + '/loop.html');
    await page.waitForFunction((n) => sessionStorage.getItem('views') === String(n), VIEWS, { timeout: FILE_TIMEOUT + VIEWS * 100 });
    await page.waitForFunction(complete);
    await saveAndSeeReload();
    assert.equal(await page.evaluate(() => sessionStorage.getItem('views')), String(VIEWS + 1));
    assert.ok(!/too many|cannot|error/i.test(serve.output()), serve.output());
  });

  for (const name of Object.keys(HOSTILE)) {
    test(`${name}: the page still reloads on a save, in standards mode, and only then`, async () => {
      let loads = 0;
      const count = () => loads++;
      page.on('load', count);
      await page.goto(serve.origin + '/' + name);
      await page.waitForFunction(complete);
      assert.equal(await page.evaluate(() => document.compatMode), 'CSS1Compat', 'the doctype still counts');
      // A script that read a shadowed value reloaded the page many times a second.
      await new Promise((r) => setTimeout(r, 1000));
      assert.equal(loads, 1, 'no reload by itself');
      await saveAndSeeReload();
      page.off('load', count);
    });
  }

  test('a page with an image named "currentScript" still shows its warnings', async () => {
    await page.goto(serve.origin + '/getting-started/shadowed/');
    await page.waitForFunction(() => document.getElementById('docs-serve-warnings') !== null);
    const shown = await page.evaluate(() => document.getElementById('docs-serve-warnings').shadowRoot.textContent);
    assert.ok(shown.includes('link to /getting-started/gone/ leads to no page'), shown);
  });
});
