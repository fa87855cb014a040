// The search box: typing a word from an article's title finds that article, choosing the
// hit opens it, and a word found nowhere says so.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';

const RESULT_LINKS = 'ul.docs-search__results li > a[href]';

// The word of the title that the fewest records mention: typed in lower case, as a reader
// would, it should bring up this article among only a few others.
function distinctiveWord(title, records) {
  const haystacks = records.map((r) => `${r.title} ${r.section} ${r.excerpt}`.toLowerCase());
  const words = title.split(/[^\p{L}\p{N}]+/u).filter((w) => w.length >= 4);
  assert.ok(words.length, `the title ${JSON.stringify(title)} has a word to search for`);
  const scored = words.map((w) => ({
    word: w.toLowerCase(),
    hits: haystacks.filter((h) => h.includes(w.toLowerCase())).length,
  }));
  scored.sort((a, b) => a.hits - b.hits || b.word.length - a.word.length);
  return scored[0].word;
}

async function searchBox(page) {
  const form = page.locator('form.docs-search[role="search"]');
  assert.equal(await form.count(), 1, 'one form.docs-search[role=search]');
  const input = form.locator('input.docs-search__input[type="search"]');
  assert.equal(await input.count(), 1, 'one input.docs-search__input[type=search] in the form');
  const label = await input.getAttribute('aria-label');
  assert.ok(label && label.trim(), 'the search input has an aria-label');
  const results = page.locator('ul.docs-search__results');
  assert.equal(await results.count(), 1, 'one ul.docs-search__results');
  return { input, results };
}

describe('search', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('search.json names only published articles, each once', () => {
    const published = new Set(env.site.articles.map((a) => a.path));
    const urls = env.site.search.map((r) => r.url);
    assert.deepEqual(urls.filter((u) => !published.has(u)), [], 'records that lead to no page');
    assert.deepEqual([...new Set(urls)].sort(), [...published].sort(), 'every published article is searchable');
  });

  test('a word from an article title finds it, and choosing the hit opens the article', async (t) => {
    const { sections, articles, home, search } = env.site;
    const first = sections[0].articles[0];
    const last = articles[articles.length - 1];
    const middle = articles[Math.floor(articles.length / 2)];
    // Searched from pages at each depth, since the script finds search.json through the
    // page's own relative root, and once on a phone-sized screen.
    const cases = [
      { from: home, target: first, width: 1280 },
      { from: sections[sections.length - 1].path, target: middle, width: 1280 },
      { from: first.path, target: last, width: 375 },
    ];
    for (const { from, target, width } of cases) {
      assert.ok(target.record, `search.json has a record for ${target.path}`);
      const word = distinctiveWord(target.record.title, search);
      await t.test(`"${word}" typed on ${from} at ${width}px finds ${target.path}`, async () => {
        const { page, problems } = await env.open(from, { width });
        try {
          const { input, results } = await searchBox(page);
          assert.ok(await results.isHidden(), 'the result list is hidden while the box is empty');
          await input.click();
          await input.pressSequentially(word, { delay: 15 });
          await page.waitForFunction(
            ([sel, want]) => [...document.querySelectorAll(sel)].some((a) => new URL(a.href).pathname === want),
            [RESULT_LINKS, target.path],
          );
          const hits = await page.locator(RESULT_LINKS).evaluateAll((els) => els.map((a) => ({ href: a.href, text: a.textContent.trim() })));
          const mine = hits.find((h) => env.localPath(h.href) === target.path);
          assert.equal(mine.text, target.record.title, 'the hit reads as the article title');
          assert.ok(await results.isVisible(), 'the result list is shown');
          const link = page.locator(RESULT_LINKS).nth(hits.indexOf(mine));
          assert.ok(await link.isVisible(), 'the hit can be seen');
          // Measured against the page, not the scrolled view: the hit must sit on the screen
          // without scrolling sideways.
          const span = await link.evaluate((a) => {
            const r = a.getBoundingClientRect();
            return { left: r.left + window.scrollX, right: r.right + window.scrollX, screen: document.documentElement.clientWidth };
          });
          assert.ok(span.left >= 0 && span.right <= span.screen + 0.5, `the hit lies within the ${width}px screen: ${JSON.stringify(span)}`);
          await Promise.all([page.waitForURL(env.url(target.path)), link.click()]);
          assert.ok((await page.title()).startsWith(target.record.title), 'the article opened');
          assert.deepEqual(problems, []);
        } finally {
          await page.close();
        }
      });
    }
    t.diagnostic(`searches that found their article: ${cases.length}`);
  });

  test('a word found nowhere shows the one "No results" item, and clearing the box hides the list', async (t) => {
    const word = 'qzxwvjk';
    assert.ok(!JSON.stringify(env.site.search).toLowerCase().includes(word));
    for (const from of [env.site.home, env.site.articles[0].path]) {
      const { page, problems } = await env.open(from);
      try {
        const { input, results } = await searchBox(page);
        await input.click();
        await input.pressSequentially(word, { delay: 15 });
        await results.locator('li.docs-search__empty').waitFor({ state: 'visible' });
        const items = await results
          .locator(':scope > li')
          .evaluateAll((lis) => lis.map((li) => ({ cls: li.className, text: li.textContent.trim(), links: li.querySelectorAll('a').length })));
        assert.equal(items.length, 1, `exactly one item in the list on ${from}`);
        assert.ok(items[0].cls.split(/\s+/).includes('docs-search__empty'));
        assert.equal(items[0].text, 'No results');
        assert.equal(items[0].links, 0);
        await input.fill('');
        await results.waitFor({ state: 'hidden' });
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    }
    t.diagnostic('searches with no hit: 2');
  });
});
