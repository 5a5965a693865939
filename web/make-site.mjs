#!/usr/bin/env node
// Assembles the web site from the emscripten build: the page, the manifest, the icons, the service
// worker, the program and the worker script that runs it in the background, versioned by a hash of their content, and prints their sizes.
//
//   node web/make-site.mjs --build build-web --out build-web/site [--max-brotli-bytes N]
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { brotliCompressSync, constants as zlib } from 'node:zlib';

const webDir = dirname(fileURLToPath(import.meta.url));
const iconSvg = join(webDir, '..', 'resources', 'pictures', 'icon.svg');

// What emscripten writes; the page fetches these with ?v=<version>, so no browser or HTTP cache can
// hand out one build's data with another build's program.
const PROGRAM_FILES = ['rotorbit.js', 'rotorbit.wasm', 'rotorbit.data'];
// The script of the Web Worker that runs the program in the background (for the editor's Prove), which
// fetches the program files with its own ?v=<version>.
const WORKER = 'worker.js';
const VERSIONED = [...PROGRAM_FILES, WORKER];
const VERSION_TOKEN = '__ROTORBIT_VERSION__';
const FILES_TOKEN = '/* __ROTORBIT_FILES__ */';

export class SiteError extends Error {}

function run(tool, args, input, what) {
  try {
    return execFileSync(tool, args, { input, maxBuffer: 64 << 20, stdio: ['pipe', 'pipe', 'pipe'] });
  } catch (err) {
    if (err.code === 'ENOENT') throw new SiteError(`${tool} is not installed (scripts/install-deps installs it)`);
    throw new SiteError(`${tool} failed on ${what}: ${String(err.stderr || err.message).trim()}`);
  }
}

// Rasterised, then quantised to 256 colours as the game's own pictures are: flat art loses nothing
// to the eye, and the icons take half the bytes.
function render(svg, size) {
  const png = run('rsvg-convert', ['--width', String(size), '--height', String(size), '--format', 'png'], svg, iconSvg);
  return run('pngquant', ['--strip', '--speed', '1', '-'], png, iconSvg);
}

// The maskable icon (and the home-screen icon iOS rounds itself) fills its whole square and keeps
// the art inside the central circle of 80% that every launcher's mask leaves visible.
function fullBleed(svg) {
  const inner = /<svg[^>]*>([\s\S]*)<\/svg>/.exec(svg);
  const background = /<rect[^>]*fill="(#[0-9a-fA-F]{3,8})"/.exec(svg);
  if (!inner || !background) throw new SiteError(`${iconSvg}: expected an <svg> whose first <rect> has a fill colour`);
  return '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
    + `<rect width="256" height="256" fill="${background[1]}"/>`
    + `<g transform="translate(128 128) scale(0.8) translate(-128 -128)">${inner[1]}</g></svg>`;
}

function icons() {
  const svg = readFileSync(iconSvg, 'utf8');
  const bleed = fullBleed(svg);
  return [
    ['icon-192.png', render(svg, 192)],
    ['icon-512.png', render(svg, 512)],
    ['icon-maskable-512.png', render(bleed, 512)],
    ['apple-touch-icon.png', render(bleed, 180)],
  ];
}

function fillIn(text, name, token, value) {
  const parts = text.split(token);
  if (parts.length !== 2) throw new SiteError(`web/${name} must hold ${token} exactly once, it holds it ${parts.length - 1} times`);
  return parts.join(value);
}

// The content hash of the site before the hash is written into it: same files, same version.
export function versionOf(files) {
  const hash = createHash('sha256');
  for (const [name, content] of [...files].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
    hash.update(`${name}\0${content.length}\0`);
    hash.update(content);
  }
  return hash.digest('hex').slice(0, 12);
}

function brotliSize(content) {
  return brotliCompressSync(content, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: content.length },
  }).length;
}

// The output folder is emptied of anything the build does not make, so it must be one this script
// made (or a new or empty one): a wrong --out never costs anyone their files.
function prepareOut(out, build) {
  const inside = (child, parent) => child === parent || child.startsWith(parent + sep);
  if (inside(build, out) || inside(webDir, out)) {
    throw new SiteError(`--out ${out} holds the build or the web sources; give the site a folder of its own`);
  }
  if (!existsSync(out)) {
    mkdirSync(out, { recursive: true });
    return;
  }
  if (!statSync(out).isDirectory()) throw new SiteError(`--out ${out} is not a folder`);
  const entries = readdirSync(out);
  if (entries.length > 0 && !(entries.includes('index.html') && entries.includes('sw.js'))) {
    throw new SiteError(`--out ${out} is not empty and holds no site made by make-site.mjs; not clearing it`);
  }
}

