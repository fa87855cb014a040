// Pages whose file names hold bytes that cannot stand for themselves in a URL path ("?",
// "#", "%", control bytes, bytes that are not UTF-8, U+FFFE and U+FFFF): this file builds a
// site of such pages with the example's template and assets, and checks that every link to
// each page (home list, section card, sidebar, previous/next, canonical link, sitemap,
// search index and search hit) leads to that page, and that sitemap.xml parses as XML.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, describe, test } from 'node:test';
import { TOOL } from '../lib/fixture.js';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { decodePathBytes } from '../lib/server.js';
import { REPO_ROOT, SITE_ORIGIN } from '../lib/site.js';

const SECTION = 'getting-started';

// File names (without ".md") as bytes, each with a title word found in no other page.
const bytes = (...parts) => Buffer.concat(parts.map((p) => Buffer.from(p)));
const NAMES = [
  { word: 'alpha', name: bytes('café & co?') },
  { word: 'bravo', name: bytes('c# notes') },
  { word: 'charlie', name: bytes('100%25 sure') },
  { word: 'delta', name: bytes('per%cent') },
  { word: 'foxtrot', name: bytes('tab\there') },
  { word: 'golf', name: bytes('new\nline') },
  { word: 'hotel', name: bytes('bell', [0x07], 'del', [0x7f]) },
  { word: 'india', name: bytes('caf', [0xe9]) },
  { word: 'juliett', name: bytes('over', [0xc0, 0xaf], 'long') },
  { word: 'kilo', name: bytes('surrogate', [0xed, 0xa0, 0x80]) },
  { word: 'lima', name: bytes('non', [0xef, 0xbf, 0xbe], 'char', [0xef, 0xbf, 0xbf]) },
  // Names whose URLs were fine already, as they are.
  { word: 'mike', name: bytes('with space') },
  { word: 'november', name: bytes('quote"d <tag> & \'it\'') },
  { word: 'oscar', name: bytes('über-ß') },
].map((n, i) => ({ ...n, title: `Odd ${n.word} page`, order: i + 1 }));

// The project and its build, made once for this file and removed after it.
const projectDir = fs.mkdtempSync(path.join(os.tmpdir(), 'docs-names-'));
after(() => fs.rmSync(projectDir, { recursive: true, force: true }));
const buildOutput = (() => {
  assert.ok(fs.existsSync(TOOL), `docs-build is built at ${TOOL} (make run builds it)`);
  fs.cpSync(path.join(REPO_ROOT, 'example', 'templates'), path.join(projectDir, 'templates'), { recursive: true });
  fs.cpSync(path.join(REPO_ROOT, 'example', 'static'), path.join(projectDir, 'static'), { recursive: true });
  const dir = Buffer.from(path.join(projectDir, 'content', SECTION) + '/');
  fs.mkdirSync(dir, { recursive: true });
  for (const n of NAMES) {
    const text = `---\ntitle: ${n.title}\ndescription: About ${n.word}.\norder: ${n.order}\n---\nThe ${n.word} body.\n`;
    fs.writeFileSync(Buffer.concat([dir, n.name, Buffer.from('.md')]), text);
  }
  return execFileSync(TOOL, [], { cwd: projectDir, encoding: 'utf8' });
})();

// The bytes of the site path a URL leads to, as the server decodes it.
const target = (href) => decodePathBytes(new URL(href).pathname);
const pathOf = (n) => `/${SECTION}/${n.name.toString('latin1')}/`;
const hexOf = (s) => Buffer.from(s, 'latin1').toString('hex');

