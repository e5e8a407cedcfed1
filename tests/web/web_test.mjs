// The web build in a real browser: Debian's chromium, headless, driven by
// puppeteer-core (no browser download). Compares the page with the native
// headless runner of the same source tree.
//
//   node web_test.mjs WEB-DIR NATIVE-BUILD-DIR SOURCE-DIR   (scripts/test-web.sh)
//
// WEB-DIR is a built build-web/ (the page, its script, wasm and data);
// NATIVE-BUILD-DIR a native build whose folder is the game folder (assets/)
// and holds murok-headless; SOURCE-DIR the repository. Exits 0 when every
// check passes.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serveFolders } from './static_server.mjs';

const [webDir, nativeDir, sourceDir] = process.argv.slice(2).map((p) => path.resolve(p));
if (process.argv.length !== 5) {
  console.error('usage: node web_test.mjs WEB-DIR NATIVE-BUILD-DIR SOURCE-DIR');
  process.exit(2);
}
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}

// ---- The native runner's trace of the same run ---------------------------------
function nativeTrace(frames, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'murok-web-native-'));
  const input = path.join(dir, 'script.txt');
  fs.writeFileSync(input, script);
  const r = spawnSync(path.join(nativeDir, 'murok-headless'),
    ['--frames', String(frames), '--input', input, '--trace', '-', '--dir', nativeDir], { maxBuffer: 1 << 30 });
  fs.rmSync(dir, { recursive: true, force: true });
  if (r.status !== 0) throw new Error(`murok-headless failed: ${r.stderr}`);
  return r.stdout.toString().split('\n').filter((l) => l.length > 0);
}

// ---- A static server for the page ------------------------------------------------
const server = await serveFolders({ '': webDir }, 'index.html');
const base = `http://127.0.0.1:${server.address().port}/index.html`;

const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });

async function openGame(query = '') {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.goto(base + query);
  await page.waitForFunction(() => window.murok && window.murok.frames > 0, { timeout: 20000 });
  return page;
}
const pose = (page) => page.evaluate(() => window.murok.pose());
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A key held for a few frames, as a player's finger does (the game samples
// the keys held at each frame).
async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(100);
  await page.keyboard.up(key);
}

