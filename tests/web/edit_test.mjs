// The level editor's page (edit.html) in a real browser: Debian's chromium,
// headless, driven by puppeteer-core. A level built with the mouse and keys
// against the Qt editor's, the live view against the level tool's render,
// undo, refused files, the recovery copy, the page from disk, and the time
// from an edit to the live view (a figure, not a check).
//
//   node edit_test.mjs WEB-DIR NATIVE-BUILD-DIR SOURCE-DIR   (scripts/test-web.sh)
//
// WEB-DIR is a built build-web/; NATIVE-BUILD-DIR a native build with the
// demo episode in assets/ and murok-level; SOURCE-DIR the repository.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import { serveFolders } from './static_server.mjs';

if (process.argv.length !== 5) {
  console.error('usage: node edit_test.mjs WEB-DIR NATIVE-BUILD-DIR SOURCE-DIR');
  process.exit(2);
}
const [webDir, nativeDir, sourceDir] = process.argv.slice(2).map((p) => path.resolve(p));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures += 1;
}
const same = (a, b) => a !== null && b !== null && a.length === b.length && a.every((v, i) => v === b[i]);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- The page and the demo episode (/demo/ is the native build's assets/) ----
const server = await serveFolders({ '': webDir, 'demo/': path.join(nativeDir, 'assets') }, 'edit.html');
const origin = `http://127.0.0.1:${server.address().port}`;

const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });

async function openEditor(url = `${origin}/edit.html`, page = null) {
  page = page || await browser.newPage();
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.setViewport({ width: 1600, height: 1000 });
  await page.goto(url);
  await page.waitForFunction(() => window.murokEditor && window.murokEditor.ready, { timeout: 30000 });
  return page;
}
const levelBytes = (page) => page.evaluate(() => {
  const b = window.murokEditor.levelBytes();
  return b ? [...b] : null;
});

// A BMP of the level tool (32-bit top-down, as the game's screenshot) as 0x00RRGGBB words.
function bmpWords(file) {
  const b = fs.readFileSync(file);
  const offset = b.readUInt32LE(10);
  const words = [];
  for (let i = 0; i < 320 * 240; ++i) words.push(b.readUInt32LE(offset + 4 * i) & 0xFFFFFF);
  return words;
}
function levelTool(args, cwd) {
  return spawnSync(path.join(nativeDir, 'murok-level'), args, { cwd, encoding: 'utf8' });
}

// The mouse and keys on the page, as the Qt editor's UI test drives its window.
async function mouseOnCell(page, cx, cy) {
  return page.evaluate((x, y) => window.murokEditor.mapCellCentre(x, y), cx, cy);
}
async function clickCell(page, cx, cy) {
  const p = await mouseOnCell(page, cx, cy);
  await page.mouse.click(p.x, p.y);
}
async function dragCells(page, x0, y0, x1, y1) {
  const a = await mouseOnCell(page, x0, y0), m = await mouseOnCell(page, (x0 + x1) / 2, (y0 + y1) / 2);
  const b = await mouseOnCell(page, x1, y1);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(m.x, m.y);
  await page.mouse.move(b.x, b.y);
  await page.mouse.up();
}
const chooseTile = (page, code) => page.click(`#tileList button[data-code="${code}"]`);
// A key with its modifiers ("Control+Shift+z") typed on the map.
async function key(page, combo) {
  await page.focus('#map');
  const parts = combo.split('+');
  const last = parts.pop();
  for (const m of parts) await page.keyboard.down(m);
  await page.keyboard.press(last);
  for (const m of parts.reverse()) await page.keyboard.up(m);
}