export function makeSite({ build, out }) {
  build = resolve(build);
  out = resolve(out);
  const missing = PROGRAM_FILES.filter((name) => !existsSync(join(build, name)));
  if (missing.length > 0) throw new SiteError(`the build folder ${build} lacks ${missing.join(', ')}; build the web target first`);

  const source = (name) => readFileSync(join(webDir, name));
  const files = [
    ['index.html', source('index.html')],
    ['manifest.webmanifest', source('manifest.webmanifest')],
    ...icons(),
    ...PROGRAM_FILES.map((name) => [name, readFileSync(join(build, name))]),
    [WORKER, source(WORKER)],
    ['sw.js', source('sw.js')],
  ];
  const version = versionOf(files);

  const precached = files.filter(([name]) => name !== 'sw.js')
    .map(([name]) => (VERSIONED.includes(name) ? `${name}?v=${version}` : name));
  const site = files.map(([name, content]) => {
    if (name === 'index.html') {
      content = Buffer.from(fillIn(content.toString('utf8'), name, VERSION_TOKEN, version));
    } else if (name === 'sw.js') {
      let text = fillIn(content.toString('utf8'), name, VERSION_TOKEN, version);
      text = fillIn(text, name, FILES_TOKEN, precached.map((file) => JSON.stringify(file)).join(', '));
      content = Buffer.from(text);
    }
    return { name, content };
  });

  prepareOut(out, build);
  const keep = new Set(site.map(({ name }) => name));
  for (const entry of readdirSync(out)) {
    if (!keep.has(entry)) rmSync(join(out, entry), { recursive: true, force: true });
  }
  for (const { name, content } of site) writeFileSync(join(out, name), content);

  const rows = site.map(({ name, content }) => ({ name, bytes: content.length, brotli: brotliSize(content) }));
  const total = rows.reduce((sum, row) => ({ bytes: sum.bytes + row.bytes, brotli: sum.brotli + row.brotli }), { bytes: 0, brotli: 0 });
  return { out, version, cache: `rotorbit-${version}`, files: rows, total };
}

const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

export function sizeTable({ files, total }) {
  const width = Math.max(5, ...files.map(({ name }) => name.length));
  const line = (name, bytes, brotli) => `${name.padEnd(width)}  ${bytes.padStart(11)}  ${brotli.padStart(11)}`;
  return [
    line('file', 'bytes', 'brotli'),
    ...files.map((row) => line(row.name, grouped(row.bytes), grouped(row.brotli))),
    line('total', grouped(total.bytes), grouped(total.brotli)),
  ].join('\n');
}

function parseArguments(argv) {
  const options = {};
  const usage = 'usage: node web/make-site.mjs --build <build folder> --out <site folder> [--max-brotli-bytes N]';
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (!['--build', '--out', '--max-brotli-bytes'].includes(flag) || value === undefined) throw new SiteError(usage);
    i++;
    if (flag === '--max-brotli-bytes') {
      if (!/^\d+$/.test(value)) throw new SiteError(`--max-brotli-bytes takes a whole number of bytes, not "${value}"`);
      options.maxBrotliBytes = Number(value);
    } else {
      options[flag.slice(2)] = value;
    }
  }
  if (!options.build || !options.out) throw new SiteError(usage);
  return options;
}

function main() {
  let options;
  let report;
  try {
    options = parseArguments(process.argv.slice(2));
    report = makeSite(options);
  } catch (err) {
    if (!(err instanceof SiteError)) throw err;
    console.error(`make-site: ${err.message}`);
    process.exit(2);
  }
  console.log(sizeTable(report));
  const shown = relative(process.cwd(), report.out);
  console.log(`\nsite ${shown.startsWith('..') ? report.out : shown || '.'}, cache ${report.cache}`);
  if (options.maxBrotliBytes !== undefined && report.total.brotli > options.maxBrotliBytes) {
    console.error(`make-site: the site is ${grouped(report.total.brotli)} bytes with brotli, over the limit of `
      + `${grouped(options.maxBrotliBytes)} (--max-brotli-bytes)`);
    process.exit(1);
  }
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) main();
