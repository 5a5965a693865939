#!/usr/bin/env node
// Screenshots of the browser build as a phone in landscape shows it, taken by Debian's chromium through
// the browser tests' playwright-core:
//   node tools/browser-shot.mjs URL OUT.png [SECONDS...]
// one picture a second given (default 6), named OUT-<seconds>.png when more than one is asked for.
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';

const require = createRequire(new URL('../tests/web/package.json', import.meta.url));
const { chromium, devices } = require('playwright-core');

const [url, out, ...times] = process.argv.slice(2);
if (!url || !out) {
  console.error('usage: node tools/browser-shot.mjs URL OUT.png [SECONDS...]');
  process.exit(2);
}
const seconds = (times.length ? times : ['6']).map(Number);
if (seconds.some((s) => !(s >= 0))) {
  console.error('browser-shot: seconds must be numbers from 0 up');
  process.exit(2);
}

const executablePath = process.env.ROTORBIT_CHROMIUM || execFileSync('sh', ['-c', 'command -v chromium'])
  .toString().trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
});
try {
  const page = await (await browser.newContext({ ...devices['Pixel 7 landscape'] })).newPage();
  page.on('pageerror', (error) => console.error(`page error: ${error.message}`));
  const start = Date.now();
  await page.goto(url);
  for (const at of [...seconds].sort((a, b) => a - b)) {
    await page.waitForTimeout(Math.max(0, at * 1000 - (Date.now() - start)));
    const path = seconds.length > 1 ? out.replace(/(\.png)?$/, `-${at}.png`) : out;
    await page.screenshot({ path });
    console.log(`browser-shot: ${path} written (${at} s after navigation)`);
  }
} finally {
  await browser.close();
}
