// node --test web/
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('make-site.mjs', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'make-site-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

let builds = 0;
function fakeBuild(data = 'resources') {
  const build = join(scratch, `build-${++builds}`);
  mkdirSync(build);
  writeFileSync(join(build, 'rotorbit.js'), 'var Module = Module || {};\n');
  writeFileSync(join(build, 'rotorbit.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(build, 'rotorbit.data'), data);
  return build;
}

function makeSite(...args) {
  const run = spawnSync(process.execPath, [script, ...args], { encoding: 'utf8' });
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

function readSite(out) {
  const worker = readFileSync(join(out, 'sw.js'), 'utf8');
  const page = readFileSync(join(out, 'index.html'), 'utf8');
  return {
    worker,
    cache: /const CACHE = '([^']*)'/.exec(worker)[1],
    precached: JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]),
    pageVersion: /var VERSION = '([^']*)'/.exec(page)[1],
    page,
  };
}

describe('versioning', () => {
  test('one content hash names the cache, versions the page and the precached program files', () => {
    const out = join(scratch, 'site-versioned');
    const run = makeSite('--build', fakeBuild(), '--out', out);
    assert.equal(run.status, 0, run.stderr);
    const site = readSite(out);
    const version = site.pageVersion;
    assert.match(version, /^[0-9a-f]{12}$/);
    assert.equal(site.cache, `rotorbit-${version}`);
    assert.doesNotMatch(site.page + site.worker, /__ROTORBIT_/);

    // Every file of the site but the service worker itself is precached, the program's and the script of
    // the worker that runs it by their versioned URLs.
    const files = readdirSync(out).sort();
    const expected = files.filter((name) => name !== 'sw.js')
      .map((name) => (name.startsWith('rotorbit.') || name === 'worker.js' ? `${name}?v=${version}` : name));
    assert.deepEqual([...site.precached].sort(), expected.sort());
    for (const name of ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'rotorbit.js', 'rotorbit.wasm', 'rotorbit.data', 'worker.js']) {
      assert.ok(files.includes(name), `${name} is in the site`);
    }
    for (const icon of JSON.parse(readFileSync(join(out, 'manifest.webmanifest'), 'utf8')).icons) {
      assert.ok(files.includes(icon.src), `the manifest's ${icon.src} is in the site`);
    }
    for (const name of files) assert.match(run.stdout, new RegExp(`^${name.replaceAll('.', '\\.')}\\s+[\\d ]+\\s+[\\d ]+$`, 'm'));
    assert.match(run.stdout, /^total\s/m);
  });

  test('the same build gives the same version, and one changed byte of it a new one', () => {
    const versionOf = (build, name) => {
      const out = join(scratch, name);
      assert.equal(makeSite('--build', build, '--out', out).status, 0);
      return readSite(out).pageVersion;
    };
    const first = versionOf(fakeBuild('resources'), 'site-a');
    assert.equal(versionOf(fakeBuild('resources'), 'site-b'), first);
    assert.notEqual(versionOf(fakeBuild('resourcez'), 'site-c'), first);
  });
});

describe('output folder', () => {
  test('a rebuild leaves exactly the new site', () => {
    const out = join(scratch, 'site-stale');
    assert.equal(makeSite('--build', fakeBuild(), '--out', out).status, 0);
    const fresh = readdirSync(out).sort();
    writeFileSync(join(out, 'rotorbit-old.wasm'), 'stale');
    mkdirSync(join(out, 'old'));
    writeFileSync(join(out, 'old', 'file'), 'stale');
    assert.equal(makeSite('--build', fakeBuild('other'), '--out', out).status, 0);
    assert.deepEqual(readdirSync(out).sort(), fresh);
  });

  test('a folder that holds no site, or holds the build, is left as it is', () => {
    const foreign = join(scratch, 'someone-elses');
    mkdirSync(foreign);
    writeFileSync(join(foreign, 'notes.txt'), 'keep me');
    const refused = makeSite('--build', fakeBuild(), '--out', foreign);
    assert.equal(refused.status, 2);
    assert.match(refused.stderr, /not clearing it/);
    assert.deepEqual(readdirSync(foreign), ['notes.txt']);

    const build = fakeBuild();
    const parent = makeSite('--build', build, '--out', join(build, '..'));
    assert.equal(parent.status, 2);
    assert.ok(existsSync(join(build, 'rotorbit.wasm')));
  });

  test('a build without one of the program files is named in the error', () => {
    const build = fakeBuild();
    rmSync(join(build, 'rotorbit.data'));
    const run = makeSite('--build', build, '--out', join(scratch, 'site-missing'));
    assert.equal(run.status, 2);
    assert.match(run.stderr, /lacks rotorbit\.data/);
  });
});

test('--max-brotli-bytes fails the build over the limit and only then', () => {
  const build = fakeBuild();
  const out = join(scratch, 'site-budget');
  const over = makeSite('--build', build, '--out', out, '--max-brotli-bytes', '100');
  assert.equal(over.status, 1);
  assert.match(over.stderr, /over the limit of 100 \(--max-brotli-bytes\)/);
  assert.equal(makeSite('--build', build, '--out', out, '--max-brotli-bytes', '100000000').status, 0);
});
