// node --test web/
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { serveSite } from './serve.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'serve-'));
const root = join(scratch, 'site');
let server;
let port;

before(async () => {
  mkdirSync(join(root, 'folder'), { recursive: true });
  writeFileSync(join(root, 'index.html'), '<!doctype html>');
  writeFileSync(join(root, 'sw.js'), '');
  writeFileSync(join(root, 'rotorbit.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  writeFileSync(join(root, 'manifest.webmanifest'), '{}');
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
function get(path, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = request({ host: '127.0.0.1', port, path, method }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body }));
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
  assert.equal((await get('/sw.js')).headers['cache-control'], 'no-cache');
  assert.match((await get('/sw.js')).headers['content-type'], /^text\/javascript/);
  const wasm = await get('/rotorbit.wasm?v=0123456789ab');
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.headers['content-length'], '4');
  assert.match((await get('/manifest.webmanifest')).headers['content-type'], /^application\/manifest\+json/);
  assert.equal((await get('/index.html', 'POST')).status, 405);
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
