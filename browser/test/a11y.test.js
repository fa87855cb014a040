// Accessibility: axe-core finds no serious or critical violation on the three kinds of page,
// and the skip link lands on the main region whatever the article's headings are called.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { BLOCKING, runAxe } from '../lib/axe.js';
import { buildSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';

describe('accessibility', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  // The violations of one page, split into blocking (serious, critical) and minor ones.
  async function check(path, { width, openNav = false }) {
    const { page } = await env.open(path, { width, height: 800 });
    try {
      await page.evaluate(() => document.fonts.ready.then(() => undefined));
      if (openNav) await page.locator('button.docs-nav-toggle').click();
      const violations = await runAxe(page);
      return {
        blocking: violations.filter((v) => BLOCKING.has(v.impact)),
        minor: violations.filter((v) => !BLOCKING.has(v.impact)).map((v) => `${path} ${v.id} (${v.impact}): ${v.count}`),
      };
    } finally {
      await page.close();
    }
  }

  function report(t, pages, blocking, minor) {
    t.diagnostic(
      `pages checked: ${pages}, serious/critical violations: ${blocking}, minor/moderate: ${minor.length}` +
        (minor.length ? ` (${minor.join('; ')})` : ''),
    );
  }

  // The home page, the section pages and every article, at a desktop and a phone width:
  // content differs from page to page (tables, task lists, code), and what scrolls or hides
  // differs with the width.
  for (const width of [1280, 375]) {
    test(`axe finds nothing serious or critical on any page at ${width}px`, async (t) => {
      const found = {};
      const minor = [];
      let blocking = 0;
      for (const { path } of env.site.entries) {
        const result = await check(path, { width });
        if (result.blocking.length) found[path] = result.blocking;
        blocking += result.blocking.length;
        minor.push(...result.minor);
      }
      report(t, env.site.entries.length, blocking, minor);
      assert.deepEqual(found, {});
    });
  }

  test('axe finds nothing serious or critical on an article at 375px with the menu open', async (t) => {
    const result = await check(env.site.articles[0].path, { width: 375, openNav: true });
    report(t, 1, result.blocking.length, result.minor);
    assert.deepEqual(result.blocking, []);
  });
});

// An article whose headings are named like the parts of the page around it: their
// identifiers ("main", "docs-sidebar", ...) must not take the ids the template uses.
const SHARED_NAMES = `---
title: Deploy from Git
---
Every push to a branch can publish your site. This page sets up the branch that does.

## Main

The branch called main is the one that goes live. Pushes to it are built and published
within a minute; every other branch is built but only shown on its preview address.

${Array.from({ length: 12 }, (_, i) => `Step ${i + 1}: check the build log of the last push before the next one.\n`).join('\n')}
## Docs sidebar

Pages you add under docs/ appear in the sidebar of your site in the order of their file names.

## Docs search results

The search of your site finds pages as soon as the build that adds them is live.
`;

describe('skip link', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite({ build: () => buildSite({ 'getting-started/deploy-from-git.md': SHARED_NAMES }) });
  const article = () => env.site.articles[0].path;

  for (const width of [1280, 375]) {
    test(`at ${width}px "Skip to content" lands on the main region of a page with a heading "Main"`, async () => {
      const { page, problems } = await env.open(article(), { width, height: 600 });
      try {
        const ids = await page.evaluate(() => [...document.querySelectorAll('[id]')].map((el) => el.id));
        assert.ok(ids.includes('main'), 'the heading "Main" has the id main');
        assert.deepEqual(ids.filter((id, i) => ids.indexOf(id) !== i), [], 'no id is used twice');

        await page.keyboard.press('Tab');
        const skip = page.locator('a.docs-skip');
        assert.ok(await skip.evaluate((a) => a === document.activeElement), 'the first Tab reaches the skip link');
        assert.ok(await skip.isVisible(), 'the focused skip link can be seen');
        await page.keyboard.press('Enter');
        const landed = await page.evaluate(() => {
          const target = document.querySelector(':target');
          const header = document.querySelector('.docs-header').getBoundingClientRect();
          return {
            target: target && target.tagName.toLowerCase(),
            topBelowHeader: target ? target.getBoundingClientRect().top >= header.bottom - 0.5 : null,
          };
        });
        assert.deepEqual(landed, { target: 'main', topBelowHeader: true });
        await page.keyboard.press('Tab');
        assert.ok(
          await page.evaluate(() => !!document.activeElement.closest('main')),
          'the next Tab goes on inside the main region',
        );

        // A link to the heading shows it below the sticky header, not under it.
        await page.evaluate(() => { window.location.hash = 'main'; });
        const heading = await page.evaluate(() => {
          const h = document.getElementById('main');
          return { tag: h.tagName.toLowerCase(), top: h.getBoundingClientRect().top, header: document.querySelector('.docs-header').getBoundingClientRect().bottom, scrolled: window.scrollY };
        });
        assert.equal(heading.tag, 'h2');
        assert.ok(heading.scrolled > 0 && heading.top >= heading.header - 0.5, `the heading lies below the header: ${JSON.stringify(heading)}`);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    });
  }

  test('axe finds nothing serious or critical on that page at 1280px and 375px', async () => {
    const found = {};
    for (const width of [1280, 375]) {
      const { page } = await env.open(article(), { width });
      try {
        const blocking = (await runAxe(page)).filter((v) => BLOCKING.has(v.impact));
        if (blocking.length) found[width] = blocking;
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(found, {});
  });
});
