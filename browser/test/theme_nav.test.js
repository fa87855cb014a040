// The sidebar on a long site: it opens with the current page in view, and on a phone the menu
// is a panel over the content that Escape, a choice and a tap outside close, giving focus
// back to the menu button.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { buildSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';

const PAGES = 300;
const pad = (i) => String(i).padStart(3, '0');

function longSite() {
  const files = {};
  for (let i = 1; i <= PAGES; i++) {
    files[`getting-started/page-${pad(i)}.md`] = `---\ntitle: Guide number ${i}\norder: ${i}\n---\nThe text of guide ${i}.\n`;
  }
  return buildSite(files);
}

// Where the current entry is against the screen and the header above it.
function currentEntry(page) {
  return page.evaluate(() => {
    const link = document.querySelector('nav.docs-sidebar [aria-current="page"]').getBoundingClientRect();
    const header = document.querySelector('.docs-header').getBoundingClientRect();
    return {
      top: Math.round(link.top),
      bottom: Math.round(link.bottom),
      inView: link.top >= header.bottom - 0.5 && link.bottom <= window.innerHeight + 0.5,
      pageScrolled: window.scrollY,
    };
  });
}

const focusedHref = (page) => page.evaluate(() => document.activeElement.getAttribute('href'));
const focusedIsToggle = (page) => page.evaluate(() => document.activeElement.classList.contains('docs-nav-toggle'));

describe(`sidebar of a ${PAGES}-page site`, { timeout: FILE_TIMEOUT }, () => {
  const env = useSite({ build: longSite });
  const last = `/getting-started/page-${pad(PAGES)}/`;
  const middle = `/getting-started/page-${pad(PAGES / 2)}/`;

  test('on load the current entry is in view, beside the content, without scrolling the page', async () => {
    for (const sitePath of [last, middle, '/getting-started/page-001/']) {
      const { page } = await env.open(sitePath, { width: 1280, height: 800 });
      try {
        const at = await currentEntry(page);
        assert.ok(at.inView, `${sitePath}: ${JSON.stringify(at)}`);
        assert.equal(at.pageScrolled, 0, 'the page itself stays at its top');
      } finally {
        await page.close();
      }
    }
  });

  test('on a phone the menu opens over the content with the current entry in view and focused', async () => {
    const { page, problems } = await env.open(last, { width: 390, height: 800 });
    try {
      const mainTop = () => page.evaluate(() => Math.round(document.querySelector('main').getBoundingClientRect().top));
      const before = await mainTop();
      const toggle = page.locator('button.docs-nav-toggle');
      await toggle.focus();
      await page.keyboard.press('Enter');
      assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
      assert.equal(await mainTop(), before, 'the content stays where it was, under the panel');
      const at = await currentEntry(page);
      assert.ok(at.inView, JSON.stringify(at));
      assert.equal(await focusedHref(page), last, 'focus moves to the current entry');
      const covers = await page.evaluate(() => {
        const nav = document.querySelector('nav.docs-sidebar').getBoundingClientRect();
        const hit = document.elementFromPoint(nav.left + 20, nav.top + 40);
        return !!hit && !!hit.closest('nav.docs-sidebar');
      });
      assert.ok(covers, 'the panel is on top of the content');

      await page.keyboard.press('Escape');
      assert.equal(await toggle.getAttribute('aria-expanded'), 'false', 'Escape closes it');
      assert.ok(await focusedIsToggle(page), 'and gives focus back to the menu button');
      assert.ok(await page.locator('nav.docs-sidebar').isHidden());
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  test('on a phone a tap outside the open menu closes it without following what was under it', async () => {
    const { page } = await env.open(middle, { width: 390, height: 800 });
    try {
      const toggle = page.locator('button.docs-nav-toggle');
      await toggle.click();
      // Right of the panel, over the text of the page.
      const spot = await page.evaluate(() => {
        const nav = document.querySelector('nav.docs-sidebar').getBoundingClientRect();
        return { x: Math.round((nav.right + window.innerWidth) / 2), y: Math.round(nav.top + 150) };
      });
      await page.mouse.click(spot.x, spot.y);
      assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
      assert.ok(await focusedIsToggle(page));
      assert.equal(env.localPath(page.url()), middle, 'the tap followed no link');
    } finally {
      await page.close();
    }
  });

  test('on a phone choosing an entry closes the menu and opens the page', async () => {
    const { page } = await env.open(middle, { width: 390, height: 800 });
    try {
      const toggle = page.locator('button.docs-nav-toggle');
      await toggle.click();
      // The choice as the menu sees it, with the page's navigation held back for a look.
      await page.evaluate(() => {
        document.addEventListener('click', (e) => {
          if (e.target.closest('nav.docs-sidebar a')) {
            window.docsChosen = e.target.getAttribute('href');
            e.preventDefault();
          }
        }, { capture: true, once: true });
      });
      const target = '/getting-started/page-151/';
      await page.locator(`nav.docs-sidebar a[href="${target}"]`).click();
      assert.equal(await page.evaluate(() => window.docsChosen), target);
      assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
      assert.ok(await focusedIsToggle(page));

      await toggle.click();
      await Promise.all([page.waitForURL(env.url(target)), page.locator(`nav.docs-sidebar a[href="${target}"]`).click()]);
      assert.equal(await page.locator('button.docs-nav-toggle').getAttribute('aria-expanded'), 'false');
    } finally {
      await page.close();
    }
  });

  test('on a phone tabbing out of the open menu closes it', async () => {
    const { page } = await env.open(last, { width: 390, height: 800 });
    try {
      const toggle = page.locator('button.docs-nav-toggle');
      await toggle.click();
      assert.equal(await focusedHref(page), last, 'the last entry, focused');
      await page.keyboard.press('Tab');
      assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
      assert.ok(await page.evaluate(() => !!document.activeElement.closest('main')), 'focus went on into the page');
    } finally {
      await page.close();
    }
  });
});
