// The theme across the site: the light and dark schemes and their toggle, pages without a
// title, the page for a missing URL, and every page whole with scripts off.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { buildSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { SCREENSHOT_DIR } from '../lib/site.js';

// Relative luminance of a computed "rgb(r, g, b)" colour: near 1 for white, near 0 for black.
function luminanceScript() {
  window.docsLuminance = (css) => {
    const [r, g, b] = css.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
}

const pageLuminance = (page) =>
  page.evaluate(() => window.docsLuminance(getComputedStyle(document.body).backgroundColor));

describe('colour schemes', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();
  const article = () => env.site.articles[0].path;

  test('the page follows the system scheme', async () => {
    for (const [scheme, dark] of [['light', false], ['dark', true]]) {
      const { page } = await env.open(article(), { waitUntil: 'commit' });
      try {
        await page.emulateMedia({ colorScheme: scheme });
        await page.waitForLoadState('load');
        await page.evaluate(luminanceScript);
        const bg = await pageLuminance(page);
        const ink = await page.evaluate(() => window.docsLuminance(getComputedStyle(document.body).color));
        assert.equal(bg < 0.2, dark, `${scheme}: background luminance ${bg}`);
        assert.equal(ink > 0.5, dark, `${scheme}: text luminance ${ink}`);
        assert.equal(await page.locator('button.docs-scheme-toggle').getAttribute('aria-pressed'), String(dark));
      } finally {
        await page.close();
      }
    }
  });

  test('the toggle switches the scheme, and the choice holds across a reload from the first paint', async () => {
    const { page } = await env.open(article());
    try {
      await page.emulateMedia({ colorScheme: 'light' });
      // Records the background as the body first appears, before the deferred scripts run.
      await page.addInitScript(() => {
        new MutationObserver((_, observer) => {
          if (!document.body) return;
          observer.disconnect();
          window.docsFirstScheme = getComputedStyle(document.documentElement).colorScheme;
        }).observe(document, { childList: true, subtree: true });
      });
      await page.evaluate(luminanceScript);
      const toggle = page.locator('button.docs-scheme-toggle');
      assert.ok(await toggle.isVisible());
      assert.ok(await pageLuminance(page) > 0.8, 'light to begin with');
      await toggle.click();
      assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
      assert.ok(await pageLuminance(page) < 0.2, 'dark after the click');

      await page.reload();
      await page.evaluate(luminanceScript);
      assert.equal(await page.evaluate(() => window.docsFirstScheme), 'dark', 'dark before any deferred script ran');
      assert.ok(await pageLuminance(page) < 0.2, 'still dark after a reload');
      assert.equal(await page.locator('button.docs-scheme-toggle').getAttribute('aria-pressed'), 'true');

      // Another page of the site, in a system set to dark, keeps the reader's light choice.
      await page.locator('button.docs-scheme-toggle').focus();
      await page.keyboard.press('Enter');
      await page.emulateMedia({ colorScheme: 'dark' });
      await page.goto(env.url(env.site.home));
      await page.evaluate(luminanceScript);
      assert.ok(await pageLuminance(page) > 0.8, 'light chosen, light shown');
      assert.equal(await page.locator('button.docs-scheme-toggle').getAttribute('aria-pressed'), 'false');
    } finally {
      await page.evaluate(() => localStorage.removeItem('docs-scheme'));
      await page.close();
    }
  });
});

describe('screenshots', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('of the home page, an article and the open menu in the dark scheme, for people to look at', async (t) => {
    fs.mkdirSync(SCREENSHOT_DIR, { recursive: true });
    const shots = [];
    for (const [name, sitePath, width, menu] of [
      ['home-dark', env.site.home, 1280, false],
      ['article-dark', env.site.articles[0].path, 1280, false],
      ['article-dark', env.site.articles[0].path, 390, false],
      ['menu-dark', env.site.articles[env.site.articles.length - 1].path, 390, true],
    ]) {
      const { page } = await env.open(sitePath, { width, height: 800, waitUntil: 'networkidle' });
      try {
        await page.emulateMedia({ colorScheme: 'dark' });
        if (menu) await page.locator('button.docs-nav-toggle').click();
        const file = path.join(SCREENSHOT_DIR, `${name}-${width}.png`);
        await page.screenshot({ path: file, fullPage: !menu });
        shots.push(path.basename(file));
      } finally {
        await page.close();
      }
    }
    t.diagnostic(`screenshots in ${SCREENSHOT_DIR}: ${shots.join(', ')}`);
  });
});

