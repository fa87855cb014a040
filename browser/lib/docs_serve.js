// Runs docs-serve (built beside the docs-build that `make run` builds, or beside $DOCS_TOOL)
// on a project of a test's own, on a port the system picks, and stops it after the test.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { TOOL } from './fixture.js';
import { ACTION_TIMEOUT } from './harness.js';
import { REPO_ROOT } from './site.js';

export const DOCS_SERVE = path.join(path.dirname(TOOL), 'docs-serve');

// A copy of the example project (content, template, static files) in a temporary directory.
export function copyExample() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'docs-serve-project-'));
  for (const part of ['content', 'templates', 'static']) {
    fs.cpSync(path.join(REPO_ROOT, 'example', part), path.join(dir, part), { recursive: true });
  }
  return dir;
}

// A generated project of `pages` pages (bench/make_site.py).
export function generatedProject(pages) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'docs-serve-big-'));
  const run = spawnSync('python3', [path.join(REPO_ROOT, 'bench', 'make_site.py'), dir, '--pages', String(pages), '--force'], {
    encoding: 'utf8',
  });
  if (run.status !== 0) throw new Error(`make_site.py: ${run.stderr}`);
  return dir;
}

// Starts docs-serve in dir; resolves once it serves: { origin, pid, output(), stop() }. output()
// is everything it wrote so far (both streams), stop() ends it with SIGINT and waits.
export function startDocsServe(dir) {
  if (!fs.existsSync(DOCS_SERVE)) throw new Error(`${DOCS_SERVE} is missing: build it first (make run)`);
  const child = spawn(DOCS_SERVE, ['--port', '0'], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGINT');
    return exited;
  };
  return new Promise((resolve, reject) => {
    const onData = (chunk) => {
      text += chunk.toString('utf8');
      const m = /Serving (http:\/\/127\.0\.0\.1:\d+)\/ \(Ctrl-C to stop\)\n/.exec(text);
      if (m && !resolved) {
        resolved = true;
        resolve({ origin: m[1], pid: child.pid, output: () => text, stop });
      }
    };
    let resolved = false;
    child.stdout.on('data', onData);
    child.stderr.on('data', onData);
    exited.then(({ code, signal }) => {
      if (!resolved) reject(new Error(`docs-serve ended (${code ?? signal}) before serving:\n${text}`));
    });
  });
}

// Writes a file as an editor that saves by renaming a new copy over the old one does.
export function saveByRename(file, text) {
  const tmp = path.join(path.dirname(file), `.${path.basename(file)}.tmp-${process.pid}`);
  fs.writeFileSync(tmp, text);
  fs.renameSync(tmp, file);
}

// Opens sitePath of a running docs-serve in a new tab of browser and waits until it has
// loaded: { page, problems, response }, problems being the page's uncaught errors.
export async function openServedPage(browser, serve, sitePath) {
  const page = await browser.context.newPage();
  page.setDefaultTimeout(ACTION_TIMEOUT);
  const problems = [];
  page.on('pageerror', (err) => problems.push(err.message));
  const response = await page.goto(serve.origin + sitePath);
  await page.waitForFunction(() => document.readyState === 'complete');
  return { page, problems, response };
}

// Ends what a suite started (any of them may be missing) and removes its project.
export async function endServeSuite({ browser, serve, dir }) {
  try {
    if (browser) await browser.close();
  } finally {
    if (serve) await serve.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
