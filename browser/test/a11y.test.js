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

  const cases = [
    { name: 'home page', where: (s) => s.home, width: 1280 },
    { name: 'section page', where: (s) => s.sections[0].path, width: 1280 },
    { name: 'article', where: (s) => s.articles[0].path, width: 1280 },
    { name: 'article on a phone, navigation open', where: (s) => s.articles[0].path, width: 375, openNav: true },
  ];
  for (const c of cases) {
    test(`axe finds nothing serious or critical on the ${c.name} at ${c.width}px`, async (t) => {
      const path = c.where(env.site);
      const { page } = await env.open(path, { width: c.width, height: 800, waitUntil: 'networkidle' });
      try {
        if (c.openNav) await page.locator('button.docs-nav-toggle').click();
        const violations = await runAxe(page);
        const blocking = violations.filter((v) => BLOCKING.has(v.impact));
        const minor = violations.filter((v) => !BLOCKING.has(v.impact));
        t.diagnostic(
          `${path}: ${blocking.length} serious/critical, ${minor.length} minor/moderate` +
            (minor.length ? ` (${minor.map((v) => `${v.id}: ${v.count}`).join(', ')})` : ''),
        );
        assert.deepEqual(blocking, []);
      } finally {
        await page.close();
      }
    });
  }
});
