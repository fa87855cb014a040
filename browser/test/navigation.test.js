// Finding one's way: the sidebar, the breadcrumb trail and the previous/next links of every
// article agree with the reading order the sitemap gives.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { neighbours } from '../lib/site.js';

// The parts of the sidebar a reader sees: its links in document order and where
// aria-current="page" sits.
async function readSidebar(env, page) {
  const sidebar = page.locator('nav.docs-sidebar');
  assert.equal(await sidebar.count(), 1, 'one nav.docs-sidebar');
  const label = await sidebar.getAttribute('aria-label');
  assert.ok(label && label.trim(), 'the sidebar nav has an aria-label');
  const links = await sidebar.locator('a[href]').evaluateAll((els) => els.map((a) => a.href));
  const current = await sidebar
    .locator('[aria-current="page"]')
    .evaluateAll((els) => els.map((el) => ({ tag: el.tagName.toLowerCase(), href: el.href || null })));
  return {
    links: links.map((h) => env.localPath(h)),
    current: current.map((c) => ({ tag: c.tag, path: env.localPath(c.href) })),
  };
}

// The breadcrumb items: text, link target (or null) and whether the item or something in it
// carries aria-current="page".
async function readBreadcrumbs(env, page) {
  const nav = page.locator('nav.docs-breadcrumbs[aria-label="Breadcrumb"]');
  assert.equal(await nav.count(), 1, 'one nav.docs-breadcrumbs[aria-label=Breadcrumb]');
  const items = await nav.locator(':scope > ol > li').evaluateAll((lis) =>
    lis.map((li) => {
      const a = li.querySelector('a[href]');
      return {
        text: li.textContent.replace(/\s+/g, ' ').trim(),
        href: a ? a.href : null,
        current: li.getAttribute('aria-current') === 'page' || !!li.querySelector('[aria-current="page"]'),
      };
    }),
  );
  return items.map((i) => ({ ...i, path: i.href && env.localPath(i.href) }));
}

async function pagerLink(env, page, rel) {
  const links = page.locator(`nav.docs-pager a[rel="${rel}"]`);
  const n = await links.count();
  assert.ok(n <= 1, `at most one ${rel} link`);
  return n ? env.localPath(await links.first().evaluate((a) => a.href)) : null;
}

