// The web build's site played end to end in Debian's headless Chromium, as a phone held in landscape:
// the page is served from 127.0.0.1, fingers press the canvas through the DevTools protocol, and the
// game's ?trace lines on the console tell what it did.
//
//   ROTORBIT_WEB_SITE=build-web/site node --test tests/web/browser.test.mjs
//
// Game time runs in real time in the browser, so each flow waits for the game itself; nothing here
// times how fast anything is (the load time is printed for whoever reads the log).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');
const siteRoot = resolve(process.env.ROTORBIT_WEB_SITE || join(repo, 'build-web', 'site'));

// The flags that make Chromium draw WebGL 2 on the CPU (SwiftShader through ANGLE) and stay off the
// network; Playwright adds --no-sandbox and --headless itself.
const CHROMIUM_FLAGS = [
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
];

// The solver's landing of level 1: 30 points.
const LEVEL_ONE_HOLDS = '0.0-3.2,5.3-6.6,8.0-9.2,10.5-11.7,13.1-14.4,15.8-17.0,18.3-19.5,20.9-22.2,23.6-24.8,' +
  '26.1-27.3,28.7-30.0,31.4-32.6,33.9-34.4';

// A scripted landing of level 1 with three stars: the run button held from 1 s to 2.5 s, then short
// presses that keep the helicopter low enough for the poles. Landing near 47 s of game time.
const LANDING_HOLDS = ['1-2.5', ...(() => {
  const presses = [];
  for (let t = 2.9; t < 45; t += 0.7) presses.push(`${t.toFixed(1)}-${(t + 0.3).toFixed(1)}`);
  return presses;
})()].join(',');

const PLAY = 'Canvas/pnl_Menu/btn_play';
const FIRST_LEVEL = 'Canvas/pnl_livelli/Grid/btn_level';
const RUN = 'Canvas/Pnl_Game/pnl_info/btn_run';
const PAUSE = 'Canvas/Pnl_Game/pnl_info/btn_pause';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function findChromium() {
  if (process.env.ROTORBIT_CHROMIUM) return process.env.ROTORBIT_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    const candidate = join(folder || '.', 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch { /* not in this folder */ }
  }
  return '/usr/bin/chromium';
}

async function loadPlaywright() {
  if (!existsSync(join(here, 'node_modules', 'playwright-core'))) {
    throw new Error(`${join(here, 'node_modules')} has no playwright-core: run scripts/install-deps`);
  }
  return import('playwright-core');
}

// What one page says: the trace's JSON lines in order, the other console lines, and everything that
// went wrong on it (uncaught exceptions, console errors, requests the server could not answer).
class PageLog {
  constructor(page) {
    this.page = page;
    this.events = [];
    this.lines = [];
    this.errors = [];
    this.missing = [];
    this.waiters = new Set();
    page.on('console', (message) => this.onConsole(message));
    page.on('pageerror', (error) => this.errors.push(`uncaught: ${error.stack || error.message}`));
    page.on('response', (response) => {
      if (response.status() >= 400) this.missing.push(`${response.status()} ${response.url()}`);
    });
  }

  onConsole(message) {
    const text = message.text();
    if (message.type() === 'error') this.errors.push(`console.error: ${text}`);
    if (text.startsWith('{')) {
      try {
        this.events.push(JSON.parse(text));
      } catch {
        this.errors.push(`a trace line that is not JSON: ${text}`);
      }
    } else {
      this.lines.push(text);
    }
    for (const waiter of [...this.waiters]) waiter();
  }

  // Index of the next event, so that a later wait only looks at what comes after this point.
  mark() {
    return this.events.length;
  }

  // The first event from index `from` on that matches, waiting up to `ms` for it.
  event(what, match, { from = 0, ms = 20000 } = {}) {
    const find = () => this.events.slice(from).find(match);
    return this.until(find, ms, () => `no ${what} in the trace; it says:\n${this.tail()}`);
  }

  line(pattern, { from = 0, ms = 30000 } = {}) {
    const find = () => this.lines.slice(from).map((text) => pattern.exec(text)).find(Boolean);
    return this.until(find, ms, () => `no console line like ${pattern}; the console says:\n${this.lines.slice(-10).join('\n')}`);
  }

  until(find, ms, explain) {
    const found = find();
    if (found) return Promise.resolve(found);
    return new Promise((resolveFound, reject) => {
      const check = () => {
        const result = find();
        if (!result) return;
        clearTimeout(timer);
        this.waiters.delete(check);
        resolveFound(result);
      };
      const timer = setTimeout(() => {
        this.waiters.delete(check);
        reject(new Error(explain()));
      }, ms);
      this.waiters.add(check);
    });
  }

  panel(name, options) {
    return this.event(`panel ${name}`, (e) => e.event === 'panel' && e.name === name, options);
  }

  scene(name, options) {
    return this.event(`scene ${name}`, (e) => e.event === 'scene' && e.name === name, options);
  }

  popup(kind, options) {
    return this.event(`${kind} popup`, (e) => e.event === 'popup' && e.kind === kind, options);
  }

  tail() {
    return this.events.slice(-12).filter((e) => e.event !== 'collision').map((e) => JSON.stringify(e)).join('\n');
  }

