// Layout at phone and desktop widths: nothing scrolls sideways on a phone, the navigation
// stays reachable there (with scripts or without), and on a desktop the sidebar stands
// beside the article for its whole length.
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

  // The sidebar's tint and edge run down beside the whole article, and its list stays in view
  // as the reader scrolls; measured on every page, the long ones being the point.
  test('at 1280px the sidebar runs the full height of the layout and its list stays in view', async (t) => {
    const wrong = [];
    let longest = 0;
    for (const { path: p } of env.site.entries) {
      const { page } = await env.open(p, { width: 1280, height: 800 });
      try {
        const got = await page.evaluate(() => {
          const sidebar = document.querySelector('nav.docs-sidebar');
          const layout = sidebar.parentElement;
          const box = sidebar.getBoundingClientRect();
          const area = layout.getBoundingClientRect();
          const result = {
            layoutHeight: Math.round(area.height),
            spans: Math.abs(box.top - area.top) <= 1 && Math.abs(box.bottom - area.bottom) <= 1,
            tinted: getComputedStyle(sidebar).backgroundColor !== getComputedStyle(document.body).backgroundColor,
          };
          // Scrolled to where the layout ends at the foot of the screen: the list is still
          // there below the header.
          window.scrollTo(0, area.bottom + window.scrollY - window.innerHeight);
          const header = document.querySelector('.docs-header').getBoundingClientRect();
          const first = sidebar.querySelector('a[href]').getBoundingClientRect();
          result.listInView = first.top >= header.bottom - 0.5 && first.bottom <= window.innerHeight;
          // Scrolled to the end: the sidebar column reaches down to the footer.
          window.scrollTo(0, document.documentElement.scrollHeight);
          const foot = document.elementFromPoint(box.left + 8, layout.getBoundingClientRect().bottom - 4);
          result.footIsSidebar = !!foot && sidebar.contains(foot);
          return result;
        });
        longest = Math.max(longest, got.layoutHeight);
        const { layoutHeight, ...checks } = got;
        if (Object.values(checks).includes(false)) wrong.push({ path: p, layoutHeight, ...checks });
      } finally {
        await page.close();
      }
    }
    assert.ok(longest > 1200, `some page is half as long again as the 800px screen (the longest is ${longest}px)`);
    t.diagnostic(`pages measured at 1280px: ${env.site.entries.length}, longest layout ${longest}px`);
    assert.deepEqual(wrong, []);
  });

  test('with scripts off there is no menu button, and the sidebar stands open on a phone', async () => {
    const { page } = await env.open(env.site.articles[0].path, { width: 375, scripts: false });
    try {
      assert.ok(!(await page.evaluate(() => 'DOCS_ROOT' in window)), 'the page ran no script');
      assert.ok(await page.locator('button.docs-nav-toggle').isHidden(), 'no menu button that would do nothing');
      const links = page.locator('nav.docs-sidebar a[href]');
      assert.ok((await links.count()) > 0);
      assert.ok(await page.locator('nav.docs-sidebar [aria-current="page"]').isVisible(), 'the navigation can be read');
      assert.ok((await horizontalOverflow(page)).overflow <= 0, 'nothing scrolls sideways');
    } finally {
      await page.close();
    }
  });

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