describe('pages with unusual file names', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite({ dir: path.join(projectDir, "dist") });

  test('the site builds', () => {
    assert.match(buildOutput, new RegExp(`^Built ${NAMES.length} pages in `));
  });

  test('sitemap.xml is UTF-8 and parses as XML, one location per page', async () => {
    const { page } = await env.open('/');
    try {
      const got = await page.evaluate(async () => {
        const body = await (await fetch('sitemap.xml')).arrayBuffer();
        let text;
        try {
          text = new TextDecoder('utf-8', { fatal: true }).decode(body);
        } catch (err) {
          return { error: `not UTF-8: ${err.message}` };
        }
        const doc = new DOMParser().parseFromString(text, 'application/xml');
        const broken = doc.querySelector('parsererror');
        if (broken) return { error: broken.textContent };
        const ns = 'http://www.sitemaps.org/schemas/sitemap/0.9';
        return { locs: [...doc.getElementsByTagNameNS(ns, 'loc')].map((e) => e.textContent) };
      });
      assert.equal(got.error, undefined, got.error);
      assert.equal(got.locs.length, NAMES.length + 2, 'home, the section and every page');
      const wanted = new Set(NAMES.map((n) => hexOf(pathOf(n))));
      for (const loc of got.locs.slice(2)) {
        assert.ok(loc.startsWith(SITE_ORIGIN + '/'), loc);
        assert.ok(wanted.delete(hexOf(target(loc))), `${loc} names a page of its own`);
      }
      assert.equal(wanted.size, 0, 'every page is listed');
    } finally {
      await page.close();
    }
  });

  test('every link to each page leads to that page', async () => {
    // Every link found, by the page it should lead to: [where it was found, absolute URL].
    const links = new Map(NAMES.map((n) => [n.word, []]));
    const note = (where, anchors) => {
      for (const { href, text } of anchors) {
        const n = NAMES.find((x) => text.includes(x.title));
        if (n) links.get(n.word).push([where, href]);
      }
    };
    const anchors = (page, sel) =>
      page.locator(sel).evaluateAll((els) => els.map((a) => ({ href: a.href, text: a.textContent })));
    const visit = async (sitePath, where, sel) => {
      const { page, response, problems } = await env.open(sitePath);
      try {
        assert.equal(response.status(), 200, sitePath);
        note(where, await anchors(page, sel));
        assert.deepEqual(problems, [], `${where}: ${problems.join('; ')}`);
      } finally {
        await page.close();
      }
    };

    await visit('/', 'home list', 'main a[href]');
    await visit(`/${SECTION}/`, 'section card', 'a.section-index__card');
    for (const n of NAMES) {
      const { page } = await env.open(pathOf(n).split('/').map(encodeURIComponentBytes).join('/'));
      try {
        note(`sidebar on ${n.word}`, await anchors(page, 'nav.docs-sidebar a[href]'));
        note(`pager on ${n.word}`, await anchors(page, 'nav.docs-pager a[href]'));
        const canonical = await page.locator('link[rel="canonical"]').getAttribute('href');
        assert.ok(canonical.startsWith(SITE_ORIGIN + '/'), canonical);
        links.get(n.word).push(['canonical link', env.url(new URL(canonical).pathname)]);
        // The search box on the page finds it by its word; the hit is the link.
        const input = page.locator('input.docs-search__input');
        await input.click();
        await input.pressSequentially(n.word, { delay: 10 });
        const hits = 'ul.docs-search__results li > a[href]';
        await page.waitForFunction(
          ([sel, title]) => [...document.querySelectorAll(sel)].some((a) => a.querySelector('.docs-search__title')?.textContent === title),
          [hits, n.title],
        );
        note('search hit', await anchors(page, hits));
      } finally {
        await page.close();
      }
    }
    for (const d of env.site.search) {
      const n = NAMES.find((x) => x.title === d.title);
      assert.ok(n, `search.json record ${d.title}`);
      links.get(n.word).push(['search.json', new URL(d.url, env.server.origin).href]);
    }
    for (const a of env.site.articles) {
      const n = NAMES.find((x) => hexOf(pathOf(x)) === hexOf(decodePathBytes(a.path)));
      assert.ok(n, `sitemap location ${a.path} is a page`);
      links.get(n.word).push(['sitemap', env.url(a.path)]);
    }

    for (const n of NAMES) {
      const found = links.get(n.word);
      const kinds = new Set(found.map(([where]) => where.replace(/ on .*/, '')));
      const every = ['home list', 'section card', 'sidebar', 'pager', 'canonical link', 'search hit', 'search.json', 'sitemap'];
      for (const kind of every) {
        assert.ok(kinds.has(kind), `${n.word}: a ${kind} link`);
      }
      for (const [where, href] of found) {
        assert.equal(hexOf(target(href)), hexOf(pathOf(n)), `${n.word}: the ${where} link ${href} names its file`);
      }
      // Each distinct form of the link is followed in the browser.
      for (const href of new Set(found.map(([, href]) => href))) {
        const page = await env.browser.context.newPage();
        try {
          const response = await page.goto(href);
          assert.equal(response.status(), 200, `${n.word}: ${href}`);
          assert.equal((await page.locator('h1.docs-article__title').textContent()).trim(), n.title, `${n.word}: ${href}`);
        } finally {
          await page.close();
        }
      }
    }
  });
});

// Percent-encodes every byte of a latin1 path segment that is not an unreserved ASCII
// character, so that any file name can be asked for directly.
function encodeURIComponentBytes(segment) {
  return [...Buffer.from(segment, 'latin1')]
    .map((b) => (/[A-Za-z0-9._~-]/.test(String.fromCharCode(b)) ? String.fromCharCode(b) : `%${b.toString(16).toUpperCase().padStart(2, '0')}`))
    .join('');
}
