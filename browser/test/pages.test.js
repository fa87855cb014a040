// Every page the sitemap names loads cleanly in the browser, and every link on it leads
// somewhere on the site.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { FILE_TIMEOUT, useSite } from '../lib/harness.js';
import { SITE_ORIGIN } from '../lib/site.js';

describe('pages of the sitemap', { timeout: FILE_TIMEOUT }, () => {
  const env = useSite();

  test('each loads with 200, its own canonical URL, no console error and no failed asset', async (t) => {
    const failures = [];
    for (const { path } of env.site.entries) {
      const { page, response, problems } = await env.open(path, { waitUntil: 'networkidle' });
      try {
        if (!response) problems.push('no response');
        else {
          if (response.status() !== 200) problems.push(`status ${response.status()}`);
          if (response.request().redirectedFrom()) problems.push('reached only through a redirect');
        }
        const canonical = await page.locator('link[rel=canonical]').getAttribute('href', { timeout: 1000 }).catch(() => null);
        if (canonical !== SITE_ORIGIN + path) problems.push(`canonical link is ${JSON.stringify(canonical)}`);
        if (!(await page.title()).trim()) problems.push('empty document title');
      } finally {
        await page.close();
      }
      if (problems.length) failures.push({ path, problems });
    }
    t.diagnostic(`pages loaded: ${env.site.entries.length}, pages with problems: ${failures.length}`);
    assert.deepEqual(failures, []);
  });

  test('each link, script, style sheet and image on them resolves on the site', async (t) => {
    const targets = new Map(); // local path without fragment -> first page that refers to it
    const fragments = []; // { from, path, id } for links into a page of the sitemap
    const ids = new Map(); // sitemap page -> the ids it has
    let external = 0;
    for (const { path } of env.site.entries) {
      const { page } = await env.open(path);
      try {
        const { refs, pageIds } = await page.evaluate(() => ({
          refs: [...document.querySelectorAll('a[href], link[href]:not([rel=canonical]), script[src], img[src]')].map(
            (el) => el.href || el.src || '',
          ),
          pageIds: [...document.querySelectorAll('[id]')].map((el) => el.id),
        }));
        ids.set(path, new Set(pageIds));
        for (const ref of refs) {
          if (!/^https?:/.test(ref)) continue; // mailto:, tel:, javascript: and the like
          const local = env.localPath(ref);
          if (local === null) {
            external++;
            continue;
          }
          const [target, hash] = local.split('#');
          if (!targets.has(target)) targets.set(target, path);
          if (hash) fragments.push({ from: path, path: target, id: decodeURIComponent(hash) });
        }
      } finally {
        await page.close();
      }
    }
    const broken = [];
    for (const [target, from] of targets) {
      const res = await fetch(env.url(target));
      await res.arrayBuffer();
      if (res.status !== 200) broken.push(`${target} (linked from ${from}): ${res.status}`);
    }
    for (const f of fragments) {
      if (ids.has(f.path) && !ids.get(f.path).has(f.id)) broken.push(`${f.path}#${f.id} (linked from ${f.from}): no such id`);
    }
    t.diagnostic(
      `distinct site links followed: ${targets.size}, links to an id checked: ${fragments.length}, links off the site: ${external}`,
    );
    assert.deepEqual(broken, []);
  });
});
