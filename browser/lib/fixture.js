// Small sites of a test's own: the example project's template and static files with content
// that the test writes, built by the docs-build tool into a temporary directory. They show
// what the example's text does not hold (a heading that shares a name with the page's parts,
// an excerpt cut inside a character reference).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO_ROOT } from './site.js';

// The tool that `make run` builds; DOCS_TOOL names another.
export const TOOL = path.resolve(
  process.env.DOCS_TOOL || path.join(REPO_ROOT, 'build', 'release', 'docs-build'),
);
const EXAMPLE = path.join(REPO_ROOT, 'example');

// Builds a project whose content holds `files` ({ 'getting-started/a.md': text, ... }) and
// returns { dir, remove() }: dir is its dist directory. A warning fails the build too, so a
// fixture cannot quietly lose a page, unless it is the whole of the expected stderr.
export function buildSite(files, { stderr = '' } = {}) {
  if (!fs.existsSync(TOOL)) throw new Error(`${TOOL} is missing: build the tool first (make run)`);
  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'docs-fixture-'));
  const remove = () => fs.rmSync(project, { recursive: true, force: true });
  try {
    for (const part of ['templates', 'static']) {
      fs.cpSync(path.join(EXAMPLE, part), path.join(project, part), { recursive: true });
    }
    for (const [name, text] of Object.entries(files)) {
      const file = path.join(project, 'content', name);
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, text);
    }
    const run = spawnSync(TOOL, [], { cwd: project, encoding: 'utf8', timeout: 30_000 });
    if (run.error) throw run.error;
    if (run.status !== 0 || run.stderr !== stderr) {
      throw new Error(`docs-build on the fixture: status ${run.status}, stderr ${JSON.stringify(run.stderr)}`);
    }
    return { dir: path.join(project, 'dist'), remove };
  } catch (err) {
    remove();
    throw err;
  }
}

// The example's pinned full-text indexer (example/tools/need-pagefind.sh installs it).
export const PAGEFIND = path.join(EXAMPLE, 'node_modules', '.bin', 'pagefind');

// Writes the full-text search index into a built site's dist directory, as the publishing
// step does (example/tools/publish).
export function indexSite(dist) {
  if (!fs.existsSync(PAGEFIND)) throw new Error(`${PAGEFIND} is missing: run sh example/tools/need-pagefind.sh (make site does)`);
  const run = spawnSync(PAGEFIND, ['--site', dist, '--quiet'], { encoding: 'utf8', timeout: 60_000 });
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`pagefind: status ${run.status}: ${run.stderr}`);
}
