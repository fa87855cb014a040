// The search box: typing a word from an article's title finds that article, choosing the
// hit opens it, and a word found nowhere says so. On the published example (with its
// full-text index) words that only the bodies hold find their page, with the heading they
// stand under and the words marked; a site without the index searches search.json instead.
// Excerpts read as text, character references decoded; without scripts there is no search
// box at all.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { buildSite, indexSite } from '../lib/fixture.js';
import { FILE_TIMEOUT, FULL_TEXT_ENTRY, useSite } from '../lib/harness.js';
import { REPO_ROOT } from '../lib/site.js';

const RESULT_LINKS = 'ul.docs-search__results li > a[href]';
const OPTIONS = '#docs_search_results a[role="option"]';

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
          const titles = await page.locator(`${RESULT_LINKS} .docs-search__title`).allTextContents();
          assert.equal(titles[hits.indexOf(mine)], target.record.title, 'the hit reads as the article title');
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
        assert.equal(await page.locator('form.docs-search [role="status"]').textContent(), 'No results', 'the count is announced');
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
      const excerpt = results.locator('li.docs-search__result .docs-search__excerpt');
      await excerpt.waitFor({ state: 'visible' });
      assert.equal(await excerpt.textContent(), SHOWN);
      assert.deepEqual(await excerpt.locator('mark').allTextContents(), ['"eu-west"', '&', '&', '&', '&', '&', '&', '&'], 'the words found are marked');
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

    // Without either index there is no box; the full-text index alone is enough for one.
    const context = env.browser.context;
    const missing = (route) => route.fulfill({ status: 404, body: 'not found\n' });
    for (const [gone, box] of [[['**/search.json', '**/pagefind/**'], false], [['**/search.json'], true]]) {
      for (const pattern of gone) await context.route(pattern, missing);
      try {
        const { page: bare } = await env.open(env.site.home);
        try {
          await bare.waitForFunction(() => !document.documentElement.classList.contains('docs-search-pending'));
          assert.equal(await bare.locator('form.docs-search').isVisible(), box, `a search box without ${gone.join(' and ')}: ${box}`);
        } finally {
          await bare.close();
        }
      } finally {
        for (const pattern of gone) await context.unroute(pattern, missing);
      }
    }
  });
});

// The options of the open list as the reader meets them.
async function shownHits(page) {
  return page.locator(OPTIONS).evaluateAll((as) =>
    as.map((a) => ({
      href: a.getAttribute('href'),
      path: new URL(a.href).pathname,
      id: a.id,
      title: a.querySelector('.docs-search__title')?.textContent,
      section: a.querySelector('.docs-search__section')?.textContent || '',
      heading: a.querySelector('.docs-search__heading')?.textContent || '',
      excerpt: a.querySelector('.docs-search__excerpt')?.textContent || '',
      marks: [...a.querySelectorAll('mark')].map((m) => m.textContent.toLowerCase()),
      selected: a.getAttribute('aria-selected'),
    })),
  );
}

async function typeQuery(page, query) {
  const input = page.locator('input.docs-search__input');
  await input.click();
  await input.fill(query);
  await page.locator('#docs_search_results > li').first().waitFor({ state: 'visible' });
  return input;
}

