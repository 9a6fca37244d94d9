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
const io = new Server(httpServer, { pingInterval, pingTimeout, transports: ['websocket', 'polling'] });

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