describe('navigation', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('the sidebar links every article in reading order and marks exactly the current one', async (t) => {
    const order = env.site.articles.map((a) => a.path);
    assert.ok(order.length >= 2, 'the sitemap lists at least two articles');
    const wrong = [];
    for (const { path } of env.site.entries) {
      const { page } = await env.open(path);
      try {
        const { links, current } = await readSidebar(env, page);
        const articleLinks = links.filter((l) => order.includes(l));
        if (JSON.stringify(articleLinks) !== JSON.stringify(order)) {
          wrong.push({ path, problem: 'article links differ from the sitemap order', articleLinks });
        }
        const isArticle = order.includes(path);
        const expected = isArticle ? [{ tag: 'a', path }] : [];
        // A section or home page has no entry of its own among the articles; if the
        // template marks its section heading, it must at least be the current page.
        const marked = isArticle ? current : current.filter((c) => c.path !== path);
        if (JSON.stringify(marked) !== JSON.stringify(expected)) {
          wrong.push({ path, problem: 'aria-current="page" is not on exactly the current page', current });
        }
      } finally {
        await page.close();
      }
    }
    t.diagnostic(`sidebars checked: ${env.site.entries.length}`);
    assert.deepEqual(wrong, []);
  });

  test('each section page lists its articles, and the home page all of them, in reading order', async () => {
    const wrong = [];
    const expect = [
      ...env.site.sections.map((s) => ({ path: s.path, want: s.articles.map((a) => a.path) })),
      { path: env.site.home, want: env.site.articles.map((a) => a.path) },
    ];
    const articles = new Set(env.site.articles.map((a) => a.path));
    for (const { path, want } of expect) {
      const { page } = await env.open(path);
      try {
        // The page's own content: links in main, outside the breadcrumb trail.
        const hrefs = await page
          .locator('main a[href]')
          .evaluateAll((as) => as.filter((a) => !a.closest('nav')).map((a) => a.href));
        const got = hrefs.map((h) => env.localPath(h)).filter((p) => articles.has(p));
        const listed = got.filter((p, i) => p !== got[i - 1]);
        if (JSON.stringify(listed) !== JSON.stringify(want)) wrong.push({ path, listed, want });
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(wrong, []);
  });

  test('the site name in the header links home from every page', async () => {
    const wrong = [];
    for (const { path } of env.site.entries) {
      const { page } = await env.open(path);
      try {
        const homeLinks = await page
          .locator('header a[href]')
          .evaluateAll((as) => as.filter((a) => a.textContent.includes('Pelmora Docs')).map((a) => a.href));
        const targets = homeLinks.map((h) => env.localPath(h));
        if (targets.length === 0 || targets.some((p) => p !== '/')) wrong.push({ path, targets });
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(wrong, []);
    const { page } = await env.open(env.site.articles[0].path);
    try {
      const link = page.locator('header a[href]', { hasText: 'Pelmora Docs' }).first();
      await Promise.all([page.waitForURL(env.url('/')), link.click()]);
    } finally {
      await page.close();
    }
  });

  test('breadcrumbs lead from an article to its section and to the site root', async (t) => {
    const wrong = [];
    for (const article of env.site.articles) {
      const { page } = await env.open(article.path);
      try {
        const items = await readBreadcrumbs(env, page);
        const want = [
          { text: 'Docs', path: '/', current: false },
          { text: article.record?.section, path: article.section.path, current: false },
          { text: article.record?.title, path: null, current: true },
        ];
        const got = items.map(({ text, path, current }) => ({ text, path, current }));
        if (JSON.stringify(got) !== JSON.stringify(want)) wrong.push({ path: article.path, got, want });
      } finally {
        await page.close();
      }
    }
    for (const section of env.site.sections) {
      const { page } = await env.open(section.path);
      try {
        const items = await readBreadcrumbs(env, page);
        const got = items.map(({ path, current }) => ({ path, current }));
        const want = [{ path: '/', current: false }, { path: null, current: true }];
        if (JSON.stringify(got) !== JSON.stringify(want) || items[0]?.text !== 'Docs') {
          wrong.push({ path: section.path, got: items, want });
        }
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(wrong, []);

    // And the trail works when followed.
    const article = env.site.articles[env.site.articles.length - 1];
    const { page } = await env.open(article.path);
    try {
      const crumbs = page.locator('nav.docs-breadcrumbs > ol > li');
      await Promise.all([page.waitForURL(env.url(article.section.path)), crumbs.nth(1).locator('a').click()]);
      await Promise.all([page.waitForURL(env.url('/')), page.locator('nav.docs-breadcrumbs > ol > li a').first().click()]);
    } finally {
      await page.close();
    }
    t.diagnostic(`trails checked: ${env.site.articles.length} articles, ${env.site.sections.length} sections`);
  });

  test('previous and next go to the neighbours within the section', async (t) => {
    const wrong = [];
    for (const article of env.site.articles) {
      const { page } = await env.open(article.path);
      try {
        const got = { prev: await pagerLink(env, page, 'prev'), next: await pagerLink(env, page, 'next') };
        const want = neighbours(article);
        if (JSON.stringify(got) !== JSON.stringify(want)) wrong.push({ path: article.path, got, want });
      } finally {
        await page.close();
      }
    }
    assert.deepEqual(wrong, []);

    // Walk a section forward to its end and back by clicking, as a reader would.
    const section = env.site.sections.find((s) => s.articles.length >= 2);
    assert.ok(section, 'a section with two articles or more');
    const { page } = await env.open(section.articles[0].path);
    try {
      for (const next of section.articles.slice(1)) {
        await Promise.all([page.waitForURL(env.url(next.path)), page.locator('nav.docs-pager a[rel="next"]').click()]);
      }
      for (const prev of section.articles.slice(0, -1).reverse()) {
        await Promise.all([page.waitForURL(env.url(prev.path)), page.locator('nav.docs-pager a[rel="prev"]').click()]);
      }
    } finally {
      await page.close();
    }
    t.diagnostic(`pagers checked: ${env.site.articles.length}; walked ${section.path} both ways`);
  });
});