describe('full-text search on the published example', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  // Words of the articles' bodies that no title, section or excerpt of search.json holds:
  // the page they lead to, and the heading they stand under there.
  const CASES = [
    { query: 'imapsync', page: '/migrate/move-email/', heading: '2. Copy the existing mail', anchor: '#2-copy-the-existing-mail' },
    { query: 'mx records', page: '/migrate/move-email/', heading: '3. Switch the MX records', anchor: '#3-switch-the-mx-records' },
  ];

  test('the site carries the index of its publishing step', () => {
    assert.ok(fs.existsSync(path.join(env.dir, FULL_TEXT_ENTRY)), `${env.dir} has no full-text index: publish it with make site`);
  });

  test('words only the bodies hold find their page first, with its section, heading and the words marked', async () => {
    for (const c of CASES) {
      const record = env.site.search.find((r) => r.url === c.page);
      const shallow = `${record.title} ${record.excerpt}`.toLowerCase();
      assert.ok(!c.query.split(' ').every((w) => shallow.includes(w)), `"${c.query}" is in search.json's record too`);
      const { page, problems } = await env.open(env.site.articles[0].path);
      try {
        await typeQuery(page, c.query);
        const hits = await shownHits(page);
        assert.equal(hits[0].path, c.page, `"${c.query}" finds ${c.page} first: ${JSON.stringify(hits.map((h) => h.path))}`);
        assert.equal(hits[0].title, record.title);
        assert.equal(hits[0].section, 'Migration Guides');
        assert.equal(hits[0].heading, c.heading);
        assert.ok(hits[0].href.endsWith(c.page + c.anchor), `the hit leads to the heading: ${hits[0].href}`);
        for (const w of c.query.split(' ')) assert.ok(hits[0].marks.some((m) => m.includes(w)), `"${w}" is marked in ${JSON.stringify(hits[0])}`);
        // Choosing it lands on the heading.
        await Promise.all([page.waitForURL(`**${c.page}${c.anchor}`), page.locator(OPTIONS).first().click()]);
        assert.deepEqual(problems, []);
      } finally {
        await page.close();
      }
    }
  });

  test('the keyboard: "/" and Ctrl-K or Cmd-K reach the box, arrows move, Enter opens, Escape gives focus back', async () => {
    const from = env.site.articles[0].path;
    const { page, problems } = await env.open(from);
    try {
      await page.locator('form.docs-search').waitFor({ state: 'visible' });
      const input = page.locator('input.docs-search__input');
      const focused = () =>
        page.evaluate(() => {
          const el = document.activeElement;
          if (el === document.querySelector('input.docs-search__input')) return 'the box';
          return el === document.querySelector('.docs-sidebar__link') ? 'the link' : el?.tagName;
        });
      const state = () =>
        page.evaluate(() => {
          const i = document.querySelector('input.docs-search__input');
          const list = document.getElementById(i.getAttribute('aria-controls'));
          return {
            expanded: i.getAttribute('aria-expanded'),
            active: i.getAttribute('aria-activedescendant'),
            hidden: list.hidden,
            selected: [...list.querySelectorAll('[aria-selected="true"]')].map((o) => o.id),
          };
        });
      assert.equal(await input.getAttribute('role'), 'combobox');
      assert.equal(await page.locator('#docs_search_results').getAttribute('role'), 'listbox');
      assert.ok(await page.locator('#docs_search_results').getAttribute('aria-label'));

      for (const keys of ['/', 'Control+k', 'Meta+k']) {
        const link = page.locator('.docs-sidebar__link').first();
        await link.focus();
        await page.keyboard.press(keys);
        assert.equal(await focused(), 'the box', `${keys} focuses the box`);
        await page.keyboard.press('Escape');
        assert.equal(await focused(), 'the link', `Escape after ${keys} gives focus back to the link`);
      }

      // "/" typed in the box is text; the arrows walk the hits and wrap.
      await page.keyboard.press('/');
      await page.keyboard.type('mx/', { delay: 10 });
      assert.equal(await input.inputValue(), 'mx/');
      await input.fill('records');
      await page.locator(OPTIONS).nth(1).waitFor();
      const hits = await shownHits(page);
      assert.ok(hits.length >= 2, 'two hits or more for "records"');
      assert.deepEqual(await state(), { expanded: 'true', active: null, hidden: false, selected: [] });
      await page.keyboard.press('ArrowDown');
      assert.deepEqual(await state(), { expanded: 'true', active: hits[0].id, hidden: false, selected: [hits[0].id] });
      await page.keyboard.press('ArrowDown');
      assert.equal((await state()).active, hits[1].id);
      await page.keyboard.press('ArrowUp');
      await page.keyboard.press('ArrowUp');
      assert.equal((await state()).active, hits[hits.length - 1].id, 'ArrowUp from the first hit wraps to the last');
      assert.equal(await focused(), 'the box', 'focus stays in the box');

      // Escape closes and gives focus back; the box opens again on focus with its hits.
      await page.keyboard.press('Escape');
      assert.deepEqual(await state(), { expanded: 'false', active: null, hidden: true, selected: [] });
      assert.equal(await focused(), 'the link');
      await page.keyboard.press('Control+k');
      assert.equal((await state()).expanded, 'true');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('ArrowDown');
      await Promise.all([page.waitForURL(env.url(hits[1].href)), page.keyboard.press('Enter')]);
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });

  test('a click outside closes the list; Escape closes it from anywhere', async () => {
    for (const width of [1280, 390]) {
      const { page } = await env.open(env.site.home, { width });
      try {
        const input = await typeQuery(page, 'domain');
        const list = page.locator('#docs_search_results');
        const article = await page.locator('.docs-article').boundingBox();
        await page.mouse.click(article.x + 5, article.y + article.height - 5);
        await list.waitFor({ state: 'hidden' });
        assert.equal(await input.getAttribute('aria-expanded'), 'false');
        assert.equal(page.url(), env.url(env.site.home), 'the click outside followed nothing');

        // Clicking into the box again shows its hits; Escape pressed with focus in the page
        // (not in the box) closes the list too.
        await input.click();
        await list.waitFor({ state: 'visible' });
        await page.evaluate(() => document.querySelector('.docs-search__results a').dispatchEvent(new MouseEvent('mousemove', { bubbles: true })));
        await page.evaluate(() => document.activeElement.blur());
        await page.keyboard.press('Escape');
        await list.waitFor({ state: 'hidden' });
      } finally {
        await page.close();
      }
    }
  });
});