try {
  // The first frame, byte for byte.
  {
    const page = await openGame();
    const webHash = await page.evaluate(() => window.murok.frameHash(window.murok.firstFrame));
    const native = JSON.parse(nativeTrace(1, '')[0]).hash;
    check(webHash === native, `first frame equals the native runner's (${webHash} / ${native})`);
    await page.close();
  }

  // A scripted run on the virtual clock: every frame's trace line. The
  // episode's own route (the opening scene, its guards, doors, the gate's
  // portal into the depot) up to the depot, then a screenshot.
  {
    const frames = 6000;
    const route = fs.readFileSync(path.join(sourceDir, 'tests', 'episode', 'play-modern.txt'), 'utf8');
    const script = route.split('\n').filter((l) => !/^\d+/.test(l) || parseInt(l, 10) < frames - 20).join('\n') +
      `\n${frames - 10} F12 down\n${frames - 9} F12 up\n`;
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    await page.goto(`${base}?frames=${frames}&script=${encodeURIComponent(script)}`);
    await page.waitForFunction(() => window.murok && window.murok.scriptDone, { timeout: 300000 });
    const web = await page.evaluate(() => window.murok.trace);
    const native = nativeTrace(frames, script);
    let first = -1;
    for (let i = 0; i < Math.max(web.length, native.length); ++i)
      if (web[i] !== native[i]) { first = i; break; }
    check(web.length === frames && first === -1,
      `scripted run of ${frames} frames: trace and frame hash equal on every frame` +
      (first >= 0 ? ` (first difference in frame ${first + 1})` : ''));
    const levels = [...new Set(native.map((l) => JSON.parse(l).level))];
    const sounds = native.filter((l) => JSON.parse(l).sounds.length > 0).length;
    check(levels.length >= 2, `the run goes through a portal (levels: ${levels.join(', ')}; ${sounds} frames with sound calls)`);
    await page.close();
  }

  // Keys typed into the page move the player; not while the page is behind.
  {
    const page = await openGame();
    await page.focus('#screen');
    await tap(page, 'Tab');  // skip the opening scene
    await sleep(500);
    const before = await pose(page);
    await page.keyboard.down('KeyW');
    await sleep(700);
    await page.keyboard.up('KeyW');
    const after = await pose(page);
    check(after.x !== before.x || after.y !== before.y, `W moves the player (${before.x},${before.y} -> ${after.x},${after.y})`);

    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    const still = await pose(page);
    await page.keyboard.down('KeyS');
    await sleep(700);
    await page.keyboard.up('KeyS');
    const unfocused = await pose(page);
    check(unfocused.x === still.x && unfocused.y === still.y, 'without the focus, keys do not move the player');
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));

    // F12 offers screenshot.bmp for download.
    await tap(page, 'F12');
    await page.waitForFunction(() => (window.murok.downloads || 0) > 0, { timeout: 5000 }).catch(() => {});
    check(await page.evaluate(() => (window.murok.downloads || 0) > 0), 'F12 downloads screenshot.bmp');

    // A level source dropped onto the page is built and started.
    const source = fs.readFileSync(path.join(sourceDir, 'levels', 'labs.lvl'));
    await page.evaluate((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'my-level.lvl'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, [...source]);
    await page.waitForFunction(() => window.murok.pose().level.includes('my-level'),
      { timeout: 5000 }).catch(() => {});
    const dropped = await pose(page);
    check(dropped.level.includes('my-level.dat'), `a dropped level source starts (${dropped.level})`);

    // The paced game's frame rate (a figure, not a check).
    const f0 = await page.evaluate(() => window.murok.frames);
    await sleep(4000);
    const f1 = await page.evaluate(() => window.murok.frames);
    console.log(`     paced game: ${((f1 - f0) / 4).toFixed(1)} frames per second`);
    await page.close();
  }
  // F5 saves into the browser's storage (IndexedDB): the page loaded again
  // puts that moment back with F9.
  {
    let page = await openGame();
    await page.focus('#screen');
    await tap(page, 'Tab');  // skip the opening scene
    await sleep(300);
    await page.keyboard.down('KeyW');
    await sleep(500);
    await page.keyboard.up('KeyW');
    await sleep(200);
    await tap(page, 'F5');
    await sleep(300);
    const saved = await pose(page);
    await sleep(2000);  // the save folder goes back to IndexedDB each second
    await page.close();
    page = await openGame();
    await page.focus('#screen');
    await tap(page, 'Tab');
    await sleep(500);
    const fresh = await pose(page);
    await tap(page, 'F9');
    await sleep(300);
    const loaded = await pose(page);
    check(loaded.x === saved.x && loaded.y === saved.y && loaded.angle === saved.angle &&
          (fresh.x !== saved.x || fresh.y !== saved.y),
      `F5, the page again, F9: the saved pose is back (${saved.x},${saved.y} -> ${fresh.x},${fresh.y} -> ${loaded.x},${loaded.y})`);
    await page.close();
  }
  // A pad (navigator.getGamepads stubbed with one standard pad): the left
  // stick walks, the right stick turns, and nothing happens once it is gone.
  {
    const page = await browser.newPage();
    page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      window.testPad = { connected: true, mapping: 'standard', buttons, axes: [0, 0, 0, 0] };
      navigator.getGamepads = () => [window.testPad.connected ? window.testPad : null, null, null, null];
    });
    await page.goto(base);
    await page.waitForFunction(() => window.murok && window.murok.frames > 0, { timeout: 20000 });
    await page.focus('#screen');
    await tap(page, 'Tab');  // skip the opening scene
    await sleep(500);
    const setPad = (change) => page.evaluate(change);
    const before = await pose(page);
    await setPad(() => { window.testPad.axes[1] = -1; });
    await sleep(700);
    await setPad(() => { window.testPad.axes[1] = 0.1; });  // inside the dead zone
    const walked = await pose(page);
    check(walked.x !== before.x || walked.y !== before.y,
      `the pad's left stick walks (${before.x},${before.y} -> ${walked.x},${walked.y})`);
    await setPad(() => { window.testPad.axes[2] = 1; });
    await sleep(300);
    await setPad(() => { window.testPad.connected = false; });  // unplugged while turning
    await sleep(200);
    const turned = await pose(page);
    await sleep(300);
    const after = await pose(page);
    check(turned.angle !== walked.angle, `the right stick turns (${walked.angle} -> ${turned.angle})`);
    check(after.angle === turned.angle && after.x === turned.x && after.y === turned.y,
      'an unplugged pad holds nothing');
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failures === 0 ? 0 : 1);
