#!/usr/bin/env node
// Assembles the web site from the emscripten build: the page, the manifest, the icons, the service
// worker, the program, the package of the resources the page fetches after the first frame and the
// worker script that runs the program in the background, versioned by a hash of their content. Writes
// a brotli and a gzip copy beside each file, and prints their sizes: each file's, what the first frame
// needs, the whole site, and the program's code by origin.
//
//   node web/make-site.mjs --build build-web --out build-web/site [--later web/later.list]
//       [--max-first-frame-bytes N] [--max-site-bytes N]
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { brotliCompressSync, gzipSync, constants as zlib } from 'node:zlib';

const webDir = dirname(fileURLToPath(import.meta.url));
const iconSvg = join(webDir, '..', 'resources', 'pictures', 'icon.svg');

// What emscripten writes; the page fetches these with ?v=<version>, so no browser or HTTP cache can
// hand out one build's data with another build's program.
const PROGRAM_FILES = ['rotorbit.js', 'rotorbit.wasm', 'rotorbit.data'];
// The resources of web/later.list, which the page fetches once the first frame is drawn.
const REST = 'rotorbit-rest.data';
// The script of the Web Worker that runs the program in the background (for the editor's Prove), which
// fetches the program files with its own ?v=<version>.
const WORKER = 'worker.js';
const VERSIONED = [...PROGRAM_FILES, REST, WORKER];
// What the page downloads before it draws the first frame.
const FIRST_FRAME = ['index.html', ...PROGRAM_FILES];
const VERSION_TOKEN = '__ROTORBIT_VERSION__';
const FILES_TOKEN = '/* __ROTORBIT_FILES__ */';
const LATER_TOKEN = '/* __ROTORBIT_LATER__ */';
const ENCODED = ['.br', '.gz'];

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

function brotli(content) {
  return brotliCompressSync(content, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: content.length },
  });
}

