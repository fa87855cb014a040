// What the theme adds to an article in the browser: coloured code with a copy button, the
// contents of the page, heading links and callouts. On a small site of its own whose pages
// hold each case.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { buildSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { CALLOUTS, CODE_PAGE, PLAIN, PYTHON, RUST, RUST_FLAGGED, SHELL, SHORT_PAGE, UNKNOWN } from '../lib/theme_pages.js';

describe('article features', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite({
    build: () => buildSite({ 'getting-started/code.md': CODE_PAGE, 'getting-started/short.md': SHORT_PAGE }),
  });
  const CODE = '/getting-started/code/';

  // The code blocks in page order, once the highlighter had its chance.
  async function openCode(width = 1280) {
    const opened = await env.open(CODE, { width, height: 700, waitUntil: 'networkidle' });
    await opened.page.locator('code.language-python .hljs-keyword').first().waitFor();
    return opened;
  }

  test('named languages are highlighted (also before a comma and flags), unknown and unnamed ones stay plain text', async () => {
    const { page, problems } = await openCode();
    try {
      const blocks = await page.evaluate(() =>
        [...document.querySelectorAll('.docs-article pre > code')].map((c) => ({
          cls: c.className,
          text: c.textContent,
          tokens: [...c.querySelectorAll('span[class^="hljs-"]')].map((s) => s.className),
          elements: c.querySelectorAll('*').length,
        })),
      );
      const cases = [
        ['language-python', PYTHON, ['hljs-keyword', 'hljs-string', 'hljs-comment', 'hljs-number']],
        ['language-rust', RUST, ['hljs-keyword', 'hljs-string', 'hljs-comment', 'hljs-number']],
        ['language-sh', SHELL, ['hljs-string', 'hljs-built_in']],
        ['language-klingon', UNKNOWN, null],
        ['', PLAIN, null],
        ['language-rust,ignore', RUST_FLAGGED, ['hljs-keyword', 'hljs-number', 'hljs-comment']],
      ];
      assert.equal(blocks.length, cases.length);
      cases.forEach(([cls, text, tokens], i) => {
        const b = blocks[i];
        assert.ok(b.cls.split(' ').includes(cls) || (cls === '' && b.cls === ''), `block ${i} is ${cls || 'unnamed'}: ${b.cls}`);
        assert.equal(b.text, text + '\n', `block ${i} keeps its text`);
        if (tokens) for (const t of tokens) assert.ok(b.tokens.includes(t), `${cls} has a ${t} token: ${b.tokens}`);
        else assert.equal(b.elements, 0, `${cls || 'the unnamed block'} holds no markup`);
      });
      // Token colours differ from the block's own text colour.
      const colours = await page.evaluate(() => {
        const code = document.querySelector('code.language-python');
        return { text: getComputedStyle(code).color, keyword: getComputedStyle(code.querySelector('.hljs-keyword')).color };
      });
      assert.notEqual(colours.keyword, colours.text);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  test('the copy button puts the exact text on the clipboard, by mouse and by keyboard, and says "Copied"', async () => {
    await env.browser.context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: env.server.origin });
    const { page } = await openCode();
    try {
      const buttons = page.locator('.docs-code button.docs-copy');
      assert.equal(await buttons.count(), 6, 'one button per block');
      for (const [index, text, how] of [[1, RUST, 'click'], [2, SHELL, 'keyboard'], [3, UNKNOWN, 'click']]) {
        await page.evaluate(() => navigator.clipboard.writeText('before'));
        const button = buttons.nth(index);
        if (how === 'click') await button.click();
        else {
          await button.focus();
          await page.keyboard.press('Enter');
        }
        await page.waitForFunction(
          () => [...document.querySelectorAll('[role="status"]')].some((s) => s.textContent === 'Copied'),
        );
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text, `block ${index} by ${how}`);
        assert.equal(await button.textContent(), 'Copied');
      }
    } finally {
      await page.close();
    }
  });

  test('the contents list links to every h2 and h3, and marks the current one while scrolling', async () => {
    const { page } = await openCode();
    try {
      const got = await page.evaluate(() => ({
        headings: [...document.querySelectorAll('.docs-article :is(h2, h3)[id]')].map((h) => '#' + h.id),
        links: [...document.querySelectorAll('nav.docs-toc a')].map((a) => a.getAttribute('href')),
        label: document.querySelector('nav.docs-toc')?.getAttribute('aria-label'),
      }));
      assert.equal(got.label, 'On this page');
      assert.deepEqual(got.links, got.headings);
      assert.deepEqual(got.headings, ['#python', '#rust', '#shell', '#unknown', '#callouts', '#last']);

      const current = () => page.evaluate(() => [...document.querySelectorAll('nav.docs-toc a[aria-current]')].map((a) => a.getAttribute('href')));
      assert.deepEqual(await current(), ['#python'], 'the first heading is current at the top');
      for (const id of ['unknown', 'callouts', 'rust']) {
        await page.evaluate((h) => {
          const header = document.querySelector('.docs-header').getBoundingClientRect().bottom;
          window.scrollTo(0, document.getElementById(h).getBoundingClientRect().top + window.scrollY - header - 4);
        }, id);
        await page.waitForFunction((h) => document.querySelector('nav.docs-toc a[aria-current]')?.getAttribute('href') === '#' + h, id);
        assert.deepEqual(await current(), ['#' + id]);
      }
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      await page.waitForFunction(() => document.querySelector('nav.docs-toc a[aria-current]')?.getAttribute('href') === '#last');
    } finally {
      await page.close();
    }
  });

  test('the contents stand beside the text on a wide screen and above it on a phone', async () => {
    for (const [width, beside] of [[1280, true], [390, false]]) {
      const { page } = await openCode(width);
      try {
        const boxes = await page.evaluate(() => {
          const box = (el) => el.getBoundingClientRect().toJSON();
          return {
            toc: box(document.querySelector('nav.docs-toc')),
            title: box(document.querySelector('.docs-article__title')),
            text: box(document.querySelector('.docs-article > p')),
          };
        });
        if (beside) {
          assert.ok(boxes.toc.left >= boxes.text.right, `${width}px: right of the text ${JSON.stringify(boxes)}`);
          assert.ok(boxes.toc.top < boxes.text.bottom + 200, `${width}px: at the top of the page`);
        } else {
          assert.ok(boxes.toc.top >= boxes.title.bottom && boxes.toc.bottom <= boxes.text.top, `${width}px: between title and text ${JSON.stringify(boxes)}`);
        }
        // Still beside the text, in view, after scrolling down.
        if (beside) {
          await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight / 2));
          const inView = await page.evaluate(() => {
            const r = document.querySelector('.docs-toc__inner').getBoundingClientRect();
            return r.top >= document.querySelector('.docs-header').getBoundingClientRect().bottom && r.bottom <= window.innerHeight;
          });
          assert.ok(inView, 'the list stays in view');
        }
      } finally {
        await page.close();
      }
    }
  });

  test('a page with fewer than two h2 or h3 has no contents list', async () => {
    const { page } = await env.open('/getting-started/short/');
    try {
      assert.equal(await page.locator('nav.docs-toc').count(), 0);
      assert.equal(await page.locator('h2 a.docs-anchor').count(), 1, 'its heading still gets a link');
    } finally {
      await page.close();
    }
  });

  test('each h2 to h4 links to itself, shows the link on hover and focus, and the link lands on it', async () => {
    const { page } = await openCode();
    try {
      const anchors = await page.evaluate(() =>
        [...document.querySelectorAll('.docs-article :is(h2, h3, h4)[id]')].map((h) => ({
          id: h.id,
          href: h.querySelector('a.docs-anchor')?.getAttribute('href'),
        })),
      );
      assert.ok(anchors.some((a) => a.id === 'deep-heading'), 'the h4 is among them');
      for (const a of anchors) assert.equal(a.href, '#' + a.id);

      const anchor = page.locator('#deep-heading a.docs-anchor');
      const opacity = () => anchor.evaluate((a) => Number(getComputedStyle(a).opacity));
      assert.equal(await opacity(), 0, 'hidden until wanted');
      await page.locator('#deep-heading').hover();
      assert.equal(await opacity(), 1, 'shown on hover');
      await page.mouse.move(0, 0);

      // Reached with Tab from the link before it.
      await page.locator('#callouts a.docs-anchor').focus();
      let tabs = 0;
      while (!(await anchor.evaluate((a) => a === document.activeElement)) && tabs++ < 10) await page.keyboard.press('Tab');
      assert.ok(tabs <= 10, 'Tab reaches the link');
      assert.equal(await opacity(), 1, 'shown on focus');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => window.location.hash === '#deep-heading');
      const landed = await page.evaluate(() => {
        const h = document.getElementById('deep-heading').getBoundingClientRect();
        const header = document.querySelector('.docs-header').getBoundingClientRect();
        return { top: h.top, header: header.bottom, height: window.innerHeight };
      });
      assert.ok(landed.top >= landed.header - 0.5 && landed.top < landed.header + 100, `the heading is at the top, below the header: ${JSON.stringify(landed)}`);
    } finally {
      await page.close();
    }
  });

  test('callouts get their look and title without the marker; other quotes stay as they are', async () => {
    const { page } = await openCode();
    try {
      const quotes = await page.evaluate(() =>
        [...document.querySelectorAll('.docs-article blockquote')].map((q) => ({
          cls: q.className,
          title: q.querySelector('.docs-callout__title')?.textContent ?? null,
          text: q.textContent.replace(/\s+/g, ' ').trim(),
          border: getComputedStyle(q).borderLeftColor,
        })),
      );
      assert.equal(quotes.length, CALLOUTS.length + 3);
      CALLOUTS.forEach(([kind, title, body], i) => {
        assert.equal(quotes[i].cls, `docs-callout docs-callout--${kind}`);
        assert.equal(quotes[i].title, title);
        assert.equal(quotes[i].text, `${title} ${body}`, 'the marker is gone, the text kept');
      });
      assert.equal(new Set(quotes.slice(0, 5).map((q) => q.border)).size, 5, 'each kind has its own colour');
      const plain = quotes.slice(CALLOUTS.length);
      assert.deepEqual(
        plain.map((q) => [q.cls, q.title, q.text]),
        [
          ['', null, 'A plain quote with [!NOTE] inside.'],
          ['', null, '[!NOTE] on the same line as its text.'],
          ['', null, '[!DANGER] Not one of the five.'],
        ],
      );
    } finally {
      await page.close();
    }
  });
});
