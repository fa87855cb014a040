// docs-serve in the browser, as the site it holds changes under the page: a failed build
// shows its error and the template's lines over every page, also one opened after the
// failure; the page in view follows its file when it is renamed or moved; an address that
// lost its page says which pages moved; a stylesheet edit is swapped in without a reload.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { startBrowser } from '../lib/chromium.js';
import { copyExample, endServeSuite, openServedPage, startDocsServe } from '../lib/docs_serve.js';
import { FILE_TIMEOUT } from '../lib/harness.js';

const overlayText = (page) =>
  page.evaluate(() => document.getElementById('docs-serve-overlay')?.shadowRoot.textContent ?? null);
const missingText = (page) =>
  page.evaluate(() => document.getElementById('docs-serve-missing')?.shadowRoot.textContent ?? null);

describe('docs-serve follows the site as it changes', { timeout: FILE_TIMEOUT }, () => {
  let dir;
  let serve;
  let browser;
  before(async () => {
    dir = copyExample();
    serve = await startDocsServe(dir);
    browser = await startBrowser();
  });
  after(() => endServeSuite({ browser, serve, dir }));

  const open = (sitePath) => openServedPage(browser, serve, sitePath);

  test('a failed build shows its place over every page, one opened after it too', async () => {
    const template = path.join(dir, 'templates', 'page.html');
    const good = fs.readFileSync(template, 'utf8');
    const before = await open('/getting-started/welcome/');
    await before.page.evaluate(() => (window.markOfThisLoad = true));
    fs.writeFileSync(template, good.replace('{{.Content}}', '{{if .Title}}{{.Content}}'));
    await before.page.waitForFunction(() => document.getElementById('docs-serve-overlay') !== null);
    const shown = await overlayText(before.page);
    assert.match(shown, /error: parse template: page\.html:\d+:\d+/);
    assert.match(shown, /templates\/page\.html:\d+/, 'the overlay names the place');
    assert.ok(shown.includes('{{if .Title}}{{.Content}}'), `and shows the template's line: ${shown}`);
    assert.equal(await before.page.evaluate(() => window.markOfThisLoad), true, 'a failed build does not reload');

    // A page never opened before: the last good build's page, with the error over it.
    const after = await open('/migrate/dns-cutover/');
    assert.equal(after.response.status(), 200);
    assert.ok((await after.page.textContent('main')).length > 0, 'the last good page');
    await after.page.waitForFunction(() => document.getElementById('docs-serve-overlay') !== null);
    assert.match(await overlayText(after.page), /templates\/page\.html:\d+/);

    fs.writeFileSync(template, good);
    await after.page.waitForFunction(() => document.getElementById('docs-serve-overlay') === null);
    assert.deepEqual([...before.problems, ...after.problems], []);
    await before.page.close();
    await after.page.close();
  });

  test('the page in view follows its file to its new address', async () => {
    const { page, problems } = await open('/getting-started/upload-files/');
    fs.mkdirSync(path.join(dir, 'content', 'migrate', 'moved'), { recursive: true });
    fs.renameSync(
      path.join(dir, 'content', 'getting-started', 'upload-files.md'),
      path.join(dir, 'content', 'migrate', 'moved', 'uploading.md'),
    );
    await page.waitForURL(`${serve.origin}/migrate/uploading/`);
    assert.ok((await page.textContent('main')).length > 0);
    assert.deepEqual(problems, []);
    await page.close();

    // The old address has no page now, and says where it went.
    const gone = await open('/getting-started/upload-files/');
    assert.equal(gone.response.status(), 404);
    await gone.page.waitForFunction(() => document.getElementById('docs-serve-missing') !== null);
    const told = await missingText(gone.page);
    assert.ok(told.includes('/getting-started/upload-files/') && told.includes('/migrate/uploading/'), told);
    await gone.page.close();
  });

  test('a stylesheet edit is swapped in without a reload', async () => {
    const { page, problems } = await open('/getting-started/welcome/');
    await page.evaluate(() => (window.markOfThisLoad = true));
    const css = path.join(dir, 'static', 'assets', 'docs.css');
    fs.appendFileSync(css, '\nbody { outline: 7px solid rgb(1, 2, 3); }\n');
    await page.waitForFunction(() => getComputedStyle(document.body).outlineColor === 'rgb(1, 2, 3)');
    assert.equal(await page.evaluate(() => window.markOfThisLoad), true, 'the page was not reloaded');
    assert.deepEqual(problems, []);
    await page.close();
  });

  test('an editor lock file does not break the build', async () => {
    const { page, problems } = await open('/getting-started/welcome/');
    await page.evaluate(() => (window.markOfThisLoad = true));
    const file = path.join(dir, 'content', 'getting-started', 'welcome.md');
    fs.symlinkSync('writer@host.4711:1700000000', path.join(dir, 'content', 'getting-started', '.#welcome.md'));
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace('Welcome to Pelmora', 'Welcome, locked, to Pelmora'));
    await page.waitForFunction(() => document.body.innerText.includes('Welcome, locked, to Pelmora'));
    assert.equal(await overlayText(page), null);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