// The resources paths a list names, in its order, each once: one path a line, '*' any part of a name,
// '#' a comment. A line that names no file is an error: a renamed resource would silently move into
// the first frame's package.
export function laterFiles(listFile, resources) {
  const all = [];
  const walk = (folder) => {
    for (const entry of readdirSync(join(resources, folder), { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
      const path = folder ? `${folder}/${entry.name}` : entry.name;
      if (entry.isDirectory()) walk(path);
      else all.push(path);
    }
  };
  if (!existsSync(resources)) throw new SiteError(`the build folder has no resources folder ${resources}`);
  walk('');
  const chosen = [];
  readFileSync(listFile, 'utf8').split('\n').forEach((raw, index) => {
    const line = raw.trim();
    if (!line || line.startsWith('#')) return;
    const pattern = new RegExp(`^${line.split('*').map((part) => part.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('[^/]*')}$`);
    const matches = all.filter((path) => pattern.test(path));
    if (matches.length === 0) throw new SiteError(`${listFile}:${index + 1}: "${line}" names no file of ${resources}`);
    for (const path of matches) if (!chosen.includes(path)) chosen.push(path);
  });
  return chosen;
}

// The package of the later resources: the length of a JSON index (4 bytes, little-endian), the index
// [{path, size}] and the files' bytes one after another in its order, so that the page can hand each
// file to the program as soon as its last byte is in.
export function packRest(resources, paths) {
  const contents = paths.map((path) => readFileSync(join(resources, path)));
  const index = Buffer.from(JSON.stringify(paths.map((path, i) => ({ path, size: contents[i].length }))));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(index.length);
  return Buffer.concat([length, index, ...contents]);
}

// The resources the loader's package holds, as its metadata names them ("/resources/levels.xml").
function firstPackageFiles(loader) {
  return [...loader.toString('utf8').matchAll(/"filename":"\/resources\/([^"]*)"/g)].map((match) => match[1]);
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

export function makeSite({ build, out, later = join(webDir, 'later.list') }) {
  build = resolve(build);
  out = resolve(out);
  const missing = PROGRAM_FILES.filter((name) => !existsSync(join(build, name)));
  if (missing.length > 0) throw new SiteError(`the build folder ${build} lacks ${missing.join(', ')}; build the web target first`);
  const resources = join(build, 'resources');
  const rest = laterFiles(later, resources);
  const twice = firstPackageFiles(readFileSync(join(build, 'rotorbit.js'))).filter((path) => rest.includes(path));
  if (twice.length > 0) throw new SiteError(`rotorbit.data holds ${twice.join(', ')}, which ${later} sends later; rebuild the web target`);

  const source = (name) => readFileSync(join(webDir, name));
  const files = [
    ['index.html', source('index.html')],
    ['manifest.webmanifest', source('manifest.webmanifest')],
    ...icons(),
    ...PROGRAM_FILES.map((name) => [name, readFileSync(join(build, name))]),
    [REST, packRest(resources, rest)],
    [WORKER, source(WORKER)],
    ['sw.js', source('sw.js')],
  ];
  const version = versionOf(files);

  const precached = files.filter(([name]) => name !== 'sw.js')
    .map(([name]) => (VERSIONED.includes(name) ? `${name}?v=${version}` : name));
  const site = files.map(([name, content]) => {
    if (name === 'index.html') {
      const text = fillIn(content.toString('utf8'), name, VERSION_TOKEN, version);
      content = Buffer.from(fillIn(text, name, LATER_TOKEN, rest.map((path) => JSON.stringify(path)).join(', ')));
    } else if (name === 'sw.js') {
      let text = fillIn(content.toString('utf8'), name, VERSION_TOKEN, version);
      text = fillIn(text, name, FILES_TOKEN, precached.map((file) => JSON.stringify(file)).join(', '));
      content = Buffer.from(text);
    }
    return { name, content };
  });

  prepareOut(out, build);
  const keep = new Set(site.flatMap(({ name }) => [name, ...ENCODED.map((suffix) => name + suffix)]));
  for (const entry of readdirSync(out)) {
    if (!keep.has(entry)) rmSync(join(out, entry), { recursive: true, force: true });
  }
  const rows = site.map(({ name, content }) => {
    const br = brotli(content);
    const gz = gzipSync(content, { level: 9 });
    writeFileSync(join(out, name), content);
    writeFileSync(join(out, `${name}.br`), br);
    writeFileSync(join(out, `${name}.gz`), gz);
    return { name, bytes: content.length, brotli: br.length, gzip: gz.length };
  });
  const sum = (chosen) => chosen.reduce((total, row) => ({
    bytes: total.bytes + row.bytes, brotli: total.brotli + row.brotli, gzip: total.gzip + row.gzip,
  }), { bytes: 0, brotli: 0, gzip: 0 });
  const symbols = join(build, 'rotorbit.js.symbols');
  const code = existsSync(symbols)
    ? codeByOrigin(readFileSync(join(build, 'rotorbit.wasm')), readFileSync(symbols, 'utf8')) : null;
  return {
    out, version, cache: `rotorbit-${version}`, files: rows,
    firstFrame: sum(rows.filter(({ name }) => FIRST_FRAME.includes(name))), total: sum(rows), code,
  };
}

// Where a function of the program comes from, by its (mangled) name in emscripten's symbol map.
// (The map's names are demangled, with some characters written as \hh.) The body of a std::function
// made of the program's own lambda is that lambda's code.
const ORIGINS = [
  ['libc++', /^(?!std::__2::__function::__func<(?!std::))([\w:<>*& ]+ )?(std::|__cxxabiv1|\(anonymous namespace\)::itanium_demangle|operator new|operator delete|__cxa_|__dynamic_cast|__gxx_|_Unwind_|vtable for std|typeinfo)/],
  ['libxml2', /^(xml|html|__xml|nodePush|nodePop|inputPush|inputPop|namePush|namePop|spacePush|spacePop|UTF8To|UTF16|asciiTo|isolat1)/],
  ['libvorbis, libogg', /^(vorbis|ov_|_vorbis|_ve_|_vp_|_vi_|_book|_float32|_make_words|_ogg|ogg|drft|mdct_|floor0_|floor1_|res0_|res1_|res2_|mapping0_|_01|_2class|render_line|lpc_|bark_|seed_|_analysis|_preextrapolate|ve_|_encodepart|_decodepart|local_book|accumulate_fit|fit_line|inspect_error|post_Y|dradf|dradb|drfti|icount|ilog|bitrev|look_|cheby|Laguerre|Newton)/],
  ['libpng, zlib', /^(png_|inflate|deflate|adler32|crc32|zcalloc|zcfree|zError|compress|uncompress|_tr_|fill_window|longest_match|updatewindow|fixedtables|build_tree|send_tree|scan_tree|compress_block|pqdownheap|gen_bitlen|gen_codes|bi_flush|detect_data_type|get_crc_table)/],
  ['game and engine', /\(|^(main|rotorbit_\w+)$/],
];

function leb(bytes, at) {
  let value = 0;
  let shift = 0;
  for (;;) {
    const byte = bytes[at++];
    value += (byte & 0x7f) * 2 ** shift;
    shift += 7;
    if (byte < 0x80) return [value, at];
  }
}

// The bytes of the program's code by origin: each function body of the wasm's code section, named by
// emscripten's symbol map ("index:name" a line), and the other sections together.
export function codeByOrigin(wasm, symbolMap) {
  const names = new Map();
  for (const line of symbolMap.split('\n')) {
    const colon = line.indexOf(':');
    if (colon > 0) {
      const name = line.slice(colon + 1).replace(/\\([0-9a-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)));
      names.set(Number(line.slice(0, colon)), name);
    }
  }
  const origins = new Map([...ORIGINS.map(([origin]) => [origin, 0]), ['other', 0], ['not code', 0]]);
  let imported = 0;
  let at = 8;
  while (at < wasm.length) {
    const id = wasm[at];
    let size;
    [size, at] = leb(wasm, at + 1);
    const end = at + size;
    if (id === 2) {
      let count;
      let p;
      [count, p] = leb(wasm, at);
      for (let i = 0; i < count; i++) {
        let length;
        [length, p] = leb(wasm, p);
        p += length;
        [length, p] = leb(wasm, p);
        p += length;
        const kind = wasm[p++];
        if (kind === 0) {
          imported++;
          [, p] = leb(wasm, p);
        } else if (kind === 1 || kind === 2) {
          if (kind === 1) p++;
          const flags = wasm[p++];
          [, p] = leb(wasm, p);
          if (flags & 1) [, p] = leb(wasm, p);
        } else {
          p += 2;
        }
      }
    }
    if (id === 10) {
      let count;
      let p;
      [count, p] = leb(wasm, at);
      for (let i = 0; i < count; i++) {
        const start = p;
        let body;
        [body, p] = leb(wasm, p);
        p += body;
        const name = names.get(imported + i) || '';
        const origin = ORIGINS.find(([, pattern]) => pattern.test(name));
        const key = origin ? origin[0] : 'other';
        if (process.env.ROTORBIT_CODE_ORIGINS) console.error(`${key}\t${p - start}\t${name}`);
        origins.set(key, origins.get(key) + (p - start));
      }
    } else {
      origins.set('not code', origins.get('not code') + (end - at));
    }
    at = end;
  }
  return [...origins].map(([origin, bytes]) => ({ origin, bytes }));
}

const grouped = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

export function sizeTable({ files, firstFrame, total, code }) {
  const width = Math.max(20, ...files.map(({ name }) => name.length));
  const line = (name, ...figures) => `${name.padEnd(width)}${figures.map((f) => `  ${f.padStart(11)}`).join('')}`;
  const row = (name, { bytes, brotli: br, gzip }) => line(name, grouped(bytes), grouped(br), grouped(gzip));
  const table = [
    line('file', 'bytes', 'brotli', 'gzip'),
    ...files.map((file) => row(file.name, file)),
    row('first frame', firstFrame),
    row('total', total),
  ];
  if (code) {
    const all = code.reduce((sum, { bytes }) => sum + bytes, 0);
    table.push('', line('rotorbit.wasm by origin', 'bytes', 'share'),
      ...code.map(({ origin, bytes }) => line(origin, grouped(bytes), `${((100 * bytes) / all).toFixed(1)} %`)));
  }
  return table.join('\n');
}

function parseArguments(argv) {
  const options = {};
  const usage = 'usage: node web/make-site.mjs --build <build folder> --out <site folder> [--later <list>] '
    + '[--max-first-frame-bytes N] [--max-site-bytes N]';
  const limits = { '--max-first-frame-bytes': 'maxFirstFrameBytes', '--max-site-bytes': 'maxSiteBytes' };
  for (let i = 0; i < argv.length; i++) {
    const flag = argv[i];
    const value = argv[i + 1];
    if (!['--build', '--out', '--later', ...Object.keys(limits)].includes(flag) || value === undefined) throw new SiteError(usage);
    i++;
    if (limits[flag]) {
      if (!/^\d+$/.test(value)) throw new SiteError(`${flag} takes a whole number of bytes, not "${value}"`);
      options[limits[flag]] = Number(value);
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
  console.log(`first frame ${grouped(report.firstFrame.brotli)} bytes with brotli, the whole site ${grouped(report.total.brotli)}`);
  const over = [
    ['what the first frame needs', report.firstFrame.brotli, options.maxFirstFrameBytes, '--max-first-frame-bytes'],
    ['the site', report.total.brotli, options.maxSiteBytes, '--max-site-bytes'],
  ].filter(([, bytes, limit]) => limit !== undefined && bytes > limit);
  for (const [what, bytes, limit, flag] of over) {
    console.error(`make-site: ${what} is ${grouped(bytes)} bytes with brotli, over the limit of ${grouped(limit)} (${flag})`);
  }
  if (over.length > 0) process.exit(1);
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) main();
