// The search box: typing a word from an article's title finds that article, choosing the
// hit opens it, and a word found nowhere says so. Excerpts read as text, character
// references decoded; without scripts there is no search box at all.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { buildSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { REPO_ROOT } from '../lib/site.js';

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

// The names of HTML's named character references, from the tool's table (base/, shared by the
// converter and the template engine).
function referenceNames() {
  const table = fs.readFileSync(path.join(REPO_ROOT, 'base', 'entities_table.inc'), 'utf8');
  const names = [...table.matchAll(/^\{"([0-9A-Za-z]+)",/gm)].map((m) => m[1]);
  assert.ok(names.length > 2000, `the tool's table lists the named references (${names.length} read)`);
  return names;
}

describe('character references in search hits', { timeout: FILE_TIMEOUT }, () => {
  // Quotes and ampersands become "&quot;" and "&amp;" in the page's HTML, and the excerpt
  // of 220 characters ends inside the "&quot;" after "log=".
  const SHOWN = 'Values need quotes: region="eu-west" & zone="b" & tier="gold" & plan="pro" & tls="on" & ipv6="on" & cache="off" & log=\u2026';
  const env = useSite({
    build: () =>
      buildSite({
        'getting-started/quoting.md':
          '---\ntitle: Quoting settings\norder: 1\n---\n' +
          'Values need quotes: region="eu-west" & zone="b" & tier="gold" & plan="pro" & tls="on" & ' +
          'ipv6="on" & cache="off" & log="info" & gzip="on" and nothing else.\n',
      }),
  });

  test('a hit shows the characters themselves, and a reference cut off by the excerpt is dropped', async () => {
    const [record] = env.site.search;
    assert.ok(record.excerpt.includes('&quot;eu-west&quot; &amp; '), `the index holds references: ${record.excerpt}`);
    assert.ok(record.excerpt.endsWith('log=&quo\u2026'), `the index's excerpt ends inside one: ${record.excerpt}`);
    const { page, problems } = await env.open(env.site.home);
    try {
      const { input, results } = await searchBox(page);
      await input.click();
      await input.pressSequentially('"eu-west" &', { delay: 15 });
      const excerpt = results.locator('li.docs-search__result p.docs-search__excerpt');
      await excerpt.waitFor({ state: 'visible' });
      assert.equal(await excerpt.textContent(), SHOWN);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  test('the query is matched against the text as read, not against its references', async () => {
    const { page } = await env.open(env.site.home);
    try {
      const { input, results } = await searchBox(page);
      const cases = [
        { query: 'cache="off"', found: true },
        { query: '& log=', found: true },
        { query: 'amp', found: false },
        { query: 'quot;', found: false },
      ];
      for (const { query, found } of cases) {
        await input.fill(query);
        const item = results.locator(found ? 'li.docs-search__result' : 'li.docs-search__empty');
        await item.waitFor({ state: 'visible' });
        assert.equal(await results.locator(':scope > li').count(), 1, `one item for ${JSON.stringify(query)}`);
      }
    } finally {
      await page.close();
    }
  });

  test("the script decodes every reference as Chromium's HTML parser does, and runs no markup", async () => {
    const names = referenceNames();
    const { page } = await env.open(env.site.home);
    try {
      await page.waitForFunction(() => window.DocsText);
      // Each name with its ";", without it before a space and before a letter, and the
      // numeric forms at the edges of what HTML maps, replaces or keeps.
      const samples = names.flatMap((n) => [`&${n};`, `&${n} x`, `&${n}q;`]);
      samples.push(
        ...['0', '9', '65', '065', '128', '129', '150', '159', '160', '55296', '57343', '1114111', '1114112', '99999999999999999999', '13', '127', '65534']
          .flatMap((d) => [`&#${d};`, `&#${d}`, `&#${d}z`]),
        ...['41', 'a9', 'A9', '80', '8d', '9F', 'd800', 'DFFF', '10ffff', '110000', 'fffffffffffff', '1f600']
          .flatMap((h) => [`&#x${h};`, `&#X${h}`, `&#x${h}g;`]),
        '&', '& x', '&;', '&#', '&#;', '&#x;', '&#xg;', '&&amp;', '&amp;amp;', '&unknown;', '&Amp;', 'a&b&c',
        '&notit;', '&notin;', '&notin', '&copyright', '&ampx;', '&ThickSpace;', '&fjlig;', '&nbsp;&nbsp',
      );
      const wrong = await page.evaluate((texts) => {
        const parse = (text) => {
          const t = document.createElement('template');
          t.innerHTML = text;
          return t.content.textContent;
        };
        return texts
          .map((text) => ({ text, ours: window.DocsText.decodeReferences(text), chromium: parse(text) }))
          .filter((c) => c.ours !== c.chromium);
      }, samples);
      assert.deepEqual(wrong.slice(0, 10), [], `${wrong.length} of ${samples.length} texts decode differently`);

      const markup = '&lt;img src=x onerror="window.ran = 1"&gt; <b>bold</b>';
      const shown = await page.evaluate((text) => {
        const decoded = window.DocsText.decodeReferences(text);
        return { decoded, ran: 'ran' in window, images: document.images.length };
      }, markup);
      assert.equal(shown.decoded, '<img src=x onerror="window.ran = 1"> <b>bold</b>');
      assert.equal(shown.ran, false);
    } finally {
      await page.close();
    }
  });

  test('an excerpt cut inside a reference loses that part, and only that', async () => {
    const cases = [
      ['ends &quo\u2026', 'ends \u2026'],
      ['ends &\u2026', 'ends \u2026'],
      ['ends &amp\u2026', 'ends \u2026'],
      ['ends &#82\u2026', 'ends \u2026'],
      ['ends &#x1F6\u2026', 'ends \u2026'],
      ['ends &quot;\u2026', 'ends "\u2026'],
      ['AT&amp;T\u2026', 'AT&T\u2026'],
      ['a &amp; b', 'a & b'],
      ['no cut &quo', 'no cut &quo'],
    ];
    const { page } = await env.open(env.site.home);
    try {
      await page.waitForFunction(() => window.DocsText);
      const got = await page.evaluate((list) => list.map(([text]) => window.DocsText.decodeExcerpt(text)), cases);
      assert.deepEqual(got, cases.map(([, want]) => want));
    } finally {
      await page.close();
    }
  });
});

describe('search without scripts', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  // A search box or menu button that only a script could make work would do nothing here.
  // (The check boxes of task lists in articles are disabled and only show a state.)
  test('with scripts off no page shows a control outside the article', async () => {
    const wrong = [];
    for (const sitePath of [env.site.home, env.site.sections[0].path, env.site.articles[0].path]) {
      for (const width of [1280, 375]) {
        const { page } = await env.open(sitePath, { width, scripts: false });
        try {
          assert.ok(!(await page.evaluate(() => 'DOCS_ROOT' in window)), 'the page ran no script');
          const shown = await page.evaluate(() =>
            [...document.querySelectorAll('form, input, button, select, textarea, [role="search"]')]
              .filter((el) => !el.closest('.docs-article') && el.checkVisibility({ visibilityProperty: true }))
              .map((el) => el.outerHTML.slice(0, 80)),
          );
          if (shown.length) wrong.push({ sitePath, width, shown });
        } finally {
          await page.close();
        }
      }
    }
    assert.deepEqual(wrong, []);
  });

  test('with scripts on the search box appears once the index has loaded, and not without one', async () => {
    const { page } = await env.open(env.site.home, { waitUntil: 'commit' });
    try {
      await page.locator('form.docs-search').waitFor({ state: 'visible' });
      assert.equal(await page.evaluate(() => document.documentElement.classList.contains('docs-search-pending')), false);
      await page.locator('input.docs-search__input').fill('keys');
      await page.locator('ul.docs-search__results li.docs-search__result').first().waitFor({ state: 'visible' });
    } finally {
      await page.close();
    }

    const context = env.browser.context;
    const missing = (route) => route.fulfill({ status: 404, body: 'not found\n' });
    await context.route('**/search.json', missing);
    try {
      const { page: bare } = await env.open(env.site.home);
      try {
        await bare.waitForFunction(() => !document.documentElement.classList.contains('docs-search-pending'));
        assert.ok(await bare.locator('form.docs-search').isHidden(), 'no search box without an index');
      } finally {
        await bare.close();
      }
    } finally {
      await context.unroute('**/search.json', missing);
    }
  });
});
