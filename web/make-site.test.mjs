// node --test web/
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

const script = fileURLToPath(new URL('make-site.mjs', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'make-site-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// What the fake builds' pages fetch after the first frame.
const laterList = join(scratch, 'later.list');
writeFileSync(laterList, '# the sounds first\nsounds/b*.ogg\nsounds/*.ogg\npictures/guide.png\n');
const LATER = ['sounds/b.ogg', 'sounds/a.ogg', 'pictures/guide.png'];

let builds = 0;
function fakeBuild(data = 'resources', { loader = '"filename":"/resources/levels.xml"' } = {}) {
  const build = join(scratch, `build-${++builds}`);
  mkdirSync(join(build, 'resources', 'sounds'), { recursive: true });
  mkdirSync(join(build, 'resources', 'pictures'));
  writeFileSync(join(build, 'rotorbit.js'), `var Module = Module || {};loadPackage({"files":[{${loader}}]});\n`);
  writeFileSync(join(build, 'rotorbit.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(build, 'rotorbit.data'), data);
  writeFileSync(join(build, 'resources', 'levels.xml'), '<levels/>');
  writeFileSync(join(build, 'resources', 'sounds', 'a.ogg'), 'sound a');
  writeFileSync(join(build, 'resources', 'sounds', 'b.ogg'), 'sound b, longer');
  writeFileSync(join(build, 'resources', 'pictures', 'guide.png'), 'picture');
  return build;
}

function makeSite(...args) {
  const run = spawnSync(process.execPath, [script, '--later', laterList, ...args], { encoding: 'utf8' });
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

    // Every file of the site but the service worker itself and the compressed copies is precached, the
    // program's and the script of the worker that runs it by their versioned URLs.
    const files = readdirSync(out).filter((name) => !/\.(br|gz)$/.test(name)).sort();
    const expected = files.filter((name) => name !== 'sw.js')
      .map((name) => (name.startsWith('rotorbit') || name === 'worker.js' ? `${name}?v=${version}` : name));
    assert.deepEqual([...site.precached].sort(), expected.sort());
    for (const name of ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'rotorbit.js', 'rotorbit.wasm', 'rotorbit.data', 'rotorbit-rest.data', 'worker.js']) {
      assert.ok(files.includes(name), `${name} is in the site`);
    }
    for (const icon of JSON.parse(readFileSync(join(out, 'manifest.webmanifest'), 'utf8')).icons) {
      assert.ok(files.includes(icon.src), `the manifest's ${icon.src} is in the site`);
    }
    for (const name of files) assert.match(run.stdout, new RegExp(`^${name.replaceAll('.', '\\.')}(\\s+[\\d ]+){3}$`, 'm'));
    assert.match(run.stdout, /^first frame\s/m);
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

describe('delivery', () => {
  test('each file has a brotli and a gzip copy that decode to it', () => {
    const out = join(scratch, 'site-copies');
    assert.equal(makeSite('--build', fakeBuild(), '--out', out).status, 0);
    const files = readdirSync(out);
    for (const name of files.filter((file) => !/\.(br|gz)$/.test(file))) {
      const content = readFileSync(join(out, name));
      assert.deepEqual(brotliDecompressSync(readFileSync(join(out, `${name}.br`))), content, `${name}.br`);
      assert.deepEqual(gunzipSync(readFileSync(join(out, `${name}.gz`))), content, `${name}.gz`);
    }
  });

  test('the later resources are packed in the list\'s order, and the page is told which they are', () => {
    const out = join(scratch, 'site-later');
    assert.equal(makeSite('--build', fakeBuild(), '--out', out).status, 0);
    const rest = readFileSync(join(out, 'rotorbit-rest.data'));
    const length = rest.readUInt32LE(0);
    const index = JSON.parse(rest.subarray(4, 4 + length).toString());
    assert.deepEqual(index.map(({ path }) => path), LATER);
    let at = 4 + length;
    const contents = index.map(({ size }) => rest.subarray(at, (at += size)).toString());
    assert.deepEqual(contents, ['sound b, longer', 'sound a', 'picture']);
    assert.equal(at, rest.length);
    assert.match(readSite(out).page, /var arriving = \["sounds\/b\.ogg", "sounds\/a\.ogg", "pictures\/guide\.png"\];/);
  });

  test('a list line that names no file, or a later file also in the first package, is refused', () => {
    const unknown = join(scratch, 'later-unknown.list');
    writeFileSync(unknown, 'sounds/a.ogg\nsounds/music.ogg\n');
    const run = makeSite('--build', fakeBuild(), '--out', join(scratch, 'site-unknown'), '--later', unknown);
    assert.equal(run.status, 2);
    assert.match(run.stderr, /later-unknown\.list:2: "sounds\/music\.ogg" names no file/);

    const twice = makeSite('--build', fakeBuild('data', { loader: '"filename":"/resources/sounds/a.ogg"' }), '--out', join(scratch, 'site-twice'));
    assert.equal(twice.status, 2);
    assert.match(twice.stderr, /rotorbit\.data holds sounds\/a\.ogg/);
  });

  test('the first frame\'s and the whole site\'s limits fail the build past them and only then', () => {
    const build = fakeBuild();
    const out = join(scratch, 'site-budget');
    const cases = [
      [['--max-first-frame-bytes', '100'], 1, /what the first frame needs is [\d ]+ bytes with brotli, over the limit of 100 \(--max-first-frame-bytes\)/],
      [['--max-site-bytes', '100'], 1, /the site is [\d ]+ bytes with brotli, over the limit of 100 \(--max-site-bytes\)/],
      [['--max-first-frame-bytes', '100000', '--max-site-bytes', '100000'], 0, /^$/],
      [['--max-site-bytes', 'lots'], 2, /--max-site-bytes takes a whole number of bytes/],
    ];
    for (const [limits, status, message] of cases) {
      const run = makeSite('--build', build, '--out', out, ...limits);
      assert.equal(run.status, status, `${limits.join(' ')}: ${run.stderr}`);
      assert.match(run.stderr, message);
    }
    const first = /^first frame\s+[\d ]+?\s{2,}([\d ]+?)\s{2,}/m.exec(makeSite('--build', build, '--out', out).stdout);
    assert.ok(first, 'no first frame row');
  });
});