  assertClean() {
    assert.deepEqual(this.errors, [], 'the page reported errors');
    assert.deepEqual(this.missing, [], 'the page asked for files the site does not have');
  }
}

// Fingers on the touch screen through CDP's Input.dispatchTouchEvent: a touchStart lists every finger
// down, so a second finger can press and lift while the first one holds.
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
    this.nextId = 1;
  }

  async press({ x, y }) {
    const id = this.nextId++;
    this.down.set(id, { x, y, id, radiusX: 6, radiusY: 6, force: 1 });
    await this.send('touchStart');
    return id;
  }

  // Chromium ends the fingers a touchEnd lists (a touchMove that leaves one out ends another one).
  async lift(id) {
    const finger = this.down.get(id);
    this.down.delete(id);
    await this.send('touchEnd', [finger]);
  }

  async tap(point) {
    const id = await this.press(point);
    await sleep(90);
    await this.lift(id);
  }

  send(type, touchPoints = [...this.down.values()]) {
    return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  }
}

// The centre of a widget once it is there and has stopped moving (panels slide in).
async function widgetCentre(page, path, ms = 15000) {
  const deadline = Date.now() + ms;
  let last = null;
  for (;;) {
    const centre = await page.evaluate((p) => (window.Module && Module.rotorbitWidgetCentre ? Module.rotorbitWidgetCentre(p) : null), path);
    if (centre && last && Math.abs(centre.x - last.x) < 0.5 && Math.abs(centre.y - last.y) < 0.5) return centre;
    last = centre;
    if (Date.now() > deadline) throw new Error(`the widget ${path} is not on the screen (last centre ${JSON.stringify(centre)})`);
    await sleep(150);
  }
}

function framesPerSecond(page) {
  return page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const start = performance.now();
    const count = () => {
      frames += 1;
      if (performance.now() - start < 1000) requestAnimationFrame(count);
      else done(Math.round((frames * 1000) / (performance.now() - start)));
    };
    requestAnimationFrame(count);
  }));
}

function levelState(page) {
  return page.evaluate(() => Module.rotorbitLevelState());
}

// How far round the circle the helicopter went between two states, in degrees either way round
// (the angle wraps at 360).
function flown(before, later) {
  const turn = (((later.angle - before.angle) % 360) + 360) % 360;
  return Math.min(turn, 360 - turn);
}

async function waitForFlight(page, { from = null, by = 2, ms = 15000 } = {}) {
  const deadline = Date.now() + ms;
  const start = from || await levelState(page);
  for (;;) {
    const now = await levelState(page);
    if (now.state === 'playing' && flown(start, now) > by) return now;
    if (Date.now() > deadline) throw new Error(`the helicopter does not fly: ${JSON.stringify(start)} then ${JSON.stringify(now)}`);
    await sleep(250);
  }
}

// A paused level stands still: neither the helicopter nor the clock moves over a second.
async function assertStandsStill(page, why) {
  const first = await levelState(page);
  await sleep(1000);
  const second = await levelState(page);
  assert.equal(second.state, 'popup', `${why}: the level is not held by a popup: ${JSON.stringify(second)}`);
  assert.equal(second.angle, first.angle, `${why}: the helicopter still moves`);
  assert.equal(second.timer, first.timer, `${why}: the clock still runs`);
}

// Distinct colours of a screenshot, counting only those that cover at least 0.1% of it, decoded by
// the browser itself.
function colourCount(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = ((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const pixels = data.length / 4;
    return [...counts.values()].filter((n) => n >= pixels * 0.001).length;
  }, png.toString('base64'));
}

let playwright;
let browser;
let site;
let server;

// A phone held in landscape. The flows that play a level use a device pixel ratio of 1: SwiftShader
// fills a Pixel 7's 2x backing store at about 12 frames a second on two cores, and below 10 the
// game's clock (which takes at most 0.1 s from one frame) would run slower than real time.
async function phone({ fullRatio = false, ...options } = {}) {
  const device = playwright.devices['Pixel 7 landscape'];
  return browser.newContext({ ...device, ...(fullRatio ? {} : { deviceScaleFactor: 1 }), ...options });
}

async function open(context, query) {
  const page = await context.newPage();
  const log = new PageLog(page);
  const fingers = new Fingers(await context.newCDPSession(page));
  await page.goto(site + query);
  return { page, log, fingers };
}

async function tapWidget(page, fingers, path) {
  await fingers.tap(await widgetCentre(page, path));
}

// From the main menu that comes after the trace's index `from` to the level selection, by touch;
// resolves to the level selection's panel line.
async function openLevelSelection(page, log, fingers, from = 0) {
  await log.panel('pnl_Menu', { from });
  await tapWidget(page, fingers, PLAY);
  return log.panel('pnl_livelli', { from });
}

