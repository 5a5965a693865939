// node --test web/
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serveSite } from './serve.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'serve-'));
const root = join(scratch, 'site');
const PROGRAM = 'var Module = Module || {};\n'.repeat(40);
let server;
let port;

before(async () => {
  mkdirSync(join(root, 'folder'), { recursive: true });
  writeFileSync(join(root, 'index.html'), '<!doctype html>');
  writeFileSync(join(root, 'sw.js'), '');
  writeFileSync(join(root, 'rotorbit.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(root, 'manifest.webmanifest'), '{}');
  writeFileSync(join(root, 'rotorbit.js'), PROGRAM);
  writeFileSync(join(root, 'rotorbit.js.br'), brotliCompressSync(PROGRAM));
  writeFileSync(join(root, 'rotorbit.js.gz'), gzipSync(PROGRAM));
  writeFileSync(join(root, 'only-gzip.txt'), 'plain');
  writeFileSync(join(root, 'only-gzip.txt.gz'), gzipSync('plain'));
  writeFileSync(join(root, 'folder', 'file.txt'), 'inside');
  writeFileSync(join(scratch, 'secret.txt'), 'outside');
  symlinkSync(join(scratch, 'secret.txt'), join(root, 'link.txt'));
  symlinkSync(scratch, join(root, 'linked-folder'));
  ({ server } = await serveSite({ root, port: 0 }));
  port = server.address().port;
});
after(() => {
  server.close();
  rmSync(scratch, { recursive: true, force: true });
});

// The path goes out exactly as written: fetch() would resolve '..' before sending it.
function get(path, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => { chunks.push(chunk); });
      response.on('end', () => {
        const bytes = Buffer.concat(chunks);
        resolve({ status: response.statusCode, headers: response.headers, bytes, body: bytes.toString('utf8') });
      });
    });
    req.on('error', reject);
    req.end();
  });
}

describe('confinement to the root', () => {
  const escapes = ['/../secret.txt', '/folder/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E%2Fsecret.txt',
    '/..%5csecret.txt', '/link.txt', '/linked-folder/secret.txt', '/index.html%00.txt', '/%E0%A4%A'];
  for (const path of escapes) {
    test(`${path} is not served`, async () => {
      const { status, body } = await get(path);
      assert.equal(status, 404);
      assert.doesNotMatch(body, /outside/);
    });
  }

  test('a folder is never listed', async () => {
    assert.equal((await get('/folder/')).status, 404);
    assert.equal((await get('/folder')).status, 301);
    assert.equal((await get('/folder/file.txt')).body, 'inside');
  });
});

test('types and caching the browser relies on', async () => {
  const page = await get('/?level=2');
  assert.equal(page.status, 200);
  assert.match(page.headers['content-type'], /^text\/html/);
  assert.equal(page.headers['cache-control'], 'no-cache');
  assert.equal((await get('/index.html?v=0123456789ab')).headers['content-type'], 'text/html; charset=utf-8');
  assert.equal((await get('/sw.js')).headers['cache-control'], 'no-cache');
  assert.equal((await get('/manifest.webmanifest')).headers['cache-control'], 'no-cache');
  assert.match((await get('/sw.js')).headers['content-type'], /^text\/javascript/);
  const wasm = await get('/rotorbit.wasm?v=0123456789ab');
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.headers['content-length'], '4');
  assert.equal(wasm.headers['cache-control'], 'public, max-age=31536000, immutable');
  assert.match((await get('/manifest.webmanifest')).headers['content-type'], /^application\/manifest\+json/);
  assert.equal((await get('/index.html', 'POST')).status, 405);
});

describe('precompressed copies', () => {
  const decoders = { br: brotliDecompressSync, gzip: gunzipSync };
  // Accept-Encoding, and the encoding rotorbit.js then comes in (null: the file itself).
  const cases = [
    ['gzip, deflate, br', 'br'],
    ['br;q=1.0, gzip;q=0.8', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['*', 'br'],
    ['*, br;q=0', 'gzip'],
    ['identity', null],
    ['', null],
    ['deflate', null],
  ];
  for (const [acceptEncoding, expected] of cases) {
    test(`Accept-Encoding "${acceptEncoding}" gets ${expected || 'the file itself'}`, async () => {
      const { status, headers, bytes } = await get('/rotorbit.js?v=0123456789ab', 'GET', { 'Accept-Encoding': acceptEncoding });
      assert.equal(status, 200);
      assert.equal(headers['content-encoding'], expected || undefined);
      assert.equal(headers.vary, 'Accept-Encoding');
      assert.match(headers['content-type'], /^text\/javascript/);
      assert.equal(Number(headers['content-length']), bytes.length);
      assert.equal((expected ? decoders[expected](bytes) : bytes).toString('utf8'), PROGRAM);
    });
  }

  test('a file without a copy in the accepted encoding is sent as it is', async () => {
    const wasm = await get('/rotorbit.wasm', 'GET', { 'Accept-Encoding': 'br' });
    assert.equal(wasm.headers['content-encoding'], undefined);
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    const gzipped = await get('/only-gzip.txt', 'GET', { 'Accept-Encoding': 'br, gzip' });
    assert.equal(gzipped.headers['content-encoding'], 'gzip');
    assert.equal(gunzipSync(gzipped.bytes).toString(), 'plain');
  });

  test('each encoding has its own validator, so a cache never answers one with the other', async () => {
    const br = await get('/rotorbit.js', 'GET', { 'Accept-Encoding': 'br' });
    const plain = await get('/rotorbit.js');
    assert.notEqual(br.headers.etag, plain.headers.etag);
    assert.equal((await get('/rotorbit.js', 'GET', { 'Accept-Encoding': 'br', 'If-None-Match': br.headers.etag })).status, 304);
    assert.equal((await get('/rotorbit.js', 'GET', { 'If-None-Match': br.headers.etag })).status, 200);
  });
});

test('a busy port gives way to a free one', async () => {
  const second = await serveSite({ root, port });
  try {
    assert.notEqual(second.server.address().port, port);
    assert.match(second.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  } finally {
    second.server.close();
  }
});
