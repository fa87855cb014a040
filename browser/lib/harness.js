// Shared set-up of every browser test file: the site's server and one Chromium, both started
// before the file's tests and always stopped after them.
import { after, before } from 'node:test';
import { startBrowser } from './chromium.js';
import { startServer } from './server.js';
import { loadSite, SITE_DIR } from './site.js';

// Generous bounds: they only turn a hang into a failure.
export const ACTION_TIMEOUT = 15_000;
export const FILE_TIMEOUT = 150_000;

// A site published without its full-text index answers 404 for the index's entry file, which
// the search script asks for to choose its index: that is the fallback working, not a fault
// (the search tests check it on its own).
export const FULL_TEXT_ENTRY = '/pagefind/pagefind-entry.json';
export function isMissingFullTextIndex(msg) {
  const url = msg.location()?.url || '';
  return url.endsWith(FULL_TEXT_ENTRY) && /status of 404/.test(msg.text());
}

// Resource kinds whose failure breaks how a page looks or works.
const WATCHED_RESOURCES = new Set(['stylesheet', 'script', 'image', 'font']);

// The site to serve: the example's (or $DOCS_SITE_DIR), dir when given, or the one build makes:
// build returns { dir, remove() } (as buildSite of fixture.js does), and remove() runs after the
// tests.
export function useSite({ build = null, dir = SITE_DIR } = {}) {
  const env = { site: null, server: null, browser: null, dir };
  let built = null;
  before(async () => {
    if (build) {
      built = await build();
      env.dir = built.dir;
    }
    env.site = loadSite(env.dir);
    env.server = await startServer(env.dir);
    env.browser = await startBrowser();
  });
  after(async () => {
    try {
      if (env.browser) await env.browser.close();
    } finally {
      try {
        if (env.server) await env.server.close();
      } finally {
        if (built) built.remove();
      }
    }
  });
  env.url = (sitePath) => env.server.origin + sitePath;
  // The site-relative path (with query and fragment) of a URL on our server, or null for
  // a URL elsewhere.
  env.localPath = (href) => {
    if (!href) return null;
    const u = new URL(href, env.server.origin);
    return u.origin === env.server.origin ? u.pathname + u.search + u.hash : null;
  };
  // Opens a new tab at the given size and goes to sitePath. problems collects console
  // errors, uncaught exceptions and failed style sheet, script, image or font requests.
  // With scripts: false the page runs none of its scripts, as for a reader who turned them off.
  env.open = async (sitePath, { width = 1280, height = 800, waitUntil = 'load', scripts = true } = {}) => {
    const page = await env.browser.context.newPage();
    page.setDefaultTimeout(ACTION_TIMEOUT);
    await page.setViewportSize({ width, height });
    if (!scripts) {
      const cdp = await env.browser.context.newCDPSession(page);
      await cdp.send('Emulation.setScriptExecutionDisabled', { value: true });
    }
    const problems = [];
    page.on('console', (msg) => {
      if (msg.type() === 'error' && !isMissingFullTextIndex(msg)) problems.push(`console error: ${msg.text()}`);
    });
    page.on('pageerror', (err) => problems.push(`uncaught exception: ${err.message}`));
    page.on('requestfailed', (req) => {
      if (WATCHED_RESOURCES.has(req.resourceType())) {
        problems.push(`${req.resourceType()} ${req.url()} failed: ${req.failure()?.errorText}`);
      }
    });
    page.on('response', (res) => {
      const kind = res.request().resourceType();
      if (WATCHED_RESOURCES.has(kind) && res.status() >= 400) {
        problems.push(`${kind} ${res.url()} answered ${res.status()}`);
      }
    });
    const response = await page.goto(env.url(sitePath), { waitUntil });
    return { page, response, problems };
  };
  return env;
}
