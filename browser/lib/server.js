// A small static file server for the built site, as a plain web server would serve it:
// "/dir/" serves dir/index.html, "/dir" redirects to "/dir/", anything else missing is 404.
// It listens on 127.0.0.1 on a port the system picks, so runs never collide.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.xml': 'application/xml',
  '.txt': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.gif': 'image/gif',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
};

function statOrNull(file) {
  try {
    return fs.statSync(file);
  } catch {
    return null;
  }
}

function send(res, status, headers, body) {
  res.writeHead(status, headers);
  res.end(body);
}

function handle(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    return send(res, 405, { Allow: 'GET, HEAD' }, '');
  }
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    return send(res, 400, {}, 'bad request\n');
  }
  // Resolve inside the root only: "..", NUL and back-slashes never reach the file system.
  if (pathname.includes('\0') || pathname.includes('\\')) return send(res, 400, {}, 'bad request\n');
  const rel = path.posix.normalize(pathname);
  if (rel.split('/').includes('..')) return send(res, 403, {}, 'forbidden\n');
  let file = path.join(root, rel);
  let st = statOrNull(file);
  if (st && st.isDirectory()) {
    if (!pathname.endsWith('/')) {
      return send(res, 301, { Location: pathname + '/' }, '');
    }
    file = path.join(file, 'index.html');
    st = statOrNull(file);
  }
  if (!st || !st.isFile()) return send(res, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
  const type = TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream';
  res.writeHead(200, { 'Content-Type': type, 'Content-Length': st.size, 'Cache-Control': 'no-store' });
  if (req.method === 'HEAD') return res.end();
  fs.createReadStream(file).on('error', () => res.destroy()).pipe(res);
}

// Serves root; resolves to { origin, close() }. close() also drops idle keep-alive sockets.
export function startServer(root) {
  const server = http.createServer((req, res) => handle(root, req, res));
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        origin: `http://127.0.0.1:${port}`,
        close: () =>
          new Promise((done) => {
            server.close(() => done());
            server.closeAllConnections();
          }),
      });
    });
  });
}
