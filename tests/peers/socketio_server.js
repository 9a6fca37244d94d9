// A loopback socket.io 4 peer for the socket tests and benchmarks.
// node socketio_server.js [port] [pingIntervalMs] [pingTimeoutMs]; prints "PORT <n>" once it listens.
'use strict';
const http = require('http');
const https = require('https');
const fs = require('fs');
const { Server } = require('socket.io');

const port = Number(process.argv[2] || 0);
const pingInterval = Number(process.argv[3] || 25000);
const pingTimeout = Number(process.argv[4] || 20000);

// With ZC_TLS_CERT and ZC_TLS_KEY (PEM files) it speaks HTTPS and WSS instead.
const httpServer = process.env.ZC_TLS_CERT
  ? https.createServer({ cert: fs.readFileSync(process.env.ZC_TLS_CERT), key: fs.readFileSync(process.env.ZC_TLS_KEY) })
  : http.createServer();
// ZC_MAX_PAYLOAD sets the largest message the server takes (its maxHttpBufferSize; default 1e6).
const maxHttpBufferSize = Number(process.env.ZC_MAX_PAYLOAD || 1e6);
const io = new Server(httpServer, { pingInterval, pingTimeout, transports: ['websocket', 'polling'], maxHttpBufferSize });

function wire(socket) {
  socket.emit('welcome', { id: socket.id, nsp: socket.nsp.name });
  socket.on('echo', (...args) => socket.emit('echo', ...args));
  socket.on('ack', (...args) => {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    if (ack) ack(...args);
  });
  socket.on('updateScore', (data) => socket.emit('scoreUpdated', data));
  socket.on('kick', () => socket.disconnect(true));
  // Asks the client a question that wants an acknowledgement, and tells what came back.
  socket.on('ask', () => socket.emit('question', 'six times seven?', (...reply) => socket.emit('answer', ...reply)));
  // A burst of events for the delivery benchmark: n "tick" events, then "burst-done".
  // Events a second: "sink" events are counted; "sink-done" answers with the count and restarts it.
  let sunk = 0;
  socket.on('sink', () => { ++sunk; });
  socket.on('sink-done', (ack) => { ack(sunk); sunk = 0; });
  // Binary both ways: what arrived (a Buffer's bytes in hex, else its type), then the arguments back.
  const describe = (a) => (Buffer.isBuffer(a) ? 'buffer ' + a.toString('hex') : typeof a);
  socket.on('binary-echo', (...args) => socket.emit('binary-echo', args.map(describe), ...args));
  socket.on('binary-ack', (data, ack) => ack(Buffer.from([0xde, 0xad]), describe(data)));
  socket.on('ask-binary', () =>
    socket.emit('binary-question', Buffer.from([1, 2, 3]), (...reply) => socket.emit('binary-answer', reply.map(describe))));
  socket.on('burst', (n) => {
    for (let i = 0; i < n; ++i) socket.emit('tick', i);
    socket.emit('burst-done', n);
  });
}

io.on('connection', wire);
io.of('/chat').on('connection', (socket) => {
  wire(socket);
  socket.on('say', (text) => socket.emit('said', 'chat: ' + text));
});
io.of('/private').use((socket, next) => {
  if (socket.handshake.auth && socket.handshake.auth.token === 'letmein') return next();
  next(new Error('not authorized'));
}).on('connection', wire);

httpServer.listen(port, '127.0.0.1', () => {
  process.stdout.write('PORT ' + httpServer.address().port + '\n');
});
process.on('SIGTERM', () => { io.close(); process.exit(0); });
