#!/usr/bin/env node
// A static server for the assembled site, for playing and testing on this machine (or, with
// --host 0.0.0.0, from a phone on the same network). It sends the brotli or gzip copy that make-site
// wrote beside a file when the browser accepts it, and lets the browser keep the versioned files for good.
//
// With --api, the paths under /api/ go to that leaderboard server, so that the page reaches it on its
// own origin.
//
//   node web/serve.mjs [--root build-web/site] [--port 8080] [--host 127.0.0.1] [--api http://127.0.0.1:8081]
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer, request as forward } from 'node:http';
import { networkInterfaces } from 'node:os';
import { dirname, extname, join, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const DEFAULT_ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', 'build-web', 'site');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  // WebAssembly.instantiateStreaming refuses any other type.
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// The precompressed copies make-site writes beside each file, best first.
const ENCODINGS = [['br', '.br'], ['gzip', '.gz']];

// The encodings a request's Accept-Encoding allows, by name ("gzip;q=0" refuses gzip, "*" allows any).
function accepted(header) {
  const allowed = new Map();
  for (const part of String(header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = parameters.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    allowed.set(name, q ? Number(q[1]) > 0 : true);
  }
  return (name) => (allowed.has(name) ? allowed.get(name) : allowed.get('*') === true);
}

// The file to send for `file`: its precompressed copy in the best encoding the request accepts, if
// there is one, else the file itself.
async function encodedCopy(file, info, acceptEncoding) {
  const accepts = accepted(acceptEncoding);
  for (const [encoding, suffix] of ENCODINGS) {
    if (!accepts(encoding)) continue;
    try {
      const copy = await stat(file + suffix);
      if (copy.isFile()) return { path: file + suffix, size: copy.size, encoding };
    } catch { /* no copy in this encoding */ }
  }
  return { path: file, size: info.size, encoding: null };
}

function send(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(text), ...headers });
  response.end(text);
}

// The file a URL path names inside root, or null: no '..', no NUL, no backslash, nothing a
// symbolic link leads to outside root.
async function locate(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (!path.startsWith('/') || path.includes('\0') || path.includes('\\')) return null;
  if (path.split('/').some((segment) => segment === '..')) return null;
  const file = join(root, path);
  if (file !== root && !file.startsWith(root + sep)) return null;
  const inside = async (name) => {
    const real = await realpath(name);
    return real === root || real.startsWith(root + sep) ? real : null;
  };
  try {
    let real = await inside(file);
    if (!real) return null;
    let info = await stat(real);
    if (info.isDirectory()) {
      // A folder is served as its index.html and never listed.
      if (!path.endsWith('/')) return { redirect: `/${urlPath.replace(/^\/+/, '')}/` };
      real = await inside(join(real, 'index.html'));
      if (!real) return null;
      info = await stat(real);
    }
    return info.isFile() ? { file: real, info } : null;
  } catch {
    return null;
  }
}

// Passes the request on to the leaderboard server, naming the player's address in X-Forwarded-For; a
// server that does not answer is a 502.
function proxy(api, request, response) {
  const target = new URL(request.url || '/', api);
  const headers = { ...request.headers, host: target.host, 'x-forwarded-for': request.socket.remoteAddress || '' };
  const upstream = forward(target, { method: request.method, headers }, (answer) => {
    response.writeHead(answer.statusCode || 502, answer.headers);
    answer.pipe(response);
  });
  upstream.on('error', () => {
    if (!response.headersSent) send(response, 502, '{"error":"the leaderboard server does not answer"}', { 'Content-Type': 'application/json' });
    else response.destroy();
  });
  request.pipe(upstream);
}

function handler(root, api) {
  return async (request, response) => {
    if (api && (request.url || '').startsWith('/api/')) {
      proxy(api, request, response);
      return;
    }
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      send(response, 405, 'Method not allowed\n', { Allow: 'GET, HEAD' });
      return;
    }
    const urlPath = (request.url || '/').split('?')[0].split('#')[0];
    const found = await locate(root, urlPath);
    if (!found) {
      send(response, 404, 'Not found\n');
      return;
    }
    if (found.redirect) {
      send(response, 301, 'Moved\n', { Location: found.redirect });
      return;
    }
    const { file, info } = found;
    const body = await encodedCopy(file, info, request.headers['accept-encoding']);
    // The page and the service worker must never be stale; what the page fetches with ?v=<version>
    // never changes under that address, so the browser keeps it without asking again. The rest (the
    // manifest, the icons) is cheap to revalidate, a 304.
    const versioned = /(^|&)v=[^&]/.test((request.url || '').split('?')[1] || '');
    const etag = `W/"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${body.encoding ? `-${body.encoding}` : ''}"`;
    const headers = {
      'Content-Type': TYPES[extname(file).toLowerCase()] || 'application/octet-stream',
      'Cache-Control': versioned ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: etag,
      'Last-Modified': info.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (body.encoding) headers['Content-Encoding'] = body.encoding;
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': body.size });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    const stream = createReadStream(body.path);
    stream.on('error', () => response.destroy());
    stream.pipe(response);
  };
}

function listen(server, port, host) {
  return new Promise((resolvePort, reject) => {
    const failed = (err) => { server.off('listening', listening); reject(err); };
    const listening = () => { server.off('error', failed); resolvePort(server.address().port); };
    server.once('error', failed);
    server.once('listening', listening);
    server.listen(port, host);
  });
}

// Starts the server; a busy port gives way to a free one. Resolves to the server and its address.
export async function serveSite({ root = DEFAULT_ROOT, port = 8080, host = '127.0.0.1', api = null } = {}) {
  const realRoot = await realpath(resolve(root));
  const server = createServer(handler(realRoot, api));
  let actualPort;
  try {
    actualPort = await listen(server, port, host);
  } catch (err) {
    if (err.code !== 'EADDRINUSE') throw err;
    actualPort = await listen(server, 0, host);
  }
  const shown = host.includes(':') ? `[${host}]` : host;
  return { server, url: `http://${shown}:${actualPort}/` };
}

function parseArguments(argv) {
  const options = {};
  for (let i = 0; i < argv.length; i += 2) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (!['--root', '--port', '--host', '--api'].includes(flag) || value === undefined) {
      throw new Error('usage: node web/serve.mjs [--root build-web/site] [--port 8080] [--host 127.0.0.1] [--api URL]');
    }
    if (flag === '--api' && !/^http:\/\/[^/]+\/?$/.test(value)) throw new Error(`--api takes a server's http://HOST:PORT, not "${value}"`);
    if (flag === '--port') {
      if (!/^\d+$/.test(value) || Number(value) > 65535) throw new Error(`--port takes a port number, not "${value}"`);
      options.port = Number(value);
    } else {
      options[flag.slice(2)] = value;
    }
  }
  return options;
}

async function main() {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
    const root = resolve(options.root || DEFAULT_ROOT);
    await stat(join(root, 'index.html')).catch(() => {
      throw new Error(`no site in ${root}: assemble it first with node web/make-site.mjs --build build-web --out ${root}`);
    });
    const { url } = await serveSite({ ...options, root });
    console.log(`Serving Rotorbit at ${url}${options.api ? ` (its /api/ from ${options.api})` : ''}`);
    if (options.host === '0.0.0.0' || options.host === '::') {
      const port = new URL(url).port;
      for (const addresses of Object.values(networkInterfaces())) {
        for (const address of addresses || []) {
          if (!address.internal && address.family === 'IPv4') console.log(`  on this network: http://${address.address}:${port}/`);
        }
      }
    }
  } catch (err) {
    console.error(`serve: ${err.message}`);
    process.exit(2);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) main();