describe('Rotorbit in the browser', () => {
  before(async () => {
    if (!existsSync(join(siteRoot, 'index.html'))) {
      throw new Error(`no index.html in ${siteRoot}: build-web/site is missing: run make web`);
    }
    playwright = await loadPlaywright();
    const { serveSite } = await import(pathToFileURL(join(repo, 'web', 'serve.mjs')).href);
    ({ server, url: site } = await serveSite({ root: siteRoot, port: 0, host: '127.0.0.1' }));
    browser = await playwright.chromium.launch({ executablePath: findChromium(), args: CHROMIUM_FLAGS });
  });

  after(async () => {
    await browser?.close();
    server?.closeAllConnections();
    server?.close();
  });

  test('the page loads, draws the welcome panel, then the main menu', async () => {
    // The phone's own pixel ratio here, to load and draw the canvas as a Pixel 7 would.
    const context = await phone({ fullRatio: true });
    const failed = [];
    context.on('requestfailed', (request) => failed.push(`${request.url()}: ${request.failure()?.errorText}`));
    try {
      const { page, log } = await open(context, '?trace&nosw');
      const [, ms] = await log.line(/^rotorbit: first frame (\d+) ms after navigation$/);
      console.log(`browser: first frame ${ms} ms after navigation`);
      assert.equal(await page.evaluate(() => window.rotorbitLoadMs), Number(ms));
      for (const screen of ['#loading', '#unsupported', '#error', '#turn']) {
        assert.ok(await page.locator(screen).isHidden(), `${screen} is shown over the game`);
      }
      const box = await page.locator('#canvas').boundingBox();
      assert.deepEqual(box, { x: 0, y: 0, width: 863, height: 360 }, 'the canvas does not fill the viewport');

      const entry = await log.scene('EntryScene');
      const welcome = await log.panel('pnl_Welcome');
      assert.ok(log.events.indexOf(entry) < log.events.indexOf(welcome));
      await sleep(500);
      const welcomeShot = await page.screenshot();
      const menu = await log.panel('pnl_Menu', { ms: 15000 });
      assert.ok(menu.time > welcome.time + 2, `the menu came at ${menu.time} s, the welcome at ${welcome.time} s`);
      await widgetCentre(page, PLAY);
      const menuShot = await page.screenshot();
      assert.ok(await colourCount(page, welcomeShot) >= 6, 'the welcome panel is drawn in fewer than 6 colours');
      assert.ok(await colourCount(page, menuShot) >= 6, 'the menu is drawn in fewer than 6 colours');
      assert.ok(!welcomeShot.equals(menuShot), 'the screen did not change from the welcome panel to the menu');
      log.assertClean();
      assert.deepEqual(failed, [], 'requests of the page failed');
    } finally {
      await context.close();
    }
  });

  test('touch: the menus into level 1, one finger holds run while another taps pause', async () => {
    const context = await phone();
    try {
      const { page, log, fingers } = await open(context, '?trace&nosw&ads=nofill');
      await openLevelSelection(page, log, fingers);
      await tapWidget(page, fingers, FIRST_LEVEL);
      await log.scene('Game', { ms: 30000 });

      const start = await levelState(page);
      assert.equal(start.state, 'playing');
      const thumb = await fingers.press(await widgetCentre(page, RUN));
      await sleep(1500);
      // Untouched, the helicopter stands at 0; held, the arm rises and it starts round the circle.
      await waitForFlight(page, { from: start, by: 0.5, ms: 5000 });

      // The touches resumed the sound; its queue should not have run dry while the level flew.
      const sound = await page.evaluate(() => (Module.rotorbitSoundGaps ? Module.rotorbitSoundGaps() : null));
      if (sound) {
        console.log(`browser: sound while flying: ${sound.gaps} gaps, ${sound.seconds.toFixed(3)} s in all, `
          + `in ${sound.heard.toFixed(1)} s heard`);
      }

      const beforePause = log.mark();
      await fingers.tap(await widgetCentre(page, PAUSE));
      await log.popup('pause', { from: beforePause, ms: 5000 });
      await assertStandsStill(page, 'paused while the thumb still holds run');
      await fingers.lift(thumb);
      await assertStandsStill(page, 'paused after the thumb lifted');
      log.assertClean();
    } finally {
      await context.close();
    }
  });

  // The flows share a browser profile: the later ones keep what the first saved.
  describe('saved progress', () => {
    let context;
    before(async () => {
      context = await phone();
    });
    after(async () => {
      await context?.close();
    });

    test('a level flown to a landing is saved and shown with its stars after a reload', async () => {
      const { page, log, fingers } = await open(context, `?level=1&hold=${LANDING_HOLDS}&trace&ads=nofill&nosw`);
      await log.scene('Game');
      // The scripted presses land only while the flight keeps to the path they were written for;
      // a failure tells how the flight went and how fast the page drew it.
      const flight = async () => `\nthe flight: ${log.events.filter((e) => e.event === 'points' || (e.event === 'collision' && !e.pad))
        .map((e) => `${e.event} ${e.target || e.points} at ${e.time}`).join(', ')}; the page draws ${await framesPerSecond(page)} frames a second`;
      let saved;
      try {
        await log.event('landing', (e) => e.event === 'landing', { ms: 90000 });
        saved = await log.event('save', (e) => e.event === 'save', { ms: 5000 });
        assert.deepEqual({ level: saved.level, stars: saved.stars, points: saved.points, saved: saved.saved }, { level: 1, stars: 3, points: 30, saved: true });
      } catch (error) {
        error.message += await flight();
        throw error;
      }
      const end = await log.event('end line', (e) => e.event === 'end', { ms: 15000 });
      assert.deepEqual({ state: end.state, stars: end.stars, points: end.points }, { state: 'landed', stars: 3, points: 30 });
      log.assertClean();

      // The player leaves from the result popup.
      const from = log.mark();
      await page.goto(`${site}?trace&nosw`);
      const levels = await openLevelSelection(page, log, fingers, from);
      assert.deepEqual(levels.levels[0], { level: 1, stars: 3, open: true }, `level 1 after the reload: ${JSON.stringify(levels)}`);
      assert.equal(levels.levels[1].level, 2);
      assert.equal(levels.levels[1].open, true, 'level 2 is not open after level 1 was landed');
      assert.ok(levels.levels.slice(2).every((l) => !l.open), `levels past 2 open: ${JSON.stringify(levels.levels)}`);
      await widgetCentre(page, FIRST_LEVEL);
      const shot = join(mkdtempSync(join(tmpdir(), 'rotorbit-web-')), 'levels.png');
      await page.screenshot({ path: shot });
      console.log(`browser: the level selection after the landing is in ${shot}`);
      log.assertClean();
      await page.close();
    });

    // The landing just saved flies beside the same presses as a ghost, its track flown by the page's
    // program in a Web Worker: once it shows, its pose is the helicopter's own, frame after frame.
    test('the best flight flies beside the same presses as a ghost, exactly on the helicopter', async () => {
      const { page, log } = await open(context, `?level=1&hold=${LANDING_HOLDS}&trace&ads=nofill&nosw`);
      await log.scene('Game');
      const loaded = Date.now();
      const poses = () => page.evaluate(() => ({
        shown: Module.rotorbitRotation('Ghost/sphere/model') !== null,
        ghost: Module.rotorbitRotation('Ghost/sphere'),
        player: Module.rotorbitRotation('Accrocco/sphere'),
        state: Module.rotorbitLevelState(),
      }));
      const deadline = Date.now() + 30000;
      let now = await poses();
      while (!now.shown) {
        assert.ok(Date.now() < deadline, `no ghost after 30 s: ${JSON.stringify(now)}; the console says:\n${log.lines.slice(-5).join('\n')}`);
        await sleep(100);
        now = await poses();
      }
      console.log(`browser: the ghost's track came ${((Date.now() - loaded) / 1000).toFixed(1)} s after the level's start`);
      const start = now.state;
      for (let sample = 0; sample < 20; ++sample) {
        assert.deepEqual(now.ghost, now.player, `the ghost is off the helicopter at ${JSON.stringify(now.state)}`);
        await sleep(200);
        now = await poses();
      }
      assert.ok(flown(start, now.state) > 10, `the helicopter did not fly while it was watched: ${JSON.stringify(now.state)}`);
      log.assertClean();
      await page.close();
    });

    // Headless Chromium keeps every page visible: minimising its window, another tab in front and
    // Page.setWebLifecycleState leave document.visibilityState at "visible". So the page is told it
    // is hidden the way the browser tells it, through document.hidden, document.visibilityState and a
    // visibilitychange event, which reach the game's own listener (emscripten's, reading both
    // properties) and the storage's write-back, unchanged.
    test('going to the background pauses a level in play and keeps the saved progress', async () => {
      const { page, log, fingers } = await open(context, '?trace&nosw');
      const before = await openLevelSelection(page, log, fingers);

      await page.goto(`${site}?level=1&hold=1-60&trace&ads=nofill&nosw`);
      const from = log.mark();
      await log.scene('Game', { from });
      await waitForFlight(page);
      await page.evaluate(() => {
        window.rotorbitTestHidden = true;
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => window.rotorbitTestHidden });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (window.rotorbitTestHidden ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await log.popup('pause', { from, ms: 5000 });
      await assertStandsStill(page, 'in the background');
      await page.evaluate(() => {
        window.rotorbitTestHidden = false;
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await assertStandsStill(page, 'back in front, before the player taps continue');
      log.assertClean();

      const reloaded = log.mark();
      await page.goto(`${site}?trace&nosw`);
      const after = await openLevelSelection(page, log, fingers, reloaded);
      assert.deepEqual(after.levels, before.levels, 'the level selection changed over a level left in the background');
      log.assertClean();
      await page.close();
    });
  });

  // Two tabs of one browser: the first, showing the level selection while the second lands, draws the
  // landing at once, then saves a setting; the landing stays, for a page opened later and for the first
  // tab itself.
  test('a tab opened earlier shows another tab\'s landing and keeps it when it saves', async () => {
    const context = await phone();
    try {
      const older = await open(context, '?trace&nosw');
      await openLevelSelection(older.page, older.log, older.fingers);
      const beforeLanding = older.log.mark();
      const newer = await open(context, `?level=1&hold=${LANDING_HOLDS}&trace&ads=nofill&nosw`);
      await newer.log.event('landing', (e) => e.event === 'landing', { ms: 90000 });
      const saved = await newer.log.event('save', (e) => e.event === 'save', { ms: 5000 });
      assert.equal(saved.saved, true);
      // The save reaches IndexedDB, and the other tabs hear of it, a moment after it is made.
      await sleep(1000);
      await newer.page.close();
      // The older tab is told of the save through the browser and draws it at its next frame.
      const redrawn = await older.log.panel('pnl_livelli', { from: beforeLanding, ms: 10000 });
      assert.deepEqual(redrawn.levels.slice(0, 2), [{ level: 1, stars: 3, open: true }, { level: 2, stars: 0, open: true }],
        `the older tab's level selection, drawn again: ${JSON.stringify(redrawn.levels.slice(0, 2))}`);
      const toMenu = older.log.mark();
      await tapWidget(older.page, older.fingers, 'Canvas/pnl_livelli/btn_back');
      await older.log.panel('pnl_Menu', { from: toMenu });

      await tapWidget(older.page, older.fingers, 'Canvas/pnl_Menu/btn_settings');
      await tapWidget(older.page, older.fingers, 'Canvas/pnl_options/pnl_box/btn_vibration');
      await tapWidget(older.page, older.fingers, 'Canvas/pnl_options/pnl_box/btn_close');
      const fromMenu = older.log.mark();
      await tapWidget(older.page, older.fingers, PLAY);
      const shown = await older.log.panel('pnl_livelli', { from: fromMenu });
      assert.equal(shown.levels[0].stars, 3, `the older tab's level selection: ${JSON.stringify(shown.levels[0])}`);
      older.log.assertClean();

      const later = await open(context, '?trace&nosw');
      const levels = await openLevelSelection(later.page, later.log, later.fingers);
      assert.deepEqual(levels.levels[0], { level: 1, stars: 3, open: true }, `after the older tab saved: ${JSON.stringify(levels.levels[0])}`);
      assert.equal(levels.levels[1].open, true, 'level 2 is locked again');
      later.log.assertClean();
    } finally {
      await context.close();
    }
  });

  test('without storage the page says once that progress will not be kept, and the game plays on', async () => {
    const context = await phone();
    await context.addInitScript(() => {
      IDBFactory.prototype.open = () => { throw new DOMException('refused in this test', 'SecurityError'); };
    });
    try {
      const { page, log, fingers } = await open(context, '?trace&nosw&ads=nofill');
      const notice = page.locator('#no-storage');
      await notice.waitFor({ state: 'visible', timeout: 15000 });
      assert.match(await notice.textContent(), /progress will not be kept after the page is closed/);
      await openLevelSelection(page, log, fingers);
      await notice.waitFor({ state: 'hidden', timeout: 15000 });
      await tapWidget(page, fingers, FIRST_LEVEL);
      await log.scene('Game', { ms: 30000 });
      assert.ok(await notice.isHidden(), 'the notice came back');
      assert.ok(log.errors.every((e) => /storage/.test(e)), `errors other than the storage's: ${log.errors.join('\n')}`);
    } finally {
      await context.close();
    }
  });

  test('held upright, a level pauses behind the turn-your-phone screen and stays paused', async () => {
    const context = await phone();
    try {
      const { page, log } = await open(context, '?level=1&hold=1-60&trace&ads=nofill&nosw');
      await log.scene('Game');
      await waitForFlight(page);
      const from = log.mark();
      await page.setViewportSize({ width: 360, height: 863 });
      await page.locator('#turn').waitFor({ state: 'visible', timeout: 5000 });
      await log.popup('pause', { from, ms: 5000 });
      await assertStandsStill(page, 'upright');

      await page.setViewportSize({ width: 863, height: 360 });
      await page.locator('#turn').waitFor({ state: 'hidden', timeout: 5000 });
      await assertStandsStill(page, 'back in landscape');
      log.assertClean();
    } finally {
      await context.close();
    }
  });

  test('the browser\'s back pauses a level and closes its popup, never leaving the game', async () => {
    const context = await phone();
    try {
      const { page, log } = await open(context, '?level=1&hold=1-60&trace&ads=nofill&nosw');
      await log.scene('Game');
      await waitForFlight(page);
      const address = page.url();
      let from = log.mark();
      await page.goBack();
      await log.popup('pause', { from, ms: 5000 });
      await assertStandsStill(page, 'after back');
      assert.equal(page.url(), address, 'back left the game');
      // Back again backs out of the pause popup (continue), and the level flies on.
      await page.goBack();
      await waitForFlight(page, { from: await levelState(page), by: 0.5, ms: 5000 });
      assert.equal(page.url(), address, 'a second back left the game');
      from = log.mark();
      await page.goBack();
      await log.popup('pause', { from, ms: 5000 });
      log.assertClean();
    } finally {
      await context.close();
    }
  });

  test('every shape of screen from 4:3 to 21:9 keeps the level selection\'s buttons on it', async () => {
    const context = await phone();
    try {
      const { page, log, fingers } = await open(context, '?trace&nosw&ads=nofill');
      await openLevelSelection(page, log, fingers);
      for (const [width, height] of [[1024, 768], [844, 390], [915, 412], [960, 412]]) {
        await page.setViewportSize({ width, height });
        await sleep(300);
        for (const path of ['Canvas/pnl_livelli/btn_right', 'Canvas/pnl_livelli/btn_left',
          'Canvas/pnl_livelli/btn_back']) {
          const centre = await widgetCentre(page, path);
          assert.ok(centre.x > 0 && centre.x < width && centre.y > 0 && centre.y < height,
            `${path} at ${JSON.stringify(centre)} is off a ${width}x${height} screen`);
        }
      }
      // The page at 4:3: the right arrow takes a finger and turns the page.
      await page.setViewportSize({ width: 1024, height: 768 });
      await sleep(300);
      await tapWidget(page, fingers, 'Canvas/pnl_livelli/btn_right');
      const deadline = Date.now() + 5000;
      let shown = '';
      while (shown !== '2/4' && Date.now() < deadline) {
        await sleep(150);
        shown = await page.evaluate(() => Module.rotorbitWidgetText('Canvas/pnl_livelli/txt_page'));
      }
      assert.equal(shown, '2/4', 'the right arrow turned no page at 4:3');
      log.assertClean();
    } finally {
      await context.close();
    }
  });

  // The campaign's first level as the editor's Share gives it. A link made once must open for good, so
  // this code stays as it is written here.
  const SHARED_FIRST_LEVEL =
    'AQEoWgQEAAAAAAAAAACgQwIFAQAAAAAAAAAAAAAAABQAAABwQwIFAQAAAAAAAAAAAAAAABQAAAAgQwIFAQAAAAAAAAAAAAAAABSj9obf';

  test('a shared level\'s link opens it to play by touch; a damaged one says why and plays nothing', async () => {
    const context = await phone();
    try {
      const { page, log, fingers } = await open(context, `?trace&nosw#level=${SHARED_FIRST_LEVEL}`);
      await log.scene('Editor');
      await tapWidget(page, fingers, 'Canvas/pnl_arrival/btn_arrival_play');
      await log.scene('Game', { ms: 30000 });
      const start = await levelState(page);
      assert.equal(start.state, 'playing');
      const thumb = await fingers.press(await widgetCentre(page, RUN));
      await waitForFlight(page, { from: start, by: 0.5, ms: 8000 });
      await fingers.lift(thumb);
      log.assertClean();

      const damaged = await open(context, `?trace&nosw#level=${SHARED_FIRST_LEVEL.slice(0, -6)}`);
      await damaged.log.scene('Editor');
      await widgetCentre(damaged.page, 'Canvas/pnl_arrival/btn_arrival_edit');
      assert.equal(await damaged.page.evaluate(() => Module.rotorbitWidgetCentre('Canvas/pnl_arrival/btn_arrival_play')), null,
        'a damaged link offers its level to play');
      assert.ok(damaged.log.errors.some((e) => e.includes('the level link is damaged')), `no message: ${damaged.log.errors}`);
      assert.ok(!damaged.log.events.some((e) => e.event === 'scene' && e.name === 'Game'), 'a damaged link started a level');
    } finally {
      await context.close();
    }
  });

  // The replay of the solver's landing of level 1 (tests/playtest/Schedules.cmake), written by
  // `rotorbit --headless --level 1 --hold ... --save-replay FILE`.
  const REPLAY_FIRST_LEVEL = 'AQEBUH2zt2H4cRMaAXlVT1VPVU9VT1VPVU9VT1VPVU9VT1VPVUPoAok-';

  test('a replay\'s link shows the flight, watched, to its landing; a damaged one says why', async () => {
    const context = await phone();
    try {
      const { page, log } = await open(context, `?trace&nosw#replay=${REPLAY_FIRST_LEVEL}`);
      await log.scene('Game');
      await widgetCentre(page, 'Canvas/ReplayWatch/lbl_replay');
      const end = await log.event('landing', (e) => e.event === 'landing', { ms: 90000 });
      assert.ok(end.time > 30, `landed at ${end.time}`);
      assert.ok(!log.events.some((e) => e.event === 'save'), 'a flight watched saved progress');
      const popup = await log.event('result popup', (e) => e.event === 'popup' && e.kind === 'endOK', { ms: 15000 });
      assert.ok(popup);
      log.assertClean();

      const damaged = await context.newPage();
      await damaged.goto(`${site}?trace&nosw#replay=${REPLAY_FIRST_LEVEL.slice(0, -8)}`);
      await damaged.waitForSelector('#error:not([hidden])', { timeout: 30000 });
      const reason = await damaged.textContent('#error-text');
      assert.match(reason, /the replay is damaged: (its checksum does not match|it is cut short)/);
    } finally {
      await context.close();
    }
  });

  test('on the online leaderboard, a landing flown in the page is on the server\'s board with its name', async (t) => {
    const program = process.env.ROTORBIT_SERVER;
    if (!program || !existsSync(program)) return t.skip('no rotorbit-server: build the desktop program first');
    const folder = mkdtempSync(join(tmpdir(), 'rotorbit-board-'));
    const leaderboard = spawn(program, ['--port', '0', '--db', `sqlite:${join(folder, 'board.db')}`, '--workers', '1',
      '--levels', join(repo, 'resources', 'levels.xml'), '--behind-proxy'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const { serveSite } = await import(pathToFileURL(join(repo, 'web', 'serve.mjs')).href);
    let proxied = null;
    const context = await phone();
    try {
      const api = await new Promise((found, failed) => {
        leaderboard.stdout.once('data', (line) => {
          const port = /127\.0\.0\.1:(\d+)\//.exec(String(line));
          if (port) found(`http://127.0.0.1:${port[1]}`); else failed(new Error(`the server said ${line}`));
        });
        leaderboard.once('exit', (code) => failed(new Error(`rotorbit-server ended with ${code}`)));
      });
      ({ server: proxied } = await serveSite({ root: siteRoot, port: 0, host: '127.0.0.1', api }));
      const origin = `http://127.0.0.1:${proxied.address().port}`;
      const page = await context.newPage();
      const log = new PageLog(page);
      await page.goto(`${origin}/?trace&nosw&leaderboard&leaderboard-name=Ada%20Web&level=1&hold=${LEVEL_ONE_HOLDS}`);
      await log.event('landing', (e) => e.event === 'landing', { ms: 90000 });
      let board = '';
      for (const started = Date.now(); Date.now() - started < 20000 && !board.includes('Ada Web');) {
        board = await (await fetch(`${origin}/api/v1/boards/1`)).text();
        if (!board.includes('Ada Web')) await new Promise((wait) => setTimeout(wait, 250));
      }
      assert.match(board, /"rank":1,"name":"Ada Web","tag":\d+,"points":30,/);
    } finally {
      await context.close();
      proxied?.closeAllConnections();
      proxied?.close();
      leaderboard.kill('SIGTERM');
    }
  });

  test('the manifest is served, and the service worker precaches the site so that it plays offline', async () => {
    const context = await phone();
    try {
      const { page, log } = await open(context, '');
      await log.line(/^rotorbit: first frame \d+ ms after navigation$/);

      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const response = await fetch(link.href);
        const text = await response.text();
        const icons = [];
        let parsed = null;
        try {
          parsed = JSON.parse(text);
        } catch { /* reported below */ }
        for (const icon of parsed?.icons || []) {
          const image = new Image();
          image.src = new URL(icon.src, response.url).href;
          const decoded = await image.decode().then(() => true, () => false);
          icons.push({ sizes: icon.sizes, decoded, size: `${image.naturalWidth}x${image.naturalHeight}` });
        }
        return { status: response.status, type: response.headers.get('Content-Type'), parsed, icons };
      });
      assert.equal(manifest.status, 200);
      assert.match(manifest.type, /^application\/manifest\+json/);
      assert.ok(manifest.parsed, 'the manifest is not JSON');
      assert.equal(manifest.parsed.name, 'Rotorbit');
      assert.equal(manifest.parsed.orientation, 'landscape');
      assert.ok(manifest.icons.length > 0, 'the manifest names no icons');
      for (const icon of manifest.icons) {
        assert.ok(icon.decoded, `the icon of ${icon.sizes} does not load`);
        assert.equal(icon.size, icon.sizes, 'an icon is not the size the manifest gives');
      }

      const cached = await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const files = {};
        for (const name of names) {
          const requests = await (await caches.open(name)).keys();
          files[name] = requests.map((request) => new URL(request.url).pathname.slice(1));
        }
        return { names, files };
      });
      const name = cached.names.find((n) => n.startsWith('rotorbit-'));
      assert.ok(name, `no rotorbit- cache among ${JSON.stringify(cached.names)}`);
      for (const file of ['index.html', 'rotorbit.wasm', 'rotorbit.js', 'rotorbit.data']) {
        assert.ok(cached.files[name].includes(file), `the cache ${name} lacks ${file}: ${JSON.stringify(cached.files[name])}`);
      }
      log.assertClean();

      await context.setOffline(true);
      const lines = log.lines.length;
      await page.reload();
      await log.line(/^rotorbit: first frame \d+ ms after navigation$/, { from: lines });
      assert.ok(await page.locator('#error').isHidden(), 'offline, the page shows its error screen');
      assert.deepEqual(log.errors, [], 'the page reported errors offline');
    } finally {
      await context.close();
    }
  });

  // A phone's first visit: the site served as serve.mjs serves it, over the network Chromium emulates
  // as slow 4G, the CPU as it is and slowed four times as a mid-range phone's; then a repeat visit
  // through the service worker. The times are printed, not asserted; every file must come with brotli.
  test('a first visit over slow 4G: the first frame, the main menu\'s first tap, then a repeat visit', async () => {
    const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
    for (const cpu of [1, 4]) {
      const context = await phone();
      try {
        const page = await context.newPage();
        const log = new PageLog(page);
        const cdp = await context.newCDPSession(page);
        const fingers = new Fingers(cdp);
        await cdp.send('Network.enable');
        await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
        const plain = [];
        page.on('response', (response) => {
          const url = new URL(response.url());
          if (url.origin === new URL(site).origin && response.status() === 200 && !response.fromServiceWorker()
            && response.headers()['content-encoding'] !== 'br') plain.push(url.pathname);
        });
        const now = () => page.evaluate(() => Math.round(performance.now()));

        await page.goto(`${site}?trace`);
        const [, firstFrame] = await log.line(/^rotorbit: first frame (\d+) ms after navigation$/, { ms: 60000 });
        await log.panel('pnl_Menu', { ms: 60000 });
        const centre = await widgetCentre(page, PLAY);
        const menu = await now();
        const from = log.mark();
        await fingers.tap(centre);
        await log.panel('pnl_livelli', { from, ms: 10000 });
        const answered = await now();
        const rest = await page.waitForFunction(() => performance.getEntriesByType('resource')
          .find((entry) => entry.name.includes('rotorbit-rest.data') && entry.responseEnd > 0), null, { timeout: 60000 });
        const restEnd = Math.round(await rest.evaluate((entry) => entry.responseEnd));
        console.log(`browser: first visit, slow 4G, CPU ${cpu}x: first frame ${firstFrame} ms, the main menu at ${menu} ms `
          + `answered a tap at ${answered} ms, the rest of the resources in at ${restEnd} ms`);

        await page.evaluate(() => navigator.serviceWorker.ready);
        const lines = log.lines.length;
        await page.goto(`${site}?trace`);
        const [, repeat] = await log.line(/^rotorbit: first frame (\d+) ms after navigation$/, { from: lines, ms: 60000 });
        console.log(`browser: repeat visit, slow 4G, CPU ${cpu}x: first frame ${repeat} ms`);
        assert.deepEqual(plain, [], 'files the server sent without brotli');
        log.assertClean();
      } finally {
        await context.close();
      }
    }
  });

  // Prove runs the solver in a Web Worker: the same program and files as the page's, the level copied in.
  describe('the level editor', () => {
    const CIRCLE = 'Canvas/pnl_circle';
    const PROVE = 'Canvas/btn_prove';
    const PROVE_CAPTION = 'Canvas/btn_prove/Text';
    const PROVE_TEXT = 'Canvas/txt_prove';
    const widgetText = (page, path) => page.evaluate((p) => Module.rotorbitWidgetText(p), path);

    async function textLike(page, path, pattern, ms) {
      const deadline = Date.now() + ms;
      for (;;) {
        const text = await widgetText(page, path);
        if (pattern.test(text)) return text;
        if (Date.now() > deadline) throw new Error(`${path} shows "${text}", not ${pattern}`);
        await sleep(100);
      }
    }

    test('a level made by touch is proved in the background, with its progress, then cancelled', async () => {
      const context = await phone();
      try {
        const { page, log, fingers } = await open(context, '?trace&nosw');
        await log.panel('pnl_Menu');
        await tapWidget(page, fingers, 'Canvas/pnl_Menu/btn_create');
        await log.scene('Editor');
        // With no target selected, + raises the level's minimum points by 5.
        await tapWidget(page, fingers, 'Canvas/pnl_fields/btn_plus');
        await tapWidget(page, fingers, 'Canvas/pnl_fields/btn_plus');
        await textLike(page, 'Canvas/pnl_fields/txt_field', /^Minimum points: 10 /, 5000);
        // A mid pole (the kind chosen at first) 40 degrees ahead of the pad, which is drawn at 0 degrees,
        // to the right of the circle's centre; the canvas' angles turn the other way from the page's.
        const centre = await widgetCentre(page, CIRCLE);
        const pad = await widgetCentre(page, `${CIRCLE}/target_0`);
        const radius = Math.hypot(pad.x - centre.x, pad.y - centre.y);
        const angle = (320 * Math.PI) / 180;
        await fingers.tap({ x: centre.x + radius * Math.cos(angle), y: centre.y - radius * Math.sin(angle) });
        await textLike(page, 'Canvas/txt_angle', /^320 deg$/, 5000);

        await tapWidget(page, fingers, PROVE);
        const started = Date.now();
        assert.match(await textLike(page, PROVE_TEXT, /^Proving/, 5000), /^Proving/);
        assert.equal(await widgetText(page, PROVE_CAPTION), 'Cancel');
        // The game's frames go on while the worker flies: the seconds shown count up.
        await textLike(page, PROVE_TEXT, /^Proving . [1-9]\d* s$|^Lands/, 10000);
        const answer = await textLike(page, PROVE_TEXT, /^(?!Proving)/, 240000);
        console.log(`browser: the editor's Prove answered in ${((Date.now() - started) / 1000).toFixed(1)} s: ${answer}`);
        assert.match(answer, /^Lands: [1-3](\.\d+)? stars, 10 points, forgiveness /);
        assert.equal(await widgetText(page, PROVE_CAPTION), 'Prove');
        await widgetCentre(page, 'Canvas/btn_replay');

        await tapWidget(page, fingers, PROVE);
        await textLike(page, PROVE_TEXT, /^Proving/, 5000);
        await tapWidget(page, fingers, PROVE);
        await textLike(page, PROVE_TEXT, /^Cancelled$/, 5000);
        assert.equal(await widgetText(page, PROVE_CAPTION), 'Prove');
        log.assertClean();
      } finally {
        await context.close();
      }
    });
  });
});