try {
  // The Qt editor's UI test, step by step, with the mouse and keys; every
  // step's bytes, then undo of each step gives the bytes before it.
  {
    const page = await openEditor();
    const steps = [await levelBytes(page)];
    const names = [];
    const step = async (what) => {
      names.push(await page.evaluate(() => window.murokEditor.undoName()));
      steps.push(await levelBytes(page));
      if (what) check(names.at(-1) === what, `the step is named "${what}" (${names.at(-1)})`);
    };
    await chooseTile(page, 3);
    await key(page, 'r');
    await dragCells(page, 4, 4, 14, 12);
    await step('Paint 36 cells');
    await chooseTile(page, 5);
    await key(page, 'b');
    await clickCell(page, 9, 4);
    await step('Paint 1 cell');
    await key(page, 'p');
    await clickCell(page, 6, 6);
    await step();
    await key(page, 'e');
    await clickCell(page, 11, 9);
    await step('Place enemy');
    await key(page, 't');
    await clickCell(page, 8, 8);
    await step();
    await key(page, 'o');
    await clickCell(page, 13, 11);
    await step();

    const qtBuilt = [...fs.readFileSync(path.join(sourceDir, 'editor', 'tests', 'data', 'ui_built.dat'))];
    check(same(steps.at(-1), qtBuilt), `the level built with the mouse and keys equals the Qt editor's UI test's byte for byte (${steps.at(-1)?.length} bytes)`);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'murok-edit-web-'));
    fs.writeFileSync(path.join(dir, 'built.dat'), Buffer.from(steps.at(-1)));
    const checked = levelTool(['check', 'built.dat'], dir);
    check(checked.status === 0, `murok-level check accepts it (${checked.stdout.trim()})`);

    let undone = true;
    for (let i = steps.length - 1; i > 0; --i) {
      await key(page, 'Control+z');
      if (!same(await levelBytes(page), steps[i - 1])) {
        undone = false;
        console.log(`     undo of "${names[i - 1]}" did not give the bytes before it back`);
      }
    }
    check(undone, `undo of each of the ${steps.length - 1} steps gives the bytes before it back`);
    for (let i = 1; i < steps.length; ++i) await key(page, 'Control+Shift+z');
    check(same(await levelBytes(page), steps.at(-1)), 'redo of every step gives the built level back');

    // From an edit to the live view: a pencil click on the map (mouse down
    // and up dispatched on the canvas) until the engine's frame of the
    // changed level is on the live view's canvas, all in the same task.
    const timing = await page.evaluate(() => {
      const e = window.murokEditor, map = document.getElementById('map'), t = [];
      let shown = 0;
      for (let i = 0; i < 200; ++i) {
        const at = e.mapCellCentre(16 + (i % 8), 20);
        const code = 2 + ((i >> 3) % 2);
        document.querySelector(`#tileList button[data-code="${code}"]`).click();
        const start = performance.now();
        map.dispatchEvent(new MouseEvent('mousedown', { clientX: at.x, clientY: at.y, button: 0, bubbles: true }));
        window.dispatchEvent(new MouseEvent('mouseup', { clientX: at.x, clientY: at.y, button: 0, bubbles: true }));
        t.push(performance.now() - start);
        if (e.liveRevision() === e.state().revision) shown += 1;
      }
      t.sort((a, b) => a - b);
      return { median: t[100], slowest: t.at(-1), shown };
    });
    check(timing.shown === 200, `each of 200 pencil clicks shows in the live view before the click returns (${timing.shown})`);
    console.log(`     an edit to the live view: median ${timing.median.toFixed(2)} ms, slowest ${timing.slowest.toFixed(2)} ms (200 pencil clicks)`);
    fs.rmSync(dir, { recursive: true, force: true });
    await page.close();
  }

  // liveFrame() after openUrl of each demo level equals the level tool's
  // render at its start (the tool run in the game's folder: the demo's texture pack).
  {
    const page = await openEditor();
    const demo = fs.readdirSync(path.join(nativeDir, 'assets')).filter((f) => f.endsWith('.dat')).sort();
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'murok-edit-render-'));
    for (const level of demo) {
      const opened = await page.evaluate((u) => window.murokEditor.openUrl(u), `/demo/${level}`);
      const frame = await page.evaluate(() => [...window.murokEditor.liveFrame()]);
      const bmp = path.join(dir, `${level}.bmp`);
      const r = levelTool(['render', path.join('assets', level), '-o', bmp], nativeDir);
      const rendered = r.status === 0 ? bmpWords(bmp) : null;
      check(opened.ok && same(frame, rendered), `the live view of ${level} equals murok-level render at its start`);
    }
    fs.rmSync(dir, { recursive: true, force: true });

    // ?open=PATH opens a file served beside the page.
    await openEditor(`${origin}/edit.html?open=demo/${demo[0]}`, page);
    const state = await page.evaluate(() => window.murokEditor.state());
    check(state.path === demo[0] && !state.modified, `?open=demo/${demo[0]} opens it (${state.path})`);

    // A rejected file opens nothing and says why.
    const before = await levelBytes(page);
    const refused = await page.evaluate(() => window.murokEditor.open('bad.dat', new TextEncoder().encode('MRLV not a level')));
    const shown = await page.$eval('#status', (s) => s.textContent);
    check(!refused.ok && refused.error.startsWith('bad.dat: rejected: ') && shown === refused.error &&
      same(await levelBytes(page), before), `a refused file opens nothing and says why (${refused.error})`);
    // Dropped on the page, the same.
    await page.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new TextEncoder().encode('level 1\nnot a source')], 'broken.lvl'));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('broken.lvl:'), { timeout: 5000 }).catch(() => {});
    const dropped = await page.$eval('#status', (s) => s.textContent);
    check(/^broken\.lvl:\d+:\d+: /.test(dropped) && same(await levelBytes(page), before),
      `a dropped source with an error opens nothing and names the place (${dropped})`);
    await page.close();
  }

  // The select tool's cells (a band, H flips them, a drag moves them), the
  // lighting's Bake and the scene timeline, each through the page's controls.
  {
    const page = await openEditor();
    const tile = (x, y) => page.evaluate((cx, cy) => window.murokEditor.state().map[cy * 32 + cx], x, y);
    await page.evaluate(() => window.murokEditor.paint(20, 20, 2));
    await key(page, 's');
    await dragCells(page, 20, 20, 22, 21);
    await key(page, 'h');
    const flipped = await tile(22, 20) === 2 && await tile(20, 20) === 0;
    const flipName = await page.evaluate(() => window.murokEditor.undoName());
    await dragCells(page, 21, 20, 24, 20);
    const moved = await tile(25, 20) === 2 && await tile(22, 20) === 0;
    check(flipped && flipName === 'Flip 6 cells' && moved, `a band of cells is flipped with H ("${flipName}") and dragged along`);
    // The wheel zooms at the pointer; a click then still paints the cell under it.
    const before = await mouseOnCell(page, 5, 5);
    await page.mouse.move(before.x, before.y);
    await page.mouse.wheel({ deltaY: -300 });
    const width = await page.$eval('#map', (m) => m.width);
    await key(page, 'b');
    await clickCell(page, 5, 5);
    check(width > 640 && await tile(5, 5) === 1, `the wheel zooms the map (${width} pixels wide) and a click paints the cell under it`);
    // The map colours a tile by its role in the core's table of tiles: an
    // open door as an open cell, glass and portals in their own colours,
    // walls and closed doors in their texture's.
    const roles = await page.evaluate(() => {
      const e = window.murokEditor, codes = [0, 6, 8, 10, 5, 11];
      codes.forEach((code, i) => e.paint(2 + i, 26, code));
      const map = document.getElementById('map'), z = map.width / 32;
      const at = (cx, cy) => [...map.getContext('2d').getImageData((cx + 0.5) * z, (cy + 0.5) * z, 1, 1).data.slice(0, 3)];
      const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];
      return { seen: codes.map((code, i) => at(2 + i, 26)), textures: [rgb(e.state().tileColours[5]), rgb(e.state().tileColours[11])] };
    });
    const [open, openDoor, glass, portal, door, spriteWall] = roles.seen.map(String);
    check(open === openDoor && glass === String([0x78, 0xbe, 0xe6]) && portal === String([0x5a, 0x14, 0x5a]) &&
      door === String(roles.textures[0]) && spriteWall === String(roles.textures[1]) && open !== door,
      `the map colours each tile by its role (${roles.seen.map((c) => c.join(',')).join(' | ')})`);

    // A static light placed with the light tool, the type chosen in the palette.
    await page.select('#lightType', 'static');
    await key(page, 't');
    await clickCell(page, 10, 10);
    const placed = await page.evaluate(() => {
      const e = window.murokEditor, lights = e.state().lights.length;
      return { ok: lights === 1 && e.fields({ kind: 'light', index: 0 }).find((f) => f.name === 'type').value === 0 };
    });
    await page.click('#bake');
    const baked = await page.evaluate(() => window.murokEditor.undoName());
    check(placed.ok && baked === 'Bake lightmap', `a static light placed with the light tool, then Bake is a step of the history (${baked})`);

    // Playing the lights moves the light tick on the game's clock.
    await page.click('#playLights');
    await sleep(300);
    await page.click('#playLights');
    const lightTick = await page.$eval('#lightTick', (t) => Number(t.value));
    check(lightTick >= 10, `Play lights runs the light animation's clock (tick ${lightTick} after 0.3 s)`);

    await page.evaluate(() => window.murokEditor.openUrl('/demo/map.dat'));
    const still = await page.evaluate(() => [...window.murokEditor.liveFrame()]);
    const scene = await page.evaluate(() => {
      const scrub = document.getElementById('sceneTimeline');
      scrub.value = String(Math.floor(Number(scrub.max) / 2));
      scrub.dispatchEvent(new Event('input'));
      return { tick: Number(scrub.value), frame: [...window.murokEditor.liveFrame()] };
    });
    check(scene.tick > 0 && !same(scene.frame, still), `scrubbing the scene timeline to tick ${scene.tick} shows the scene's frame`);
    await page.close();
  }

  // A level folder through the file system access API (a stubbed
  // showDirectoryPicker over the demo's files): its levels listed and opened,
  // the portal targets looked up among them, a save written back into it.
  {
    const page = await browser.newPage();
    const assets = path.join(nativeDir, 'assets');
    const folderFiles = (names) => Object.fromEntries(names.map((n) => [n, [...fs.readFileSync(path.join(assets, n))]]));
    await page.exposeFunction('demoFolder', () => folderFiles(fs.readdirSync(assets).filter((f) => f.endsWith('.dat'))));
    await page.evaluateOnNewDocument(() => {
      window.folderWrites = {};
      window.showDirectoryPicker = async () => {
        const files = await window.demoFolder();
        if (window.leaveOut) delete files[window.leaveOut];
        const fileHandle = (name) => ({
          name,
          getFile: async () => new File([new Uint8Array(files[name] || [])], name),
          createWritable: async () => {
            const parts = [];
            return { write: async (b) => parts.push(...new Uint8Array(b)), close: async () => { window.folderWrites[name] = parts; } };
          },
        });
        return {
          name: 'assets',
          async* values() { for (const name of Object.keys(files)) yield { kind: 'file', name }; },
          getFileHandle: async (name) => fileHandle(name),
          getDirectoryHandle: async () => { throw new Error('no textures folder'); },
        };
      };
      window.prompt = () => 'saved.dat';
    });
    await openEditor(`${origin}/edit.html`, page);
    const portals = async (leaveOut) => {
      await page.evaluate((l) => { window.leaveOut = l; }, leaveOut);
      await page.click('#openFolder');
      await page.waitForFunction(() => document.querySelectorAll('#folder li').length > 0, { timeout: 5000 });
      await page.evaluate(() => [...document.querySelectorAll('#folder li')].find((li) => li.textContent === 'map.dat').click());
      await page.waitForFunction(() => window.murokEditor.state().path === 'map.dat', { timeout: 5000 });
      return page.evaluate(() => window.murokEditor.analysis().filter((f) => /depot\.dat/.test(f.message)).length);
    };
    const whole = await portals(null);
    const without = await portals('depot.dat');
    check(whole === 0 && without > 0, `with the folder open the map analysis finds the portal's target depot.dat (findings: ${whole} with it, ${without} without)`);
    await page.evaluate(() => window.murokEditor.paint(2, 2, 3));
    const edited = await levelBytes(page);
    await page.click('#saveAs');
    await page.waitForFunction(() => window.folderWrites['saved.dat'], { timeout: 5000 }).catch(() => {});
    const written = await page.evaluate(() => window.folderWrites['saved.dat'] || null);
    check(same(written, edited), 'Save as writes the level into the opened folder');
    await page.close();
  }

  // A recovery copy of unsaved work is offered again after a reload.
  {
    const page = await openEditor();
    await page.evaluate(() => localStorage.clear());
    await chooseTile(page, 4);
    await key(page, 'b');
    await clickCell(page, 3, 20);
    await sleep(600);
    const edited = await levelBytes(page);
    await openEditor(`${origin}/edit.html`, page);
    const offered = await page.evaluate(() => window.murokEditor.recoveryOffered());
    await page.click('#restoreRecovery');
    check(offered && same(await levelBytes(page), edited), 'after a reload the recovery copy is offered and restores the edits');
    await page.close();
  }

  // Test play: the game's page in a new tab plays the edited level.
  {
    const page = await openEditor();
    await page.evaluate(() => window.murokEditor.paint(5, 5, 2));
    const tab = new Promise((resolve) => browser.once('targetcreated', (t) => resolve(t.page())));
    await page.click('#testPlay');
    const game = await tab;
    await game.waitForFunction(() => window.murok && window.murok.frames > 0 && window.murok.pose().level.includes('untitled'),
      { timeout: 30000 }).catch(() => {});
    const level = await game.evaluate(() => window.murok && window.murok.pose().level).catch(() => '');
    check(String(level).includes('untitled.dat'), `test play opens the game's page on the edited level (${level})`);
    await game.close();
    await page.close();
  }

  // The offline copy: edit.html from disk (file://), edited with the mouse
  // and saved through a download, as a browser without file pickers does.
  {
    const page = await browser.newPage();
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'murok-edit-download-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; delete window.showOpenFilePicker; });
    await openEditor(`file://${path.join(webDir, 'edit-offline', 'edit.html')}`, page);
    await chooseTile(page, 2);
    await key(page, 'b');
    await clickCell(page, 20, 20);
    const edited = await levelBytes(page);
    await key(page, 'Control+s');
    const file = path.join(downloads, 'untitled.dat');
    for (let i = 0; i < 50 && !fs.existsSync(file); ++i) await sleep(100);
    const saved = fs.existsSync(file) ? [...fs.readFileSync(file)] : null;
    check(same(saved, edited), 'the offline copy opens from file://, edits and saves (a download)');
    fs.rmSync(downloads, { recursive: true, force: true });
    await page.close();
  }

  // What a browser downloads for the editor, compressed as a server sends it.
  {
    const files = ['edit.html', 'edit.js', 'edit-core.js'];
    const size = files.reduce((n, f) => n + zlib.gzipSync(fs.readFileSync(path.join(webDir, f)), { level: 9 }).length, 0);
    check(size <= 3 * 1024 * 1024, `the editor's page downloads ${(size / 1024).toFixed(0)} KiB compressed (at most 3 MiB)`);
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(failures === 0 ? 0 : 1);
