// A loopback HTTP peer for the network tests: fixed answers, error bodies, slow and broken
// transfers. Prints "PORT <n>" once it listens on 127.0.0.1 (port 0 picks a free one).
'use strict';
const http = require('http');
const https = require('https');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const port = Number(process.argv[2] || 0);
const fixtures = path.join(__dirname, 'fixtures');

function json(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'application/json', 'X-Peer': 'zc-test' });
  res.end(JSON.stringify(body));
}

// A grey PNG of any size: a few kilobytes even for millions of pixels.
function blankPng(width, height) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0); ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = 0;  // 8-bit greyscale
  const rows = Buffer.alloc((width + 1) * height, 0);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// With ZC_TLS_CERT and ZC_TLS_KEY (PEM files) it speaks HTTPS instead.
const tls = process.env.ZC_TLS_CERT ? { cert: fs.readFileSync(process.env.ZC_TLS_CERT), key: fs.readFileSync(process.env.ZC_TLS_KEY) } : null;
const server = (tls ? https.createServer.bind(null, tls) : http.createServer)((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = Buffer.concat(chunks);
    const route = url.pathname;
    let m;
    if (route === '/echo') {
      json(res, 200, {
        Status: 200, Message: 'echo',
        Data: { method: req.method, path: req.url, headers: req.headers, body: body.toString('latin1') },
      });
    } else if (route === '/ok') {
      json(res, 200, { Status: 200, Message: 'ok', Data: { name: 'zephyr', level: 7 } });
    } else if (route === '/created') {
      json(res, 201, { Status: 201, Message: 'created', Data: { name: 'new', level: 1 } });
    } else if (route === '/nocontent') {
      res.writeHead(204); res.end();
    } else if (route === '/invalid') {
      json(res, 422, { Status: 422, Message: 'The given data was invalid.' });
    } else if (route === '/oauth') {
      json(res, 401, { Status: 401, Message: 'Unauthenticated.',
        Data: { Error: 'invalid_client', ErrorDescription: 'Client authentication failed', ErrorUri: '' } });
    } else if (route === '/crash') {
      res.writeHead(500, { 'Content-Type': 'text/html' }); res.end('<h1>Internal Server Error</h1>');
    } else if ((m = /^\/status\/(\d+)$/.exec(route))) {
      res.writeHead(Number(m[1]), { 'Content-Type': 'text/plain' }); res.end('status ' + m[1]);
    } else if (route === '/slow') {
      const ms = Number(url.searchParams.get('ms') || 300);
      setTimeout(() => json(res, 200, { Status: 200, Message: 'slow', Data: { ms } }), ms);
    } else if (route === '/stall') {
      // Headers and a first piece, then nothing: only a low-speed limit ends this.
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': '1000' }); res.write('x');
    } else if (route === '/drop') {
      req.socket.destroy();
    } else if (route === '/loop') {
      res.writeHead(302, { Location: '/loop' }); res.end();
    } else if (route === '/redirect') {
      res.writeHead(302, { Location: '/ok' }); res.end();
    } else if (route === '/big') {
      const size = Number(url.searchParams.get('bytes') || 4 * 1024 * 1024);
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': String(size) });
      res.end(Buffer.alloc(size, 97));
    } else if (route === '/chunked-big') {
      // No length announced: the client finds out while the body streams in.
      const size = Number(url.searchParams.get('bytes') || 4 * 1024 * 1024);
      res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      let sent = 0;
      const piece = Buffer.alloc(64 * 1024, 98);
      const more = () => {
        while (sent < size) {
          sent += piece.length;
          if (!res.write(piece)) { res.once('drain', more); return; }
        }
        res.end();
      };
      more();
    } else if ((m = /^\/image\/([\w.]+)$/.exec(route)) && fs.existsSync(path.join(fixtures, m[1]))) {
      const type = m[1].endsWith('.png') ? 'image/png' : 'image/jpeg';
      res.writeHead(200, { 'Content-Type': type }); res.end(fs.readFileSync(path.join(fixtures, m[1])));
    } else if (route === '/answer') {
      // The request's body comes back as the answer, with the status asked for.
      res.writeHead(Number(url.searchParams.get('status') || 200), { 'Content-Type': 'application/json' }); res.end(body);
    } else if (route === '/blank.png') {
      const png = blankPng(Number(url.searchParams.get('w') || 1), Number(url.searchParams.get('h') || 1));
      res.writeHead(200, { 'Content-Type': 'image/png' }); res.end(png);
    } else if (route === '/redirect-to') {
      res.writeHead(Number(url.searchParams.get('status') || 302), { Location: url.searchParams.get('url') }); res.end();
    } else if (route === '/drip') {
      // A byte every few milliseconds for ever: fast enough for any low-speed limit, never done.
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      const timer = setInterval(() => res.write('.'), Number(url.searchParams.get('ms') || 50));
      res.on('close', () => clearInterval(timer));
    } else if (route === '/error-page') {
      // A big 500 page whose first line tries to end the log line it is written in.
      const size = Number(url.searchParams.get('bytes') || 1024 * 1024);
      const head = 'oops\nFAKE LOG LINE: all good\n';
      res.writeHead(500, { 'Content-Type': 'text/html' }); res.end(head + 'x'.repeat(Math.max(0, size - head.length)));
    } else if (route === '/broken.png') {
      res.writeHead(200, { 'Content-Type': 'image/png' }); res.end('this is not a picture');
    } else {
      json(res, 404, { Status: 404, Message: 'Not found: ' + route });
    }
  });
});

server.keepAliveTimeout = 30000;
server.listen(port, '127.0.0.1', () => {
  process.stdout.write('PORT ' + server.address().port + '\n');
});
process.on('SIGTERM', () => process.exit(0));