describe('the page for a missing URL', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('a missing URL at any depth answers 404 with the site\'s page, its search box and a link home', async () => {
    for (const missing of ['/no-such-page', '/migrate/no/such/page/']) {
      const { page, response, problems } = await env.open(missing, { waitUntil: 'networkidle' });
      try {
        assert.equal(response.status(), 404);
        assert.equal(await page.locator('h1').textContent(), 'Page not found');
        assert.match(await page.title(), /Page not found/);
        const home = await page.locator('main a[href="/"]').count();
        assert.ok(home >= 1, 'a link home in the text');
        assert.ok(await page.locator('.docs-header__brand[href="/"]').isVisible());
        // The site's look: the same style sheet as the other pages, and the search that works.
        assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('.docs-header')).position), 'sticky');
        await page.locator('form.docs-search').waitFor({ state: 'visible' });
        await page.locator('input.docs-search__input').fill(env.site.articles[0].record.title.split(' ')[0]);
        await page.locator('li.docs-search__result a').first().waitFor();
        // Chromium logs the page's own 404 as a console error; a missing asset is still
        // named by the harness with its URL.
        assert.deepEqual(problems.filter((p) => !/^console error: .*status of 404/.test(p)), []);
      } finally {
        await page.close();
      }
    }
  });
});

// Pages whose front matter has no title: the tool warns, the theme says so in words.
const UNTITLED = '---\ndescription: A page that forgot its title.\norder: 1\n---\nThe body of the page, with a zebra.\n';
const TITLED = '---\ntitle: Titled neighbour\norder: 2\n---\nAnother body.\n';

describe('untitled pages', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite({
    build: () =>
      buildSite(
        { 'getting-started/untitled.md': UNTITLED, 'getting-started/titled.md': TITLED },
        { stderr: 'warn: content/getting-started/untitled.md:1: page has no title\n' },
      ),
  });

  test('the sidebar, cards, home list, pager, heading, document title and search hit read "Untitled page"', async () => {
    const seen = {};
    for (const [where, sitePath, selector] of [
      ['sidebar', '/getting-started/titled/', 'nav.docs-sidebar a[href="/getting-started/untitled/"]'],
      ['pager', '/getting-started/titled/', '.docs-pager__link--prev'],
      ['card', '/getting-started/', 'a.section-index__card[href="/getting-started/untitled/"] .section-index__title'],
      ['home', '/', '.docs-home__list a[href="/getting-started/untitled/"]'],
      ['heading', '/getting-started/untitled/', 'h1'],
    ]) {
      const { page } = await env.open(sitePath);
      try {
        const el = page.locator(selector);
        // What a reader sees, CSS text included, and what a screen reader says.
        seen[where] = (
          await el.evaluate((e) => e.innerText || getComputedStyle(e, '::before').content.replace(/^"|"$/g, ''))
        ).replace(/\s+/g, ' ').trim();
        const snapshot = await el.ariaSnapshot();
        assert.match(snapshot, /Untitled page/, `${where}: ${snapshot}`);
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(seen, {
      sidebar: 'Untitled page',
      pager: 'Previous Untitled page',
      card: 'Untitled page',
      home: 'Untitled page',
      heading: 'Untitled page',
    });
    const { page } = await env.open('/getting-started/untitled/');
    try {
      assert.equal(await page.title(), 'Untitled page — Pelmora Docs');
      await page.locator('form.docs-search').waitFor({ state: 'visible' });
      await page.locator('input.docs-search__input').fill('zebra');
      const hit = page.locator('li.docs-search__result a[href="/getting-started/untitled/"]');
      await hit.waitFor();
      assert.equal(await hit.locator('.docs-search__title').textContent(), 'Untitled page', 'and so does its search hit');
    } finally {
      await page.close();
    }
  });
});

describe('with scripts off', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('every page has its whole content and sidebar, and no control that needs a script', async (t) => {
    const wrong = [];
    const sidebarLinks = env.site.articles.length + env.site.sections.length;
    for (const { path: p } of env.site.entries) {
      for (const width of [1280, 390]) {
        const file = p === '/' ? 'index.html' : p.slice(1) + 'index.html';
        const { page } = await env.open(p, { width, scripts: false });
        try {
          const got = await page.evaluate(() => ({
            ran: 'DOCS_ROOT' in window,
            article: document.querySelector('.docs-article')?.innerText.length || 0,
            links: [...document.querySelectorAll('nav.docs-sidebar a[href]')].filter((a) => a.checkVisibility()).length,
            shownControls: [...document.querySelectorAll('.docs-header button, .docs-copy, .docs-anchor, .docs-toc')]
              .filter((el) => el.checkVisibility()).length,
            code: [...document.querySelectorAll('pre code')].map((c) => c.textContent),
          }));
          const html = await (await fetch(env.url(p))).text();
          const codeInFile = [...html.matchAll(/<pre><code[^>]*>([\s\S]*?)<\/code><\/pre>/g)].map((m) =>
            m[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&'),
          );
          if (got.ran || got.article < 20 || got.links !== sidebarLinks || got.shownControls || got.code.join() !== codeInFile.join()) {
            wrong.push({ path: p, file, width, ...got, code: got.code.length });
          }
        } finally {
          await page.close();
        }
      }
    }
    t.diagnostic(`pages read with scripts off: ${env.site.entries.length}, at 1280px and 390px`);
    assert.deepEqual(wrong, []);
  });
});
