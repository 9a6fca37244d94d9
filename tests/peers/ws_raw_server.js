// A WebSocket peer that plays a scripted Engine.IO conversation, for the socket client's tests of
// what a real server never sends. node ws_raw_server.js [port]; prints "PORT <n>" once it listens.
// Each connection reads its script from the "script" query parameter, a JSON object:
//   open:    the handshake frame (default a sound one with long pings);
//   connect: the answer to the client's first namespace connect (default one with a sid);
//   then:    frames sent after that answer.
// A frame is a string (a text frame), {"binary": "<base64>"} (a binary frame) or
// {"text": "<head>", "fill": n, "tail": "<tail>"} (a text frame with n "x" between head and tail).
// Every text frame the client sends after the handshake is answered with "echo:<frame>" only when
// the script says "echo": true.
'use strict';
const http = require('http');
const { WebSocketServer } = require('ws');

const port = Number(process.argv[2] || 0);
const server = http.createServer();
const wss = new WebSocketServer({ server, maxPayload: 64 * 1024 * 1024 });

function frame(ws, f) {
  if (typeof f === 'string') ws.send(f);
  else if (f.binary !== undefined) ws.send(Buffer.from(f.binary, 'base64'), { binary: true });
  else ws.send(f.text + 'x'.repeat(f.fill) + (f.tail || ''));
}

wss.on('connection', (ws, request) => {
  const query = new URL(request.url, 'http://localhost').searchParams;
  const script = JSON.parse(query.get('script') || '{}');
  frame(ws, script.open || '0{"sid":"raw","upgrades":[],"pingInterval":60000,"pingTimeout":60000,"maxPayload":1000000}');
  let connected = false;
  ws.on('message', (data, isBinary) => {
    const text = isBinary ? '' : data.toString();
    if (!connected && text.startsWith('40')) {
      connected = true;
      frame(ws, script.connect || '40{"sid":"raw-socket"}');
      for (const f of script.then || []) frame(ws, f);
    } else if (script.echo && !isBinary) {
      ws.send('echo:' + text);
    }
  });
});

server.listen(port, '127.0.0.1', () => {
  process.stdout.write('PORT ' + server.address().port + '\n');
});
process.on('SIGTERM', () => process.exit(0));
