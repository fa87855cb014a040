// axe-core on the theme in both colour schemes, at a desktop and a phone width: every page of
// the example with and without the search box's hits open, and a page of highlighted code,
// callouts and contents, the 404 page (with and without suggestions) and the open phone menu
// of a small site of its own. Colour contrast of every token colour is
// among what axe checks.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { BLOCKING, runAxe } from '../lib/axe.js';
import { buildSite } from '../lib/fixture.js';
import { useSite } from '../lib/harness.js';
import { CODE_PAGE, SHORT_PAGE } from '../lib/theme_pages.js';

// Four passes over every page take longer than one file of the other checks.
const TIMEOUT = 300_000;
const SCHEMES = ['light', 'dark'];
const WIDTHS = [1280, 390];

async function blockingOn(env, sitePath, { scheme, width, openMenu = false, query = '' }) {
  const { page } = await env.open(sitePath, { width, height: 800, waitUntil: 'networkidle' });
  try {
    await page.emulateMedia({ colorScheme: scheme });
    await page.evaluate(() => document.fonts.ready.then(() => undefined));
    if (openMenu) await page.locator('button.docs-nav-toggle').click();
    if (query) {
      // The open list of hits with an active option, as the arrow keys leave it.
      await page.keyboard.press('/');
      await page.keyboard.type(query);
      await page.locator('#docs_search_results [role="option"]').first().waitFor();
      await page.keyboard.press('ArrowDown');
    }
    return (await runAxe(page)).filter((v) => BLOCKING.has(v.impact));
  } finally {
    await page.close();
  }
}

describe('accessibility of the example in both schemes', { timeout: TIMEOUT }, () => {
  const env = useSite();
  for (const scheme of SCHEMES) {
    for (const width of WIDTHS) {
      test(`${scheme} scheme at ${width}px: nothing serious or critical on any page`, async (t) => {
        const found = {};
        for (const { path } of env.site.entries) {
          const blocking = await blockingOn(env, path, { scheme, width });
          if (blocking.length) found[path] = blocking;
        }
        t.diagnostic(`pages checked: ${env.site.entries.length}`);
        assert.deepEqual(found, {});
      });
      test(`${scheme} scheme at ${width}px: nothing serious or critical with search hits open`, async () => {
        const found = {};
        for (const [path, query] of [[env.site.home, 'mx records'], [env.site.articles[0].path, 'zzqqxx']]) {
          const blocking = await blockingOn(env, path, { scheme, width, query });
          if (blocking.length) found[`${path} "${query}"`] = blocking;
        }
        assert.deepEqual(found, {});
      });
    }
  }
});

describe('accessibility of code, callouts, contents, the 404 page and the menu', { timeout: TIMEOUT }, () => {
  const env = useSite({
    build: () => buildSite({ 'getting-started/code.md': CODE_PAGE, 'getting-started/short.md': SHORT_PAGE }),
  });
  for (const scheme of SCHEMES) {
    test(`${scheme} scheme: nothing serious or critical at 1280px and 390px`, async () => {
      const found = {};
      for (const width of WIDTHS) {
        for (const [name, path, openMenu] of [
          ['code', '/getting-started/code/', false],
          ['missing', '/no/such/page/', false],
          ['missing with suggestions', '/getting-started/cod/', false],
          ['menu', '/getting-started/code/', true],
        ]) {
          if (openMenu && width > 768) continue;
          const blocking = await blockingOn(env, path, { scheme, width, openMenu });
          if (blocking.length) found[`${name} at ${width}px`] = blocking;
        }
      }
      assert.deepEqual(found, {});
    });
  }
});
