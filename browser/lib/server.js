// A small static file server for the built site, as a plain web server would serve it:
// "/dir/" serves dir/index.html, "/dir" redirects to "/dir/", anything else missing is 404,
// with the site's own 404.html as the body when it has one (as web servers are set up to).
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

const isHex = (b) => (b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x46) || (b >= 0x61 && b <= 0x66);

// The bytes a URL path names, decoded as a plain web server decodes them: every "%XX" is the
// byte 0xXX whether or not the bytes make UTF-8 text, since a file name need not be UTF-8.
// The string holds one byte per character (latin1), so the path functions work on it as is.
export function decodePathBytes(pathname) {
  const src = Buffer.from(pathname, 'utf8');
  const out = [];
  for (let i = 0; i < src.length; i++) {
    if (src[i] === 0x25 && i + 2 < src.length && isHex(src[i + 1]) && isHex(src[i + 2])) {
      out.push(parseInt(String.fromCharCode(src[i + 1], src[i + 2]), 16));
      i += 2;
    } else {
      out.push(src[i]);
    }
  }
  return Buffer.from(out).toString('latin1');
}

function sendMissing(root, req, res) {
  const page = path.join(root, '404.html');
  const st = statOrNull(page);
  if (!st || !st.isFile()) return send(res, 404, { 'Content-Type': 'text/plain' }, 'not found\n');
  res.writeHead(404, { 'Content-Type': TYPES['.html'], 'Content-Length': st.size, 'Cache-Control': 'no-store' });
  if (req.method === 'HEAD') return res.end();
  fs.createReadStream(page).on('error', () => res.destroy()).pipe(res);
}

function handle(root, req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    return send(res, 405, { Allow: 'GET, HEAD' }, '');
  }
  const rawPath = new URL(req.url, 'http://localhost').pathname;
  const pathname = decodePathBytes(rawPath);
  // Resolve inside the root only: "..", NUL and back-slashes never reach the file system.
  if (pathname.includes('\0') || pathname.includes('\\')) return send(res, 400, {}, 'bad request\n');
  const rel = path.posix.normalize(pathname);
  if (rel.split('/').includes('..')) return send(res, 403, {}, 'forbidden\n');
  let name = rel;
  const fileOf = (n) => Buffer.concat([Buffer.from(root + '/', 'utf8'), Buffer.from(n, 'latin1')]);
  let st = statOrNull(fileOf(name));
  if (st && st.isDirectory()) {
    if (!pathname.endsWith('/')) {
      return send(res, 301, { Location: rawPath + '/' }, '');
    }
    name = path.posix.join(name, 'index.html');
    st = statOrNull(fileOf(name));
  }
  if (!st || !st.isFile()) return sendMissing(root, req, res);
  const file = fileOf(name);
  const type = TYPES[path.extname(name).toLowerCase()] || 'application/octet-stream';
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
