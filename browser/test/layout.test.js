// Layout at phone and desktop widths: nothing scrolls sideways on a phone, the navigation
// stays reachable there, and on a desktop the sidebar stands beside the article.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { SCREENSHOT_DIR } from '../lib/site.js';

// How far the page scrolls sideways, and the outermost elements that stick out past the
// right edge (to name the culprit when it does).
function horizontalOverflow(page) {
  return page.evaluate(() => {
    const doc = document.documentElement;
    const width = doc.clientWidth;
    const overflow = Math.max(doc.scrollWidth, document.body.scrollWidth) - width;
    const culprits = [];
    if (overflow > 0) {
      for (const el of document.body.querySelectorAll('*')) {
        const r = el.getBoundingClientRect();
        const p = el.parentElement.getBoundingClientRect();
        if (r.right > width + 0.5 && p.right <= width + 0.5 && culprits.length < 5) {
          culprits.push(`${el.tagName.toLowerCase()}${el.className ? '.' + String(el.className).trim().split(/\s+/).join('.') : ''} (right edge ${Math.round(r.right)}px)`);
        }
      }
    }
    return { overflow, culprits };
  });
}

// Boxes that hide part of their content sideways instead of letting it scroll: wide code
// or tables there cannot be read at all. (Ellipsis text and 1px screen-reader text are meant.)
function clippedBoxes(page) {
  return page.evaluate(() =>
    [...document.body.querySelectorAll('*')]
      .filter((el) => {
        const cs = getComputedStyle(el);
        return (
          (cs.overflowX === 'hidden' || cs.overflowX === 'clip') &&
          cs.textOverflow !== 'ellipsis' &&
          el.clientWidth > 1 &&
          el.scrollWidth > el.clientWidth + 1
        );
      })
      .slice(0, 5)
      .map((el) => `${el.tagName.toLowerCase()}${el.className ? '.' + String(el.className).trim().split(/\s+/).join('.') : ''} (${el.scrollWidth}px of content in ${el.clientWidth}px)`),
  );
}

describe('layout', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('at 375px no page scrolls horizontally, and wide blocks scroll rather than cut off', async (t) => {
    const wrong = [];
    for (const { path: p } of env.site.entries) {
      const { page } = await env.open(p, { width: 375, height: 800 });
      try {
        const { overflow, culprits } = await horizontalOverflow(page);
        if (overflow > 0) wrong.push({ path: p, overflow, culprits });
        const clipped = await clippedBoxes(page);
        if (clipped.length) wrong.push({ path: p, clipped });
      } finally {
        await page.close();
      }
    }
    t.diagnostic(`pages measured at 375px: ${env.site.entries.length}`);
    assert.deepEqual(wrong, []);
  });

  for (const width of [375, 768]) {
    test(`at ${width}px the toggle opens and closes the sidebar, and its links work`, async () => {
      const article = env.site.articles[0];
      const other = env.site.articles[env.site.articles.length - 1];
      const { page } = await env.open(article.path, { width, height: 800 });
      try {
        const toggle = page.locator('button.docs-nav-toggle[aria-controls][aria-expanded]');
        assert.equal(await toggle.count(), 1, 'one button.docs-nav-toggle[aria-controls][aria-expanded]');
        assert.ok(await toggle.isVisible(), 'the toggle is visible');
        const controls = await toggle.getAttribute('aria-controls');
        const controlled = await page.evaluate((id) => {
          const el = document.getElementById(id);
          const nav = document.querySelector('nav.docs-sidebar');
          return { exists: !!el, holdsSidebar: !!el && !!nav && (el === nav || el.contains(nav)) };
        }, controls);
        assert.deepEqual(controlled, { exists: true, holdsSidebar: true }, `aria-controls="${controls}" names the sidebar`);

        const current = page.locator('nav.docs-sidebar [aria-current="page"]');
        const sidebarLinks = page.locator('nav.docs-sidebar a[href]');
        assert.equal(await toggle.getAttribute('aria-expanded'), 'false', 'the sidebar starts closed');
        assert.ok(!(await current.isVisible()), 'a closed sidebar hides its links');

        await toggle.click();
        assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
        await current.waitFor({ state: 'visible' });
        const box = await current.boundingBox();
        assert.ok(box && box.x >= 0 && box.x + box.width <= width + 0.5, `the current page's link lies within the ${width}px screen`);
        assert.ok((await horizontalOverflow(page)).overflow <= 0, 'the open sidebar does not scroll sideways');

        await toggle.focus();
        await page.keyboard.press('Enter');
        assert.equal(await toggle.getAttribute('aria-expanded'), 'false', 'Enter on the toggle closes it');
        await current.waitFor({ state: 'hidden' });

        await toggle.click();
        const target = (await sidebarLinks.evaluateAll((as) => as.map((a) => a.href))).findIndex(
          (h) => env.localPath(h) === other.path,
        );
        assert.ok(target >= 0, `the sidebar links ${other.path}`);
        await Promise.all([page.waitForURL(env.url(other.path)), sidebarLinks.nth(target).click()]);
      } finally {
        await page.close();
      }
    });
  }

  for (const width of [1024, 1280]) {
    test(`at ${width}px the sidebar and the main content sit side by side`, async () => {
      const wrong = [];
      const pages = [env.site.home, env.site.sections[0].path, env.site.articles[0].path];
      for (const p of pages) {
        const { page } = await env.open(p, { width, height: 900 });
        try {
          const boxes = await page.evaluate(() => {
            const box = (sel) => {
              const el = document.querySelector(sel);
              if (!el) return null;
              const r = el.getBoundingClientRect();
              return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };
            };
            return { sidebar: box('nav.docs-sidebar'), main: box('main') };
          });
          const { sidebar, main } = boxes;
          const ok =
            sidebar && main &&
            sidebar.width >= 120 && main.width >= 320 &&
            (sidebar.right <= main.left + 1 || main.right <= sidebar.left + 1) &&
            sidebar.top < main.bottom && main.top < sidebar.bottom;
          if (!ok) wrong.push({ path: p, ...boxes });
          const { overflow } = await horizontalOverflow(page);
          if (overflow > 0) wrong.push({ path: p, overflow });
        } finally {
          await page.close();
        }
      }
      assert.deepEqual(wrong, []);
    });
  }

  test('screenshots of the home page and an article at 375px and 1280px', async (t) => {
    fs.mkdirSync(SCREENSHOT_DIR, { recursive: true });
    const shots = [];
    for (const [name, p] of [['home', env.site.home], ['article', env.site.articles[0].path]]) {
      for (const width of [375, 1280]) {
        const { page } = await env.open(p, { width, height: 800, waitUntil: 'networkidle' });
        try {
          const file = path.join(SCREENSHOT_DIR, `${name}-${width}.png`);
          await page.screenshot({ path: file, fullPage: true });
          assert.ok(fs.statSync(file).size > 0);
          shots.push(path.basename(file));
        } finally {
          await page.close();
        }
      }
    }
    t.diagnostic(`screenshots in ${SCREENSHOT_DIR}: ${shots.join(', ')}`);
  });
});
