// Shared set-up of every browser test file: the site's server and one Chromium, both started
// before the file's tests and always stopped after them.
import { after, before } from 'node:test';
import { startBrowser } from './chromium.js';
import { startServer } from './server.js';
import { loadSite, SITE_DIR } from './site.js';

// Generous bounds: they only turn a hang into a failure.
export const ACTION_TIMEOUT = 15_000;
export const FILE_TIMEOUT = 150_000;

// Resource kinds whose failure breaks how a page looks or works.
const WATCHED_RESOURCES = new Set(['stylesheet', 'script', 'image', 'font']);

// siteDir: the built site to serve, the example's (or $DOCS_SITE_DIR) unless a test file
// builds one of its own.
export function useSite(siteDir = SITE_DIR) {
  const env = { site: null, server: null, browser: null };
  before(async () => {
    env.site = loadSite(siteDir);
    env.server = await startServer(siteDir);
    env.browser = await startBrowser();
  });
  after(async () => {
    try {
      if (env.browser) await env.browser.close();
    } finally {
      if (env.server) await env.server.close();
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
  env.open = async (sitePath, { width = 1280, height = 800, waitUntil = 'load' } = {}) => {
    const page = await env.browser.context.newPage();
    page.setDefaultTimeout(ACTION_TIMEOUT);
    await page.setViewportSize({ width, height });
    const problems = [];
    page.on('console', (msg) => {
      if (msg.type() === 'error') problems.push(`console error: ${msg.text()}`);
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
