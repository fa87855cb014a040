// Accessibility: axe-core finds no serious or critical violation on the three kinds of page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { describe, test } from 'node:test';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';

const AXE_SOURCE = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const BLOCKING = new Set(['serious', 'critical']);

async function runAxe(page) {
  await page.addScriptTag({ content: AXE_SOURCE });
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => ({
      id: v.id,
      impact: v.impact,
      help: v.help,
      nodes: v.nodes.slice(0, 3).map((n) => n.target.join(' ')),
      count: v.nodes.length,
    }));
  });
}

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
