// Opens the web build's render-timing page in headless chromium and prints
// the timing program's line (microseconds per frame).
//   node browser.mjs WEB-DIR ROUNDS
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [webDir, rounds] = [path.resolve(process.argv[2]), process.argv[3] || '20'];
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const file = path.join(webDir, path.normalize(new URL(req.url, 'http://x').pathname));
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args });
try {
  const page = await browser.newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/render-timing.html?rounds=${rounds}`);
  await page.waitForFunction(() => window.murokTiming, { timeout: 300000 });
  console.log(JSON.stringify(await page.evaluate(() => window.murokTiming)));
} finally {
  await browser.close();
  server.close();
}
