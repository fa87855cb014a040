// Builds small documentation projects with the tool: a page template of the test's own and
// one article per front-matter value, in a temporary directory.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { TOOL } from './fixture.js';

// What the front matter reader makes of a value: trimmed, quotes stripped at both ends.
// Values it would change (or that would end the block) cannot be tried this way.
export function frontMatterKeeps(value) {
  return (
    !/[\r\n]/.test(value) &&
    !value.includes('---') &&
    value === value.trim() &&
    !/^["']|["']$/.test(value) &&
    value.length > 0
  );
}

// Builds a project from template and the descriptions; returns { dir, dist, status, stderr,
// pagePath(i) } where pagePath(i) is the site path of the article with descriptions[i].
export function buildProject(template, descriptions) {
  if (!fs.existsSync(TOOL)) throw new Error(`${TOOL} is missing: build the tool first (make run)`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'docs-template-'));
  fs.mkdirSync(path.join(dir, 'templates'));
  fs.mkdirSync(path.join(dir, 'static'));
  fs.mkdirSync(path.join(dir, 'content', 'getting-started'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'templates', 'page.html'), template);
  descriptions.forEach((d, i) => {
    const md = `---\ntitle: Page ${i}\ndescription: ${d}\norder: ${i}\n---\nBody ${i}.\n`;
    fs.writeFileSync(path.join(dir, 'content', 'getting-started', `p${i}.md`), md);
  });
  const run = spawnSync(TOOL, [], { cwd: dir, encoding: 'utf8', timeout: 60_000 });
  return {
    dir,
    dist: path.join(dir, 'dist'),
    status: run.status,
    stderr: (run.stderr || '') + (run.error ? String(run.error) : ''),
    pagePath: (i) => `/getting-started/p${i}/`,
    remove: () => fs.rmSync(dir, { recursive: true, force: true }),
  };
}