describe('search of a site published without its full-text index', { timeout: FILE_TIMEOUT }, () => {
  // Both pages say "webmail" only in their bodies, past the excerpt.
  const filler = 'Plain words to pass the excerpt. '.repeat(10);
  const env = useSite({
    build: () =>
      buildSite({
        'getting-started/mail.md': `---\ntitle: Reading mail\norder: 1\n---\n${filler}\n\nOpen webmail in the browser.\n`,
        'migrate/forwarders.md': `---\ntitle: Forwarders\norder: 1\n---\n${filler}\n\n## Webmail\n\nForward mail from webmail.\n`,
      }),
  });

  test('the box searches search.json: titles are found, body words are not, and nothing alarming is said', async () => {
    assert.ok(!fs.existsSync(path.join(env.dir, 'pagefind')), 'the fixture has no full-text index');
    const { page, problems } = await env.open('/getting-started/mail/');
    try {
      const entry = page.waitForResponse((r) => r.url().endsWith(FULL_TEXT_ENTRY));
      const input = await typeQuery(page, 'forwarders plain');
      assert.equal((await entry).status(), 404, 'the script looked for the index');
      const hits = await shownHits(page);
      assert.deepEqual(hits.map((h) => [h.path, h.title, h.section, h.heading]), [['/migrate/forwarders/', 'Forwarders', 'Migration Guides', '']]);
      assert.ok(hits[0].marks.length && hits[0].marks.every((m) => m === 'plain'), `the excerpt's words found are marked: ${hits[0].marks}`);
      await input.fill('webmail');
      await page.locator('li.docs-search__empty').waitFor();
      const words = await page.evaluate(() => document.body.innerText.toLowerCase());
      for (const alarm of ['error', 'fail', 'unavailable', 'not found', 'missing', '404']) assert.ok(!words.includes(alarm), `the page says "${alarm}"`);
      assert.deepEqual(problems, [], 'the missing index is no console error of ours');
    } finally {
      await page.close();
    }
  });
});

describe('full-text hits read as text', { timeout: FILE_TIMEOUT }, () => {
  // The body holds markup as text (in code and escaped), which the index keeps as text.
  const env = useSite({
    build: () => {
      const built = buildSite({
        'getting-started/markup.md':
          '---\ntitle: Markup as text\norder: 1\n---\nFirst words.\n\n## Tags\n\nThe zorbtag reads `<img src=x onerror="window.ran=1">` & \\<b>bold\\</b> here.\n',
      });
      indexSite(built.dir);
      return built;
    },
  });

  test('an excerpt shows markup and references as characters and runs nothing', async () => {
    const { page, problems } = await env.open('/');
    try {
      await typeQuery(page, 'zorbtag');
      const [hit] = await shownHits(page);
      assert.equal(hit.heading, 'Tags');
      assert.ok(hit.excerpt.includes('<img src=x onerror="window.ran=1"> & <b>bold</b>'), `the excerpt as text: ${hit.excerpt}`);
      const inside = await page.evaluate(() => ({
        elements: [...document.querySelectorAll('.docs-search__excerpt *')].map((e) => e.tagName),
        ran: 'ran' in window,
      }));
      assert.deepEqual(inside, { elements: ['MARK'], ran: false });
      assert.deepEqual(problems, []);
    } finally {
      await page.close();
    }
  });
});
