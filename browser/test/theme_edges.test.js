// The theme where pages get hard to read: a long contents list on a phone, tables wider than
// the screen, the copy button over long code lines, drawings on the dark scheme, and the
// page for a mistyped URL. Measured positions and colours, on a small site of its own and on
// the example.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { buildSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { DIAGRAM_INK, IMAGE_PAGE, LONG_CHAPTER, LONG_CODE_PAGE, LONG_LINE, WIDE_TABLE_PAGE } from '../lib/theme_pages.js';

const PHONE = { width: 390, height: 844 };

// WCAG's contrast ratio of two sRGB colours given as [r, g, b] in 0–255.
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}
const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));

describe('rough edges of the theme', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite({
    build: () =>
      buildSite({
        'getting-started/long.md': LONG_CHAPTER,
        'getting-started/table.md': WIDE_TABLE_PAGE,
        'getting-started/code.md': LONG_CODE_PAGE,
        'getting-started/diagram.md': IMAGE_PAGE,
      }),
  });

  test('on a phone "On this page" is one closed line above the text, opened by a tap, closed by a choice', async () => {
    const { page, problems } = await env.open('/getting-started/long/', { ...PHONE, waitUntil: 'networkidle' });
    try {
      const toggle = page.locator('nav.docs-toc button.docs-toc__toggle');
      const list = page.locator('nav.docs-toc .docs-toc__list');
      const measure = () =>
        page.evaluate(() => {
          const box = (sel) => document.querySelector(sel).getBoundingClientRect().toJSON();
          return { toc: box('nav.docs-toc'), title: box('.docs-article__title'), text: box('.docs-article > p') };
        });
      assert.equal(await toggle.getAttribute('aria-expanded'), 'false');
      assert.ok(await list.isHidden(), 'the list starts closed');
      const closed = await measure();
      assert.ok(closed.toc.top >= closed.title.bottom && closed.toc.bottom <= closed.text.top, `between title and text: ${JSON.stringify(closed)}`);
      assert.ok(closed.toc.height <= 60, `one line high: ${closed.toc.height}px`);
      assert.ok(closed.text.top <= 350, `the text starts in the top part of the screen: y = ${closed.text.top} of ${PHONE.height}`);

      await toggle.click();
      assert.equal(await toggle.getAttribute('aria-expanded'), 'true');
      assert.equal(await list.locator('a').count(), 28);
      const open = await measure();
      assert.ok(open.text.top > closed.text.top + 300, 'open, it holds every heading above the text');
      await list.locator('a[href="#part-9"]').click();
      await page.waitForFunction(() => location.hash === '#part-9');
      assert.ok(await list.isHidden(), 'a choice closes the list');
      const landed = await page.evaluate(() => ({
        heading: document.getElementById('part-9').getBoundingClientRect().top,
        header: document.querySelector('.docs-header').getBoundingClientRect().bottom,
      }));
      assert.ok(landed.heading >= landed.header - 1 && landed.heading <= landed.header + 40, `the heading lands below the header: ${JSON.stringify(landed)}`);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
    // Wide screens keep the open column, without the toggle.
    const { page: wide } = await env.open('/getting-started/long/', { width: 1280, height: 800, waitUntil: 'networkidle' });
    try {
      assert.ok(await wide.locator('button.docs-toc__toggle').isHidden());
      assert.ok(await wide.locator('nav.docs-toc .docs-toc__list').isVisible());
    } finally {
      await wide.close();
    }
  });

  test('a wide table scrolls sideways in its own box, rows stay low and the first column stays in view', async () => {
    const { page, problems } = await env.open('/getting-started/table/', { ...PHONE, waitUntil: 'networkidle' });
    try {
      const got = await page.evaluate(() => {
        const [wide, narrow] = document.querySelectorAll('.docs-article table');
        const rows = [...wide.querySelectorAll('tr')].map((r) => r.getBoundingClientRect().height);
        const first = () => wide.querySelector('tbody tr td').getBoundingClientRect();
        const second = () => wide.querySelector('tbody tr td:nth-child(2)').getBoundingClientRect();
        const firsts = [...wide.querySelectorAll('tr > :first-child')];
        const before = { first: first().left, second: second().left, width: Math.min(...firsts.map((c) => c.getBoundingClientRect().width)), cut: firsts.filter((c) => c.scrollWidth > c.clientWidth).length };
        wide.scrollLeft = 250;
        const after = { first: first().left, second: second().left };
        return {
          rows,
          scrolls: wide.scrollWidth > wide.clientWidth,
          box: wide.getBoundingClientRect().toJSON(),
          before,
          after,
          pageWide: document.documentElement.scrollWidth,
          screen: document.documentElement.clientWidth,
          tabbable: wide.getAttribute('tabindex'),
          narrowScrolls: narrow.scrollWidth > narrow.clientWidth,
        };
      });
      assert.ok(got.scrolls, 'the wide table scrolls sideways');
      assert.ok(!got.narrowScrolls, 'a table that fits does not');
      assert.equal(got.tabbable, '0', 'and takes focus, so keys can scroll it');
      assert.ok(got.pageWide <= got.screen, `the page itself does not scroll sideways: ${got.pageWide} > ${got.screen}`);
      assert.ok(got.box.right <= got.screen, 'the table box stays on the screen');
      assert.ok(Math.max(...got.rows) <= 170, `no row is taller than six lines: ${got.rows.map(Math.round)}`);
      assert.ok(got.before.width >= 80 && got.before.cut === 0, `the first column is readable: ${JSON.stringify(got.before)}`);
      assert.ok(Math.abs(got.after.first - got.box.left) <= 1.5, `the first column stays at the table's left edge: ${JSON.stringify(got)}`);
      assert.ok(got.after.second < got.before.second - 200, 'the other columns scroll past it');
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  test('the copy button covers no code, at any width and however far the block is scrolled', async () => {
    for (const width of [1280, 390]) {
      const { page } = await env.open('/getting-started/code/', { width, height: 800, waitUntil: 'networkidle' });
      try {
        const overlaps = await page.evaluate(() => {
          const found = [];
          const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
          for (const frame of document.querySelectorAll('.docs-code')) {
            const pre = frame.querySelector('pre');
            const button = frame.querySelector('button.docs-copy');
            for (const scroll of [0, pre.scrollWidth]) {
              pre.scrollLeft = scroll;
              const b = button.getBoundingClientRect();
              const range = document.createRange();
              range.selectNodeContents(pre.querySelector('code'));
              const visible = pre.getBoundingClientRect();
              for (const r of range.getClientRects()) {
                if (r.width && meet(r, visible) && meet(r, b)) found.push({ scroll, text: b.toJSON(), code: r.toJSON() });
              }
            }
          }
          return found;
        });
        assert.deepEqual(overlaps, [], `${width}px`);
        assert.equal(await page.locator('.docs-code pre').first().evaluate((p) => p.querySelector('code').textContent), LONG_LINE + '\necho done\n');
      } finally {
        await page.close();
      }
    }
  });

  test('drawings with a transparent ground stand on a light backdrop in the dark scheme', async () => {
    for (const [how, scheme] of [['system', 'dark'], ['system', 'light'], ['toggle', 'dark']]) {
      const { page } = await env.open('/getting-started/diagram/', { waitUntil: 'networkidle' });
      try {
        if (how === 'system') await page.emulateMedia({ colorScheme: scheme });
        else {
          await page.emulateMedia({ colorScheme: 'light' });
          await page.locator('button.docs-scheme-toggle').click();
        }
        const colours = await page.evaluate(() => {
          const rgb = (c) => (c.match(/[\d.]+/g) || []).map(Number);
          const img = document.querySelector('.docs-article img');
          return {
            image: rgb(getComputedStyle(img).backgroundColor),
            page: rgb(getComputedStyle(document.body).backgroundColor),
            loaded: img.complete && img.naturalWidth > 0,
          };
        });
        assert.ok(colours.loaded, 'the diagram loaded');
        // A transparent backdrop shows the page behind it.
        const ground = colours.image.length === 4 && colours.image[3] === 0 ? colours.page : colours.image.slice(0, 3);
        const ratio = contrast(hex(DIAGRAM_INK), ground);
        assert.ok(ratio >= 4.5, `${how} ${scheme}: the labels' ink on ${ground} has contrast ${ratio.toFixed(2)}`);
      } finally {
        await page.close();
      }
    }
  });
});

describe('the page for a missing URL suggests the closest pages', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('a mistyped, misplaced or miscased path is met with the pages it most likely meant', async () => {
    const cases = [
      ['/migrate/move-emial/', '/migrate/move-email/'],
      ['/move-email/', '/migrate/move-email/'],
      ['/getting-started/dns-cutover/', '/migrate/dns-cutover/'],
      ['/Migrate/DNS-Cutover', '/migrate/dns-cutover/'],
      ['/migrate/databases/import-large-database/', '/migrate/import-large-database/'],
      ['/getting-started/sshkeys/', '/getting-started/ssh-keys/'],
      ['/qzx/wvutsr/', null],
    ];
    const wrong = [];
    for (const [missing, first] of cases) {
      const { page, response } = await env.open(missing, { waitUntil: 'networkidle' });
      try {
        assert.equal(response.status(), 404);
        const box = page.locator('.docs-missing__suggestions');
        const links = await box.locator('a').evaluateAll((as) => as.map((a) => a.getAttribute('href')));
        const shown = await box.isVisible();
        if (first === null ? shown || links.length : !shown || links[0] !== first || links.length > 3) wrong.push({ missing, first, shown, links });
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(wrong, []);

    // The suggestion is a working link.
    const { page } = await env.open('/migrate/move-emial/', { waitUntil: 'networkidle' });
    try {
      await Promise.all([page.waitForURL(env.url('/migrate/move-email/')), page.locator('.docs-missing__suggestions a').first().click()]);
      assert.equal(await page.locator('h1').textContent(), 'Move your email to Pelmora');
    } finally {
      await page.close();
    }
  });
});
