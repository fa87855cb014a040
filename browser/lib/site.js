// What the built site says about itself: the pages of sitemap.xml in reading order, and the
// records of search.json. The tests compare what the browser shows against these.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const REPO_ROOT = path.resolve(here, '..', '..');

// The site under test (example/dist unless DOCS_SITE_DIR names another build) and the
// public origin its sitemap uses.
export const SITE_DIR = path.resolve(process.env.DOCS_SITE_DIR || path.join(REPO_ROOT, 'example', 'dist'));
export const SITE_ORIGIN = 'https://docs.pelmora.com';
export const SCREENSHOT_DIR = path.resolve(
  process.env.DOCS_SCREENSHOT_DIR || path.join(REPO_ROOT, 'build', 'screenshots'),
);

function decodeXmlText(text) {
  return text
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&');
}

// Site-relative path of a sitemap location; throws for a location outside the site.
export function sitePath(loc) {
  if (!loc.startsWith(SITE_ORIGIN + '/')) {
    throw new Error(`sitemap location ${JSON.stringify(loc)} is not under ${SITE_ORIGIN}/`);
  }
  return loc.slice(SITE_ORIGIN.length);
}

// Parses sitemap.xml into the home page, the sections in order and each section's articles
// in reading order. Home is "/", a section "/slug/", an article "/slug/page/"; an article's
// section is the last section entry before it, and must be the first segment of its path.
export function parseSitemap(xml) {
  const entries = [];
  const urlRe = /<url>([\s\S]*?)<\/url>/g;
  for (let m; (m = urlRe.exec(xml)); ) {
    const loc = /<loc>([\s\S]*?)<\/loc>/.exec(m[1]);
    const priority = /<priority>([\s\S]*?)<\/priority>/.exec(m[1]);
    if (!loc) throw new Error(`sitemap entry without <loc>: ${m[0]}`);
    entries.push({ path: sitePath(decodeXmlText(loc[1].trim())), priority: priority ? priority[1].trim() : '' });
  }
  if (entries.length === 0) throw new Error('sitemap.xml lists no page');
  const sections = [];
  const articles = [];
  let home = null;
  for (const e of entries) {
    const segments = e.path.split('/').filter(Boolean);
    if (!e.path.endsWith('/') || segments.length > 2) {
      throw new Error(`sitemap location ${e.path} is not a home, section or article URL`);
    }
    if (segments.length === 0) {
      home = e.path;
    } else if (segments.length === 1) {
      sections.push({ path: e.path, slug: segments[0], articles: [] });
    } else {
      const sec = sections[sections.length - 1];
      if (!sec || sec.slug !== segments[0]) {
        throw new Error(`sitemap lists article ${e.path} outside its section's entries`);
      }
      const article = { path: e.path, section: sec, index: sec.articles.length };
      sec.articles.push(article);
      articles.push(article);
    }
  }
  if (home === null) throw new Error('sitemap.xml does not list the home page');
  return { entries, home, sections, articles };
}

// Loads the site's own description of itself from its build directory.
export function loadSite(dir = SITE_DIR) {
  const read = (name) => {
    const file = path.join(dir, name);
    if (!fs.existsSync(file)) {
      throw new Error(`${file} is missing: build the example site first (make run)`);
    }
    return fs.readFileSync(file, 'utf8');
  };
  const map = parseSitemap(read('sitemap.xml'));
  const search = JSON.parse(read('search.json'));
  const byPath = new Map(search.map((d) => [d.url, d]));
  for (const a of map.articles) a.record = byPath.get(a.path) || null;
  return { ...map, search };
}

// The neighbours of an article within its section, as the pager should link them.
export function neighbours(article) {
  const list = article.section.articles;
  return {
    prev: article.index > 0 ? list[article.index - 1].path : null,
    next: article.index < list.length - 1 ? list[article.index + 1].path : null,
  };
}
