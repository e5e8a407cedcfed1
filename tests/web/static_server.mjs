// A static server for the browser tests: each URL prefix is served from its
// folder ({'': webDir, 'demo/': assetsDir}); nothing outside them is served.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Listens on a free port of 127.0.0.1; resolves to the server, whose
// origin is `http://127.0.0.1:${server.address().port}`.
export async function serveFolders(folders, index) {
  const prefixes = Object.keys(folders).sort((a, b) => b.length - a.length);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || index;
    const prefix = prefixes.find((p) => name.startsWith(p));
    const root = prefix === undefined ? null : folders[prefix];
    const file = root && path.join(root, path.normalize(name.slice(prefix.length)));
    if (!file || !file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}
